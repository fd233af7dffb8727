#include "apps/machine_title.h"

#include <filesystem>

#include "platform/kernel/dos.h"
#include "platform/pc/utf8.h"

namespace vpc {

std::string machine_title(Machine& m, const char* launcher) {
    std::string title = launcher;
    if (const Program* p = m.current_program()) {
        title += ": ";
        for (char c : p->path) title += glyph_utf8(uint8_t(c));  // a DOS path is code page 437
    }
    if (const Dos* dos = m.find<Dos>()) {
        if (const std::string disk = dos->inserted_diskette('A'); !disk.empty())
            title += ", A: " + std::filesystem::path(disk).filename().string();
    }
    return title;
}

}  // namespace vpc
