// The terminal for the length of a run: the display and the keyboard input of a
// machine, and the terminal put back as it was on every way out — the end of the run,
// the program's exit, Ctrl+F9, SIGINT, SIGTERM, SIGHUP and a crash — and after a stop.
#pragma once

#include <memory>

#include "platform/pc/machine.h"
#include "platform/terminal/display.h"
#include "platform/terminal/input.h"

namespace vpc {

class TerminalSession {
public:
    // Connects the machine to the terminal on standard input and output; throws
    // std::runtime_error when they are no terminal.
    explicit TerminalSession(Machine& m);
    // Puts the terminal back, leaving the PC's last screen visible.
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    TerminalInput& input() { return *input_; }
    TerminalDisplay& display() { return *display_; }

private:
    void discard_unread_input();

    Machine& m_;
    int wake_[2] = {-1, -1};
    std::unique_ptr<TerminalDisplay> display_;
    std::unique_ptr<TerminalInput> input_;
};

}  // namespace vpc
