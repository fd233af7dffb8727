// The built-in demo machine: the machine a launcher boots without --machine.
#pragma once

#include <optional>
#include <string>

#include "platform/machine/config.h"

namespace vpc {

// Its description as TOML text, and the machine read from it.
extern const char* const kDemoMachine;
std::optional<MachineConfig> demo_machine(std::string& error);

}  // namespace vpc
