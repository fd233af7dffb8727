// In a web page the machine lies in the browser (IndexedDB), where the page's user cannot
// go with a path: the report names what the page offers instead.
#include "apps/report_places.h"

#include <filesystem>

namespace vpc {

std::string installed_place(const std::string& host) { return host.empty() ? std::string() : ", kept in this browser"; }

std::string start_hint(const std::string&) {
    return "zbdos from the page's list of programs, then ZEB at the C:\\> prompt";
}

// The diskette by its folder's name, as the page's title names it.
std::string diskette_place(const std::string& dir) { return std::filesystem::path(dir).filename().string(); }

std::string drive_places(const MachineConfig&) {
    return "kept in this browser; \"Download the machine (ZIP)\" saves them";
}

}  // namespace vpc
