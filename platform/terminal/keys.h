// Terminal keys as the PC's keyboard delivers them: bytes from the terminal (plain
// characters, UTF-8, escape sequences of xterm, tmux, screen and the Linux console)
// decoded into the key words of an enhanced keyboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/bios/keyboard.h"

namespace vpc {

// Bytes from the terminal with one byte of push-back.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next byte, waiting at most `timeout_ms` (negative: without limit); -1 when none came.
    virtual int get(int timeout_ms) = 0;
    virtual void unget(int byte) = 0;
};

// How long the rest of an escape sequence may take before a lone Esc counts as the key.
constexpr int kEscapeWaitMs = 25;

struct TermKey {
    enum class Kind {
        Key,        // `stroke` goes into the keyboard buffer
        Ignored,    // a sequence that is no PC key
        Halt,       // Ctrl+F9: end the run
        Swap,       // Ctrl+F4: change the diskette
        Screenshot, // Ctrl+F5, or Shift+F12 where the desktop takes Ctrl+F-keys: save a picture
    };
    Kind kind = Kind::Ignored;
    KeyStroke stroke{0, 0};
};

// Reads one key. The first byte is awaited `first_timeout_ms` (0: only what has
// arrived); none when no byte came.
std::optional<TermKey> read_key(ByteSource& in, int first_timeout_ms);

// A source over a fixed string, for tests and for sequences already read.
class StringSource : public ByteSource {
public:
    explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
    int get(int) override;
    void unget(int byte) override;
    bool empty() const { return pos_ >= bytes_.size() && pushed_ < 0; }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
    int pushed_ = -1;
};

}  // namespace vpc
