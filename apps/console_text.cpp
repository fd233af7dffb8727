#include "apps/console_text.h"

#include "platform/pc/utf8.h"

namespace vpc {

void ConsoleText::put(int handle, uint8_t c) {
    const int stream = handle == 2 ? 1 : 0;
    std::string& line = lines[stream];
    std::FILE* f = stream ? err : out;
    switch (c) {
    case '\r':
    case 0x07: return;
    case '\n':
        std::fputs(line.c_str(), f);
        std::fputc('\n', f);
        std::fflush(f);
        line.clear();
        return;
    case 0x08:
        // The last glyph, with its UTF-8 continuation bytes.
        while (!line.empty() && (uint8_t(line.back()) & 0xC0) == 0x80) line.pop_back();
        if (!line.empty()) line.pop_back();
        return;
    default: line += glyph_utf8(c);
    }
}

void ConsoleText::finish() {
    for (int stream = 0; stream < 2; ++stream) {
        if (lines[stream].empty()) continue;
        std::FILE* f = stream ? err : out;
        std::fputs(lines[stream].c_str(), f);
        std::fputc('\n', f);
        std::fflush(f);
        lines[stream].clear();
    }
}

}  // namespace vpc
