#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <term.h>

// term.h names capabilities as macros; these are the description's member names here.
#undef bell
#undef cursor_normal
#undef cursor_visible

namespace vpc {

namespace {

std::string string_of(const char* name) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

bool flag_of(const char* name) { return tigetflag(name) > 0; }

}  // namespace

std::string TerminalType::with(const std::string& capability, int a, int b) {
    if (capability.empty()) return {};
    const char* s = tiparm(capability.c_str(), a, b);
    return s ? s : "";
}

std::optional<TerminalType> read_terminal_type(const char* type, int fd) {
    int status = 0;
    TERMINAL* const previous = cur_term;
    if (setupterm(type, fd, &status) != OK) return std::nullopt;
    TerminalType t;
    t.name = type;
    t.colours = tigetnum("colors") > 0 ? tigetnum("colors") : 0;
    t.auto_margin = flag_of("am");
    t.eats_newline = flag_of("xenl");
    t.xterm_extensions = flag_of("XT");
    t.direct_colour = flag_of("RGB") || flag_of("Tc");
    t.move = string_of("cup");
    t.forward = string_of("cuf");
    t.clear = string_of("clear");
    t.reset = string_of("sgr0");
    t.bold = string_of("bold");
    t.underline = string_of("smul");
    t.reverse = string_of("rev");
    t.foreground = string_of("setaf");
    t.background = string_of("setab");
    t.enter_screen = string_of("smcup");
    t.leave_screen = string_of("rmcup");
    t.keypad_on = string_of("smkx");
    t.keypad_off = string_of("rmkx");
    t.cursor_hidden = string_of("civis");
    t.cursor_normal = string_of("cnorm");
    t.cursor_visible = string_of("cvvis");
    t.cursor_shape = string_of("Ss");
    t.bell = string_of("bel");
    t.wrap_off = string_of("rmam");
    t.wrap_on = string_of("smam");
    t.title_start = string_of("tsl");
    t.title_end = string_of("fsl");
    del_curterm(set_curterm(previous));
    return t;
}

}  // namespace vpc
