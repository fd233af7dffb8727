// The terminal's size, apart from the display: a page's terminal tells it in another
// way (web/terminal_size.cpp).
#pragma once

namespace vpc {

// The size of the terminal on `fd` in character cells; false when it does not say.
bool terminal_size(int fd, int& rows, int& cols);

}  // namespace vpc
