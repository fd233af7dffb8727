// The internal commands of the command processor: a table of name, aliases and handler.
#pragma once

#include <string>

#include "platform/kernel/dos.h"
#include "platform/shell/shell.h"

namespace vpc::shell {

// DOS's error codes, as the command processor tells them apart.
using namespace dos_error;

struct InternalCommand {
    const char* name;
    const char* aliases[2];
    // `tail`: the text after the command word, its first separator included.
    void (*run)(Shell& shell, const std::string& tail);
};

// The command named `word` (upper case), or none.
const InternalCommand* find_internal(const std::string& word);

// The German message of a DOS error code, as the command processor shows it.
const char* dos_error_text(int code);
// The message for a file that could not be created on a fully qualified path: on a
// drive without room, that there is none.
const char* create_error_text(int code, const std::string& path);

extern const char* const kParamCount;
// A number put into a printf format ("%9ld Datei(en) kopiert").
std::string format(const char* f, long a, long b = 0);

// COPY (copy.cpp).
void cmd_copy(Shell& shell, const std::string& tail);
// DATE and TIME (clock_commands.cpp).
void cmd_date(Shell& shell, const std::string& tail);
void cmd_time(Shell& shell, const std::string& tail);

}  // namespace vpc::shell
