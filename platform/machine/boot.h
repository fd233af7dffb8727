// Boots a virtual PC from its description: memory, the BIOS data area, and every
// service the description asks for, with the command processor as COMMAND.COM. What
// the PC reports (a drive folder it cannot open) is said under the name `reporter`.
#pragma once

#include <memory>
#include <string>

#include "platform/machine/description.h"
#include "platform/pc/machine.h"

namespace vpc {

std::unique_ptr<Machine> boot(const MachineConfig& config, bool virtual_time,
                              const std::string& reporter = "virtual PC");

}  // namespace vpc
