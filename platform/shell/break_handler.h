// The command processor's Ctrl+C handler (INT 23h, PSP:0Eh), which the programs it starts
// inherit.
#pragma once

#include "platform/pc/machine.h"

namespace vpc::shell {

// Thrown by the handler when Ctrl+C or Ctrl+Break meets the command processor's own
// code: the command that runs ends, and the command processor goes on.
struct CommandBroken {};

// In the command processor's own code it throws CommandBroken; a program it started is
// ended by DOS (carry set, exit type 01h).
void on_break(Regs& r, bool own);

}  // namespace vpc::shell
