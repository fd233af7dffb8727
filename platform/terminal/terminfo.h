// Whether this system's terminfo describes a terminal type, asked apart from the
// display: <term.h> names its capabilities as macros that would collide there.
#pragma once

namespace vpc {

// True when terminfo has `type`; `fd` is the terminal it would describe.
bool terminfo_knows(const char* type, int fd);

}  // namespace vpc
