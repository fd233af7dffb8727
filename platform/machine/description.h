// The description of a virtual PC: the PC's clock, equipment and drives, DOS's version,
// environment and faults, the emulator, and the program the machine starts. Each room
// describes its own part; the defaults are the demo machine's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/emulator/description.h"
#include "platform/kernel/description.h"
#include "platform/pc/description.h"

namespace vpc {

// The demo machine starts the installer from its package diskette.
inline constexpr const char* kDemoStart = "A:\\ZBUPDATE.EXE";

struct MachineConfig : PcConfig, DosConfig {
    std::filesystem::path file;  // the description's own path (empty: built in)
    std::string start = kDemoStart;
    std::optional<EmulatorConfig> emulator;
};

}  // namespace vpc
