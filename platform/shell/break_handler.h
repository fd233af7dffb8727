// The command processor's Ctrl+C handler (INT 23h), set as COMMAND.COM sets its own, so
// that the programs it starts inherit it.
#pragma once

#include <cstdint>

#include "platform/pc/machine.h"

namespace vpc::shell {

// Thrown by the handler when Ctrl+C or Ctrl+Break meets the command processor's own
// code: the command that runs ends, and the command processor goes on.
struct CommandBroken {};

// Points INT 23h and the running program's PSP:0Eh at the command processor's handler
// while it lives, and puts the previous vector back after. A program the command
// processor started is ended by DOS through it (carry set, exit type 01h).
class BreakHandler {
public:
    explicit BreakHandler(Machine& m);
    ~BreakHandler();
    BreakHandler(const BreakHandler&) = delete;
    BreakHandler& operator=(const BreakHandler&) = delete;

private:
    Machine& m_;
    FarPtr previous_;
    uint16_t psp_;
};

}  // namespace vpc::shell
