#include "platform/terminal/display.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/terminal/terminal_size.h"

namespace vpc {

namespace {

constexpr auto kFrameInterval = std::chrono::microseconds(1000000 / 60);

// Bracketed paste: the terminal marks pasted text, whose line ends are then Enter.
constexpr const char* kPasteOn = "\033[?2004h";
constexpr const char* kPasteOff = "\033[?2004l";
// Application keypad mode, sent even where terminfo has no keypad_xmit (the Linux
// console understands it), so that keypad Enter and "+" send their own sequences.
constexpr const char* kKeypadOn = "\033=";
constexpr const char* kKeypadOff = "\033>";
// xterm's title stack: the title as it was comes back after the run.
constexpr const char* kTitlePush = "\033[22;0t";
constexpr const char* kTitlePop = "\033[23;0t";

volatile sig_atomic_t g_redraw_request = 0;
volatile sig_atomic_t g_size_check = 1;

// $TERM's description, or xterm's for a type that this system's terminfo does not
// know (xterm-kitty, alacritty, foot over SSH): those terminals speak xterm's language.
TerminalType terminal_type(const char* term, int fd, std::string& fallback_note) {
    const char* name = term ? term : std::getenv("TERM");
    if (!name || !*name || std::strcmp(name, "dumb") == 0)
        throw std::runtime_error(std::string("TERM is ") + (name && *name ? "'dumb'" : "not set") +
                                 ": this terminal cannot show the PC's screen; start the program with "
                                 "TERM=xterm-256color (or the type of your terminal)");
    const auto described = read_terminal_type(name, fd);
    if (described && !described->move.empty()) return *described;
    // A type that cannot place the cursor (a printing terminal's) is no better.
    const std::string why = described ? "' cannot place the cursor" : "' is unknown to this system's terminfo";
    for (const char* fallback : {"xterm-256color", "xterm"}) {
        if (auto t = read_terminal_type(fallback, fd)) {
            fallback_note = std::string("TERM '") + name + why + "; the screen was drawn as for " + fallback;
            return *t;
        }
    }
    throw std::runtime_error(std::string("TERM '") + name +
                             "' is unknown to this system's terminfo, and so is xterm; start the program with "
                             "a TERM it knows, such as TERM=xterm-256color");
}

// A title as a terminal may be sent it: no control characters.
std::string printable(const std::string& text) {
    std::string s;
    for (char c : text)
        if (uint8_t(c) >= 0x20 && c != 0x7F) s += c;
    return s;
}

}  // namespace

// Hands the mirror's changed cells to the frame, at the PC screen's place.
class TerminalDisplay::Painter : public CellSink {
public:
    Painter(TerminalDisplay& d, bool mono) : d_(d), mono_(mono) {}
    void cell(int row, int col, uint8_t ch, uint8_t attr) override {
        const int r = d_.top_ + row, c = d_.left_ + col;
        if (d_.skip_last_cell_ && r == d_.lines_ - 1 && c == d_.cols_ - 1) return;
        const CellStyle s = d_.writer_.style_of(attr, mono_);
        d_.writer_.move(r, c);
        d_.writer_.style(s);
        d_.writer_.glyph(ch, s.blank);
    }

private:
    TerminalDisplay& d_;
    bool mono_;
};

TerminalDisplay::TerminalDisplay(FILE* out, FILE* in, const char* term, int rows, int cols)
    : out_(out),
      type_(terminal_type(term, fileno(out), fallback_note_)),
      writer_(type_, colour_depth_of(type_, std::getenv("COLORTERM"))),
      lines_(rows),
      cols_(cols) {
    skip_last_cell_ = type_.auto_margin && !type_.eats_newline && type_.wrap_off.empty();
    if (in && isatty(fileno(in)) && tcgetattr(fileno(in), &saved_) == 0) {
        // Raw input: every key as it is typed, Ctrl+C and Ctrl+S included, no echo.
        in_fd_ = fileno(in);
        termios raw = saved_;
        raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
        raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        termios_saved_ = tcsetattr(in_fd_, TCSANOW, &raw) == 0;
    }
    open_ = true;
    writer_.set_width(cols_);
    follow_terminal_size();
    std::string start = type_.enter_screen + type_.keypad_on;
    if (type_.keypad_on.find(kKeypadOn) == std::string::npos) start += kKeypadOn;
    start += kPasteOn + type_.wrap_off + type_.cursor_hidden;
    if (type_.xterm_extensions) start += kTitlePush;
    start += type_.reset + type_.clear;
    cursor_state_ = 0;
    opening_ = start;
}

TerminalDisplay::~TerminalDisplay() { close(nullptr); }

void TerminalDisplay::send(const std::string& bytes) {
    if (!opening_.empty()) {
        send(std::exchange(opening_, std::string()) + bytes);
        return;
    }
    std::fflush(out_);  // what went through the stream before comes first
    const char* p = bytes.data();
    for (std::size_t left = bytes.size(); left > 0;) {
        const ssize_t n = ::write(fileno(out_), p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= std::size_t(n);
    }
}

void TerminalDisplay::request_redraw() { g_redraw_request = 1; }
void TerminalDisplay::request_size_check() { g_size_check = 1; }

std::string TerminalDisplay::resume_sequence() const {
    std::string s = type_.enter_screen + type_.keypad_on + kKeypadOn + kPasteOn + type_.wrap_off;
    return s + type_.cursor_hidden;
}

std::string TerminalDisplay::restore_sequence() const {
    std::string s = type_.keypad_off;
    if (s.find(kKeypadOff) == std::string::npos) s += kKeypadOff;
    s += kPasteOff;
    if (!type_.cursor_shape.empty()) s += "\033[0 q";
    s += type_.reset + type_.cursor_normal + type_.wrap_on;
    if (type_.xterm_extensions) s += kTitlePop;
    return s + type_.leave_screen;
}

void TerminalDisplay::close(const Machine* final) {
    if (!open_) return;
    // The program's last drawing, whatever the frame rate let through before.
    if (final) frame(*final);
    send(restore_sequence());
    if (termios_saved_) tcsetattr(in_fd_, TCSANOW, &saved_);
    open_ = false;
    if (!fallback_note_.empty()) std::fprintf(stderr, "%s\n", fallback_note_.c_str());
    // Without an alternate screen the picture is still there; with one, draw it again.
    if (final && !type_.leave_screen.empty()) print_screen(*final);
}

void TerminalDisplay::refresh(Machine& m, bool now) {
    if (!open_) return;
    const auto t = std::chrono::steady_clock::now();
    if (!now && t - last_frame_ < kFrameInterval) return;
    // A frame that sent nothing does not hold back the next drawing.
    if (frame(m)) last_frame_ = t;
}

void TerminalDisplay::bell() {
    if (open_) send(type_.bell.empty() ? "\a" : type_.bell);
}

bool TerminalDisplay::follow_terminal_size() {
    int rows = 0, cols = 0;
    if (!terminal_size(fileno(out_), rows, cols)) return false;
    if (rows == lines_ && cols == cols_) return false;
    lines_ = rows;
    cols_ = cols;
    writer_.set_width(cols_);
    notice_.clear();
    whole_ = true;
    return true;
}

bool TerminalDisplay::frame(const Machine& m) {
    writer_.clear();
    if (g_redraw_request) {
        g_redraw_request = 0;
        g_size_check = 1;
        notice_.clear();
        whole_ = true;
        cursor_state_ = -1;
        title_sent_.clear();
        writer_.forget();
    }
    if (g_size_check) {
        g_size_check = 0;
        follow_terminal_size();
    }
    const ScreenView v = screen_view(m);
    char text[256];
    if (!v.shows_text()) {
        std::snprintf(text, sizeof text, "The PC is in video mode %02Xh (%s), which this terminal does not show.",
                      v.mode, v.text ? "40 columns" : "graphics");
        show_notice(text);
    } else if (lines_ < v.rows || cols_ < ScreenMirror::kCols) {
        // Many terminals take xterm's request to resize the window; asked once.
        if (!resize_asked_) {
            resize_asked_ = true;
            char request[32];
            std::snprintf(request, sizeof request, "\033[8;%d;%dt", v.rows, ScreenMirror::kCols);
            writer_.raw(request);
        }
        std::snprintf(
            text, sizeof text,
            "The PC's screen needs %d x %d characters; this terminal has %d x %d. "
            "Please make it larger. Keys typed meanwhile do not reach the PC; Ctrl+F9 (or Ctrl+] then 9) ends the run.",
            ScreenMirror::kCols, v.rows, cols_, lines_);
        show_notice(text);
    } else {
        if (!notice_.empty() || v.rows != rows_ || v.mode != mode_) {
            notice_.clear();
            whole_ = true;
            rows_ = v.rows;
            mode_ = v.mode;
        }
        top_ = (lines_ - v.rows) / 2;
        left_ = (cols_ - ScreenMirror::kCols) / 2;
        if (whole_) {
            whole_ = false;
            paint_border(v.mono);
            status_shown_.clear();
            mirror_.invalidate();
        }
        Painter painter(*this, v.mono);
        mirror_.update(m.memory.bytes.data() + v.cell_address(0, 0), v.rows, painter);
        show_status(v.mono);
        show_cursor(v);
    }
    show_title();
    if (writer_.empty()) return false;
    send(writer_.bytes());
    return true;
}

// Everything of the terminal outside the PC's screen, in black.
void TerminalDisplay::paint_border(bool mono) {
    writer_.style(writer_.border(mono));
    auto blank = [this](int row, int from, int to) {
        if (skip_last_cell_ && row == lines_ - 1) to = std::min(to, cols_ - 1);
        if (from >= to) return;
        writer_.move(row, from);
        writer_.text(std::string(std::size_t(to - from), ' '));
    };
    for (int r = 0; r < lines_; ++r) {
        if (r < top_ || r >= top_ + rows_) {
            blank(r, 0, cols_);
        } else {
            blank(r, 0, left_);
            blank(r, left_ + ScreenMirror::kCols, cols_);
        }
    }
}

void TerminalDisplay::show_cursor(const ScreenView& v) {
    const bool visible = v.cursor != CursorShape::Hidden && v.cursor_row < v.rows && v.cursor_col < v.cols;
    const int state = !visible ? 0 : v.cursor == CursorShape::Block ? 2 : 1;
    if (state != cursor_state_) {
        cursor_state_ = state;
        if (state == 0) {
            writer_.raw(type_.cursor_hidden);
        } else if (!type_.cursor_shape.empty()) {
            // Blinking block or blinking underline.
            writer_.raw(type_.cursor_normal + TerminalType::with(type_.cursor_shape, state == 2 ? 1 : 3));
        } else {
            // "Very visible", which many terminals show as a block.
            writer_.raw(state == 2 && !type_.cursor_visible.empty() ? type_.cursor_visible : type_.cursor_normal);
        }
    }
    if (visible) writer_.move(top_ + v.cursor_row, left_ + v.cursor_col);
}

void TerminalDisplay::show_status(bool mono) {
    const int row = top_ + rows_;
    if (!status_ || row >= lines_) return;
    std::string status = printable(status_());
    if (status == status_shown_) return;
    status_shown_ = status;
    // Cut to the PC's width in characters (UTF-8), the rest of the row blank.
    std::size_t at = 0;
    int glyphs = 0;
    const int width =
        ScreenMirror::kCols - (skip_last_cell_ && row == lines_ - 1 && left_ + ScreenMirror::kCols == cols_);
    while (at < status.size() && glyphs < width) {
        ++at;
        while (at < status.size() && (uint8_t(status[at]) & 0xC0) == 0x80) ++at;
        ++glyphs;
    }
    status.resize(at);
    writer_.style(writer_.border(mono));
    writer_.move(row, left_);
    writer_.text(status + std::string(std::size_t(width - glyphs), ' '));
}

void TerminalDisplay::show_title() {
    if (!title_) return;
    const std::string title = printable(title_());
    if (title == title_sent_) return;
    title_sent_ = title;
    if (!type_.title_start.empty())
        writer_.raw(type_.title_start + title + (type_.title_end.empty() ? "\a" : type_.title_end));
    else if (type_.xterm_extensions)
        writer_.raw("\033]2;" + title + "\a");
}

void TerminalDisplay::show_notice(const std::string& text) {
    if (text == notice_) return;
    notice_ = text;
    mirror_.invalidate();
    writer_.raw(type_.reset + type_.clear, true);
    // Word-wrapped into the terminal's width, a few rows down.
    int row = lines_ > 4 ? lines_ / 3 : 0;
    std::size_t start = 0;
    while (start < text.size() && row < lines_) {
        std::size_t end = std::min(text.size(), start + std::size_t(cols_));
        if (end < text.size()) {
            const std::size_t space = text.rfind(' ', end);
            if (space != std::string::npos && space > start) end = space;
        }
        const std::string line = text.substr(start, end - start);
        writer_.move(row++, std::max(0, (cols_ - int(line.size())) / 2));
        writer_.text(line);
        start = end;
        while (start < text.size() && text[start] == ' ') ++start;
    }
    if (cursor_state_ != 0) writer_.raw(type_.cursor_hidden);
    cursor_state_ = 0;
}

// The last screen on the terminal's normal screen, line by line where the shell's
// cursor is, each line cut to the terminal's width rather than wrapped; what is blank
// at the end of a line or below the last line with something on it is left out.
void TerminalDisplay::print_screen(const Machine& m) {
    const ScreenView v = screen_view(m);
    if (!v.shows_text()) return;
    follow_terminal_size();
    const int width = std::min(cols_, ScreenMirror::kCols);
    auto cell = [&](int r, int c) { return m.memory.bytes.data() + v.cell_address(r, c); };
    // Shows as nothing on a black background (or the terminal's own, on a mono adapter).
    auto blank = [&](const uint8_t* c) {
        const bool empty = c[0] == 0x00 || c[0] == ' ' || c[0] == 0xFF;
        return v.mono ? (empty && (c[1] & 0x77) != 0x70 && (c[1] & 0x07) != 0x01) || (c[1] & 0x77) == 0
                      : empty && (c[1] & 0x70) == 0;
    };
    auto line_end = [&](int r) {
        int end = width;
        while (end > 0 && blank(cell(r, end - 1))) --end;
        return end;
    };
    int rows = v.rows;
    while (rows > 0 && line_end(rows - 1) == 0) --rows;
    FrameWriter w(type_, writer_.depth());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0, end = line_end(r); c < end; ++c) {
            const CellStyle s = w.style_of(cell(r, c)[1], v.mono);
            w.style(s);
            w.glyph(cell(r, c)[0], s.blank);
        }
        w.raw(type_.reset + "\r\n", true);
    }
    send(w.bytes());
}

}  // namespace vpc
