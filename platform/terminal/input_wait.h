// The one wait of the terminal's input, apart from it: a page waits for its keys in
// another way (web/input_wait.cpp).
#pragma once

namespace vpc {

// Waits until the terminal `fd` has bytes to read or `wake_fd` (-1: none) was written
// to, at most `timeout_ms` (-1: as long as it takes). The ready ones as bits (1: `fd`,
// 2: `wake_fd`), 0 after the time-out, -1 with errno (EINTR after a signal).
int wait_for_bytes(int fd, int wake_fd, int timeout_ms);

}  // namespace vpc
