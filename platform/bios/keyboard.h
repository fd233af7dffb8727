// The keyboard BIOS (INT 16h) over the buffer in the BIOS data area (0040:001A head,
// 001C tail, 001E..003D sixteen words) and the shift flags at 0040:0017; Ctrl+Break
// sets bit 7 of 0040:0071, calls INT 1Bh and stores the key word 0000h.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/pc/machine.h"

namespace vpc {

// Shift flag bits (0040:0017).
constexpr uint8_t kShiftRight = 0x01;
constexpr uint8_t kShiftLeft = 0x02;
constexpr uint8_t kCtrl = 0x04;
constexpr uint8_t kAlt = 0x08;

// One key as an enhanced keyboard delivers it: the key word (scan code high, character
// low) and the shift state while it was pressed.
struct KeyStroke {
    uint16_t word;
    uint8_t shift = 0;
};

// The word that the standard functions (00h, 01h) hand out for an enhanced keyboard's
// word: enhanced-only keys turn into their standard twins, or none when a standard
// keyboard has no such key (F11, F12 and the like).
std::optional<uint16_t> standard_key_word(uint16_t word);

class Keyboard : public Component {
public:
    explicit Keyboard(Machine& m);

    // A key pressed: into the buffer, false when the buffer is full (the key is lost).
    // Ctrl+Break (0000h with Ctrl) first sets the break flag and calls INT 1Bh.
    bool type(KeyStroke key);
    bool has_key() const;
    // Discards every key in the buffer.
    void clear();
    // DOS's break check: Ctrl+C at the head of the buffer, or Ctrl+Break's word anywhere
    // in it, is taken with the keys typed before it.
    bool take_break();
    // A poll as INT 16h 01h (standard: enhanced-only keys at the head are dropped) or
    // 11h makes it, for DOS's keyboard status too: asks the input when the buffer is
    // empty, and after many empty polls in a row waits for a key.
    bool poll(bool standard);

    // The interrupt's dispatcher.
    void interrupt(Regs& r);
    // Port 60h: the scan code of the key waiting at the buffer's head, else of the last
    // key taken (a program that reads the port sees the keys the input delivers).
    uint8_t read_data_port();

private:
    // Puts a key word into the buffer (INT 16h 05h too).
    [[nodiscard]] bool store(KeyStroke key);
    // Takes the key at the head and makes its shift state the current one.
    KeyStroke take();
    std::optional<KeyStroke> peek() const;
    // Drops enhanced-only keys at the head; true when a standard key remains.
    bool standard_key_waiting();
    // An empty poll: asks the input, and after many in a row waits for a key.
    void empty_poll();
    uint16_t head() const;
    uint16_t tail() const;

    Machine& m_;
    uint8_t shift_[16] = {};  // shift state of each buffer slot
    int empty_polls_ = 0;
    uint8_t last_scan_ = 0;
};

Keyboard& install_keyboard(Machine& m);

}  // namespace vpc
