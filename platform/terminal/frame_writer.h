// The bytes of one frame for a terminal type: cursor moves by the shortest sequence
// the terminal has, attribute changes only where the style changes, and the cells'
// glyphs in UTF-8. A frame is built whole and then sent in one write.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/terminfo.h"

namespace vpc {

// How far the terminal's colours go. On 256-colour and direct-colour terminals the
// adapter's colours are the VGA palette's own, whatever the terminal's theme; 16 and
// 8 colours are the terminal's, a bright foreground shown bold on 8.
enum class ColourDepth { None, Eight, Sixteen, Palette256, Direct };

// $COLORTERM ("truecolor", "24bit") or terminfo's flags tell of direct colour.
ColourDepth colour_depth_of(const TerminalType& t, const char* colorterm);

// One attribute byte as the terminal shows it.
struct CellStyle {
    static constexpr uint8_t kDefault = 0xFF;  // the terminal's own colour
    bool bold = false, underline = false, reverse = false;
    bool blank = false;                    // a monochrome adapter does not show the character
    uint8_t fg = kDefault, bg = kDefault;  // adapter colours 0-15

    bool operator==(const CellStyle&) const = default;
};

class FrameWriter {
public:
    FrameWriter(const TerminalType& t, ColourDepth depth);

    // Colour text: the low nibble is the foreground, the high nibble the background
    // (its top bit, blink, as a bright background). Monochrome: non-display, reverse,
    // underline or normal, bit 3 bright.
    CellStyle style_of(uint8_t attr, bool mono) const;
    // The black around the PC's screen in a larger terminal.
    CellStyle border(bool mono) const;

    // The terminal's width, for where writing the last column leaves the cursor.
    void set_width(int cols) { cols_ = cols; }
    void move(int row, int col);
    void style(const CellStyle& s);
    // One cell at the cursor, which moves on by one.
    void glyph(uint8_t ch, bool blank);
    // A sequence of the display's own; afterwards the cursor and style are unknown
    // when `unsettles` says so.
    void raw(const std::string& sequence, bool unsettles = false);
    void text(const std::string& utf8);  // plain text at the cursor, cursor then unknown
    void forget();

    ColourDepth depth() const { return depth_; }
    bool empty() const { return bytes_.empty(); }
    const std::string& bytes() const { return bytes_; }
    void clear() { bytes_.clear(); }

private:
    void colour_parameters(std::string& sgr, bool foreground, uint8_t colour) const;

    const TerminalType& t_;
    ColourDepth depth_;
    std::string bytes_;
    int cols_ = 80;
    int row_ = -1, col_ = -1;  // where the terminal's cursor is; -1: unknown
    CellStyle current_;
    bool style_known_ = false;
};

}  // namespace vpc
