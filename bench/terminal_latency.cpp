// From a key to the complete picture in the terminal: the zbupdate launcher runs on the
// demo machine in a pseudo-terminal of 80 x 25; keypad Enter on the main panel opens the
// window "Verzeichnis anlegen", its choice 2 ("Anderes Verzeichnis angeben") closes it. Each is timed from writing the
// key until the last byte of the drawing it causes (the output then stays quiet for 200 ms). Target: opening the window
// takes at most 1 ms longer than closing it.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Terminal {
    int fd = -1;
    pid_t pid = -1;

    explicit Terminal(const fs::path& root) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid = forkpty(&fd, nullptr, nullptr, &size);
        if (pid == 0) {
            setenv("TERM", "xterm-256color", 1);
            const std::string launcher = bench_process::launcher("zbupdate");
            execl(launcher.c_str(), launcher.c_str(), "--root", root.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Terminal() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (fd >= 0) ::close(fd);
    }

    // Reads until the output has been quiet for `quiet_ms`; the time of its last byte.
    Clock::time_point drain(std::string& seen, int quiet_ms = 200) const {
        Clock::time_point last = Clock::now();
        char buffer[8192];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, quiet_ms) <= 0) return last;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) return last;
            last = Clock::now();
            seen.append(buffer, std::size_t(n));
        }
    }
    // Milliseconds from typing `keys` to the last byte of what they draw, which must
    // contain `marker`; -1 when it does not.
    double key_to_picture(const std::string& keys, const std::string& marker) const {
        const Clock::time_point typed = Clock::now();
        if (::write(fd, keys.data(), keys.size()) != ssize_t(keys.size())) return -1;
        std::string seen;
        const Clock::time_point done = drain(seen);
        if (seen.empty() || seen.find(marker) == std::string::npos) return -1;
        return std::chrono::duration<double, std::milli>(done - typed).count();
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void BM_KeypadEnterToMessageWindow(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("zb_bench_latency_" + std::to_string(getpid()));
    std::vector<double> open, close;
    for (auto _ : state) {
        Terminal t(root / "pc");
        std::string seen;
        t.drain(seen, 1000);  // the information window
        if (t.key_to_picture("\r", "Quelle") < 0) state.SkipWithError("the main panel did not come");
        for (int i = 0; i < 20; ++i) {
            const double o = t.key_to_picture("\033OM", "Verzeichnis anlegen");
            const double c = t.key_to_picture("2", "");
            if (o < 0 || c < 0) {
                state.SkipWithError(o < 0 ? "the window did not open" : "the window did not close");
                break;
            }
            open.push_back(o);
            close.push_back(c);
        }
    }
    fs::remove_all(root);
    state.counters["open_ms"] = median(open);
    state.counters["close_ms"] = median(close);
    state.counters["open_minus_close_ms"] = median(open) - median(close);
}
BENCHMARK(BM_KeypadEnterToMessageWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
