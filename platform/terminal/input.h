// The PC's keyboard fed from the terminal: bytes become key words (keys.h) and go into
// the keyboard buffer; what a burst (a paste) brings beyond its room follows as the
// program reads. Waiting for a key blocks in poll(2); a poll of the keyboard takes
// only what has arrived.
#pragma once

#include <deque>
#include <functional>

#include "platform/bios/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/terminal/keys.h"

namespace vpc {

// Bytes from a file descriptor, read as they arrive.
class FdSource : public ByteSource {
public:
    explicit FdSource(int fd) : fd_(fd) {}
    int get(int timeout_ms) override;
    void unget(int byte) override { pushed_ = byte; }
    bool pending() const { return pushed_ >= 0 || pos_ < len_; }
    bool closed() const { return closed_; }

private:
    int fd_;
    unsigned char buf_[256];
    int pos_ = 0, len_ = 0;
    int pushed_ = -1;
    bool closed_ = false;
};

class TerminalInput : public KeyInput {
public:
    // Keys from `fd`; a byte on `wake_fd` (the resize signal's pipe) wakes a wait so
    // that the display can follow the terminal's new size.
    TerminalInput(int fd, int wake_fd) : source_(fd), fd_(fd), wake_fd_(wake_fd) {}

    void wait_for_key(Machine& m) override;
    void poll(Machine& m) override;

    // Called for the screenshot key; none: the key does nothing.
    std::function<void(Machine&)> on_screenshot;

private:
    // Types every key that has arrived; true when any went into the buffer.
    bool take_keys(Machine& m);
    Keyboard* keyboard(Machine& m);

    FdSource source_;
    // Keys that arrived while the keyboard buffer was full (a pasted line), typed as
    // the program makes room; beyond this many, a key is lost with a beep, as on a PC.
    static constexpr std::size_t kMaxHeld = 1024;
    std::deque<KeyStroke> held_;
    int fd_;
    int wake_fd_;
    Keyboard* keyboard_ = nullptr;
};

}  // namespace vpc
