// Many headless installations at once: 20 and 200 runs of the zbupdate launcher, 15 at a
// time, each laying out the demo machine in a root of its own and installing ZEB from
// the package diskette with keypad Enter (the keys a release check types), against the
// same number of runs of `true` 15 at a time. Reported: the wall time per installation,
// the ratio of the 200 installations' wall time to the reference's, the growth for ten
// times the installations (20 fill the 15 places in two rounds, 200 in fourteen, so a cost
// linear in the installations gives 7 to 10) and the largest peak resident memory of a run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "process.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::temp_directory_path() / ("zb_bench_installations_" + std::to_string(getpid()));
struct RemoveAtExit {
    ~RemoveAtExit() { fs::remove_all(kRoot); }
} remove_at_exit;

constexpr int kAtOnce = 15;

struct Batch {
    double wall_s = 0;
    double peak_mib = 0;
    int failed = 0;
};

pid_t spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs `runs` processes, `kAtOnce` at a time: a new one starts as soon as one ends.
// `command(i)` gives the i-th run's arguments, `done(i)` whether it did its work.
Batch run_batch(int runs, const std::function<std::vector<std::string>(int)>& command,
                const std::function<bool(int)>& done) {
    Batch batch;
    std::vector<std::pair<pid_t, int>> running;
    int next = 0;
    const auto start = std::chrono::steady_clock::now();
    while (next < runs || !running.empty()) {
        while (next < runs && int(running.size()) < kAtOnce) {
            const pid_t pid = spawn(command(next));
            if (pid < 0)
                ++batch.failed;
            else
                running.emplace_back(pid, next);
            ++next;
        }
        if (running.empty()) break;
        int status = 0;
        rusage use{};
        const pid_t pid = wait4(-1, &status, 0, &use);
        if (pid < 0) break;
        const auto it = std::find_if(running.begin(), running.end(), [pid](const auto& r) { return r.first == pid; });
        if (it == running.end()) continue;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !done(it->second)) ++batch.failed;
        batch.peak_mib = std::max(batch.peak_mib, double(use.ru_maxrss) / 1024.0);
        running.erase(it);
    }
    batch.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return batch;
}

fs::path root_of(int i) { return kRoot / ("run" + std::to_string(i)) / "pc"; }

Batch installations(int runs) {
    fs::remove_all(kRoot);
    fs::create_directories(kRoot);
    const std::string launcher = bench_process::launcher("zbupdate");
    return run_batch(
        runs,
        [&launcher](int i) {
            return std::vector<std::string>{launcher, "--root", root_of(i).string(), "--keys",
                                            "{Enter}{KPEnter}{KPEnter}{Enter}"};
        },
        [](int i) {
            for (const char* f : {"ZEB.BAT", "ZEBP.BAT", "ZEB/ZB.EXE", "ZEB/ZBABR.NAM"})
                if (!fs::exists(root_of(i) / "c" / f)) return false;
            return true;
        });
}

Batch trivial(int runs) {
    return run_batch(
        runs, [](int) { return std::vector<std::string>{"true"}; }, [](int) { return true; });
}

void BM_InstallationsFifteenAtATime(benchmark::State& state) {
    Batch small, large, reference;
    for (auto _ : state) {
        small = installations(20);
        large = installations(200);
        reference = trivial(200);
        if (small.failed + large.failed + reference.failed > 0) {
            state.SkipWithError("an installation failed");
            return;
        }
    }
    state.counters["per_installation_ms"] = large.wall_s * 1000 / 200;
    state.counters["true_per_run_ms"] = reference.wall_s * 1000 / 200;
    state.counters["ratio"] = large.wall_s / std::max(reference.wall_s, 1e-9);
    state.counters["growth"] = large.wall_s / std::max(small.wall_s, 1e-9);
    state.counters["peak_MiB"] = large.peak_mib;
    fs::remove_all(kRoot);
}
BENCHMARK(BM_InstallationsFifteenAtATime)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
