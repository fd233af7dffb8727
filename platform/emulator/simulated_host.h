// The simulated host behind the terminal emulator: one session per configured letter,
// with a presentation space (rows x columns of characters), a cursor, input fields
// and a status. Positions are 0-based and linear: row x columns + column.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/emulator/description.h"

namespace vpc {

// Keys of the emulator's keyboard beyond plain characters.
enum class HostKey {
    Tab,
    BackTab,
    Home,
    Left,
    Right,
    Up,
    Down,
    NewLine,
    EraseEof,
    Enter,
    Clear,
    Reset,
    Pf,
    Pa,
};

class HostSession {
public:
    // The largest presentation space the emulator offers.
    static constexpr int kMaxRows = 62;
    static constexpr int kMaxCols = 160;
    // What a copy with attributes shows at the position in front of an input field.
    static constexpr uint8_t kFieldAttribute = 0xC1;

    explicit HostSession(const HostSessionConfig& config);

    char letter() const { return letter_; }
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int size() const { return rows_ * cols_; }

    // The status at PC time `now` (hundredths since boot): busy until the host has
    // painted its screen.
    SessionStatus status(uint64_t now) const;
    // The native interface's status reply bytes b0..b4.
    std::array<uint8_t, 5> oia(uint64_t now) const;
    // The character at `pos`; with `attributes` the positions in front of input
    // fields show the field attribute. Blank until the screen has appeared.
    uint8_t cell(int pos, bool attributes, uint64_t now) const;
    bool is_field_attribute(int pos) const;

    int cursor() const { return cursor_; }
    void set_cursor(int pos);
    // A character typed at the cursor; the cursor moves on one position.
    void type(uint8_t ch);
    // Writes a character without moving the cursor.
    void put(int pos, uint8_t ch);
    void press(HostKey key);

private:
    int next_field_start(int from) const;
    int field_at(int pos) const;

    char letter_;
    int rows_, cols_;
    std::vector<uint8_t> cells_;
    int cursor_ = 0;
    std::vector<HostSessionConfig::Field> fields_;  // clipped to the presentation space
    SessionStatus status_;
    std::vector<uint8_t> oia_;
    uint64_t ready_after_;
};

}  // namespace vpc
