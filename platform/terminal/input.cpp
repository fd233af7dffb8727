#include "platform/terminal/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace vpc {

int FdSource::get(int timeout_ms) {
    if (pushed_ >= 0) {
        const int b = pushed_;
        pushed_ = -1;
        return b;
    }
    if (pos_ < len_) return buf_[pos_++];
    pollfd p{fd_, POLLIN, 0};
    int ready;
    do ready = ::poll(&p, 1, timeout_ms);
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

Keyboard* TerminalInput::keyboard(Machine& m) {
    if (!keyboard_) keyboard_ = m.find<Keyboard>();
    return keyboard_;
}

bool TerminalInput::take_keys(Machine& m) {
    bool typed = false;
    Keyboard* kb = keyboard(m);
    while (kb && !held_.empty() && kb->type(held_.front())) {
        held_.pop_front();
        typed = true;
    }
    while (auto k = read_key(source_, 0)) {
        switch (k->kind) {
            case TermKey::Kind::Key:
                if (!kb) break;
                if (held_.empty() && kb->type(k->stroke)) {
                    typed = true;
                } else if (held_.size() < kMaxHeld) {
                    held_.push_back(k->stroke);
                } else if (m.display) {
                    m.display->bell();  // nowhere to keep it, as a PC beeps
                }
                break;
            case TermKey::Kind::Halt:
                m.halt(130);
            case TermKey::Kind::Swap:
                // The next diskette of the first drive that has several.
                if (auto it = m.script_actions.find("Swap"); it != m.script_actions.end()) it->second("");
                break;
            case TermKey::Kind::Screenshot:
                if (on_screenshot) on_screenshot(m);
                break;
            case TermKey::Kind::Ignored:
                break;
        }
    }
    // The terminal went away (its hang-up signal may not come): end as that signal would.
    if (source_.closed()) m.halt(129);
    return typed;
}

void TerminalInput::poll(Machine& m) { take_keys(m); }

void TerminalInput::wait_for_key(Machine& m) {
    if (take_keys(m)) return;
    for (;;) {
        pollfd p[2] = {{fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        const int ready = ::poll(p, wake_fd_ >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno != EINTR) m.halt(129);
        if (wake_fd_ >= 0 && (p[1].revents & POLLIN)) {
            char drain[64];
            while (::read(wake_fd_, drain, sizeof drain) == sizeof drain) {
            }
            if (m.display) m.display->refresh(m, true);
        }
        if ((p[0].revents & (POLLIN | POLLHUP | POLLERR)) && take_keys(m)) return;
    }
}

}  // namespace vpc
