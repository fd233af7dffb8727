#include "platform/terminal/input_wait.h"

#include <poll.h>

namespace vpc {

int wait_for_bytes(int fd, int wake_fd, int timeout_ms) {
    pollfd p[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    const int ready = ::poll(p, wake_fd >= 0 ? 2 : 1, timeout_ms);
    if (ready <= 0) return ready;
    // A hang-up or error on the terminal counts as readable: the read then tells.
    return (p[0].revents ? 1 : 0) | (wake_fd >= 0 && (p[1].revents & POLLIN) ? 2 : 0);
}

}  // namespace vpc
