// What the display needs to know of a terminal type, read from terminfo once: the
// strings it sends and the flags that change how it draws. Read apart from the display:
// <term.h> names its capabilities as macros that would collide there.
#pragma once

#include <optional>
#include <string>

namespace vpc {

struct TerminalType {
    std::string name;
    int colours = 0;                // 0: none
    bool auto_margin = false;       // writing the last column moves to the next line...
    bool eats_newline = false;      // ...only when the next character comes
    bool xterm_extensions = false;  // xterm's own sequences (title stack, 256 colours)
    bool direct_colour = false;     // 24-bit colour as terminfo's RGB or Tc flag says

    std::string move;     // cup: row, column from 0
    std::string forward;  // cuf: columns
    std::string clear;    // the whole screen in the current background
    std::string reset;    // sgr0
    std::string bold, underline, reverse;
    std::string foreground, background;      // setaf, setab: a colour number
    std::string enter_screen, leave_screen;  // the alternate screen (smcup, rmcup)
    std::string keypad_on, keypad_off;
    std::string cursor_hidden, cursor_normal, cursor_visible;
    std::string cursor_shape;  // Ss (DECSCUSR): a shape number
    std::string bell;
    std::string wrap_off, wrap_on;       // rmam, smam
    std::string title_start, title_end;  // tsl, fsl

    // A parameterised string with its parameters filled in.
    static std::string with(const std::string& capability, int a, int b = 0);
};

// The description of `type`, or none when terminfo does not know it; `fd` is the
// terminal it would describe.
std::optional<TerminalType> read_terminal_type(const char* type, int fd);

}  // namespace vpc
