#include "platform/terminal/display.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/pc/utf8.h"
#include "platform/seam/cp437.h"
#include "platform/terminal/terminfo.h"

namespace vpc {

namespace {

constexpr auto kFrameInterval = std::chrono::microseconds(1000000 / 60);

// Bracketed paste: the terminal marks pasted text, whose line ends are then Enter.
constexpr const char* kPasteOn = "\033[?2004h";
constexpr const char* kPasteOff = "\033[?2004l";

volatile sig_atomic_t g_redraw_request = 0;

// The adapter's colour numbers (blue 1, green 2, red 4) in curses' order (red 1, blue 4).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// A terminfo string capability, or empty when the terminal has none.
std::string capability(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

}  // namespace

// How one attribute byte looks on this terminal.
struct TerminalDisplay::Style {
    attr_t attrs = A_NORMAL;
    short fg = 7, bg = 0;  // the adapter's colours, as shown (0-15, or 0-7 on 8 colours)
    bool blank = false;    // a monochrome adapter does not show the character

    bool operator==(const Style&) const = default;

    // Colour text: the low nibble is the foreground, the high nibble the background,
    // whose top bit (blink) shows as a bright background. With 8 colours a bright
    // foreground becomes bold and the background stays dark.
    static Style of(uint8_t attr, bool mono, bool sixteen) {
        Style s;
        if (mono) {
            // Monochrome adapter: non-display, reverse, underline, normal; bit 3 bright.
            if ((attr & 0x77) == 0x00) {
                s.blank = true;
            } else if ((attr & 0x77) == 0x70) {
                s.attrs = A_REVERSE;
            } else {
                if ((attr & 0x07) == 0x01) s.attrs |= A_UNDERLINE;
                if (attr & 0x08) s.attrs |= A_BOLD;
            }
            return s;
        }
        s.fg = attr & 0x0F;
        s.bg = attr >> 4;
        if (!sixteen) {
            if (s.fg & 8) s.attrs |= A_BOLD;
            s.fg &= 7;
            s.bg &= 7;
        }
        return s;
    }

