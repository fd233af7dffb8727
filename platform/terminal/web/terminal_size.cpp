// A page's terminal (xterm.js) says its size to the program through the page.
#include "platform/terminal/terminal_size.h"

#include <emscripten.h>

#include "platform/terminal/display.h"

extern "C" {
// From the page (web/program/page_library.js): the terminal's rows × 65536 + columns.
int zb_page_size();

// Called by the page when its terminal took a new size.
EMSCRIPTEN_KEEPALIVE void zb_page_resized() { vpc::TerminalDisplay::request_size_check(); }
}

namespace vpc {

bool terminal_size(int, int& rows, int& cols) {
    const int size = zb_page_size();
    if (size <= 0) return false;
    rows = size >> 16;
    cols = size & 0xFFFF;
    return rows > 0 && cols > 0;
}

}  // namespace vpc
