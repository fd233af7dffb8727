// The PC's keyboard fed from the terminal: bytes become key words (keys.h) and wait in
// order; the next key goes into the keyboard buffer only when the program has taken the
// one before and asks for a key, as the keys of a key script do. A burst (a paste, fast
// typing over a slow link) thus reaches a program that empties the buffer before it
// reads as if typed key by key. Waiting for a key blocks in poll(2); while the program
// runs, Ctrl+F9 is still seen.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include "platform/bios/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/terminal/key_decoder.h"

namespace vpc {

// Bytes from a file descriptor, read as they arrive.
class FdSource : public ByteSource {
public:
    explicit FdSource(int fd) : fd_(fd) {}
    int get(int timeout_ms) override;
    void unget(int byte) override { pushed_.push_back(byte); }
    bool pending() const { return !pushed_.empty() || pos_ < len_; }
    bool closed() const { return closed_; }

private:
    int fd_;
    unsigned char buf_[256];
    int pos_ = 0, len_ = 0;
    std::vector<int> pushed_;
    bool closed_ = false;
};

class TerminalInput : public KeyInput {
public:
    // Keys from `fd`; a byte on `wake_fd` (the resize signal's pipe) wakes a wait so
    // that the display can follow the terminal's new size.
    TerminalInput(int fd, int wake_fd);

    void wait_for_key(Machine& m) override;
    void poll(Machine& m) override;
    void watch(Machine& m) override;
    bool key_arrived() const override { return !held_.empty() && held_.front().kind == TermKey::Kind::Key; }

    // From a signal handler: the run ends with `status` at the next call into the PC or
    // wait for a key (0 takes the request back).
    static void request_halt(int status);
    // True when such a request ended the run.
    static bool ended_on_request();

    // While this says so (the PC's screen cannot be seen), keys are dropped as they
    // arrive; Ctrl+F9 still ends the run.
    void drop_keys_while(std::function<bool()> hidden) { hidden_ = std::move(hidden); }
    // When the tail of a split sequence may still come (a lone Esc was the last key):
    // the source's clock in milliseconds, or -1.
    int64_t split_tail_until_ms() const { return reading_.tail_until_ms; }
    std::size_t keys_waiting() const { return held_.size(); }

    // Called for the screenshot key; none: the key does nothing.
    std::function<void(Machine&)> on_screenshot;

private:
    // Decodes every byte that has arrived; Ctrl+F9 ends the run at once.
    void read_arrived(Machine& m);
    // The next waiting key into an empty keyboard buffer (a diskette change on the way
    // is made then); true when a key went in.
    bool type_next(Machine& m);

    FdSource source_;
    KeyReading reading_;
    std::deque<TermKey> held_;  // keys and diskette changes, in the order typed
    // Beyond this many waiting keys a key is lost with a beep, as on a PC.
    static constexpr std::size_t kMaxHeld = std::size_t(1) << 20;
    int fd_;
    int wake_fd_;
    Keyboard* keyboard_ = nullptr;
    std::function<bool()> hidden_;
    // Empty polls since the program last waited or got a key: a program that polls in
    // a loop gets the next key; one that empties the buffer before it reads does not.
    int empty_polls_ = 0;
    std::chrono::steady_clock::time_point first_empty_poll_{}, last_empty_poll_{}, last_watch_{}, last_read_{};
};

}  // namespace vpc
