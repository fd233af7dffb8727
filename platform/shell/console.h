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

// The next key word; waits for one.
uint16_t read_key();
bool is_break_key(uint16_t key);
// A Ctrl+C or Ctrl+Break waiting in the keyboard buffer (taken), or the BIOS break flag.
bool break_pending();

// Reads a line at the cursor, at most `max` characters: Backspace, Esc (start over),
// F3 (the previous line). False when Ctrl+C ended it ("^C" shown).
bool read_line(std::string& line, const std::string& previous, std::size_t max);

// Text typed at the keyboard until Ctrl+Z or F6 ("^Z" shown) and Enter, each line
// ended with CR LF, as COPY CON reads it; `each_line`, if given, gets every line as
// it is ended (TYPE CON shows it then). False when Ctrl+C ended it.
bool read_text(std::string& text, void (*each_line)(const std::string& line) = nullptr);

// The cursor in the top left corner (after CLS).
bool cursor_at_home();

// Shows `question` and waits for J or N (either case); true for J. With `break_cancels`,
// Ctrl+C or Ctrl+Break answers N ("^C" shown).
bool ask_yes_no(const std::string& question, bool break_cancels = false);

}  // namespace vpc::shell
