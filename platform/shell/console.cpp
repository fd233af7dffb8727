#include "platform/shell/internal/console.h"

#include <vector>

#include "platform/kernel/dos_calls.h"
#include "platform/pc/machine.h"
#include "platform/seam/pc.h"
#include "platform/shell/parse.h"

namespace vpc::shell {

namespace {
constexpr uint16_t kCtrlC = 0x2E03;
constexpr uint16_t kCtrlBreak = 0x0000;
constexpr uint16_t kF3 = 0x3D00;
constexpr uint16_t kF6 = 0x4000;
constexpr uint16_t kBiosBreakFlag = 0x0071;  // 0040:0071 bit 7
constexpr uint16_t kBiosActivePage = 0x0062;
}  // namespace

void put(const std::string& text, int handle) {
    std::size_t done = 0;
    // Text that standard output cannot take (a full disk) is lost; the command goes on.
    static_cast<void>(dos_write(handle, text.data(), text.size(), done));
}

void put_line(const std::string& text, int handle) { put(text + "\r\n", handle); }

void put_error(const std::string& text) { put_line(text, kStdErr); }

uint16_t read_key() {
    Regs r{};
    r.ah = 0x00;
    int86(0x16, r);
    return r.ax;
}

bool input_is_console() {
    uint16_t info = 0;
    return dos_handle_info(kStdIn, info) == 0 && (info & 0x81) == 0x81;
}

int read_input_key() {
    if (input_is_console()) return read_key();
    uint8_t c = 0;
    std::size_t done = 0;
    if (dos_read(kStdIn, &c, 1, done) || done == 0) return -1;
    return c;
}

namespace {
// A line of a redirected standard input, without its CR LF; false at its end.
bool read_input_line(std::string& line, std::size_t max) {
    line.clear();
    int c;
    bool any = false;
    while ((c = read_input_key()) >= 0 && c != 0x1A) {
        any = true;
        if (c == '\n') break;
        if (c != '\r' && line.size() < max) line += char(c);
    }
    return any;
}
}  // namespace

bool is_break_key(uint16_t key) { return key == kCtrlC || key == kCtrlBreak; }

bool break_pending() {
    bool found = false;
    const uint8_t flag = peek_byte(0x40, kBiosBreakFlag);
    if (flag & 0x80) {
        poke_byte(0x40, kBiosBreakFlag, uint8_t(flag & 0x7F));
        found = true;
    }
    // Looks into the BIOS buffer itself: a poll through INT 16h would count as an empty
    // poll and, after many lines of a batch file, as a wait for a key.
    Machine& m = current_machine();
    m.poll_input();
    for (;;) {
        const uint16_t head = m.memory.read16(kBiosData + 0x1A);
        const uint16_t tail = m.memory.read16(kBiosData + 0x1C);
        if (head == tail || !is_break_key(m.memory.read16(kBiosData + head))) break;
        read_key();
        found = true;
    }
    return found;
}

namespace {
int cursor_column() {
    Regs r{};
    r.ah = 0x03;
    int86(0x10, r);
    return r.dl;
}
}  // namespace

bool read_line(std::string& line, const std::string& previous, std::size_t max) {
    if (!input_is_console()) {
        const bool got = read_input_line(line, max);
        put_line(line);
        return got;
    }
    line.clear();
    std::vector<int> widths;  // the columns each character of the line takes on the screen
    auto add = [&](char c) {
        const int w = c == '\t' ? 8 - cursor_column() % 8 : 1;
        line += c;
        widths.push_back(w);
        put(c == '\t' ? std::string(std::size_t(w), ' ') : std::string(1, c));
    };
    for (;;) {
        const uint16_t key = read_key();
        const char c = char(key & 0xFF);
        if (is_break_key(key)) {
            put_line("^C");
            return false;
        }
        if (c == '\r') {
            put("\r\n");
            return true;
        }
        if (c == '\b') {
            if (!line.empty()) {
                line.pop_back();
                for (int i = 0; i < widths.back(); ++i) put("\b \b");
                widths.pop_back();
            }
        } else if (c == 0x1B) {
            put("\\\r\n");
            line.clear();
            widths.clear();
        } else if (key == kF3) {
            while (line.size() < previous.size() && line.size() < max) add(previous[line.size()]);
        } else if ((uint8_t(c) >= 0x20 || c == '\t') && line.size() < max) {
            add(c);
        }
    }
}

namespace {
// The echo of what is typed at the keyboard goes to the screen, not to a standard output
// redirected into a file, as reading the device CON echoes on DOS.
void echo(const std::string& text) {
    for (char ch : text) {
        Regs r{};
        r.ah = 0x0E;
        r.al = uint8_t(ch);
        r.bh = peek_byte(0x40, kBiosActivePage);
        int86(0x10, r);
    }
}
}  // namespace

bool read_text(std::string& text, void (*each_line)(const std::string& line)) {
    text.clear();
    std::string line;
    if (!input_is_console()) {
        int c;
        while ((c = read_input_key()) >= 0 && c != 0x1A) {
            line += char(c);
            if (c != '\n') continue;
            text += line;
            if (each_line) each_line(line);
            line.clear();
        }
        text += line;
        if (each_line && !line.empty()) each_line(line);
        return true;
    }
    bool ended = false;
    for (;;) {
        const uint16_t key = read_key();
        const char c = char(key & 0xFF);
        if (is_break_key(key)) {
            echo("^C\r\n");
            return false;
        }
        if ((c == 0x1A || key == kF6) && !ended) {
            echo("^Z");
            ended = true;
            continue;
        }
        if (c == '\r') {
            echo("\r\n");
            if (!ended) line += "\r\n";  // the line with Ctrl+Z ends with Enter, as DOS reads it
            text += line;
            if (each_line) each_line(line);
            if (ended) return true;
            line.clear();
        } else if (c == '\b') {
            if (!line.empty()) {
                line.pop_back();
                echo("\b \b");
            }
        } else if (uint8_t(c) >= 0x20 && line.size() < kMaxLine && !ended) {
            line += c;
            echo(std::string(1, c));
        }
    }
}

bool cursor_at_home() {
    Regs r{};
    r.ah = 0x03;
    int86(0x10, r);
    return r.dx == 0;
}

bool ask_yes_no(const std::string& question, bool break_cancels) {
    put(question);
    const bool console = input_is_console();
    for (;;) {
        const int input = read_input_key();
        if (input < 0) {
            put_line("");
            return false;
        }
        const uint16_t key = uint16_t(input);
        if (break_cancels && console && is_break_key(key)) {
            put_line("^C");
            return false;
        }
        const char c = char(key & 0xFF);
        if (c == 'j' || c == 'J' || c == 'n' || c == 'N') {
            put_line(std::string(1, char(c & ~0x20)));
            return c == 'j' || c == 'J';
        }
    }
}

}  // namespace vpc::shell
