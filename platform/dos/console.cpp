// The DOS console: output through the video BIOS teletype, input line by line from
// the keyboard with echo.
#include "platform/dos/dos.h"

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
    Regs r{};
    r.ah = 0x0E;
    r.al = c;
    r.bh = page;
    r.bl = 0x07;
    m_.interrupt(0x10, r);
}

void Dos::console_write(const uint8_t* text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) console_char(text[i]);
}

std::size_t Dos::console_read(uint8_t* buffer, std::size_t n) {
    if (console_pending_.empty()) {
        std::vector<uint8_t> line;
        for (;;) {
            Regs r{};
            r.ah = 0x00;
            m_.interrupt(0x16, r);
            const uint8_t c = r.al;
            if (c == '\r') {
                console_char('\r');
                console_char('\n');
                line.push_back('\r');
                line.push_back('\n');
                break;
            }
            if (c == 0x08) {
                if (!line.empty()) {
                    line.pop_back();
                    for (uint8_t e : {0x08, 0x20, 0x08}) console_char(e);
                }
                continue;
            }
            if (c == 0 || c == 0xE0 || line.size() >= 126) continue;  // keys without a character
            line.push_back(c);
            if (c == 0x1A) {
                console_char('^');
                console_char('Z');
            } else {
                console_char(c);
            }
        }
        console_pending_ = std::move(line);
    }
    const std::size_t k = std::min(n, console_pending_.size());
    std::copy_n(console_pending_.begin(), k, buffer);
    console_pending_.erase(console_pending_.begin(), console_pending_.begin() + long(k));
    return k;
}

}  // namespace vpc
