#include "platform/terminal/session.h"

#include <fcntl.h>
#include <signal.h>
#ifdef __linux__
#include <sys/mman.h>
#endif
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace vpc {

namespace {

// What a signal handler needs to put the terminal back without the display: only
// async-signal-safe calls (write, tcsetattr) on data prepared beforehand.
struct Restore {
    volatile sig_atomic_t active = 0;
    termios saved{};
    termios raw{};  // as the display set it, for the return from a stop
    char sequence[512] = {};
    std::size_t length = 0;
    char resume[256] = {};  // the modes to set again after a stop
    std::size_t resume_length = 0;
    int wake_fd = -1;
    int saved_stderr = -1;  // the terminal, while messages go to `captured`
    int captured = -1;
};
Restore g_restore;

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Handled by the session itself: SIGINT ends the run as Ctrl+F9 does, and the terminal's
// modes come back after a stop (Ctrl+Z or SIGTSTP, then fg).
constexpr int kOwnSignals[] = {SIGINT, SIGALRM, SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction g_previous[std::size(kEndSignals)];
struct sigaction g_previous_own[std::size(kOwnSignals)];
// The time a program that ignores the interrupt request gets before SIGINT ends the
// process as it would have.
constexpr unsigned kInterruptGraceS = 1;

// Messages written while the display owns the screen would garble it; they are kept and
// shown once the terminal is back.
void release_stderr() {
    if (g_restore.saved_stderr < 0) return;
    dup2(g_restore.saved_stderr, STDERR_FILENO);
    ::close(g_restore.saved_stderr);
    g_restore.saved_stderr = -1;
    char buf[512];
    lseek(g_restore.captured, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(g_restore.captured, buf, sizeof buf)) > 0;)
        if (::write(STDERR_FILENO, buf, std::size_t(n)) != n) break;
    ::close(g_restore.captured);
    g_restore.captured = -1;
}

void restore_now() {
    if (!g_restore.active) return;
    g_restore.active = 0;
    ssize_t ignored = ::write(STDOUT_FILENO, g_restore.sequence, g_restore.length);
    (void)ignored;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.saved);
    tcflush(STDIN_FILENO, TCIFLUSH);  // keys meant for the PC are no commands for the shell
    release_stderr();
}

// Where standard error's text waits while the screen is up: in memory where Linux gives
// it (a temporary file would be made on the disk at every start), else a temporary file.
int capture_file() {
#ifdef __linux__
    return memfd_create("zbupdate-stderr", 0);
#else
    FILE* file = std::tmpfile();
    if (!file) return -1;
    const int fd = dup(fileno(file));
    std::fclose(file);
    return fd;
#endif
}

void capture_stderr() {
    std::fflush(stderr);
    g_restore.captured = capture_file();
    if (g_restore.captured < 0) return;
    g_restore.saved_stderr = dup(STDERR_FILENO);
    dup2(g_restore.captured, STDERR_FILENO);
}

void on_end_signal(int sig) {
    restore_now();
    // The handler was reset on entry: the signal now ends the process as it would have.
    raise(sig);
}

void wake() {
    if (g_restore.wake_fd >= 0) {
        ssize_t ignored = ::write(g_restore.wake_fd, "w", 1);
        (void)ignored;
    }
}

void on_resize(int) {
    const int saved_errno = errno;
    TerminalDisplay::request_size_check();
    wake();
    errno = saved_errno;
}

void on_interrupt(int) {
    const int saved_errno = errno;
    TerminalInput::request_halt(130);
    wake();
    alarm(kInterruptGraceS);
    errno = saved_errno;
}

// The interrupt was not taken up in time: the program runs without calling into the PC.
void on_interrupt_unanswered(int) {
    restore_now();
    signal(SIGINT, SIG_DFL);
    raise(SIGINT);
}

void on_stop(int) {
    const int saved_errno = errno;
    if (g_restore.active) {
        ssize_t ignored = ::write(STDOUT_FILENO, g_restore.sequence, g_restore.length);
        (void)ignored;
        tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.saved);
    }
    raise(SIGSTOP);
    errno = saved_errno;
}

