// The PC's text screen in a terminal, through ncursesw: code page 437 as its Unicode
// glyphs, the 16 colours of the adapter (or a readable 8-colour fallback), mode 7 as a
// monochrome adapter shows it, the hardware cursor's position and shape. Only cells
// that changed since the last frame are written, at most about 60 frames a second.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/bios/video.h"
#include "platform/pc/machine.h"
#include "platform/terminal/mirror.h"

struct screen;  // ncurses' SCREEN

namespace vpc {

class TerminalDisplay : public Display {
public:
    // Opens curses on `out` and `in` as terminal type `term` (null: $TERM), xterm's type
    // for one that terminfo does not know. When `out` is no terminal (tests, benchmarks)
    // the screen is `rows` × `cols`. Throws std::runtime_error for TERM=dumb or none.
    TerminalDisplay(FILE* out, FILE* in, const char* term = nullptr, int rows = 25, int cols = 80);
    ~TerminalDisplay() override;
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;

    void refresh(Machine& m, bool now) override;
    void bell() override;

    // Leaves curses. With `final`, the PC's last screen is shown first, and drawn again on
    // the terminal's normal screen, which leaving the alternate screen would bring back.
    void close(const Machine* final);
    // What puts the terminal back as curses found it (keypad, paste, cursor, colours,
    // screen), for a signal handler that cannot call curses.
    std::string restore_sequence() const;
    // What sets this display's modes again after a stop (alternate screen, keypad,
    // paste, hidden cursor); the screen is then drawn anew on request_redraw().
    std::string resume_sequence() const;
    // From a signal handler: the next frame draws the whole screen.
    static void request_redraw();
    // True while a notice stands in place of the PC's screen (too small a terminal, a
    // video mode it cannot show): what is typed then was typed blind.
    bool screen_hidden() const { return !notice_.empty(); }

private:
    struct Style;
    class CursesSink;
    void send(const std::string& sequence);
    void frame(const Machine& m);
    void show_notice(const std::string& text);
    bool follow_terminal_size();
    void show_cursor(const ScreenView& v);
    void print_screen(const Machine& m);

    screen* screen_ = nullptr;
    FILE* out_;
    bool open_ = false;
    bool sixteen_colours_ = false;
    bool colour_ = false;
    std::string notice_;
    bool resize_asked_ = false;
    std::string fallback_note_;  // said after the run: the terminal type stood in for $TERM
    int rows_ = 0;
    int mode_ = -1;
    ScreenMirror mirror_;
    int cursor_state_ = -1;  // last shape sent: 0 hidden, 1 underline, 2 block
    int cursor_row_ = -1, cursor_col_ = -1;
    std::string set_shape_;  // DECSCUSR through terminfo's Ss, when the terminal has it
    std::chrono::steady_clock::time_point last_frame_{};
};

}  // namespace vpc
