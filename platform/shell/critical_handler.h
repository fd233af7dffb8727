// The command processor's critical error handler (INT 24h, PSP:12h), which the programs it
// starts inherit: it tells what DOS met on which drive and asks whether to abort, retry or
// fail the call.
#pragma once

#include "platform/pc/machine.h"

namespace vpc::shell {

// Shows "Nicht bereit beim Lesen von Laufwerk A" and "Abbrechen, Wiederholen, Übergehen?"
// (the answers the handler's AH allows) on standard error and takes A, W, I or U from the
// keyboard into AL. Abbrechen ends a program it started (DOS ends it); in the command
// processor's own internal command it ends the command as Ctrl+C does (CommandBroken).
void on_critical_error(Regs& r, bool own);

}  // namespace vpc::shell
