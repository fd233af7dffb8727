// Start-up to the first screen in a terminal: the zbupdate launcher on the demo machine
// until its information window is drawn, against `vim -u NONE` until its intro shows,
// both started in the same tmux terminal (80 x 25) and watched there. Target: a ratio
// of at most 1.5. The tmux server runs throughout, so only the programs are timed.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "process.h"
#include "tmux_pane.h"

namespace {

namespace fs = std::filesystem;

const std::string kSocket = "zb_bench_start_" + std::to_string(getpid());
const fs::path kRoot = fs::temp_directory_path() / kSocket;

struct Server {
    Server() {
        fs::create_directories(kRoot);
        // The demo machine, laid out before anything is timed.
        bench_process::run({bench_process::launcher("zbupdate"), "--root", (kRoot / "pc").string(), "--keys", "{Esc}"});
        ok = bench_process::run({"tmux", "-L", kSocket, "new-session", "-d", "-s", "keep", "-x", "80", "-y", "25"})
                 .status == 0;
    }
    ~Server() {
        bench_process::run({"tmux", "-L", kSocket, "kill-server"});
        fs::remove_all(kRoot);
    }
    bool ok = false;
};

// Seconds from starting `command` in a new 80 x 25 session until `marker` is on its
// screen; -1 when it does not appear within five seconds.
double to_first_screen(const std::string& command, const std::string& marker) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    bench_process::run({"tmux", "-L", kSocket, "new-session", "-d", "-s", "run", "-x", "80", "-y", "25", command});
    double seconds = -1;
    while (clock::now() - start < std::chrono::seconds(5)) {
        if (bench_tmux::pane(kSocket).find(marker) != std::string::npos) {
            seconds = std::chrono::duration<double>(clock::now() - start).count();
            break;
        }
    }
    bench_process::run({"tmux", "-L", kSocket, "kill-session", "-t", "run"});
    return seconds;
}

void BM_StartUpAgainstVim(benchmark::State& state) {
    static Server server;
    if (!server.ok) {
        state.SkipWithError("tmux cannot start");
        return;
    }
    const std::string ours = bench_process::launcher("zbupdate") + " --root " + (kRoot / "pc").string();
    double zb = 0, vim = 0;
    for (auto _ : state) {
        const double a = to_first_screen(ours, "Eingabe  Esc=abbrechen");
        const double b = to_first_screen("vim -u NONE", "VIM - Vi IMproved");
        if (a < 0 || b < 0) {
            state.SkipWithError("a first screen did not appear");
            return;
        }
        zb += a;
        vim += b;
    }
    const double n = double(state.iterations());
    state.counters["zbupdate_ms"] = zb * 1000 / n;
    state.counters["vim_ms"] = vim * 1000 / n;
    state.counters["ratio"] = zb / vim;
}
BENCHMARK(BM_StartUpAgainstVim)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
