#include "platform/picture/text_picture.h"

#include <cstring>

#include "platform/picture/internal/font.h"

namespace vpc {

TextScreen read_text_screen(const Machine& m) {
    const ScreenView v = screen_view(m);
    TextScreen s;
    s.rows = v.rows;
    s.mono = v.mono;
    s.cells.assign(std::size_t(v.rows * kTextColumns), 0x0720);
    if (v.shows_text())
        for (int r = 0; r < v.rows; ++r)
            for (int c = 0; c < kTextColumns; ++c)
                s.cells[std::size_t(r * kTextColumns + c)] = m.memory.read16(v.cell_address(r, c));
    if (v.shows_text() && v.cursor_row < v.rows && v.cursor_col < kTextColumns) {
        s.cursor = v.cursor;
        s.cursor_row = v.cursor_row;
        s.cursor_col = v.cursor_col;
    }
    return s;
}

CellColours cell_colours(uint8_t attr, bool mono) {
    if (!mono) return {uint8_t(attr & 0x0F), uint8_t((attr >> 4) & 0x07)};
    if ((attr & 0x77) == 0x00) return {0, 0, false};
    if ((attr & 0x77) == 0x70) return {0, 7};
    return {uint8_t(attr & 0x08 ? 15 : 7), 0, true, (attr & 0x07) == 0x01};
}

namespace {

// For each glyph byte, its eight pixels as a mask: FFh where the bit is set, leftmost first.
struct Spread {
    uint8_t bytes[256][8];
    constexpr Spread() : bytes{} {
        for (int b = 0; b < 256; ++b)
            for (int x = 0; x < 8; ++x) bytes[b][x] = (b >> (7 - x)) & 1 ? 0xFF : 0x00;
    }
};
constexpr Spread kSpread;

}  // namespace

CellPainter::CellPainter(const TextScreen& s, int top, int left, int rows, int cols)
    : s_(s), top_(top), left_(left), rows_(rows), cols_(cols) {}

void CellPainter::prepare(int row) {
    const bool tall = s_.cell_height() == 16;
    for (int c = 0; c < cols_; ++c) {
        const uint16_t cell = s_.cells[std::size_t((top_ + row) * kTextColumns + left_ + c)];
        const uint8_t ch = uint8_t(cell);
        const CellColours colours = cell_colours(uint8_t(cell >> 8), s_.mono);
        cells_[std::size_t(c)] = {colours.glyph ? (tall ? kVgaFont16[ch] : kVgaFont8[ch]) : nullptr,
                                  colours.fg,
                                  colours.bg,
                                  ch >= 0xC0 && ch <= 0xDF,
                                  colours.underline,
                                  s_.cursor_in(top_ + row, left_ + c)};
    }
    prepared_ = row;
}

void CellPainter::line(int y, uint8_t* pixels) {
    const int h = s_.cell_height(), row = y / h, scan = y % h;
    if (row != prepared_) prepare(row);
    // The cursor's scan lines: the two above the bottom line, or the whole cell.
    const bool cursor_line = scan <= h - 2 && (s_.cursor == CursorShape::Block || scan >= h - 3);
    const bool underline_line = scan == h - 2;
    for (int c = 0; c < cols_; ++c, pixels += kCellWidth) {
        const Cell& cell = cells_[std::size_t(c)];
        const bool full = (cell.underline && underline_line) || (cell.cursor && cursor_line);
        const uint8_t bits = full ? 0xFF : cell.glyph ? cell.glyph[scan] : 0;
        // Eight pixels at once: the background, the foreground where the mask is set.
        uint64_t mask, bg = 0x0101010101010101ull * cell.bg, flip = 0x0101010101010101ull * uint8_t(cell.fg ^ cell.bg);
        std::memcpy(&mask, kSpread.bytes[bits], 8);
        const uint64_t eight = bg ^ (flip & mask);
        std::memcpy(pixels, &eight, 8);
        pixels[8] = full || (cell.ninth && (bits & 1)) ? cell.fg : cell.bg;  // the ninth from the eighth
    }
}

IndexedImage draw_cells(const TextScreen& s, int top, int left, int rows, int cols) {
    CellPainter painter(s, top, left, rows, cols);
    IndexedImage img;
    img.width = painter.width();
    img.height = painter.height();
    img.pixels.resize(std::size_t(img.width) * std::size_t(img.height));
    for (int y = 0; y < img.height; ++y) painter.line(y, &img.pixels[std::size_t(y) * std::size_t(img.width)]);
    return img;
}

}  // namespace vpc
