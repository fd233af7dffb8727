#include "apps/machine_title.h"

#include <filesystem>

#include "platform/dos/dos.h"

namespace vpc {

std::string machine_title(Machine& m, const char* launcher) {
    std::string title = launcher;
    if (const Program* p = m.current_program()) title += ": " + p->path;
    if (const Dos* dos = m.find<Dos>()) {
        if (const std::string disk = dos->inserted_diskette('A'); !disk.empty())
            title += ", A: " + std::filesystem::path(disk).filename().string();
    }
    return title;
}

}  // namespace vpc
