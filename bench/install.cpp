// A headless installation of the demo package from the package diskette (the zbupdate
// launcher, a whole process) against `unzip -o` of the same archive, both run through
// the same spawn; with the peak resident memory of each as the operating system saw it;
// and the installation recorded with --record (its time and the recording's size).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::temp_directory_path() / ("zb_bench_install_" + std::to_string(getpid()));
struct RemoveAtExit {
    ~RemoveAtExit() { fs::remove_all(kRoot); }
} remove_at_exit;

void fresh_drives() {
    fs::remove_all(kRoot);
    fs::create_directories(kRoot / "a");
    fs::create_directories(kRoot / "c" / "ZEB");
    for (const char* f : {"ZBUPDATE.EXE", "ZBUPDATE.MSG", "ZBZIP.EXE"})
        fs::copy_file(fs::path(ZB_DEMO_DIR) / f, kRoot / "a" / f);
    std::ofstream(kRoot / "machine.toml") << "start = 'A:\\ZBUPDATE.EXE'\n"
                                             "[drives.A]\ntype = \"diskette\"\ndisks = [\"a\"]\n"
                                             "[drives.C]\ntype = \"fixed\"\ndir = \"c\"\n";
}

bench_process::Cost install(bool recorded = false) {
    std::vector<std::string> args = {bench_process::launcher("zbupdate"), "--machine",
                                     (kRoot / "machine.toml").string(), "--keys", "{Enter}{KPEnter}{Enter}"};
    if (recorded) args.insert(args.end(), {"--record", (kRoot / "run.png").string()});
    auto cost = bench_process::run(args);
    if (!fs::exists(kRoot / "c" / "ZEB.BAT")) cost.status = -1;
    return cost;
}

bench_process::Cost unzip() {
    fs::remove_all(kRoot / "unzip");
    auto cost = bench_process::run(
        {"unzip", "-o", "-qq", (fs::path(ZB_DEMO_DIR) / "ZBZIP.EXE").string(), "-d", (kRoot / "unzip").string()});
    // Status 1: unzip warns of the self-extractor's bytes before the archive.
    if (cost.status == 1) cost.status = 0;
    if (!fs::exists(kRoot / "unzip" / "ZEBSTART.BAT")) cost.status = -1;
    return cost;
}

void BM_HeadlessInstallation(benchmark::State& state) {
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fresh_drives();
        state.ResumeTiming();
        const auto c = install();
        if (c.status != 0) state.SkipWithError("installation failed");
        peak = std::max(peak, c.peak_mib);
    }
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_HeadlessInstallation)->Unit(benchmark::kMillisecond);

// The same with --record, in turn with a run without: "added" is the share of time the
// recording adds (at most 0.2), "recording_KiB" its size (at most 1 MB).
void BM_HeadlessInstallationRecorded(benchmark::State& state) {
    double plain = 0, recorded = 0;
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fresh_drives();
        state.ResumeTiming();
        const auto a = install();
        state.PauseTiming();
        fresh_drives();
        state.ResumeTiming();
        const auto b = install(true);
        if (a.status != 0 || b.status != 0 || !fs::exists(kRoot / "run.png"))
            state.SkipWithError("a run failed");
        else
            bytes = fs::file_size(kRoot / "run.png");
        plain += a.wall_s;
        recorded += b.wall_s;
    }
    state.counters["added"] = recorded / std::max(plain, 1e-9) - 1;
    state.counters["recording_KiB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_HeadlessInstallationRecorded)->Unit(benchmark::kMillisecond);

void BM_UnzipOfTheSameArchive(benchmark::State& state) {
    fresh_drives();
    double peak = 0;
    for (auto _ : state) {
        const auto c = unzip();
        if (c.status != 0) state.SkipWithError("unzip failed");
        peak = std::max(peak, c.peak_mib);
    }
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_UnzipOfTheSameArchive)->Unit(benchmark::kMillisecond);

// Both in turn; "ratio" is the installation's wall time over unzip's, "memory" its
// peak resident memory over unzip's.
void BM_InstallationAgainstUnzip(benchmark::State& state) {
    double ours = 0, theirs = 0, our_peak = 0, their_peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fresh_drives();
        state.ResumeTiming();
        const auto a = install();
        const auto b = unzip();
        if (a.status != 0 || b.status != 0) state.SkipWithError("a run failed");
        ours += a.wall_s;
        theirs += b.wall_s;
        our_peak = std::max(our_peak, a.peak_mib);
        their_peak = std::max(their_peak, b.peak_mib);
    }
    state.counters["ratio"] = ours / std::max(theirs, 1e-9);
    state.counters["peak_MiB"] = our_peak;
    state.counters["memory"] = our_peak / std::max(their_peak, 1e-9);
}
BENCHMARK(BM_InstallationAgainstUnzip)->Unit(benchmark::kMillisecond);

}  // namespace
