// The command processor's critical error handler (INT 24h), set as COMMAND.COM sets its
// own, so that the programs it starts inherit it: it tells what DOS met on which drive
// and asks whether to abort, retry or fail the call.
#pragma once

#include <cstdint>

#include "platform/pc/machine.h"

namespace vpc::shell {

// Points INT 24h and the running program's PSP:12h at the command processor's handler
// while it lives, and puts the previous vector back after. The handler shows
// "Nicht bereit beim Lesen von Laufwerk A" and "Abbrechen, Wiederholen, Übergehen?" (the
// answers the handler's AH allows) on standard error and takes A, W, I or U from the
// keyboard. Abbrechen ends a program it started (DOS ends it); in its own internal command
// it ends the command as Ctrl+C does (CommandBroken).
class CriticalHandler {
public:
    explicit CriticalHandler(Machine& m);
    ~CriticalHandler();
    CriticalHandler(const CriticalHandler&) = delete;
    CriticalHandler& operator=(const CriticalHandler&) = delete;

private:
    Machine& m_;
    FarPtr previous_;
    uint16_t psp_;
};

}  // namespace vpc::shell
