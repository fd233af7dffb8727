// A headless installation of the demo package from the package diskette against
// `unzip -o` of the same archive, and the installation's peak heap memory.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "installer/installer.h"
#include "apps/headless.h"
#include "support/host_drives.h"

namespace {

namespace fs = std::filesystem;

// Live and peak bytes of the host heap, for the peak-memory counter.
std::atomic<std::size_t> live{0}, peak{0};

void count_alloc(void* p) {
    if (!p) return;
    const std::size_t now = live += malloc_usable_size(p);
    for (std::size_t seen = peak; now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
}

}  // namespace

// The replaced operators pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    count_alloc(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (p) live -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

const fs::path kRoot = fs::temp_directory_path() / ("zb_bench_install_" + std::to_string(getpid()));

vpc::MachineConfig machine() {
    vpc::MachineConfig c;
    c.drives = host_drives::diskette_a_fixed_c(kRoot);
    return c;
}

void fresh_drives() {
    fs::remove_all(kRoot);
    fs::create_directories(kRoot / "a");
    fs::create_directories(kRoot / "c" / "ZEB");
    for (const char* f : {"ZBUPDATE.EXE", "ZBUPDATE.MSG", "ZBZIP.EXE"}) fs::copy_file(fs::path(ZB_DEMO_DIR) / f, kRoot / "a" / f);
}

void BM_HeadlessInstallation(benchmark::State& state) {
    const vpc::MachineConfig config = machine();
    std::size_t peak_bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fresh_drives();
        state.ResumeTiming();
        peak = live.load();
        const std::size_t before = live;
        vpc::HeadlessRun r;
        r.config = config;
        r.keys = "{Enter}{KPEnter}{Enter}";
        r.start = "A:\\ZBUPDATE.EXE";
        const auto out = vpc::run_headless(r, zbupdate_main);
        if (out.status != 0 || !fs::exists(kRoot / "c" / "ZEB.BAT")) state.SkipWithError("installation failed");
        peak_bytes = std::max(peak_bytes, peak.load() - before);
    }
    state.counters["peak_MiB"] = double(peak_bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_HeadlessInstallation)->Unit(benchmark::kMillisecond);

void BM_UnzipOfTheSameArchive(benchmark::State& state) {
    const std::string command = "unzip -o -qq " + (fs::path(ZB_DEMO_DIR) / "ZBZIP.EXE").string() + " -d " +
                                (kRoot / "unzip").string() + " >/dev/null 2>&1";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(kRoot / "unzip");
        state.ResumeTiming();
        const int rc = std::system(command.c_str());
        if (rc == -1 || !fs::exists(kRoot / "unzip" / "ZEBSTART.BAT")) state.SkipWithError("unzip failed");
    }
}
BENCHMARK(BM_UnzipOfTheSameArchive)->Unit(benchmark::kMillisecond);

}  // namespace
