// The command processor's own commands at the sizes users reach, each against the host
// shell or tool doing the same work, both as whole processes through the same spawn:
// a batch file of 100,000 REM and of 100,000 ECHO lines against `sh` with `:` and `echo`
// lines (target: at most 4 times), FOR over 10,000 files against a `sh` for loop (at most
// 3 times) and DIR of 100,000 files against `ls -l` (at most 1.3 times). Each prints its
// ratio, its growth for ten times the work, and the command processor's peak memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::temp_directory_path() / ("zb_bench_commands_" + std::to_string(getpid()));
struct RemoveAtExit {
    ~RemoveAtExit() { fs::remove_all(kRoot); }
} remove_at_exit;

// A drive C: below `root` and the machine description that starts the command processor.
fs::path machine(const fs::path& root) {
    fs::create_directories(root / "c");
    std::ofstream(root / "machine.toml") << "start = 'C:\\COMMAND.COM'\n[drives.C]\ntype = \"fixed\"\ndir = \"c\"\n";
    return root / "machine.toml";
}

// `files` empty files F00000.DAT ... in `dir`.
void fill(const fs::path& dir, int files) {
    fs::create_directories(dir);
    for (int i = 0; i < files; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.DAT", i);
        std::ofstream(dir / name);
    }
}

struct Pair {
    double ours = 0, theirs = 0, peak_mib = 0;
    bool ok = true;
};

// The command line typed at the prompt against the host's command, once each.
Pair run_pair(const fs::path& description, const std::string& typed, const std::vector<std::string>& theirs) {
    const auto o = bench_process::run(
        {bench_process::launcher("zbdos"), "--machine", description.string(), "--keys", typed + "{Enter}EXIT{Enter}"});
    const auto t = bench_process::run(theirs);
    return Pair{o.wall_s, t.wall_s, o.peak_mib, o.status == 0 && t.status == 0};
}

// Sets the counters of a work measured at two sizes ten times apart.
void report(benchmark::State& state, const Pair& small, const Pair& large) {
    state.counters["ratio"] = large.ours / std::max(large.theirs, 1e-9);
    state.counters["growth"] = large.ours / std::max(small.ours, 1e-9);
    state.counters["peak_MiB"] = std::max(small.peak_mib, large.peak_mib);
}

// A batch file of `lines` lines of `dos_line` and a shell script of as many `sh_line`s.
Pair batch_once(const std::string& name, int lines, const std::string& dos_line, const std::string& sh_line) {
    const fs::path root = kRoot / (name + std::to_string(lines));
    const fs::path description = machine(root);
    {
        std::ofstream bat(root / "c" / "LINES.BAT", std::ios::binary), sh(root / "lines.sh");
        bat << "@ECHO OFF\r\n";
        for (int i = 0; i < lines; ++i) {
            bat << dos_line << "\r\n";
            sh << sh_line << "\n";
        }
    }
    const Pair p = run_pair(description, "C:\\LINES.BAT", {"sh", (root / "lines.sh").string()});
    fs::remove_all(root);
    return p;
}

void BM_BatchLines(benchmark::State& state, const char* dos_line, const char* sh_line) {
    Pair small, large;
    for (auto _ : state) {
        small = batch_once(dos_line, 10000, dos_line, sh_line);
        large = batch_once(dos_line, 100000, dos_line, sh_line);
        if (!small.ok || !large.ok) state.SkipWithError("a run failed");
    }
    report(state, small, large);
}
BENCHMARK_CAPTURE(BM_BatchLines, rem, "REM eine Zeile", ": eine Zeile")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_BatchLines, echo, "ECHO eine Zeile", "echo eine Zeile")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

Pair for_once(int files) {
    const fs::path root = kRoot / ("for" + std::to_string(files));
    const fs::path description = machine(root);
    fill(root / "c" / "SRC", files);
    const Pair p =
        run_pair(description, "FOR %F IN (C:\\SRC\\*.*) DO ECHO %F",
                 {"sh", "-c", "for f in \"$1\"/*; do echo \"$f\"; done", "sh", (root / "c" / "SRC").string()});
    fs::remove_all(root);
    return p;
}

void BM_ForOverFiles(benchmark::State& state) {
    Pair small, large;
    for (auto _ : state) {
        small = for_once(1000);
        large = for_once(10000);
        if (!small.ok || !large.ok) state.SkipWithError("a run failed");
    }
    report(state, small, large);
}
BENCHMARK(BM_ForOverFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

Pair dir_once(int files) {
    const fs::path root = kRoot / ("dir" + std::to_string(files));
    const fs::path description = machine(root);
    fill(root / "c" / "SRC", files);
    const Pair p = run_pair(description, "DIR C:\\SRC", {"ls", "-l", (root / "c" / "SRC").string()});
    fs::remove_all(root);
    return p;
}

void BM_DirOfFiles(benchmark::State& state) {
    Pair small, large;
    for (auto _ : state) {
        small = dir_once(10000);
        large = dir_once(100000);
        if (!small.ok || !large.ok) state.SkipWithError("a run failed");
    }
    report(state, small, large);
}
BENCHMARK(BM_DirOfFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
