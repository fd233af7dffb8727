// Terminal keys as the PC's keyboard delivers them: bytes from the terminal (plain
// characters, UTF-8, escape sequences of xterm, tmux, screen and the Linux console)
// decoded into the key words of an enhanced keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/keyboard.h"

namespace vpc {

// Bytes from the terminal with push-back.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next byte, waiting at most `timeout_ms` (negative: without limit); -1 when none came.
    virtual int get(int timeout_ms) = 0;
    // Pushes bytes back, the last pushed read first.
    virtual void unget(int byte) = 0;
    // The source's clock, in milliseconds.
    virtual int64_t now_ms() const;
};

// How long the rest of an escape sequence may take before a lone Esc counts as the key
// (as curses, $ESCDELAY changes it).
constexpr int kEscapeWaitMs = 25;
// After a lone Esc or a sequence cut short, the tail of a sequence arriving this soon
// belongs to a key that a slow link split: it is dropped, never typed.
constexpr int kSplitTailMs = 100;

// What reading keys carries from one key to the next.
struct KeyReading {
    int escape_wait_ms = kEscapeWaitMs;
    // Until then a sequence's tail is dropped: after a lone Esc (`[B`, `OA`) or after a
    // sequence cut short (its parameters and final byte).
    int64_t tail_until_ms = -1;
    bool tail_of_cut_sequence = false;
    bool pasting = false;       // between the bracketed paste's start and end
    bool after_prefix = false;  // Ctrl+] came: the next key is read as its second key
};

// Ctrl+] (GS; on many terminals Ctrl+5 sends it too) starts the second bindings of the
// platform's keys, for desktops that take Ctrl+F-keys: then 9, q or Q ends the run as
// Ctrl+F9 does; 4, d or D changes the diskette as Ctrl+F4 does; Ctrl+] types Ctrl+]
// itself; any other key drops the prefix and is typed. Inside a paste it is text.
constexpr int kPrefixByte = 0x1D;

// The wait for the rest of an escape sequence that $ESCDELAY asks for, or the default.
int escape_wait_from_environment();

struct TermKey {
    enum class Kind {
        Key,         // `stroke` goes into the keyboard buffer
        Ignored,     // a sequence that is no PC key
        Halt,        // Ctrl+F9 or Ctrl+] 9: end the run
        Swap,        // Ctrl+F4 or Ctrl+] 4: change the diskette
        Screenshot,  // Ctrl+F5, or Shift+F12 where the desktop takes Ctrl+F-keys: save a picture
    };
    Kind kind = Kind::Ignored;
    KeyStroke stroke{0, 0};
};

// Reads one key. The first byte is awaited `first_timeout_ms` (0: only what has
// arrived); none when no byte came. Inside a bracketed paste a line feed is Enter.
std::optional<TermKey> read_key(ByteSource& in, int first_timeout_ms, KeyReading& state);
// One key on its own, without what earlier keys left.
std::optional<TermKey> read_key(ByteSource& in, int first_timeout_ms);

// A source over a fixed string, for tests and for sequences already read.
class StringSource : public ByteSource {
public:
    explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
    int get(int) override;
    void unget(int byte) override { pushed_.push_back(byte); }
    bool empty() const { return pos_ >= bytes_.size() && pushed_.empty(); }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
    std::vector<int> pushed_;
};

}  // namespace vpc
