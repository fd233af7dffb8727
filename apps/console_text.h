// The text a DOS program writes to the console, passed on to the host as UTF-8 lines:
// handle 1 to one stream (standard output), handle 2 to another (standard error). CR LF
// ends a line, a backspace takes back the last character (the line editor's
// corrections), the bell is not text. A terminal gets each line as it ends; a pipe or a
// file gets the lines through the stream's buffer, written out before a line of the
// other stream (the two keep their order where both go to one file), when the PC waits
// or ends, at least every tenth of a second while it works, and at the end. As the PC's
// display, it hears of these moments (and passes them on to the display it stands in
// front of).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/pc/machine.h"

namespace vpc {

struct ConsoleText : Display {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    std::string lines[2];  // the unfinished line of each stream
    Display* behind = nullptr;

    void put(int handle, uint8_t c);
    // Writes out what is left of the last lines (a prompt without its line end).
    void finish();
    void refresh(Machine& m, bool now) override;
    void bell() override;

private:
    void flush(int stream);
    int unwritten_ = -1;          // the stream whose buffer holds lines not written out
    int terminal_[2] = {-1, -1};  // whether each stream is a terminal, once looked at
    unsigned refreshes_ = 0;
    std::chrono::steady_clock::time_point written_ = std::chrono::steady_clock::now();
};

}  // namespace vpc
