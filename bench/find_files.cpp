// find_files over a tree of 20,000 files in 2,000 folders, against the host's
// `find DIR -iname 'ZB*.NAM'` on the same tree; and find next in folders of growing
// size (find first included), which must cost the same per match however large the
// folder is.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "dos/drives.h"
#include "dos/paths.h"
#include "platform/kernel/dos.h"
#include "platform/machine/boot.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// 20 folders of 99 subfolders each (2,000 folders), ten files in every folder, one of
// them a ZB*.NAM.
const fs::path& tree() {
    static const fs::path root = [] {
        const fs::path r = fs::temp_directory_path() / ("zb_bench_tree_" + std::to_string(::getpid()));
        fs::remove_all(r);
        int n = 0;
        auto fill = [&n](const fs::path& dir) {
            fs::create_directories(dir);
            for (int i = 0; i < 10; ++i) {
                char name[16];
                std::snprintf(name, sizeof name, i == 0 ? "ZB%05d.NAM" : "F%05d.DAT", n++);
                std::ofstream(dir / name) << "x";
            }
        };
        for (int top = 0; top < 20; ++top) {
            char t[8];
            std::snprintf(t, sizeof t, "T%02d", top);
            fill(r / t);
            for (int sub = 0; sub < 99; ++sub) {
                char s[8];
                std::snprintf(s, sizeof s, "S%02d", sub);
                fill(r / t / s);
            }
        }
        std::atexit(
            [] { fs::remove_all(fs::temp_directory_path() / ("zb_bench_tree_" + std::to_string(::getpid()))); });
        return r;
    }();
    return root;
}

std::unique_ptr<vpc::Machine> machine_on(const fs::path& dir) {
    vpc::MachineConfig config;
    vpc::DriveConfig c;
    c.letter = 'C';
    c.type = vpc::DriveType::Fixed;
    c.dir = dir;
    config.drives = {c};
    return vpc::boot(config, true);
}

void run(vpc::Machine& m, const std::function<void()>& f) {
    m.run_program(
        [&f](int, char**) {
            f();
            return 0;
        },
        "C:\\BENCH.EXE", {});
}

int find_all_nam() {
    static char output[1000];
    return find_files("C:\\ZB*.NAM", output, sizeof output);
}

void host_find() {
    const std::string dir = tree().string();
    const char* argv[] = {"find", dir.c_str(), "-iname", "ZB*.NAM", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

void BM_FindFiles(benchmark::State& state) {
    auto m = machine_on(tree());
    run(*m, [&] {
        for (auto _ : state) benchmark::DoNotOptimize(find_all_nam());
    });
}
BENCHMARK(BM_FindFiles)->Unit(benchmark::kMillisecond);

void BM_HostFind(benchmark::State& state) {
    tree();
    for (auto _ : state) host_find();
}
BENCHMARK(BM_HostFind)->Unit(benchmark::kMillisecond);

// Both in turn; "ratio" is find_files' time over find's (the target: at most 2).
void BM_FindFilesAgainstFind(benchmark::State& state) {
    auto m = machine_on(tree());
    using clock = std::chrono::steady_clock;
    clock::duration ours{}, theirs{};
    run(*m, [&] {
        for (auto _ : state) {
            const auto t0 = clock::now();
            benchmark::DoNotOptimize(find_all_nam());
            const auto t1 = clock::now();
            host_find();
            theirs += clock::now() - t1;
            ours += t1 - t0;
        }
    });
    state.counters["ratio"] = double(ours.count()) / double(std::max<clock::rep>(theirs.count(), 1));
}
BENCHMARK(BM_FindFilesAgainstFind)->Unit(benchmark::kMillisecond);

// Find first and find next over every file of a folder of N files: the time per match
// stays flat.
void BM_FindNext(benchmark::State& state) {
    const auto n = int(state.range(0));
    const fs::path dir =
        fs::temp_directory_path() / ("zb_bench_next_" + std::to_string(::getpid()) + "_" + std::to_string(n));
    fs::create_directories(dir);
    for (int i = 0; i < n; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.DAT", i);
        std::ofstream(dir / name) << "x";
    }
    auto m = machine_on(dir);
    run(*m, [&] {
        DosLocal<FindData> dta;
        for (auto _ : state) {
            int found = find_first("C:\\*.DAT", dta.get(), 0) == 0;
            while (find_next(dta.get()) == 0) ++found;
            benchmark::DoNotOptimize(found);
        }
    });
    state.SetItemsProcessed(state.iterations() * n);
    fs::remove_all(dir);
}
BENCHMARK(BM_FindNext)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
