// Boots a virtual PC from its description: memory, the BIOS data area, and every
// service the description asks for.
#pragma once

#include <memory>

#include "platform/machine/config.h"
#include "platform/pc/machine.h"

namespace vpc {

std::unique_ptr<Machine> boot(const MachineConfig& config, bool virtual_time);

}  // namespace vpc
