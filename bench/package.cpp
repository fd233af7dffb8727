// The package runner against `unzip -o` on the same archives, both as whole processes
// through bench_process, with each one's peak resident memory as the operating system
// counts it. Archives of 1,000, 4,000 and 50,000 small entries and of one 100 MB and one
// 1 GB entry. Targets: 4,000 entries at most 2 x unzip (x_unzip), 50,000 at most 1.5 x
// and 16 MiB resident (peak_MiB); 100 MB at most 1.5 x unzip and 16 MiB; 1 GB at most
// 1 x unzip. The 4,000 entries once more over the files of the run before (over:1),
// where each file goes through a temporary name: no target.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "process.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::temp_directory_path() / ("zb_bench_package_" + std::to_string(getpid()));

// An archive of `count` entries of `size` bytes each, text that deflates as text does.
void make_archive(const fs::path& file, int count, std::size_t size) {
    std::string data(size, ' ');
    uint32_t seed = 12345;
    for (char& ch : data) {
        seed = seed * 1103515245u + 12345u;
        ch = "etaoinshrdlu ETAOIN\r\n0123456789"[(seed >> 16) % 32];
    }
    int error = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.DAT", i);
        zip_file_add(z, name, zip_source_buffer(z, data.data(), data.size(), 0), 0);
    }
    zip_close(z);
}

// The archive below A:, and the machine with drive A: and an empty drive C:.
const fs::path& archive(int count, std::size_t size) {
    static std::map<std::pair<int, std::size_t>, fs::path> made;
    fs::path& file = made[{count, size}];
    if (file.empty()) {
        fs::create_directories(kRoot / "a");
#if !defined(__clang__)
// GCC 12 reports a false -Wrestrict in this std::string concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
        file = kRoot / "a" / ("P" + std::to_string(count) + ".EXE");  // an 8.3 name, so DOS sees it
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        // In a child process, so that this one never holds the data.
        if (const pid_t pid = fork(); pid == 0) {
            make_archive(file, count, size);
            _exit(0);
        } else if (pid > 0) {
            waitpid(pid, nullptr, 0);
        }
        std::ofstream(kRoot / "machine.toml") << "start = 'C:\\COMMAND.COM'\n"
                                                 "[drives.A]\ntype = \"fixed\"\ndir = \"a\"\n"
                                                 "[drives.C]\ntype = \"fixed\"\ndir = \"c\"\n";
    }
    return file;
}

void BM_PackageAgainstUnzip(benchmark::State& state) {
    const fs::path& file = archive(int(state.range(0)), std::size_t(state.range(1)));
    const std::vector<std::string> runner{bench_process::launcher("zbdos"),
                                          "--machine",
                                          (kRoot / "machine.toml").string(),
                                          "--headless",
                                          "--",
                                          "/C",
                                          "A:\\" + file.filename().string() + " -o C:\\ZIEL"};
    const std::vector<std::string> unzip{"/usr/bin/unzip", "-o", file.string(), "-d", (kRoot / "unzip").string()};
    // "over": each run replaces the files the one before extracted (an update).
    const bool over = state.range(2) != 0;
    fs::remove_all(kRoot / "c");
    fs::create_directories(kRoot / "c");
    fs::remove_all(kRoot / "unzip");
    if (over && (bench_process::run(runner).status != 0 || bench_process::run(unzip).status != 0))
        state.SkipWithError("the first extraction failed");
    double runner_s = 0, unzip_s = 0, peak = 0, unzip_peak = 0;
    for (auto _ : state) {
        if (!over) {
            fs::remove_all(kRoot / "c");
            fs::create_directories(kRoot / "c");
            fs::remove_all(kRoot / "unzip");
        }
        const auto r = bench_process::run(runner);
        if (r.status != 0) state.SkipWithError("the package runner failed");
        state.SetIterationTime(r.wall_s);
        runner_s += r.wall_s;
        peak = std::max(peak, r.peak_mib);
        const auto u = bench_process::run(unzip);
        if (u.status != 0) state.SkipWithError("unzip failed");
        unzip_s += u.wall_s;
        unzip_peak = std::max(unzip_peak, u.peak_mib);
    }
    state.counters["x_unzip"] = unzip_s > 0 ? runner_s / unzip_s : 0;
    state.counters["peak_MiB"] = peak;
    state.counters["unzip_peak_MiB"] = unzip_peak;
}
BENCHMARK(BM_PackageAgainstUnzip)
    ->ArgNames({"entries", "bytes", "over"})
    ->Args({1000, 1024, 0})
    ->Args({4000, 1024, 0})
    ->Args({50000, 1024, 0})
    ->Args({1, 100000000, 0})
    ->Args({1, 1000000000, 0})
    ->Args({4000, 1024, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Removes the folder of the archives at the end of the run.
struct Cleanup {
    ~Cleanup() { fs::remove_all(kRoot); }
} cleanup;

}  // namespace
