#include "platform/bios/video_bios.h"

#include <algorithm>
#include <cstring>

#include "platform/bios/speaker.h"

namespace vpc {

namespace {

constexpr uint32_t kEquipmentByte = kBiosData + 0x10;
constexpr uint32_t kMode = kBiosData + 0x49;
constexpr uint32_t kColumns = kBiosData + 0x4A;
constexpr uint32_t kPageSize = kBiosData + 0x4C;
constexpr uint32_t kPageStart = kBiosData + 0x4E;
constexpr uint32_t kCursorPos = kBiosData + 0x50;    // eight pages, column then row
constexpr uint32_t kCursorShape = kBiosData + 0x60;  // end line, then start line
constexpr uint32_t kActivePage = kBiosData + 0x62;
constexpr uint32_t kCrtcPort = kBiosData + 0x63;
constexpr uint32_t kRowsLess1 = kBiosData + 0x84;
constexpr uint32_t kCharHeight = kBiosData + 0x85;

bool is_text_mode(uint8_t mode) { return mode <= 3 || mode == 7; }
int columns_of(uint8_t mode) {
    switch (mode) {
    case 0:
    case 1:
    case 4:
    case 5:
    case 0x0D:
    case 0x13: return 40;
    default: return 80;
    }
}
bool mode_exists(uint8_t mode) { return mode <= 7 || (mode >= 0x0D && mode <= 0x13); }

}  // namespace

ScreenView screen_view(const Machine& m) {
    const Memory& mem = m.memory;
    ScreenView v;
    v.mode = mem.read8(kMode) & 0x7F;
    v.cols = std::max<int>(1, mem.read16(kColumns));
    v.rows = mem.read8(kRowsLess1) + 1;
    v.text = is_text_mode(v.mode);
    v.mono = v.mode == 7;
    v.segment = (v.mono || m.config().video == VideoAdapter::Mono) ? kMonoSegment : kColourSegment;
    v.page = mem.read8(kActivePage) & 7;
    v.start = mem.read16(kPageStart);
    const uint16_t pos = mem.read16(kCursorPos + 2 * v.page);
    v.cursor_col = pos & 0xFF;
    v.cursor_row = pos >> 8;
    // A cursor the program placed through the CRT controller is the one shown.
    const Video* video = m.find<Video>();
    if (video && video->crtc_cursor) {
        const int at = *video->crtc_cursor - v.start / 2;
        v.cursor_row = at / v.cols;
        v.cursor_col = at % v.cols;
    }
    v.cursor_end = mem.read8(kCursorShape) & 0x1F;
    const uint8_t start = mem.read8(kCursorShape + 1);
    v.cursor_start = start & 0x1F;
    // Bit 5 of the start line, or a start below the end, switches the cursor off.
    if ((start & 0x20) || v.cursor_start > v.cursor_end || v.cursor_start >= mem.read8(kCharHeight))
        v.cursor = CursorShape::Hidden;
    else
        v.cursor = v.cursor_end - v.cursor_start <= 2 ? CursorShape::Underline : CursorShape::Block;
    return v;
}

Video::Video(Machine& m) : m_(m) {
    for (int i = 0; i < 16; ++i) {
        const Rgb c = kVgaPalette[i];
        uint8_t* d = dac_[palette_[i]];
        d[0] = c.r >> 2;
        d[1] = c.g >> 2;
        d[2] = c.b >> 2;
    }
    const bool mono = m.config().video == VideoAdapter::Mono;
    set_mode(mono ? 7 : 3);
    // The machine boots with the rows its description asks for.
    const int rows = m.config().rows;
    if (rows != 25) {
        m_.memory.write8(kRowsLess1, uint8_t(rows - 1));
        m_.memory.write8(kCharHeight, 8);
        m_.memory.write16(kPageSize, uint16_t(rows * 160));
        set_cursor_shape(6, 7);
        const ScreenView v = screen_view(m_);
        for (int i = 0; i < rows * 80; ++i) m_.memory.write16(v.cell_address(0, 0) + 2 * i, 0x0720);
    }
}

void Video::set_mode(uint8_t mode, bool clear) {
    if (!mode_exists(mode)) return;
    if (m_.config().video == VideoAdapter::Mono) mode = 7;
    Memory& mem = m_.memory;
    mem.write8(kMode, mode);
    mem.write16(kColumns, uint16_t(columns_of(mode)));
    mem.write8(kRowsLess1, 24);
    mem.write8(kCharHeight, mode == 7 ? 14 : 16);
    mem.write16(kPageSize, uint16_t(columns_of(mode) == 40 ? 0x800 : 0x1000));
    mem.write16(kPageStart, 0);
    mem.write8(kActivePage, 0);
    mem.write16(kCrtcPort, mode == 7 ? 0x3B4 : 0x3D4);
    for (int p = 0; p < 8; ++p) mem.write16(kCursorPos + 2 * p, 0);
    // As a VGA BIOS does, the equipment byte's initial video bits follow the mode, so
    // a program that finds video memory through them finds mode 7's at B000h.
    const uint8_t equipment = mem.read8(kEquipmentByte) & ~0x30;
    mem.write8(kEquipmentByte, uint8_t(equipment | (mode == 7 || mode == 0x0F ? 0x30 : 0x20)));
    if (mode == 7)
        set_cursor_shape(11, 12);
    else
        set_cursor_shape(6, 7);
    if (!clear) return;
    if (is_text_mode(mode)) {
        const uint32_t base = linear(mode == 7 ? kMonoSegment : kColourSegment, 0);
        for (uint32_t a = base; a < base + 0x8000; a += 2) mem.write16(a, 0x0720);
    } else {
        std::fill(mem.bytes.begin() + 0xA0000, mem.bytes.begin() + 0xC0000, 0);
    }
}

void Video::set_cursor_shape(uint8_t start, uint8_t end) {
    m_.memory.write8(kCursorShape, end);
    m_.memory.write8(kCursorShape + 1, start);
}

void Video::set_cursor(uint8_t page, int row, int col) {
    crtc_cursor.reset();
    m_.memory.write16(kCursorPos + 2 * (page & 7), uint16_t((row & 0xFF) << 8 | (col & 0xFF)));
}

void Video::scroll(bool up, int lines, uint8_t attr, int top, int left, int bottom, int right) {
    const ScreenView v = screen_view(m_);
    if (!v.text) return;  // a graphics mode has no character cells to move
    bottom = std::min(bottom, v.rows - 1);
    right = std::min(right, v.cols - 1);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    if (lines <= 0 || lines > height) lines = height;
    // A row's cells of the window lie one after the other (a text page stays well within
    // its segment), so each row moves as one block.
    Memory& mem = m_.memory;
    const std::size_t bytes = std::size_t(right - left + 1) * 2;
    for (int i = 0; i < height; ++i) {
        const int row = up ? top + i : bottom - i;
        const int from = up ? row + lines : row - lines;
        if (up ? from <= bottom : from >= top) {
            std::memmove(mem.at(v.cell_address(row, left)), mem.at(v.cell_address(from, left)), bytes);
            continue;
        }
        for (int c = left; c <= right; ++c) mem.write16(v.cell_address(row, c), uint16_t(attr << 8 | 0x20));
    }
}

void Video::teletype(uint8_t ch) {
    const ScreenView v = screen_view(m_);
    // The BIOS's own cursor of the page, whatever the CRT controller was told.
    const uint16_t pos = m_.memory.read16(kCursorPos + 2 * v.page);
    int row = pos >> 8, col = pos & 0xFF;
    switch (ch) {
    case 0x07:
        if (auto* speaker = m_.find<Speaker>()) speaker->beep();
        return;
    case 0x08:
        if (col > 0) --col;
        break;
    case 0x0D: col = 0; break;
    case 0x0A: ++row; break;
    default:
        if (v.text) m_.memory.write8(v.cell_address(row, col), ch);
        if (++col >= v.cols) {
            col = 0;
            ++row;
        }
    }
    if (row >= v.rows) {
        // The new line takes the attribute of the cell at the cursor.
        const uint8_t attr = v.text ? m_.memory.read8(v.cell_address(v.rows - 1, std::min(col, v.cols - 1)) + 1) : 0;
        scroll(true, 1, attr, 0, 0, v.rows - 1, v.cols - 1);
        row = v.rows - 1;
    }
    set_cursor(uint8_t(v.page), row, col);
}

uint32_t Video::page_cell(uint8_t page, int row, int col) const {
    const ScreenView v = screen_view(m_);
    return linear(v.segment, uint16_t(m_.memory.read16(kPageSize) * (page & 7) + (row * v.cols + col) * 2));
}

void Video::select_page(uint8_t page) {
    const ScreenView v = screen_view(m_);
    // Eight pages of 80 columns fit the colour adapter's 32 KiB; mode 7 has one.
    if (!v.text || page > 7 || (v.mono && page > 0)) return;
    m_.memory.write8(kActivePage, page);
    m_.memory.write16(kPageStart, uint16_t(m_.memory.read16(kPageSize) * page));
}

void Video::write_cells(uint8_t page, uint8_t ch, uint8_t attr, uint16_t count, bool with_attr) {
    const ScreenView v = screen_view(m_);
    if (!v.text) return;
    const uint16_t pos = m_.memory.read16(kCursorPos + 2 * (page & 7));
    // From the cursor to the page's end at most.
    const int first = (pos >> 8) * v.cols + (pos & 0xFF);
    const int n = std::min<int>(count, v.rows * v.cols - first);
    for (int i = 0; i < n; ++i) {
        const uint32_t at = page_cell(page, (first + i) / v.cols, (first + i) % v.cols);
        m_.memory.write8(at, ch);
        if (with_attr) m_.memory.write8(at + 1, attr);
    }
}

uint8_t Video::crtc_read() {
    const ScreenView v = screen_view(m_);
    const uint16_t cursor = crtc_cursor.value_or(uint16_t(v.start / 2 + v.cursor_row * v.cols + v.cursor_col));
    switch (crtc_index) {
    case 0x0A: return m_.memory.read8(kCursorShape + 1);
    case 0x0B: return m_.memory.read8(kCursorShape);
    case 0x0C: return uint8_t(v.start / 2 >> 8);
    case 0x0D: return uint8_t(v.start / 2);
    case 0x0E: return uint8_t(cursor >> 8);
    case 0x0F: return uint8_t(cursor);
    default: return 0x00;
    }
}

void Video::crtc_write(uint8_t value) {
    Memory& mem = m_.memory;
    const ScreenView v = screen_view(m_);
    const uint16_t cursor = crtc_cursor.value_or(uint16_t(v.start / 2 + v.cursor_row * v.cols + v.cursor_col));
    switch (crtc_index) {
    case 0x0A: mem.write8(kCursorShape + 1, value); return;
    case 0x0B: mem.write8(kCursorShape, value); return;
    case 0x0C: mem.write16(kPageStart, uint16_t((value << 8 | (v.start / 2 & 0xFF)) * 2)); return;
    case 0x0D: mem.write16(kPageStart, uint16_t(((v.start / 2 & 0xFF00) | value) * 2)); return;
    case 0x0E: crtc_cursor = uint16_t(value << 8 | (cursor & 0xFF)); return;
    case 0x0F: crtc_cursor = uint16_t((cursor & 0xFF00) | value); return;
    default: return;
    }
}

void Video::palette(Regs& r) {
    switch (r.al) {
    case 0x00:
        if (r.bl < 17) palette_[r.bl] = r.bh;
        return;
    case 0x01: palette_[16] = r.bh; return;
    case 0x02:
        for (int i = 0; i < 17; ++i) palette_[i] = m_.memory.read8(linear(r.es, uint16_t(r.dx + i)));
        return;
    case 0x03: return;  // blinking or bright backgrounds: the display shows bright ones
    case 0x07: r.bh = r.bl < 17 ? palette_[r.bl] : 0; return;
    case 0x08: r.bh = palette_[16]; return;
    case 0x09:
        for (int i = 0; i < 17; ++i) m_.memory.write8(linear(r.es, uint16_t(r.dx + i)), palette_[i]);
        return;
    case 0x10:
        dac_[r.bl][0] = r.dh & 0x3F;
        dac_[r.bl][1] = r.ch & 0x3F;
        dac_[r.bl][2] = r.cl & 0x3F;
        return;
    case 0x12:
    case 0x17:
        for (uint32_t i = 0; i < r.cx && r.bx + i < 256; ++i)
            for (int k = 0; k < 3; ++k) {
                const uint32_t at = linear(r.es, uint16_t(r.dx + 3 * i + k));
                if (r.al == 0x12)
                    dac_[r.bx + i][k] = m_.memory.read8(at) & 0x3F;
                else
                    m_.memory.write8(at, dac_[r.bx + i][k]);
            }
        return;
    case 0x15:
        r.dh = dac_[r.bl][0];
        r.ch = dac_[r.bl][1];
        r.cl = dac_[r.bl][2];
        return;
    }
    m_.unimplemented(0x10, r, true);
}

void Video::interrupt(Regs& r) {
    Memory& mem = m_.memory;
    switch (r.ah) {
    case 0x00: set_mode(r.al & 0x7F, !(r.al & 0x80)); return;
    case 0x01: set_cursor_shape(r.ch, r.cl); return;
    case 0x02: set_cursor(r.bh, r.dh, r.dl); return;
    case 0x03:
        r.cx = uint16_t(mem.read8(kCursorShape + 1) << 8 | mem.read8(kCursorShape));
        r.dx = mem.read16(kCursorPos + 2 * (r.bh & 7));
        return;
    case 0x05: select_page(r.al); return;
    case 0x06:
    case 0x07: scroll(r.ah == 0x06, r.al, r.bh, r.ch, r.cl, r.dh, r.dl); return;
    case 0x08: {
        const uint16_t pos = mem.read16(kCursorPos + 2 * (r.bh & 7));
        const uint32_t at = page_cell(r.bh, pos >> 8, pos & 0xFF);
        r.al = mem.read8(at);
        r.ah = mem.read8(at + 1);
        return;
    }
    case 0x09:
    case 0x0A: write_cells(r.bh, r.al, r.bl, r.cx, r.ah == 0x09); return;
    case 0x0E: teletype(r.al); return;
    case 0x0F:
        r.al = mem.read8(kMode);
        r.ah = uint8_t(mem.read16(kColumns));
        r.bh = mem.read8(kActivePage);
        return;
    case 0x10: palette(r); return;
    case 0x12: {
        const bool mono = m_.config().video == VideoAdapter::Mono;
        if (r.bl == 0x10) {  // the adapter: colour or mono, 256 KiB, its switches
            r.bh = mono ? 1 : 0;
            r.bl = 0x03;
            r.ch = 0x00;
            r.cl = 0x09;
            return;
        }
        if (r.bl == 0x30 || r.bl == 0x34 || r.bl == 0x36) {  // scan lines, cursor emulation, refresh
            r.al = 0x12;
            return;
        }
        break;
    }
    case 0x1A:
        if (r.al <= 0x01) {  // the display combination: a VGA with a colour or mono display
            if (r.al == 0x00) {
                r.bl = m_.config().video == VideoAdapter::Mono ? 0x07 : 0x08;
                r.bh = 0x00;
            }
            r.al = 0x1A;
            return;
        }
        break;
    case 0x11:
        if (r.al == 0x30) {
            r.cx = mem.read8(kCharHeight);
            r.dl = mem.read8(kRowsLess1);
            r.es = 0xC000;
            return;
        }
        break;
    }
    m_.unimplemented(0x10, r, true);
}

Video& install_video(Machine& m) {
    Video& v = m.add<Video>(m);
    m.install_handler(0x10, [&v](Regs& r) { v.interrupt(r); });
    const uint16_t crtc = m.config().video == VideoAdapter::Mono ? 0x3B4 : 0x3D4;
    m.map_port(
        crtc, [&v] { return v.crtc_index; }, [&v](uint8_t value) { v.crtc_index = value; });
    m.map_port(
        uint16_t(crtc + 1), [&v] { return v.crtc_read(); }, [&v](uint8_t value) { v.crtc_write(value); });
    return v;
}

}  // namespace vpc
