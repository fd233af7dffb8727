#include "platform/bios/keyboard.h"

namespace vpc {

namespace {
constexpr uint32_t kShiftFlags = kBiosData + 0x17;
constexpr uint32_t kShiftFlags2 = kBiosData + 0x18;
constexpr uint32_t kHead = kBiosData + 0x1A;
constexpr uint32_t kTail = kBiosData + 0x1C;
constexpr uint16_t kBufferStart = 0x1E;
constexpr uint16_t kBufferEnd = 0x3E;
constexpr uint32_t kBufferStartPtr = kBiosData + 0x80;
constexpr uint32_t kBufferEndPtr = kBiosData + 0x82;
constexpr uint32_t kBreakFlag = kBiosData + 0x71;
// Empty polls in a row after which a poll counts as a wait, so that a program that
// only polls cannot spin a headless run forever. With a real clock polls stay polls:
// the person at the terminal types while the program looks.
constexpr int kPollsBeforeWait = 1000;

uint16_t next_slot(uint16_t off) { return off + 2 >= kBufferEnd ? kBufferStart : uint16_t(off + 2); }
}  // namespace

std::optional<uint16_t> standard_key_word(uint16_t word) {
    const uint8_t ch = uint8_t(word);
    const uint8_t scan = uint8_t(word >> 8);
    if (scan == 0xE0) {
        // Keypad Enter, Ctrl+keypad Enter and keypad "/": the main keys' words.
        if (ch == 0x0D || ch == 0x0A) return uint16_t(0x1C00 | ch);
        if (ch == 0x2F) return uint16_t(0x352F);
        return std::nullopt;
    }
    // Scan codes above 84h (F11, F12, Ctrl+Up ...) exist only on an enhanced keyboard.
    if (scan > 0x84 && (ch == 0x00 || ch == 0xE0)) return std::nullopt;
    if (ch == 0xE0 && scan != 0) return uint16_t(scan << 8);  // grey keys: the keypad's
    if (ch == 0xF0 && scan != 0) return std::nullopt;         // Alt with an enhanced-only key
    return word;
}

Keyboard::Keyboard(Machine& m) : m_(m) {
    Memory& mem = m_.memory;
    mem.write16(kHead, kBufferStart);
    mem.write16(kTail, kBufferStart);
    mem.write16(kBufferStartPtr, kBufferStart);
    mem.write16(kBufferEndPtr, kBufferEnd);
    mem.write8(kShiftFlags, 0);
    mem.write8(kShiftFlags2, 0);
}

uint16_t Keyboard::head() const { return m_.memory.read16(kHead); }
uint16_t Keyboard::tail() const { return m_.memory.read16(kTail); }

bool Keyboard::type(KeyStroke key) {
    if (key.word == 0x0000 && (key.shift & kCtrl)) {
        m_.memory.write8(kBreakFlag, uint8_t(m_.memory.read8(kBreakFlag) | 0x80));
        Regs r{};
        m_.interrupt(0x1B, r);
    }
    return store(key);
}

bool Keyboard::store(KeyStroke key) {
    const uint16_t t = tail();
    if (next_slot(t) == head()) return false;
    m_.memory.write16(kBiosData + t, key.word);
    shift_[(t - kBufferStart) / 2] = key.shift;
    m_.memory.write16(kTail, next_slot(t));
    return true;
}

bool Keyboard::has_key() const { return head() != tail(); }

void Keyboard::clear() { m_.memory.write16(kHead, tail()); }

bool Keyboard::take_break() {
    if (auto k = peek(); k && uint8_t(k->word) == 0x03) {
        take();
        return true;
    }
    for (uint16_t at = head(); at != tail(); at = next_slot(at))
        if (m_.memory.read16(kBiosData + at) == 0x0000) {
            m_.memory.write16(kHead, next_slot(at));
            return true;
        }
    return false;
}

std::optional<KeyStroke> Keyboard::peek() const {
    if (!has_key()) return std::nullopt;
    const uint16_t h = head();
    return KeyStroke{m_.memory.read16(kBiosData + h), shift_[(h - kBufferStart) / 2]};
}

KeyStroke Keyboard::take() {
    const KeyStroke k = *peek();
    last_scan_ = uint8_t(k.word >> 8);
    m_.memory.write16(kHead, next_slot(head()));
    m_.memory.write8(kShiftFlags, k.shift);
    // Left Ctrl and left Alt, as the extended flags show them.
    m_.memory.write8(kShiftFlags2, uint8_t((k.shift & kCtrl ? 0x01 : 0) | (k.shift & kAlt ? 0x02 : 0)));
    return k;
}

bool Keyboard::standard_key_waiting() {
    while (auto k = peek()) {
        if (standard_key_word(k->word)) return true;
        take();
    }
    return false;
}

void Keyboard::empty_poll() {
    m_.poll_input();
    if (has_key()) return;
    if (m_.clock.is_virtual() && ++empty_polls_ >= kPollsBeforeWait) {
        empty_polls_ = 0;
        m_.wait_for_key();
    }
}

bool Keyboard::poll(bool standard) {
    auto waiting = [&] { return standard ? standard_key_waiting() : has_key(); };
    if (waiting()) {
        empty_polls_ = 0;
        return true;
    }
    empty_poll();
    return waiting();
}

void Keyboard::interrupt(Regs& r) {
    switch (r.ah) {
    case 0x00:
    case 0x10: {
        const bool standard = r.ah == 0x00;
        for (;;) {
            while (!has_key()) m_.wait_for_key();
            const KeyStroke k = take();
            if (!standard) {
                r.ax = k.word;
                break;
            }
            if (auto w = standard_key_word(k.word)) {
                r.ax = *w;
                break;
            }
        }
        empty_polls_ = 0;
        return;
    }
    case 0x01:
    case 0x11: {
        const bool standard = r.ah == 0x01;
        r.zero = !poll(standard);
        if (!r.zero) {
            const uint16_t w = peek()->word;
            r.ax = standard ? *standard_key_word(w) : w;
        }
        return;
    }
    case 0x02: r.al = m_.memory.read8(kShiftFlags); return;
    case 0x03:
        // The typematic rate and delay: keys repeat as the terminal repeats them.
        if (r.al == 0x05) return;
        break;
    case 0x05: r.al = store(KeyStroke{r.cx, m_.memory.read8(kShiftFlags)}) ? 0x00 : 0x01; return;
    case 0x12:
        r.al = m_.memory.read8(kShiftFlags);
        r.ah = m_.memory.read8(kShiftFlags2);
        return;
    }
    m_.unimplemented(0x16, r);
}

uint8_t Keyboard::read_data_port() {
    m_.poll_input();
    const std::optional<KeyStroke> k = peek();
    return k ? uint8_t(k->word >> 8) : last_scan_;
}

Keyboard& install_keyboard(Machine& m) {
    Keyboard& k = m.add<Keyboard>(m);
    m.install_handler(0x16, [&k](Regs& r) { k.interrupt(r); });
    m.map_port(
        0x60, [&k] { return k.read_data_port(); }, nullptr);
    // Ctrl+Break's interrupt does nothing until DOS or a program takes it.
    m.install_handler(0x1B, [](Regs&) {});
    return k;
}

}  // namespace vpc
