// A handler of the command processor that the programs it starts inherit, set as
// COMMAND.COM sets its Ctrl+C (INT 23h) and critical error (INT 24h) handlers.
#pragma once

#include <cstdint>

#include "platform/pc/machine.h"

namespace vpc::shell {

// What the handler does with the registers DOS hands it; `own` says whether the innermost
// command processor's own code runs, not a program it started.
using InheritedAction = void (*)(Regs& r, bool own);

// Points the vector and the running program's PSP field at the command processor's
// handler while it lives, and puts the previous ones back after. One entry in ROM for
// each vector serves every command processor of the machine.
class InheritedHandler {
public:
    InheritedHandler(Machine& m, uint8_t vector, uint16_t psp_field, InheritedAction action);
    ~InheritedHandler();
    InheritedHandler(const InheritedHandler&) = delete;
    InheritedHandler& operator=(const InheritedHandler&) = delete;

private:
    Machine& m_;
    uint8_t vector_;
    uint16_t psp_field_;
    FarPtr previous_;
    uint16_t psp_;
};

}  // namespace vpc::shell
