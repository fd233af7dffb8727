#include "platform/terminal/input.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/terminal/input_wait.h"

namespace vpc {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A poll gives the next key once the program has polled an empty buffer this often,
// over this long, with no longer pause between polls than the last: a polling loop.
// Emptying the buffer before a read (a poll, then the read's wait) never gets there.
constexpr int kPollingLoopPolls = 3;
constexpr auto kPollingLoopSpan = milliseconds(20);
constexpr auto kPollingLoopPause = milliseconds(100);
// How often a running program's calls into the PC look for Ctrl+F9.
constexpr auto kWatchInterval = milliseconds(10);

volatile sig_atomic_t g_halt_request = 0;
bool g_ended_on_request = false;

}  // namespace

void TerminalInput::request_halt(int status) { g_halt_request = status; }
bool TerminalInput::ended_on_request() { return g_ended_on_request; }

int FdSource::get(int timeout_ms) {
    if (!pushed_.empty()) {
        const int b = pushed_.back();
        pushed_.pop_back();
        return b;
    }
    if (pos_ < len_) return buf_[pos_++];
    int ready;
    do ready = wait_for_bytes(fd_, -1, timeout_ms);
    while (ready < 0 && errno == EINTR && timeout_ms != 0);
    if (ready <= 0) return -1;
    const ssize_t n = ::read(fd_, buf_, sizeof buf_);
    if (n <= 0) {
        if (n == 0 || (errno != EINTR && errno != EAGAIN)) closed_ = true;
        return -1;
    }
    pos_ = 1;
    len_ = int(n);
    return buf_[0];
}

TerminalInput::TerminalInput(int fd, int wake_fd) : source_(fd), fd_(fd), wake_fd_(wake_fd) {
    reading_.escape_wait_ms = escape_wait_from_environment();
}

void TerminalInput::read_arrived(Machine& m) {
    if (m.halting()) return;  // the run is ending already
    if (g_halt_request) {
        const int status = g_halt_request;
        g_halt_request = 0;
        g_ended_on_request = true;
        m.halt(status);
    }
    // While keys already wait (a paste), the terminal is read again only at the watch
    // interval: a paste then costs no system call per key, and Ctrl+F9 is still seen.
    const auto now = steady_clock::now();
    if (key_arrived() && reading_.tail_until_ms < 0 && now - last_read_ < kWatchInterval) return;
    last_read_ = now;
    while (auto k = read_key(source_, 0, reading_)) {
        switch (k->kind) {
        case TermKey::Kind::Halt: m.halt(130);
        case TermKey::Kind::Key:
        case TermKey::Kind::Swap:
            if (hidden_ && hidden_()) break;
            if (held_.size() < kMaxHeld)
                held_.push_back(*k);
            else if (m.display)
                m.display->bell();
            break;
        case TermKey::Kind::Screenshot:
            if (on_screenshot) on_screenshot(m);
            break;
        case TermKey::Kind::Ignored: break;
        }
    }
    // The terminal went away (its hang-up signal may not come): end as that signal would.
    if (source_.closed()) m.halt(129);
}

bool TerminalInput::type_next(Machine& m) {
    if (!keyboard_) keyboard_ = m.find<Keyboard>();
    if (!keyboard_ || keyboard_->has_key()) return false;
    while (!held_.empty()) {
        const TermKey k = held_.front();
        held_.pop_front();
        if (k.kind == TermKey::Kind::Swap) {
            // The next diskette of the first drive that has several.
            if (auto it = m.script_actions.find("Swap"); it != m.script_actions.end()) it->second("");
            if (m.display) m.display->refresh(m, true);  // the title names the diskette
            continue;
        }
        keyboard_->type(k.stroke);
        empty_polls_ = 0;
        return true;
    }
    return false;
}

void TerminalInput::watch(Machine& m) {
    const auto now = steady_clock::now();
    if (now - last_watch_ < kWatchInterval) return;
    last_watch_ = now;
    read_arrived(m);
}

void TerminalInput::poll(Machine& m) {
    read_arrived(m);
    if (!keyboard_) keyboard_ = m.find<Keyboard>();
    if (held_.empty() || !keyboard_ || keyboard_->has_key()) return;
    const auto now = steady_clock::now();
    if (empty_polls_ == 0 || now - last_empty_poll_ > kPollingLoopPause) {
        empty_polls_ = 0;
        first_empty_poll_ = now;
    }
    ++empty_polls_;
    last_empty_poll_ = now;
    if (empty_polls_ >= kPollingLoopPolls && now - first_empty_poll_ >= kPollingLoopSpan) type_next(m);
}

void TerminalInput::wait_for_key(Machine& m) {
    empty_polls_ = 0;
    read_arrived(m);
    if (type_next(m)) return;
    for (;;) {
        // A program's timer hook goes on ticking: the wait wakes at each tick for it.
        int timeout_ms = -1;
        if (m.timer_hooked()) {
            const uint64_t next = m.clock.next_tick_us(), now = m.clock.elapsed_us();
            timeout_ms = next > now ? int((next - now) / 1000 + 1) : 0;
        }
        const int ready = wait_for_bytes(fd_, wake_fd_, timeout_ms);
        if (ready < 0 && errno != EINTR) m.halt(129);
        if (ready == 0) {
            m.time_passed();
            if (m.display) m.display->refresh(m, false);
            continue;
        }
        if (ready > 0 && (ready & 2)) {
            char drain[64];
            while (wake_fd_ >= 0 && ::read(wake_fd_, drain, sizeof drain) == sizeof drain) {
            }
            if (m.display) m.display->refresh(m, true);
        }
        // Also after a signal: SIGINT's request to end is seen here.
        read_arrived(m);
        if (type_next(m)) return;
    }
}

}  // namespace vpc
