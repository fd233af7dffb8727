#include "platform/terminal/terminal_size.h"

#include <sys/ioctl.h>

namespace vpc {

bool terminal_size(int fd, int& rows, int& cols) {
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    rows = ws.ws_row;
    cols = ws.ws_col;
    return true;
}

}  // namespace vpc
