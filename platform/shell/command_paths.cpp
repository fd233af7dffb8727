#include "platform/shell/internal/command_paths.h"

#include <vector>

#include "platform/kernel/dos_calls.h"
#include "platform/shell/internal/commands.h"
#include "platform/shell/internal/console.h"

namespace vpc::shell {

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '\\' || dir.back() == ':') return dir + name;
    return dir + "\\" + name;
}

std::pair<std::string, std::string> split_path(const std::string& full) {
    const std::size_t slash = full.find_last_of("\\:");
    if (slash == std::string::npos) return {"", full};
    return {full.substr(0, slash + 1), full.substr(slash + 1)};
}

bool is_directory(const std::string& full) {
    if (full.size() == 3 && full[1] == ':' && full[2] == '\\') return true;
    std::vector<DirEntry> found;
    return dos_find_all(full, kAttrDirectory | kAttrHidden | kAttrSystem, found) == 0 && found.size() == 1 &&
           found[0].is_dir();
}

bool is_device_name(const std::string& path, const char* device) {
    std::string base = split_path(upper(path)).second;
    if (base.empty() && path.size() > 1 && path.back() == ':') base = upper(path.substr(0, path.size() - 1));
    const std::size_t dot = base.find('.');
    if (dot != std::string::npos) base.erase(dot);
    return base == device;
}

bool qualify(Shell& sh, const std::string& path, std::string& full) {
    if (const int e = sh.full_path(path, full)) {
        put_error(dos_error_text(e));
        return false;
    }
    return true;
}

}  // namespace vpc::shell
