// fontconv: turns the console fonts of the VGA (PSF files, gzip-compressed as the
// console font package ships them) into the C++ table of the PC's character
// generator. Each font must hold 256 glyphs eight pixels wide in code page 437 order,
// which its Unicode table must confirm glyph by glyph.
//
//     zb_fontconv OUT.cpp NAME:ROWS:FILE.psf.gz ...
//
// writes `const uint8_t vpc::NAME[256][ROWS]`, the first ROWS scan lines of each glyph (the
// 8 × 9 console font is the 8 × 8 font with its bottom line repeated in C0h-DFh).
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/seam/cp437.h"

namespace {

struct Font {
    int height = 0;
    std::vector<uint8_t> glyphs;          // 256 × height bytes
    std::vector<std::set<char32_t>> map;  // the code points each glyph stands for
};

bool read_gzip(const std::string& path, std::vector<uint8_t>& out) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[8192];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    const bool ok = n == 0;
    gzclose(f);
    return ok;
}

uint32_t le32(const std::vector<uint8_t>& d, std::size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

// PSF version 1 (36 04, mode, height; a table of 16-bit code points) or 2 (its own
// header; a table in UTF-8). Sequences of several code points are skipped.
bool parse_psf(const std::vector<uint8_t>& d, Font& font, std::string& error) {
    std::size_t glyph_start = 0, count = 0, table = 0;
    bool utf8 = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        if (!(d[2] & 0x02)) return error = "no Unicode table", false;
        count = d[2] & 0x01 ? 512 : 256;
        font.height = d[3];
        glyph_start = 4;
        table = glyph_start + count * std::size_t(font.height);
    } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {
        if (!(le32(d, 12) & 1)) return error = "no Unicode table", false;
        if (le32(d, 28) != 8) return error = "glyphs not 8 pixels wide", false;
        glyph_start = le32(d, 8);
        count = le32(d, 16);
        font.height = int(le32(d, 24));
        if (le32(d, 20) != uint32_t(font.height)) return error = "glyphs not one byte a line", false;
        table = glyph_start + count * std::size_t(font.height);
        utf8 = true;
    } else {
        return error = "not a PSF font", false;
    }
    if (count < 256 || table > d.size()) return error = "too few glyphs", false;
    font.glyphs.assign(d.begin() + long(glyph_start), d.begin() + long(glyph_start + 256 * std::size_t(font.height)));
    font.map.assign(256, {});
    std::size_t at = table;
    for (std::size_t g = 0; g < 256 && at < d.size(); ++g) {
        bool sequence = false;
        while (at < d.size()) {
            char32_t c;
            if (!utf8) {
                if (at + 1 >= d.size()) return error = "truncated Unicode table", false;
                c = char32_t(d[at] | d[at + 1] << 8);
                at += 2;
                if (c == 0xFFFF) break;
                if (c == 0xFFFE) sequence = true;
            } else {
                const uint8_t b = d[at];
                if (b == 0xFF) {
                    ++at;
                    break;
                }
                if (b == 0xFE) {
                    sequence = true;
                    ++at;
                    continue;
                }
                const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
                if (at + std::size_t(len) > d.size()) return error = "truncated Unicode table", false;
                c = len == 1 ? b : char32_t(b & (0xFF >> (len + 1)));
                for (int k = 1; k < len; ++k) c = c << 6 | (d[at + std::size_t(k)] & 0x3F);
                at += std::size_t(len);
            }
            if (!sequence) font.map[g].insert(c);
        }
    }
    return true;
}

// True when every glyph from 01h on stands for the character code page 437 has there.
bool in_cp437_order(const Font& font, std::string& error) {
    for (int g = 1; g < 256; ++g)
        if (!font.map[std::size_t(g)].count(cp437::kGlyph[g])) {
            char text[64];
            std::snprintf(text, sizeof text, "glyph %02Xh is not code page 437's U+%04X", g,
                          unsigned(cp437::kGlyph[g]));
            error = text;
            return false;
        }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.cpp NAME:ROWS:FONT.psf.gz ...\n", argv[0]);
        return 2;
    }
    std::string out =
        "// Made by zb_fontconv from the console fonts; do not edit.\n#include <cstdint>\n\nnamespace vpc {\n\n";
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto c1 = arg.find(':'), c2 = arg.find(':', c1 + 1);
        if (c1 == std::string::npos || c2 == std::string::npos) {
            std::fprintf(stderr, "%s: expected NAME:ROWS:FILE\n", arg.c_str());
            return 2;
        }
        const std::string name = arg.substr(0, c1), path = arg.substr(c2 + 1);
        const int rows = std::atoi(arg.substr(c1 + 1, c2 - c1 - 1).c_str());
        std::vector<uint8_t> data;
        Font font;
        std::string error;
        if (!read_gzip(path, data))
            error = "cannot read the font";
        else if (parse_psf(data, font, error) && in_cp437_order(font, error) && (rows < 1 || rows > font.height))
            error = "the font has " + std::to_string(font.height) + " lines, not " + std::to_string(rows);
        if (!error.empty()) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        out += "extern const uint8_t " + name + "[256][" + std::to_string(rows) + "];\n";
        out += "const uint8_t " + name + "[256][" + std::to_string(rows) + "] = {\n";
        for (int g = 0; g < 256; ++g) {
            out += "    {";
            for (int r = 0; r < rows; ++r) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "%s0x%02X", r ? ", " : "",
                              font.glyphs[std::size_t(g * font.height + r)]);
                out += hex;
            }
            out += "},\n";
        }
        out += "};\n\n";
    }
    out += "}  // namespace vpc\n";
    std::ofstream file(argv[1], std::ios::binary);
    file << out;
    file.flush();
    if (!file) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
