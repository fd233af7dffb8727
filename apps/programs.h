// The system's DOS programs, by the file name they are started as.
#pragma once

#include <map>
#include <string>

#include "platform/pc/machine.h"

namespace vpc {

std::map<std::string, ProgramMain> system_programs();

}  // namespace vpc
