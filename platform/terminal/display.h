// The PC's text screen in a terminal: code page 437 as its Unicode glyphs, the 16
// colours of the adapter (the VGA palette's own where the terminal has 256 colours or
// more, a readable fallback on 8), mode 7 as a monochrome adapter shows it, the hardware
// cursor's position and shape, centred with a black border in a larger terminal. Only
// cells that changed since the last frame are written; a frame goes out in one write,
// at once when the program waits, else at most about 60 a second.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/bios/video_bios.h"
#include "platform/pc/machine.h"
#include "platform/terminal/frame_writer.h"
#include "platform/terminal/mirror.h"
#include "platform/terminal/terminfo.h"

namespace vpc {

class TerminalDisplay : public Display {
public:
    // Draws on `out` as terminal type `term` (null: $TERM), xterm's type for one that
    // terminfo does not know, and sets the terminal on `in` to raw input. When `out` is
    // no terminal (tests, benchmarks) the screen is `rows` × `cols`. Throws
    // std::runtime_error for TERM=dumb or none.
    TerminalDisplay(FILE* out, FILE* in, const char* term = nullptr, int rows = 25, int cols = 80);
    ~TerminalDisplay() override;
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;

    void refresh(Machine& m, bool now) override;
    void bell() override;

    // Puts the terminal back. With `final`, the PC's last screen is shown first, and
    // drawn again on the terminal's normal screen, which leaving the alternate screen
    // would bring back.
    void close(const Machine* final);
    // What puts the terminal back as it was found (keypad, paste, cursor, colours,
    // margins, title, screen), for a signal handler that cannot build it.
    std::string restore_sequence() const;
    // What sets this display's modes again after a stop; the screen is then drawn anew
    // on request_redraw().
    std::string resume_sequence() const;
    // From a signal handler: the next frame draws the whole screen.
    static void request_redraw();
    // From a signal handler: the terminal may have a new size.
    static void request_size_check();
    // True while a notice stands in place of the PC's screen (too small a terminal, a
    // video mode it cannot show): what is typed then was typed blind.
    bool screen_hidden() const { return !notice_.empty(); }
    // The terminal window's title, asked for at every frame and sent when it changed
    // (where the terminal has titles).
    void title_from(std::function<std::string()> title) { title_ = std::move(title); }
    // What just happened (a diskette changed, a screenshot saved), asked for at every
    // frame and shown on the row below the PC's screen where the terminal has one.
    void status_from(std::function<std::string()> status) { status_ = std::move(status); }

private:
    class Painter;
    void send(const std::string& bytes);
    bool frame(const Machine& m);
    void show_notice(const std::string& text);
    bool follow_terminal_size();
    void paint_border(bool mono);
    void show_cursor(const ScreenView& v);
    void show_title();
    void show_status(bool mono);
    void print_screen(const Machine& m);

    FILE* out_;
    int in_fd_ = -1;
    bool open_ = false;
    std::string opening_;  // the screen's set-up, sent with the first frame in one write
    termios saved_{};      // the input's modes as found
    bool termios_saved_ = false;
    std::string fallback_note_;  // said after the run: the terminal type stood in for $TERM
    TerminalType type_;
    FrameWriter writer_;
    bool skip_last_cell_ = false;  // writing the bottom-right cell would scroll
    int lines_ = 25, cols_ = 80;   // the terminal's size
    int top_ = 0, left_ = 0;       // where the PC's screen starts in it
    std::string notice_;
    bool resize_asked_ = false;
    bool whole_ = true;  // the next frame draws the whole terminal
    int rows_ = 0;
    int mode_ = -1;
    ScreenMirror mirror_;
    int cursor_state_ = -1;  // last shape sent: 0 hidden, 1 underline, 2 block
    std::function<std::string()> title_;
    std::string title_sent_;
    std::function<std::string()> status_;
    std::string status_shown_;
    std::chrono::steady_clock::time_point last_frame_{};
};

}  // namespace vpc
