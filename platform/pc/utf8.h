// UTF-8 for the host side: the glyphs of code page 437 as the terminal, the screen
// dumps and host file names spell them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/seam/cp437.h"

namespace vpc {

inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The glyph the PC shows for a byte, in UTF-8.
inline std::string glyph_utf8(uint8_t byte) {
    std::string s;
    append_utf8(s, cp437::kGlyph[byte]);
    return s;
}

}  // namespace vpc
