// The video BIOS (INT 10h) over text video memory, with its state where the BIOS
// keeps it: the mode at 0040:0049, the columns at 004A, the cursor positions at 0050,
// the cursor shape at 0060 and the rows less one at 0084.
#pragma once

#include <cstdint>

#include "platform/pc/machine.h"

namespace vpc {

enum class CursorShape { Hidden, Underline, Block };

struct Rgb {
    uint8_t r, g, b;
};
// The VGA's 16 text colours as its DAC sets them at boot, by attribute colour number.
extern const Rgb kVgaPalette[16];

// What the adapter shows, as a display or a screen dump reads it.
struct ScreenView {
    uint8_t mode = 3;
    uint16_t segment = kColourSegment;  // B000h on a mono adapter and in mode 7
    int rows = 25;
    int cols = 80;
    bool text = true;    // a text mode (0-3, 7)
    bool mono = false;   // shown as a monochrome adapter shows it (mode 7)
    int cursor_row = 0;  // page 0, counted from 0
    int cursor_col = 0;
    uint8_t cursor_start = 6;  // scan lines of the character cell
    uint8_t cursor_end = 7;
    CursorShape cursor = CursorShape::Underline;

    // The 80-column text screen that terminals and dumps show; other modes show a notice.
    bool shows_text() const { return text && cols == 80; }
    uint32_t cell_address(int row, int col) const { return linear(segment, uint16_t((row * cols + col) * 2)); }
};

// Reads the view from the BIOS data area; any machine (also one without video BIOS).
ScreenView screen_view(const Machine& m);

class Video : public Component {
public:
    explicit Video(Machine& m);

    // INT 10h 00h: 0-7 and 0Dh-13h; a mono adapter runs mode 7. Other modes are ignored.
    void set_mode(uint8_t mode, bool clear = true);
    void set_cursor_shape(uint8_t start, uint8_t end);
    void set_cursor(uint8_t page, int row, int col);
    // INT 10h 06h/07h on the active page: lines 0 blanks the window; text modes only.
    void scroll(bool up, int lines, uint8_t attr, int top, int left, int bottom, int right);
    // INT 10h 0Eh: the character at the cursor, with CR, LF, BS and BEL, scrolling at the end.
    void teletype(uint8_t ch);

    // The interrupt's dispatcher.
    void interrupt(Regs& r);

private:
    Machine& m_;
};

Video& install_video(Machine& m);

}  // namespace vpc
