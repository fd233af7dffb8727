#include "platform/picture/text_picture.h"

#include "platform/picture/font.h"

namespace vpc {

const Rgb kVgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

TextScreen read_text_screen(const Machine& m) {
    const ScreenView v = screen_view(m);
    TextScreen s;
    s.rows = v.rows;
    s.mono = v.mono;
    s.cells.assign(std::size_t(v.rows * kTextColumns), 0x0720);
    if (v.shows_text())
        for (int r = 0; r < v.rows; ++r)
            for (int c = 0; c < kTextColumns; ++c) s.cells[std::size_t(r * kTextColumns + c)] = m.memory.read16(v.cell_address(r, c));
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

IndexedImage draw_cells(const TextScreen& s, int top, int left, int rows, int cols) {
    const int h = s.cell_height();
    IndexedImage img;
    img.width = cols * kCellWidth;
    img.height = rows * h;
    img.pixels.resize(std::size_t(img.width) * std::size_t(img.height));
    // The cursor's scan lines: the two above the bottom line, or the whole cell.
    const int cursor_top = s.cursor == CursorShape::Block ? 0 : h - 3, cursor_bottom = h - 2;
    const int underline = h - 2;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const uint16_t cell = s.cells[std::size_t((top + r) * kTextColumns + left + c)];
            const uint8_t ch = uint8_t(cell), attr = uint8_t(cell >> 8);
            const CellColours colours = cell_colours(attr, s.mono);
            const bool ninth = ch >= 0xC0 && ch <= 0xDF;
            const bool cursor = s.cursor_in(top + r, left + c);
            for (int y = 0; y < h; ++y) {
                unsigned bits = colours.glyph ? (h == 16 ? kVgaFont16[ch][y] : kVgaFont8[ch][y]) : 0;
                bits = bits << 1 | (ninth ? bits & 1 : 0);  // nine pixels, the ninth from the eighth
                if ((colours.underline && y == underline) || (cursor && y >= cursor_top && y <= cursor_bottom))
                    bits = 0x1FF;
                uint8_t* row = &img.pixels[std::size_t(r * h + y) * std::size_t(img.width) + std::size_t(c * kCellWidth)];
                for (int x = 0; x < kCellWidth; ++x) row[x] = (bits >> (8 - x)) & 1 ? colours.fg : colours.bg;
            }
        }
    return img;
}

}  // namespace vpc
