// The terminal of a page for the length of a run: the display draws into the page's
// terminal through standard output, the keys come from it through standard input. A page
// has no terminal modes, signals or job control to put back.
#include "platform/terminal/session.h"

#include <unistd.h>

#include <cstdio>

namespace vpc {

TerminalSession::TerminalSession(Machine& m) : m_(m) {
    display_ = std::make_unique<TerminalDisplay>(stdout, nullptr, "xterm-256color");
    TerminalInput::request_halt(0);
    // The first frame at once, as in a terminal: a too small page shows the notice.
    display_->refresh(m_, true);
    input_ = std::make_unique<TerminalInput>(STDIN_FILENO, -1);
    input_->drop_keys_while([d = display_.get()] { return d->screen_hidden(); });
    m_.display = display_.get();
    m_.input = input_.get();
}

TerminalSession::~TerminalSession() {
    if (m_.display == display_.get()) m_.display = nullptr;
    if (m_.input == input_.get()) m_.input = nullptr;
    display_->close(&m_);
    std::fflush(stdout);
}

}  // namespace vpc
