// The DOS console: output through the video BIOS teletype, input line by line from
// the keyboard with echo, the character functions over standard input, and the
// Ctrl+C / Ctrl+Break check.
#include "platform/bios/keyboard.h"
#include "platform/kernel/dos.h"

namespace vpc {

namespace {
constexpr uint32_t kActivePage = kBiosData + 0x62;
}

void Dos::console_char(uint8_t c) {
    const uint8_t page = m_.memory.read8(kActivePage);
    if (c == '\t') {
        // Tabs stop every eight columns.
        Regs r{};
        r.ah = 0x03;
        r.bh = page;
        m_.interrupt(0x10, r);
        const int spaces = 8 - r.dl % 8;
        for (int i = 0; i < spaces; ++i) console_char(' ');
        return;
    }
    if (console_copy) console_copy(console_handle_, c);
    Regs r{};
    r.ah = 0x0E;
    r.al = c;
    r.bh = page;
    r.bl = 0x07;
    m_.interrupt(0x10, r);
}

void Dos::output_char(uint8_t c) {
    uint16_t info = 0, done = 0;
    if (handle_info(1, info) != 0 || (info & 0x82) == 0x82) {
        console_char(c);
        return;
    }
    // A character that does not reach the file (a full disk) is lost, as on DOS.
    if (write(1, &c, 1, done) != 0) return;
}

void Dos::console_write(const uint8_t* text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) console_char(text[i]);
}

void Dos::check_break() {
    m_.poll_input();
    Keyboard* k = m_.find<Keyboard>();
    if (k && k->take_break()) raise_break();
}

void Dos::check_break_on_output() {
    constexpr uint64_t kInputReadEveryUs = 1000;
    const uint64_t now = m_.clock.elapsed_us();
    if (now - output_read_input_us_ >= kInputReadEveryUs) {
        output_read_input_us_ = now;
        m_.poll_input();
    }
    Keyboard* k = m_.find<Keyboard>();
    if (k && k->take_break()) raise_break();
}

void Dos::raise_break() {
    for (uint8_t c : {'^', 'C', '\r', '\n'}) console_char(c);
    // INT 23h: a handler that returns with carry set, as DOS's own does, ends the program.
    Regs r{};
    r.carry = false;
    m_.interrupt(0x23, r);
    if (r.carry && m_.current_program()) {
        ended_by_break_ = true;
        throw ProgramExit{0};
    }
}

uint8_t Dos::key_char(bool check) {
    if (pending_scan_) return std::exchange(pending_scan_, uint8_t(0));
    for (;;) {
        Regs r{};
        r.ah = 0x00;
        m_.interrupt(0x16, r);
        if (check && (r.al == 0x03 || r.ax == 0x0000)) {
            raise_break();
            continue;
        }
        if (r.ax == 0x0000) continue;  // the word Ctrl+Break leaves
        // A key without a character: 00h now, its scan code on the next call.
        if (r.al == 0x00 || r.al == 0xE0) {
            pending_scan_ = r.ah;
            return 0x00;
        }
        return r.al;
    }
}

bool Dos::input_is_console() {
    uint16_t info = 0;
    return handle_info(0, info) != 0 || (info & 0x81) == 0x81;
}

uint8_t Dos::input_char(bool check) {
    if (input_is_console()) return key_char(check);
    if (check) check_break();
    uint8_t c = 0;
    uint16_t done = 0;
    if (read(0, &c, 1, done) != 0 || done == 0) return 0x1A;  // the file's end reads as Ctrl+Z
    return c;
}

bool Dos::input_waiting() {
    if (!input_is_console()) return true;  // a file always has its next byte
    if (pending_scan_) return true;
    Keyboard* k = m_.find<Keyboard>();
    const bool waiting = k && k->poll(true);
    if (!waiting) m_.clock.poll();
    return waiting;
}

void Dos::edit_line(std::vector<uint8_t>& line, std::size_t max, bool keyboard) {
    for (;;) {
        const uint8_t c = keyboard ? key_char(true) : input_char(true);
        if (c == 0x00) {
            pending_scan_ = 0;  // the scan code of a key without a character
            continue;
        }
        if (c == '\r') return;
        if (c == 0x08) {
            if (!line.empty()) {
                line.pop_back();
                for (uint8_t e : {0x08, 0x20, 0x08}) console_char(e);
            }
            continue;
        }
        if (line.size() >= max) {
            console_char(0x07);  // the line is full
            continue;
        }
        line.push_back(c);
        if (c < 0x20 && c != '\t') {
            console_char('^');
            console_char(uint8_t(c + '@'));
        } else {
            console_char(c);
        }
    }
}

std::size_t Dos::console_read(uint8_t* buffer, std::size_t n) {
    if (console_pending_.empty()) {
        std::vector<uint8_t> line;
        edit_line(line, 126, true);
        console_char('\r');
        console_char('\n');
        line.push_back('\r');
        line.push_back('\n');
        console_pending_ = std::move(line);
    }
    const std::size_t k = std::min(n, console_pending_.size());
    std::copy_n(console_pending_.begin(), k, buffer);
    console_pending_.erase(console_pending_.begin(), console_pending_.begin() + long(k));
    return k;
}

}  // namespace vpc
