#include "apps/report_places.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "apps/closing_report.h"

namespace vpc {

std::string installed_place(const std::string& host) {
    return host.empty() ? std::string() : ", on this computer " + shown_path(host);
}

std::string start_hint(const std::string& zbdos) { return zbdos + ", then ZEB at the C:\\> prompt"; }

std::string diskette_place(const std::string& dir) { return shown_path(dir); }

// Named within their common folder, so that the line stays short.
std::string drive_places(const MachineConfig& config) {
    std::vector<std::pair<char, std::vector<std::filesystem::path>>> folders;
    for (const DriveConfig& d : config.drives) {
        std::vector<std::filesystem::path> dirs;
        if (d.disks.empty() && !d.dir.empty()) dirs.push_back(d.dir);
        for (const Diskette& disk : d.disks) dirs.push_back(disk.dir);
        if (!dirs.empty()) folders.push_back({d.letter, dirs});
    }
    if (folders.empty()) return {};
    std::filesystem::path common = folders[0].second[0].parent_path();
    for (const auto& [letter, dirs] : folders)
        for (const auto& dir : dirs)
            if (dir.parent_path() != common) common.clear();
    std::string line;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        line += std::string(i ? ", " : "") + folders[i].first + ":";
        for (const auto& dir : folders[i].second) {
            line += ' ';
            line += common.empty() ? shown_path(dir) : dir.filename().string();
        }
    }
    return common.empty() ? line : line + " (in " + shown_path(common) + ")";
}

}  // namespace vpc
