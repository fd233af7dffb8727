// Start-up to the first screen in a terminal: the zbupdate launcher on the demo machine
// until its information window is drawn, against `vim -u NONE` until its intro shows and
// against a floor, `cat` of the bytes zbupdate wrote up to that point. Each runs in a
// pseudo-terminal of 80 x 25 of this process's own, which reads what the program writes
// as it comes, so no terminal program sits between the two. Target: a ratio to vim of
// at most 1.5; the ratio to the floor is what the start-up adds to writing its screen.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kRoot = fs::temp_directory_path() / ("zb_bench_start_" + std::to_string(getpid()));
struct RemoveAtExit {
    ~RemoveAtExit() { fs::remove_all(kRoot); }
} remove_at_exit;

struct FirstScreen {
    double seconds = -1;  // -1 when the marker did not appear within five seconds
    double peak_mib = 0;
    std::string bytes;  // what the program wrote up to and with the marker
};

// Starts `args` in a new 80 x 25 pseudo-terminal and reads its output until `marker`
// has been written; then ends the program.
FirstScreen to_first_screen(const std::vector<std::string>& args, const std::string& marker) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    FirstScreen result;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int fd = -1;
    const auto start = Clock::now();
    const pid_t pid = forkpty(&fd, nullptr, nullptr, &size);
    if (pid < 0) return result;
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    char buffer[16384];
    while (Clock::now() - start < std::chrono::seconds(5)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        // Only the part that can hold the marker's end is searched again.
        const std::size_t from = result.bytes.size() > marker.size() ? result.bytes.size() - marker.size() : 0;
        result.bytes.append(buffer, std::size_t(n));
        if (const auto at = result.bytes.find(marker, from); at != std::string::npos) {
            result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            result.bytes.resize(at + marker.size());
            break;
        }
    }
    kill(pid, SIGKILL);
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    result.peak_mib = double(use.ru_maxrss) / 1024.0;
    ::close(fd);
    return result;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void BM_StartUpAgainstVim(benchmark::State& state) {
    fs::create_directories(kRoot);
    // The demo machine, laid out before anything is timed.
    bench_process::run({bench_process::launcher("zbupdate"), "--root", (kRoot / "pc").string(), "--keys", "{Esc}"});
    const std::vector<std::string> ours = {bench_process::launcher("zbupdate"), "--root", (kRoot / "pc").string()};
    const std::string marker = "Esc=abbrechen";
    const fs::path floor_bytes = kRoot / "first_screen.bin";
    std::vector<double> zb, vim, floor;
    double peak = 0;
    for (auto _ : state) {
        const FirstScreen a = to_first_screen(ours, marker);
        const FirstScreen b = to_first_screen({"vim", "-u", "NONE"}, "VIM - Vi IMproved");
        if (a.seconds < 0 || b.seconds < 0) {
            state.SkipWithError("a first screen did not appear");
            return;
        }
        std::ofstream(floor_bytes, std::ios::binary | std::ios::trunc) << a.bytes;
        const FirstScreen c = to_first_screen({"cat", floor_bytes.string()}, marker);
        if (c.seconds < 0) {
            state.SkipWithError("the floor's bytes did not arrive");
            return;
        }
        zb.push_back(a.seconds);
        vim.push_back(b.seconds);
        floor.push_back(c.seconds);
        peak = std::max(peak, a.peak_mib);
    }
    state.counters["zbupdate_ms"] = median(zb) * 1000;
    state.counters["vim_ms"] = median(vim) * 1000;
    state.counters["floor_ms"] = median(floor) * 1000;
    state.counters["ratio"] = median(zb) / median(vim);
    state.counters["floor_ratio"] = median(zb) / median(floor);
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_StartUpAgainstVim)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