    // The colour pair (as the constructor defines them).
    short pair(bool sixteen) const { return sixteen ? short(1 + bg * 16 + fg) : short(bg * 8 + (fg ^ 7)); }
};

// Writes changed cells into curses' screen; doupdate sends them.
class TerminalDisplay::CursesSink : public CellSink {
public:
    CursesSink(bool mono, bool sixteen, bool colour) : mono_(mono), sixteen_(sixteen), colour_(colour) {}
    void cell(int row, int col, uint8_t ch, uint8_t attr) override {
        Style s = Style::of(attr, mono_, sixteen_);
        short pair = 0;
        if (colour_) {
            pair = s.pair(sixteen_);
        } else if (!mono_) {
            // No colours at all: a background other than black shows reversed.
            if ((s.bg & 7) != 0) s.attrs |= A_REVERSE;
        }
        const wchar_t text[2] = {wchar_t(s.blank ? U' ' : cp437::kGlyph[ch]), 0};
        cchar_t cc;
        setcchar(&cc, text, s.attrs, pair, nullptr);
        mvwadd_wch(stdscr, row, col, &cc);
    }

private:
    bool mono_, sixteen_, colour_;
};

TerminalDisplay::TerminalDisplay(FILE* out, FILE* in, const char* term, int rows, int cols) : out_(out) {
    // Curses writes the glyphs in the locale's encoding: UTF-8, even where the
    // environment names none.
    if (!std::setlocale(LC_CTYPE, "") || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    const char* name = term ? term : std::getenv("TERM");
    if (!name || !*name || std::strcmp(name, "dumb") == 0)
        throw std::runtime_error(std::string("TERM is ") + (name && *name ? "'dumb'" : "not set") +
                                 ": this terminal cannot show the PC's screen; start the program with "
                                 "TERM=xterm-256color (or the type of your terminal)");
    // A type that this system's terminfo does not know (xterm-kitty, alacritty, foot over
    // SSH): the terminals speak xterm's language, so xterm's description serves.
    auto known = [&](const char* type) { return terminfo_knows(type, fileno(out)); };
    const char* type = name;
    for (const char* fallback : {"xterm-256color", "xterm"}) {
        if (known(type)) break;
        fallback_note_ = std::string("TERM '") + name +
                         "' is unknown to this system's terminfo; the screen was drawn as for " + fallback;
        type = fallback;
    }
    if (known(type)) screen_ = newterm(type, out, in);
    if (!screen_)
        throw std::runtime_error(std::string("TERM '") + name +
                                 "' is unknown to this system's terminfo, and so is xterm; start the program with "
                                 "a TERM it knows, such as TERM=xterm-256color");
    open_ = true;
    set_term(screen_);
    raw();
    noecho();
    nonl();
    // Curses would stop an update when input is waiting; the PC's screen must keep up.
    typeahead(-1);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    if (!isatty(fileno(out)) && (LINES != rows || COLS != cols)) resize_term(rows, cols);
    colour_ = has_colors();
    if (colour_) {
        start_color();
        auto colour = [](int c) { return short(kCursesColour[c & 7] + (c & 8 ? 8 : 0)); };
        sixteen_colours_ = COLORS >= 16 && COLOR_PAIRS > 256;
        if (sixteen_colours_) {
            use_default_colors();
            // Pair 0 stays the terminal's own colours: curses returns to it after every
            // update, and that costs least when it is the terminal's default.
            for (int p = 1; p <= 256; ++p) init_pair(short(p), colour((p - 1) % 16), colour((p - 1) / 16));
        } else {
            // 64 pairs at most: pair 0 must serve as light grey on black.
            assume_default_colors(COLOR_WHITE, COLOR_BLACK);
            for (int p = 1; p < 64 && p < COLOR_PAIRS; ++p) init_pair(short(p), colour((p % 8) ^ 7), colour(p / 8));
        }
    }
    set_shape_ = capability("Ss");
    // Application keypad mode, so that keypad Enter and "+" send their own sequences;
    // sent even where terminfo has no keypad_xmit (the Linux console understands it).
    const std::string keypad = capability("smkx");
    send(keypad.c_str());
    if (keypad.find("\033=") == std::string::npos) send("\033=");
    send(kPasteOn);
    curs_set(0);
    cursor_state_ = 0;
    erase();
    wnoutrefresh(stdscr);
    doupdate();
}

TerminalDisplay::~TerminalDisplay() { close(nullptr); }

// Sequences of our own go straight to the terminal, after what curses has written
// (curses' putp would write to stdout rather than this screen's output).
void TerminalDisplay::send(const std::string& sequence) {
    std::fflush(out_);
    const char* p = sequence.data();
    for (std::size_t left = sequence.size(); left > 0;) {
        const ssize_t n = ::write(fileno(out_), p, left);
        if (n <= 0) return;
        p += n;
        left -= std::size_t(n);
    }
}

void TerminalDisplay::request_redraw() { g_redraw_request = 1; }

std::string TerminalDisplay::resume_sequence() const {
    return capability("smcup") + capability("smkx") + "\033=" + kPasteOn + capability("civis");
}

std::string TerminalDisplay::restore_sequence() const {
    std::string s = capability("rmkx") + "\033>" + kPasteOff;
    s += set_shape_.empty() ? "" : "\033[0 q";
    s += capability("sgr0") + capability("cnorm") + capability("rmcup");
    return s;
}

void TerminalDisplay::close(const Machine* final) {
    if (!open_) return;
    set_term(screen_);
    // The program's last drawing, whatever the frame rate let through before.
    if (final) frame(*final);
    if (!set_shape_.empty()) send("\033[0 q");
    const std::string keypad = capability("rmkx");
    send(keypad.c_str());
    if (keypad.find("\033>") == std::string::npos) send("\033>");
    send(kPasteOff);
    endwin();
    if (!fallback_note_.empty()) std::fprintf(stderr, "%s\n", fallback_note_.c_str());
    // Without an alternate screen the picture is still there; with one, draw it again.
    if (final && !capability("rmcup").empty()) print_screen(*final);
    std::fflush(out_);
    delscreen(screen_);
    screen_ = nullptr;
    open_ = false;
}

void TerminalDisplay::refresh(Machine& m, bool now) {
    if (!open_) return;
    const auto t = std::chrono::steady_clock::now();
    if (!now && t - last_frame_ < kFrameInterval) return;
    last_frame_ = t;
    set_term(screen_);
    frame(m);
}

void TerminalDisplay::bell() {
    if (!open_) return;
    set_term(screen_);
    beep();
}

bool TerminalDisplay::follow_terminal_size() {
    winsize ws{};
    if (ioctl(fileno(out_), TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    if (ws.ws_row == LINES && ws.ws_col == COLS) return false;
    // resize_term rather than resizeterm: it only resizes, and the full redraw below
    // (clearok) repaints once.
    resize_term(ws.ws_row, ws.ws_col);
    clearok(curscr, TRUE);
    notice_.clear();
    werase(stdscr);
    mirror_.invalidate();
    return true;
}

void TerminalDisplay::frame(const Machine& m) {
    if (g_redraw_request) {
        g_redraw_request = 0;
        clearok(curscr, TRUE);
        werase(stdscr);
        mirror_.invalidate();
        notice_.clear();
        cursor_state_ = -1;
    }
    follow_terminal_size();
    const ScreenView v = screen_view(m);
    char text[160];
    if (!v.shows_text()) {
        std::snprintf(text, sizeof text, "The PC is in video mode %02Xh (%s), which this terminal does not show.",
                      v.mode, v.text ? "40 columns" : "graphics");
        show_notice(text);
        return;
    }
    if (LINES < v.rows || COLS < ScreenMirror::kCols) {
        // Many terminals take xterm's request to resize the window; asked once.
        if (!resize_asked_) {
            resize_asked_ = true;
            char request[32];
            std::snprintf(request, sizeof request, "\033[8;%d;%dt", v.rows, ScreenMirror::kCols);
            send(request);
        }
        std::snprintf(text, sizeof text,
                      "The PC's screen needs %d x %d characters; this terminal has %d x %d. "
                      "Please make it larger. Keys typed meanwhile do not reach the PC; Ctrl+F9 ends the run.",
                      ScreenMirror::kCols, v.rows, COLS, LINES);
        show_notice(text);
        return;
    }
    if (!notice_.empty() || v.rows != rows_ || v.mode != mode_) {
        notice_.clear();
        werase(stdscr);
        mirror_.invalidate();
        rows_ = v.rows;
        mode_ = v.mode;
    }
    CursesSink sink(v.mono, sixteen_colours_, colour_);
    mirror_.update(m.memory.bytes.data() + v.cell_address(0, 0), v.rows, sink);
    show_cursor(v);
    wnoutrefresh(stdscr);
    doupdate();
}

void TerminalDisplay::show_cursor(const ScreenView& v) {
    const bool visible = v.cursor != CursorShape::Hidden && v.cursor_row < v.rows && v.cursor_col < v.cols;
    const int state = !visible ? 0 : v.cursor == CursorShape::Block ? 2 : 1;
    if (visible) wmove(stdscr, v.cursor_row, v.cursor_col);
    if (state == cursor_state_) return;
    cursor_state_ = state;
    if (state == 0) {
        curs_set(0);
    } else if (!set_shape_.empty()) {
        curs_set(1);
        send(tiparm(set_shape_.c_str(), state == 2 ? 1 : 3));  // blinking block, blinking underline
    } else {
        curs_set(state);  // 2: "very visible", which many terminals show as a block
    }
}

void TerminalDisplay::show_notice(const std::string& text) {
    if (text == notice_) return;
    notice_ = text;
    mirror_.invalidate();
    werase(stdscr);
    // Word-wrapped into the terminal's width, a few rows down.
    int row = LINES > 4 ? LINES / 3 : 0;
    std::size_t start = 0;
    while (start < text.size() && row < LINES) {
        std::size_t end = std::min(text.size(), start + std::size_t(COLS));
        if (end < text.size()) {
            const std::size_t space = text.rfind(' ', end);
            if (space != std::string::npos && space > start) end = space;
        }
        const std::string line = text.substr(start, end - start);
        mvwaddnstr(stdscr, row++, std::max(0, (COLS - int(line.size())) / 2), line.c_str(), int(line.size()));
        start = end;
        while (start < text.size() && text[start] == ' ') ++start;
    }
    curs_set(0);
    cursor_state_ = 0;
    wnoutrefresh(stdscr);
    doupdate();
}

void TerminalDisplay::print_screen(const Machine& m) {
    const ScreenView v = screen_view(m);
    if (!v.shows_text()) return;
    const std::string sgr0 = capability("sgr0"), bold = capability("bold"), underline = capability("smul"),
                      reverse = capability("rev"), setaf = capability("setaf"), setab = capability("setab");
    auto colour = [&](short c) { return int(kCursesColour[c & 7] + (c & 8 ? 8 : 0)); };
    for (int r = 0; r < v.rows; ++r) {
        std::string line;
        Style previous;
        bool first = true;
        for (int c = 0; c < ScreenMirror::kCols; ++c) {
            const uint8_t* cell = m.memory.bytes.data() + v.cell_address(r, c);
            const Style s = Style::of(cell[1], v.mono, sixteen_colours_);
            if (first || !(s == previous)) {
                line += sgr0;
                if (s.attrs & A_BOLD) line += bold;
                if (s.attrs & A_UNDERLINE) line += underline;
                if (s.attrs & A_REVERSE) line += reverse;
                if (colour_ && !setaf.empty() && !setab.empty()) {
                    line += tiparm(setaf.c_str(), colour(s.fg));
                    line += tiparm(setab.c_str(), colour(s.bg));
                }
                previous = s;
                first = false;
            }
            line += s.blank ? std::string(" ") : glyph_utf8(cell[0]);
        }
        line += sgr0 + "\r\n";
        std::fputs(line.c_str(), out_);
    }
}

}  // namespace vpc
