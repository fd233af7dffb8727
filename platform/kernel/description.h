// DOS's part of a machine description: the version it reports, the environment, and the
// faults it makes happen.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vpc {

struct FaultsConfig {
    std::optional<uint32_t> memory_kib;  // heap the program may allocate
    std::vector<uint32_t> fail_alloc;    // 1-based numbers of allocations that fail
    std::vector<std::string> locked;     // DOS paths held open by another program
    std::vector<char> full;              // drives without room
};

struct DosConfig {
    int dos_major = 3;
    int dos_minor = 30;
    uint16_t country = 49;  // COUNTRY=: the country code DOS's country information is for
    FaultsConfig faults;
    // As AUTOEXEC.BAT commonly sets them; without PROMPT the prompt is DOS 3.3's own ("C>").
    std::map<std::string, std::string> environment{{"COMSPEC", "C:\\COMMAND.COM"}, {"PATH", ""}, {"PROMPT", "$P$G"}};
};

}  // namespace vpc
