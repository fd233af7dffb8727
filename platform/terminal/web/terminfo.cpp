// The terminal of a page is xterm.js, which speaks xterm's language: its description is
// built in (a page has no terminfo), and the few parameterised strings it uses are
// expanded here by the part of terminfo's parameter language they need.
#include "platform/terminal/terminfo.h"

#include <cstdio>
#include <vector>

namespace vpc {

namespace {

// The parameter language: %p1..%p9, %{n}, %i, %d, %c, %%, arithmetic and comparisons,
// and %? %t %e %; conditions.
std::string expand(const std::string& s, int a, int b) {
    int params[9] = {a, b};
    std::vector<int> stack;
    auto pop = [&] {
        if (stack.empty()) return 0;
        const int v = stack.back();
        stack.pop_back();
        return v;
    };
    // Skips to the matching %e (when `to_else`) or %; of the current condition.
    auto skip = [&](std::size_t& i, bool to_else) {
        for (int depth = 0; i + 1 < s.size(); ++i) {
            if (s[i] != '%') continue;
            const char c = s[++i];
            if (c == '?')
                ++depth;
            else if (c == ';' && depth-- == 0)
                return;
            else if (c == 'e' && depth == 0 && to_else)
                return;
        }
    };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        switch (c) {
        case '%': out += '%'; break;
        case 'i': ++params[0], ++params[1]; break;
        case 'p':
            if (i + 1 < s.size() && s[i + 1] >= '1' && s[i + 1] <= '9') stack.push_back(params[s[++i] - '1']);
            break;
        case '{': {
            int v = 0;
            while (i + 1 < s.size() && s[++i] != '}') v = v * 10 + (s[i] - '0');
            stack.push_back(v);
            break;
        }
        case 'd': out += std::to_string(pop()); break;
        case 'c': out += char(pop()); break;
        case '+':
        case '-':
        case '*':
        case '/':
        case 'm':
        case '<':
        case '>':
        case '=':
        case '&':
        case '|': {
            const int y = pop(), x = pop();
            const int r = c == '+'   ? x + y
                          : c == '-' ? x - y
                          : c == '*' ? x * y
                          : c == '/' ? (y ? x / y : 0)
                          : c == 'm' ? (y ? x % y : 0)
                          : c == '<' ? x < y
                          : c == '>' ? x > y
                          : c == '=' ? x == y
                          : c == '&' ? x & y
                                     : x | y;
            stack.push_back(r);
            break;
        }
        case '!': stack.push_back(!pop()); break;
        case '?': break;
        case 't':
            if (!pop()) skip(i, true);
            break;
        case 'e': skip(i, false); break;
        case ';': break;
        default: break;
        }
    }
    return out;
}

}  // namespace

std::string TerminalType::with(const std::string& capability, int a, int b) {
    return capability.empty() ? std::string() : expand(capability, a, b);
}

// xterm-256color as xterm.js implements it.
std::optional<TerminalType> read_terminal_type(const char* type, int) {
    TerminalType t;
    t.name = type ? type : "xterm-256color";
    t.colours = 256;
    t.auto_margin = true;
    t.eats_newline = true;
    t.xterm_extensions = true;
    t.move = "\033[%i%p1%d;%p2%dH";
    t.forward = "\033[%p1%dC";
    t.clear = "\033[H\033[2J";
    t.reset = "\033(B\033[m";
    t.bold = "\033[1m";
    t.underline = "\033[4m";
    t.reverse = "\033[7m";
    t.foreground = "\033[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
    t.background = "\033[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
    t.enter_screen = "\033[?1049h";
    t.leave_screen = "\033[?1049l";
    t.keypad_on = "\033[?1h\033=";
    t.keypad_off = "\033[?1l\033>";
    t.cursor_hidden = "\033[?25l";
    t.cursor_normal = "\033[?12l\033[?25h";
    t.cursor_visible = "\033[?12;25h";
    t.cursor_shape = "\033[%p1%d q";
    t.bell = "\a";
    t.wrap_off = "\033[?7l";
    t.wrap_on = "\033[?7h";
    return t;
}

}  // namespace vpc
