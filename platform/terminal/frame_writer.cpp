#include "platform/terminal/frame_writer.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "platform/bios/video_bios.h"
#include "platform/pc/utf8.h"

namespace vpc {

namespace {

// The adapter's colour numbers (blue 1, green 2, red 4) as ANSI numbers (red 1, blue 4).
constexpr uint8_t kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int ansi(uint8_t c) { return kAnsiColour[c & 7] + (c & 8 ? 8 : 0); }

// The xterm 256-colour index nearest to each VGA colour: the 6 × 6 × 6 cube (levels 0,
// 95, 135, ..., 255) and the grey ramp (8, 18, ..., 238), worked out when compiling.
constexpr std::array<uint8_t, 16> nearest_256() {
    auto level = [](int i) { return i == 0 ? 0 : 55 + 40 * i; };
    std::array<uint8_t, 16> table{};
    for (int c = 0; c < 16; ++c) {
        const Rgb want = kVgaPalette[c];
        long best = -1;
        for (int index = 16; index < 256; ++index) {
            int r, g, b;
            if (index < 232) {
                r = level((index - 16) / 36), g = level((index - 16) / 6 % 6), b = level((index - 16) % 6);
            } else {
                r = g = b = 8 + 10 * (index - 232);
            }
            const long d =
                long(r - want.r) * (r - want.r) + long(g - want.g) * (g - want.g) + long(b - want.b) * (b - want.b);
            if (best < 0 || d < best) best = d, table[std::size_t(c)] = uint8_t(index);
        }
    }
    return table;
}

constexpr std::array<uint8_t, 16> kNearest256 = nearest_256();

}  // namespace

ColourDepth colour_depth_of(const TerminalType& t, const char* colorterm) {
    const bool said_direct =
        colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
    if (t.colours >= 8 && (t.direct_colour || said_direct)) return ColourDepth::Direct;
    if (t.colours >= 256) return ColourDepth::Palette256;
    if (t.colours >= 16) return ColourDepth::Sixteen;
    if (t.colours >= 8) return ColourDepth::Eight;
    return ColourDepth::None;
}

FrameWriter::FrameWriter(const TerminalType& t, ColourDepth depth) : t_(t), depth_(depth) {}

CellStyle FrameWriter::style_of(uint8_t attr, bool mono) const {
    CellStyle s;
    if (mono) {
        if ((attr & 0x77) == 0x00) {
            s.blank = true;
        } else if ((attr & 0x77) == 0x70) {
            s.reverse = true;
        } else {
            s.underline = (attr & 0x07) == 0x01;
            s.bold = (attr & 0x08) != 0;
        }
        return s;
    }
    const uint8_t fg = attr & 0x0F, bg = attr >> 4;
    switch (depth_) {
    case ColourDepth::None:
        // A background other than black shows reversed.
        s.bold = (fg & 8) != 0;
        s.reverse = (bg & 7) != 0;
        break;
    case ColourDepth::Eight:
        s.bold = (fg & 8) != 0;
        s.fg = fg & 7;
        s.bg = bg & 7;
        break;
    default: s.fg = fg; s.bg = bg;
    }
    return s;
}

CellStyle FrameWriter::border(bool mono) const {
    CellStyle s;
    if (!mono && depth_ != ColourDepth::None) s.fg = 7, s.bg = 0;
    return s;
}

void FrameWriter::move(int row, int col) {
    if (row == row_ && col == col_) return;
    if (row == row_ && col_ >= 0 && col > col_ && !t_.forward.empty())
        bytes_ += TerminalType::with(t_.forward, col - col_);
    else
        bytes_ += TerminalType::with(t_.move, row, col);
    row_ = row;
    col_ = col;
}

void FrameWriter::colour_parameters(std::string& sgr, bool foreground, uint8_t colour) const {
    char p[24];
    if (depth_ == ColourDepth::Direct) {
        const Rgb c = kVgaPalette[colour & 15];
        std::snprintf(p, sizeof p, "%d;2;%d;%d;%d", foreground ? 38 : 48, c.r, c.g, c.b);
    } else {
        std::snprintf(p, sizeof p, "%d;5;%d", foreground ? 38 : 48, kNearest256[colour & 15]);
    }
    if (!sgr.empty()) sgr += ';';
    sgr += p;
}

void FrameWriter::style(const CellStyle& s) {
    if (style_known_ && s == current_) return;
    const CellStyle& was = current_;
    const bool reset = !style_known_ || (was.bold && !s.bold) || (was.underline && !s.underline) ||
                       (was.reverse && !s.reverse) || (was.fg != s.fg && s.fg == CellStyle::kDefault) ||
                       (was.bg != s.bg && s.bg == CellStyle::kDefault);
    const bool bold = s.bold && (reset || !was.bold), underline = s.underline && (reset || !was.underline),
               reverse = s.reverse && (reset || !was.reverse);
    const bool fg = s.fg != CellStyle::kDefault && (reset || s.fg != was.fg),
               bg = s.bg != CellStyle::kDefault && (reset || s.bg != was.bg);
    if (depth_ == ColourDepth::Palette256 || depth_ == ColourDepth::Direct) {
        // Terminals with 256 colours and more speak ECMA-48's SGR: one sequence for all.
        std::string sgr = reset ? "0" : "";
        auto add = [&sgr](const char* n) {
            if (!sgr.empty()) sgr += ';';
            sgr += n;
        };
        if (bold) add("1");
        if (underline) add("4");
        if (reverse) add("7");
        if (fg) colour_parameters(sgr, true, s.fg);
        if (bg) colour_parameters(sgr, false, s.bg);
        bytes_ += "\033[" + sgr + "m";
    } else {
        if (reset) bytes_ += t_.reset;
        if (bold) bytes_ += t_.bold;
        if (underline) bytes_ += t_.underline;
        if (reverse) bytes_ += t_.reverse;
        if (fg) bytes_ += TerminalType::with(t_.foreground, ansi(s.fg));
        if (bg) bytes_ += TerminalType::with(t_.background, ansi(s.bg));
    }
    current_ = s;
    style_known_ = true;
}

void FrameWriter::glyph(uint8_t ch, bool blank) {
    if (blank)
        bytes_ += ' ';
    else
        append_utf8(bytes_, cp437::kGlyph[ch]);
    if (col_ >= 0 && ++col_ >= cols_) row_ = col_ = -1;  // at the margin, or wrapped
}

void FrameWriter::raw(const std::string& sequence, bool unsettles) {
    bytes_ += sequence;
    if (unsettles) forget();
}

void FrameWriter::text(const std::string& utf8) {
    bytes_ += utf8;
    row_ = col_ = -1;
}

void FrameWriter::forget() {
    row_ = col_ = -1;
    style_known_ = false;
}

}  // namespace vpc