void on_continue(int) {
    const int saved_errno = errno;
    if (g_restore.active) {
        tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.raw);
        ssize_t ignored = ::write(STDOUT_FILENO, g_restore.resume, g_restore.resume_length);
        (void)ignored;
        TerminalDisplay::request_redraw();
        wake();
    }
    errno = saved_errno;
}

// An exit() past the session's destructor still leaves a usable terminal.
void restore_at_exit() { restore_now(); }

}  // namespace

TerminalSession::TerminalSession(Machine& m) : m_(m) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw std::runtime_error(
            "standard input and output are not a terminal "
            "(--headless or --keys run without one)");
    if (pipe(wake_) != 0) throw std::runtime_error("cannot create the terminal's resize pipe");
    for (int fd : wake_) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    tcgetattr(STDIN_FILENO, &g_restore.saved);
    display_ = std::make_unique<TerminalDisplay>(stdout, stdin);
    tcgetattr(STDIN_FILENO, &g_restore.raw);
    const std::string sequence = display_->restore_sequence();
    g_restore.length = std::min(sequence.size(), sizeof g_restore.sequence);
    std::memcpy(g_restore.sequence, sequence.data(), g_restore.length);
    const std::string resume = display_->resume_sequence();
    g_restore.resume_length = std::min(resume.size(), sizeof g_restore.resume);
    std::memcpy(g_restore.resume, resume.data(), g_restore.resume_length);
    g_restore.wake_fd = wake_[1];
    g_restore.active = 1;
    capture_stderr();

    struct sigaction end {};
    end.sa_handler = on_end_signal;
    end.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&end.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &end, &g_previous[i]);
    void (*const own_handlers[])(int) = {on_interrupt, on_interrupt_unanswered, on_stop, on_continue, on_resize};
    for (std::size_t i = 0; i < std::size(kOwnSignals); ++i) {
        struct sigaction own {};
        own.sa_handler = own_handlers[i];
        own.sa_flags = SA_RESTART;
        sigemptyset(&own.sa_mask);
        sigaction(kOwnSignals[i], &own, &g_previous_own[i]);
    }
    TerminalInput::request_halt(0);
    static bool at_exit_registered = false;
    if (!at_exit_registered) at_exit_registered = std::atexit(restore_at_exit) == 0;

    // The first frame at once: in a terminal too small for the PC's screen the notice is
    // up before the first key is read, so that no key typed blind reaches the PC.
    display_->refresh(m_, true);
    input_ = std::make_unique<TerminalInput>(STDIN_FILENO, wake_[0]);
    input_->drop_keys_while([d = display_.get()] { return d->screen_hidden(); });
    m_.display = display_.get();
    m_.input = input_.get();
}

// Keys typed for the PC that it did not take, and the tail of a sequence split from a
// last Esc, are no commands for the shell that reads the terminal next.
void TerminalSession::discard_unread_input() {
    const int64_t until = input_->split_tail_until_ms();
    const int64_t now = FdSource(STDIN_FILENO).now_ms();
    if (until > now) usleep(useconds_t((until - now) * 1000));
    tcflush(STDIN_FILENO, TCIFLUSH);
}

TerminalSession::~TerminalSession() {
    if (m_.display == display_.get()) m_.display = nullptr;
    if (m_.input == input_.get()) m_.input = nullptr;
    alarm(0);
    display_->close(&m_);
    discard_unread_input();
    g_restore.active = 0;
    std::fflush(stderr);
    release_stderr();
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &g_previous[i], nullptr);
    for (std::size_t i = 0; i < std::size(kOwnSignals); ++i) sigaction(kOwnSignals[i], &g_previous_own[i], nullptr);
    g_restore.wake_fd = -1;
    for (int fd : wake_) ::close(fd);
}

}  // namespace vpc
