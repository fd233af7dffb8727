#include "apps/data_folder.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace vpc {

std::filesystem::path executable_folder(const char* argv0) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::absolute(argv0, ec) : self).parent_path();
}

std::vector<std::filesystem::path> data_folders(const std::filesystem::path& exe_folder) {
    std::vector<std::filesystem::path> folders;
    for (const auto& f : {exe_folder / ZB_DATA_FROM_BIN, exe_folder, exe_folder / ".." / "bin"}) {
        const auto normal = f.lexically_normal();
        if (std::find(folders.begin(), folders.end(), normal) == folders.end()) folders.push_back(normal);
    }
    return folders;
}

std::filesystem::path find_data(const std::filesystem::path& exe_folder, const std::vector<std::string>& needed,
                                std::string& error) {
    std::string looked;
    for (const auto& folder : data_folders(exe_folder)) {
        const auto missing = std::find_if(needed.begin(), needed.end(), [&](const std::string& name) {
            std::error_code ec;
            return !std::filesystem::is_regular_file(folder / name, ec);
        });
        if (missing == needed.end()) return folder;
        looked += (looked.empty() ? "" : ", ") + folder.string() + " (no " + *missing + ")";
    }
    error = "cannot find the program's data; looked in " + looked;
    return {};
}

std::filesystem::path default_root(const std::filesystem::path& exe_folder) {
    const std::filesystem::path here = "zeb-pc";
    std::error_code ec;
    if (std::filesystem::exists(here, ec) || !std::filesystem::is_directory(data_folders(exe_folder).front(), ec))
        return here;
    // A relative XDG_DATA_HOME is ignored, as the XDG base directories are.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path base;
    if (xdg && xdg[0] == '/')
        base = xdg;
    else if (home && home[0] == '/')
        base = std::filesystem::path(home) / ".local/share";
    else
        return here;
    return base / "zbupdate" / "zeb-pc";
}

}  // namespace vpc
