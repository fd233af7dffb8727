// In a page the program runs on the page's own thread: a wait hands the thread back to
// the page (Asyncify unwinds the program's stack and winds it up again) until a key
// comes, the terminal changes its size or the time is up. A program that never waits
// still gives the page a turn every few tens of milliseconds when it looks for keys, so
// that the page draws, takes keys (Ctrl+F9 among them) and never freezes.
#include "platform/terminal/input_wait.h"

extern "C" {
// From the page (web/program/page_library.js): the ready bits, after waiting at most
// `timeout_ms` (-1: as long as it takes; 0: only a turn for the page when one is due).
int zb_page_wait(int timeout_ms);
}

namespace vpc {

int wait_for_bytes(int, int, int timeout_ms) { return zb_page_wait(timeout_ms); }

}  // namespace vpc
