// The PC's text screen in pixels, as a VGA shows it: 9 × 16 cells (9 × 8 with more than
// 25 rows), so 720 × 400 for 80 × 25, 720 × 344 for 43 rows and 720 × 400 for 50; the 16
// colours; attribute bit 7 as blink, drawn in its visible phase; the line-drawing
// characters C0h-DFh continued into the ninth column; the cursor where it is shown. A
// monochrome adapter (mode 7) shows grey and bright white on black, reverse video, and
// an underline for attribute 01h.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/bios/video_bios.h"
#include "platform/pc/machine.h"

namespace vpc {

// A monochrome picture uses the palette's 0 (black), 7 (grey) and 15 (bright white).

constexpr int kCellWidth = 9;
constexpr int kTextColumns = 80;

// What a picture is drawn from: the character cells and the cursor.
struct TextScreen {
    int rows = 25;
    bool mono = false;
    std::vector<uint16_t> cells;  // character | attribute << 8, 80 a row; blanks outside 80-column text
    CursorShape cursor = CursorShape::Hidden;
    int cursor_row = 0, cursor_col = 0;

    int cell_height() const { return rows > 25 ? 8 : 16; }
    bool cursor_in(int row, int col) const {
        return cursor != CursorShape::Hidden && row == cursor_row && col == cursor_col;
    }
    bool operator==(const TextScreen&) const = default;
};

TextScreen read_text_screen(const Machine& m);

// An image in the palette's colours, one byte a pixel, row by row.
struct IndexedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The colours a cell's attribute shows in.
struct CellColours {
    uint8_t fg, bg;
    bool glyph = true;       // false: a monochrome adapter shows no character
    bool underline = false;  // the monochrome adapter's attribute 01h (and 09h, 81h, 89h)
};
CellColours cell_colours(uint8_t attr, bool mono);

// Draws the cells [top, top + rows) × [left, left + cols) of a screen scan line by scan
// line, each cell row's colours worked out once for its lines.
class CellPainter {
public:
    CellPainter(const TextScreen& s, int top, int left, int rows, int cols);
    int width() const { return cols_ * kCellWidth; }
    int height() const { return rows_ * s_.cell_height(); }
    // Scan line y (0 at the top of the first row) as one palette index a pixel.
    void line(int y, uint8_t* pixels);

private:
    struct Cell {
        const uint8_t* glyph;  // the glyph's scan lines; none: nothing drawn
        uint8_t fg, bg;
        bool ninth, underline, cursor;
    };
    void prepare(int row);

    const TextScreen& s_;
    int top_, left_, rows_, cols_;
    int prepared_ = -1;  // the cell row in `cells_`
    std::array<Cell, kTextColumns> cells_{};
};

// The cells [top, top + rows) × [left, left + cols) of the screen.
IndexedImage draw_cells(const TextScreen& s, int top, int left, int rows, int cols);
inline IndexedImage draw_screen(const TextScreen& s) { return draw_cells(s, 0, 0, s.rows, kTextColumns); }

}  // namespace vpc
