// The text a DOS program writes to the console, passed on to the host as UTF-8 lines as
// they are written: handle 1 to one stream (standard output), handle 2 to another
// (standard error). CR LF ends a line, a backspace takes back the last character (the
// line editor's corrections), the bell is not text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vpc {

struct ConsoleText {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    std::string lines[2];  // the unfinished line of each stream

    void put(int handle, uint8_t c);
    // Writes out what is left of the last lines (a prompt without its line end).
    void finish();
};

}  // namespace vpc
