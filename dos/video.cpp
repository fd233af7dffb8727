#include "dos/video.h"

#include "platform/seam/crt.h"

namespace {

struct VideoState {
    uint16_t cursor_start_line;
    uint16_t cursor_end_line;
    uint8_t key_function_base = 0xFF;  // 00h standard, 10h enhanced, FFh undecided
};
DosData<VideoState> state;

constexpr uint16_t kBiosData = 0x0040;
constexpr uint8_t kEquipmentMono = 0x30;  // equipment bits 4 and 5: 80x25 monochrome
constexpr uint8_t kShiftCtrl = 0x04;

Regs video_call(uint16_t ax) {
    Regs r{};
    r.ax = ax;
    int86(0x10, r);
    return r;
}

void set_cursor_lines(uint8_t start, uint8_t end) {
    Regs r{};
    r.ah = 0x01;
    r.ch = start;
    r.cl = end;
    int86(0x10, r);
}

// Stores and sets the shape; `big` is for modes with a 14-line character cell.
void cursor_pair(uint8_t start_big, uint8_t end_big, uint8_t start_small, uint8_t end_small) {
    const uint16_t mode = video_mode(0xFF);
    const bool big = mode == 0 || mode == 2 || mode == 7;
    state->cursor_start_line = big ? start_big : start_small;
    state->cursor_end_line = big ? end_big : end_small;
    set_cursor_lines(uint8_t(state->cursor_start_line), uint8_t(state->cursor_end_line));
}

uint8_t decide_key_function() {
    if (machine_is_f9()) return 0x00;
    if (peek_byte(kBiosData, 0x96) != 0x10) return 0x00;
    Regs r{};
    r.ah = 0xC0;
    int86(0x15, r);
    return r.ah == 0 ? 0x10 : 0x00;
}

}  // namespace

uint16_t video_mode(uint16_t mode) {
    if (mode != 0xFF) video_call(uint16_t(mode & 0xFF));
    return video_call(0x0F00).al;
}

void cursor_shape(int kind) {
    switch (kind) {
    case 0: {
        Regs r{};
        r.ah = 0x03;
        int86(0x10, r);
        state->cursor_start_line = r.ch;
        state->cursor_end_line = r.cl;
        set_cursor_lines(0x14, 0);
        break;
    }
    case 1: set_cursor_lines(uint8_t(state->cursor_start_line), uint8_t(state->cursor_end_line)); break;
    case 2: cursor_pair(6, 12, 4, 7); break;
    case 3: cursor_pair(11, 12, 6, 7); break;
    default: break;
    }
}

void cursor_goto(int row, int col) {
    Regs r{};
    r.ah = 0x02;
    r.bh = 0;
    r.dh = uint8_t(row);
    r.dl = uint8_t(col);
    int86(0x10, r);
}

void cursor_where(uint16_t& row, uint16_t& col) {
    Regs r{};
    r.ah = 0x03;
    r.bh = 0;
    int86(0x10, r);
    row = r.dh;
    col = r.dl;
}

int screen_rows() {
    Regs r = video_call(0x0F00);
    r.ax = 0x1130;  // font information, with BH as function 0Fh left it
    int86(0x10, r);
    const int rows = r.dl + 1;
    return rows < 25 || rows > 50 ? 25 : rows;
}

void screen_clear(uint8_t attr) {
    Regs r{};
    r.ax = 0x0600;
    r.bh = attr;
    r.cx = 0;
    r.dh = uint8_t(screen_rows() - 1);
    r.dl = 79;
    int86(0x10, r);
    cursor_goto(0, 0);
}

int screen_scroll(int top, int left, int bottom, int right, int lines, uint8_t attr, int direction) {
    const uint16_t mode = video_mode(0xFF);
    if (!(mode < 4 || mode == 7)) return 255;
    Regs r{};
    r.ah = direction == 1 ? 0x07 : 0x06;
    r.al = uint8_t(lines);
    r.bh = attr;
    r.ch = uint8_t(top);
    r.cl = uint8_t(left);
    r.dh = uint8_t(bottom);
    r.dl = uint8_t(right);
    int86(0x10, r);
    return 0;
}

void tty_put(uint8_t ch) {
    Regs r{};
    r.ah = 0x0E;
    r.al = ch;
    r.bh = 0;
    int86(0x10, r);
}

FarPtr video_memory() {
    if ((peek_byte(kBiosData, 0x10) & kEquipmentMono) == kEquipmentMono) return FarPtr{0xB000, 0};
    return FarPtr{uint16_t(video_mode(0xFF) >= 0x0D ? 0xA000 : 0xB800), 0};
}

int machine_is_f9() { return peek_byte(0xF000, 0xFFFE) == 0xF9 ? 1 : 0; }

uint16_t key_read() {
    if (state->key_function_base == 0xFF) state->key_function_base = decide_key_function();
    const uint8_t base = state->key_function_base;

    Regs r{};
    r.ah = base;
    int86(0x16, r);
    const uint16_t word = r.ax;
    const uint8_t ch = r.al;
    const uint8_t scan = r.ah;

    Regs s{};
    s.ah = 0x02;
    int86(0x16, s);
    const bool ctrl = (s.al & kShiftCtrl) != 0;

    if (ctrl) return ch == 0xE0 ? uint16_t(word & 0xFF00) : word;
    if (ch == 0x00) return word;
    if (ch == 0x0A || ch == 0x0D || ch == 0x2F) return scan == 0xE0 ? word : ch;
    if (ch == 0xE0) return uint16_t(word & 0xFF00);
    if (ch == 0xF0) return word;
    if (base == 0x10) return ch;
    if (ch == 0x2B && scan == 0x4E) return 0xE00D;  // keypad "+" stands in for keypad Enter
    return ch;
}

int key_flush() {
    while (rt_kbhit()) {
        Regs r{};
        r.ah = 0x00;
        int86(0x16, r);
    }
    return 0;
}
