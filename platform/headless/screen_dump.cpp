#include "platform/headless/screen_dump.h"

#include <cstdio>
#include <fstream>

#include "platform/bios/video_bios.h"
#include "platform/pc/utf8.h"

namespace vpc {

namespace {
constexpr int kCols = 80;
}  // namespace

std::vector<std::string> screen_lines(const Machine& m) {
    const ScreenView v = screen_view(m);
    std::vector<std::string> lines(std::size_t(v.rows));
    for (int r = 0; r < v.rows; ++r)
        for (int c = 0; c < kCols; ++c)
            lines[r] += v.shows_text() ? glyph_utf8(m.memory.read8(v.cell_address(r, c))) : std::string(" ");
    return lines;
}

std::vector<std::string> attribute_lines(const Machine& m) {
    const ScreenView v = screen_view(m);
    std::vector<std::string> lines(std::size_t(v.rows));
    for (int r = 0; r < v.rows; ++r)
        for (int c = 0; c < kCols; ++c) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", v.shows_text() ? m.memory.read8(v.cell_address(r, c) + 1) : 0);
            lines[r] += hex;
        }
    return lines;
}

bool write_lines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    if (file == "-") {
        for (const auto& l : lines) std::printf("%s\n", l.c_str());
        return std::fflush(stdout) == 0;
    }
    std::ofstream out(file, std::ios::binary);
    for (const auto& l : lines) out << l << '\n';
    out.flush();
    return bool(out);
}

}  // namespace vpc
