// A terminal session in a pseudo-terminal of its own, as a terminal receives it.
#include "platform/terminal/session.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/machine/boot.h"

namespace {

// Everything the terminal receives while a session opens, a message goes to standard
// error and the session ends.
std::string session_with_a_message(const char* message) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int fd = -1;
    const pid_t pid = forkpty(&fd, nullptr, nullptr, &size);
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        auto m = vpc::boot(vpc::MachineConfig{}, false);
        {
            vpc::TerminalSession terminal(*m);
            std::fputs(message, stderr);
        }
        std::fflush(stderr);
        _exit(0);
    }
    std::string out;
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the child has closed its side
        out.append(buffer, std::size_t(n));
    }
    ::close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    return out;
}

// The screen's set-up comes first, before the frame; what the run wrote to standard error
// while the PC's screen was up would garble it: it is kept and shown once the terminal is
// back, after the alternate screen is left.
TEST(TerminalSession, OpensTheScreenFirstAndShowsStandardErrorOnlyAfterIt) {
    const std::string out = session_with_a_message("A NOTE WRITTEN DURING THE RUN\n");
    EXPECT_EQ(out.rfind("\033[?1049h", 0), 0u) << out.substr(0, 40);
    const std::size_t left = out.rfind("\033[?1049l");
    ASSERT_NE(left, std::string::npos);
    const std::size_t note = out.find("A NOTE WRITTEN DURING THE RUN");
    ASSERT_NE(note, std::string::npos) << "the message was lost";
    EXPECT_GT(note, left) << "the message reached the PC's screen";
}

}  // namespace
