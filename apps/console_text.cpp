#include "apps/console_text.h"

#include <unistd.h>

#include "platform/pc/utf8.h"

namespace vpc {

namespace {
constexpr auto kLongestUnwritten = std::chrono::milliseconds(100);
constexpr unsigned kRefreshesPerLook = 256;
}  // namespace

void ConsoleText::put(int handle, uint8_t c) {
    const int stream = handle == 2 ? 1 : 0;
    std::string& line = lines[stream];
    std::FILE* f = stream ? err : out;
    switch (c) {
    case '\r':
    case 0x07: return;
    case '\n':
        if (unwritten_ >= 0 && unwritten_ != stream) flush(unwritten_);
        std::fputs(line.c_str(), f);
        std::fputc('\n', f);
        line.clear();
        unwritten_ = stream;
        if (terminal_[stream] < 0) terminal_[stream] = ::isatty(::fileno(f));
        if (terminal_[stream]) flush(stream);
        return;
    case 0x08:
        // The last glyph, with its UTF-8 continuation bytes.
        while (!line.empty() && (uint8_t(line.back()) & 0xC0) == 0x80) line.pop_back();
        if (!line.empty()) line.pop_back();
        return;
    default: line += glyph_utf8(c);
    }
}

void ConsoleText::refresh(Machine& m, bool now) {
    if (behind) behind->refresh(m, now);
    if (unwritten_ < 0) return;
    // The PC refreshes for every character it shows: the clock is read at every few
    // hundredth refresh only.
    if (!now && ++refreshes_ % kRefreshesPerLook != 0) return;
    if (now || std::chrono::steady_clock::now() - written_ >= kLongestUnwritten) flush(unwritten_);
}

void ConsoleText::bell() {
    if (behind) behind->bell();
}

void ConsoleText::flush(int stream) {
    std::fflush(stream ? err : out);
    unwritten_ = -1;
    written_ = std::chrono::steady_clock::now();
}

void ConsoleText::finish() {
    if (unwritten_ >= 0) flush(unwritten_);
    for (int stream = 0; stream < 2; ++stream) {
        if (lines[stream].empty()) continue;
        std::FILE* f = stream ? err : out;
        std::fputs(lines[stream].c_str(), f);
        std::fputc('\n', f);
        std::fflush(f);
        lines[stream].clear();
    }
}

}  // namespace vpc
