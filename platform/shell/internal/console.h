// The command processor's console: text to the standard handles (the DOS console or
// where they are redirected), keys from the keyboard BIOS, the line editor of the
// prompt and the Ctrl+C / Ctrl+Break test.
#pragma once

#include <cstdint>
#include <string>

namespace vpc::shell {

constexpr int kStdIn = 0;
constexpr int kStdOut = 1;
constexpr int kStdErr = 2;

void put(const std::string& text, int handle = kStdOut);
void put_line(const std::string& text, int handle = kStdOut);
// An error message: a line to standard error, so that "> file" keeps it on the screen.
void put_error(const std::string& text);

// The next key word from the keyboard BIOS; waits for one.
uint16_t read_key();
// Standard input is the console, not a file or pipe it was redirected to (IOCTL 4400h).
bool input_is_console();
// The next key of standard input: the keyboard's key word when it is the console,
// else the next byte of the file through DOS; -1 at the file's end.
int read_input_key();
bool is_break_key(uint16_t key);
// A Ctrl+C or Ctrl+Break waiting in the keyboard buffer (taken), or the BIOS break flag.
bool break_pending();

// Reads a line of standard input, at most `max` characters. From the console at the
// cursor with Backspace, Esc (start over) and F3 (the previous line); false when
// Ctrl+C ended it ("^C" shown). From a file up to its line end, shown as it is taken;
// false at the file's end.
bool read_line(std::string& line, const std::string& previous, std::size_t max);

// Text of standard input until Ctrl+Z, as COPY CON reads it: typed at the keyboard
// until Ctrl+Z or F6 ("^Z" shown) and Enter, each line ended with CR LF; from a file up
// to Ctrl+Z or its end. `each_line`, if given, gets every line as it is ended (TYPE CON
// shows it then). False when Ctrl+C ended it.
bool read_text(std::string& text, void (*each_line)(const std::string& line) = nullptr);

// The cursor in the top left corner (after CLS).
bool cursor_at_home();

// Shows `question` and waits for J or N (either case) on standard input; true for J.
// With `break_cancels`, Ctrl+C or Ctrl+Break answers N ("^C" shown); the end of a
// redirected input answers N.
bool ask_yes_no(const std::string& question, bool break_cancels = false);

}  // namespace vpc::shell
