// The video BIOS (INT 10h) over text video memory, with its state where the BIOS
// keeps it: the mode at 0040:0049, the columns at 004A, the cursor positions at 0050,
// the cursor shape at 0060 and the rows less one at 0084.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc/machine.h"

namespace vpc {

enum class CursorShape { Hidden, Underline, Block };

struct Rgb {
    uint8_t r, g, b;
};
// The VGA's 16 text colours as its DAC sets them at boot, by attribute colour number.
inline constexpr Rgb kVgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// What the adapter shows, as a display or a screen dump reads it.
struct ScreenView {
    uint8_t mode = 3;
    uint16_t segment = kColourSegment;  // B000h on a mono adapter and in mode 7
    int rows = 25;
    int cols = 80;
    bool text = true;    // a text mode (0-3, 7)
    bool mono = false;   // shown as a monochrome adapter shows it (mode 7)
    int page = 0;        // the active page (INT 10h 05h)
    uint16_t start = 0;  // its offset in video memory
    int cursor_row = 0;  // the active page's, counted from 0
    int cursor_col = 0;
    uint8_t cursor_start = 6;  // scan lines of the character cell
    uint8_t cursor_end = 7;
    CursorShape cursor = CursorShape::Underline;

    // The 80-column text screen that terminals and dumps show; other modes show a notice.
    bool shows_text() const { return text && cols == 80; }
    uint32_t cell_address(int row, int col) const { return linear(segment, uint16_t(start + (row * cols + col) * 2)); }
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

    // INT 10h 05h: the page shown and written to; text modes only.
    void select_page(uint8_t page);
    // INT 10h 09h / 0Ah: `count` copies of the character (with the attribute, or keeping
    // the cells' own) from the cursor of `page` on, without moving the cursor.
    void write_cells(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count, bool with_attr);

    // The interrupt's dispatcher.
    void interrupt(Regs& r);

    // The CRT controller's registers at 3D4h/3D5h (3B4h/3B5h on a mono adapter): the
    // cursor's shape (0Ah, 0Bh), the start address (0Ch, 0Dh) and the cursor's place
    // (0Eh, 0Fh). Written directly, the place moves the cursor the display shows but not
    // the BIOS's own (0040:0050), as on the hardware, until INT 10h places it again.
    uint8_t crtc_read();
    void crtc_write(uint8_t value);
    uint8_t crtc_index = 0;
    // The cursor's place as the controller was last told directly (a character offset in
    // video memory), while the BIOS has not placed the cursor since.
    std::optional<uint16_t> crtc_cursor;

private:
    // The address of a cell of a page in the current mode.
    uint32_t page_cell(uint8_t page, int row, int col) const;
    // INT 10h 10h: the palette registers and the DAC, kept to be read back; what the
    // display shows stays the VGA's own colours.
    void palette(Regs& r);
    Machine& m_;
    uint8_t palette_[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38,
                            0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x00};  // 16: the border
    uint8_t dac_[256][3] = {};
};

Video& install_video(Machine& m);

}  // namespace vpc
