// A key script of any size is read in linear time with its memory bounded: zbdos ends at
// EXIT, and the keys after it are read (and counted as left over) to the script's end.
// Target: the time per key does not grow with the script (`ns_per_key` at 800,000 keys at
// most 1.5 × that at 100,000), and the peak memory at most twice the script plus 32 MiB
// (its text and the run's copy of it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "process.h"

namespace {

namespace fs = std::filesystem;

void BM_KeysAfterExit(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("zb_bench_keys_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const auto keys = std::size_t(state.range(0));
    {
        std::ofstream out(dir / "k.keys", std::ios::binary);
        out << "EXIT{Enter}";
        for (std::size_t i = 0; i < keys; ++i) out << "{Down}";
    }
    const std::vector<std::string> args = {bench_process::launcher("zbdos"),
                                           "--root",
                                           (dir / "pc").string(),
                                           "--keys-file",
                                           (dir / "k.keys").string(),
                                           "--timeout",
                                           "600"};
    bench_process::run(args);  // lays the demo machine out
    double wall = 0, peak = 0;
    for (auto _ : state) {
        const bench_process::Cost c = bench_process::run(args);
        if (c.status != 0) state.SkipWithError("zbdos failed");
        wall += c.wall_s;
        peak = std::max(peak, c.peak_mib);
    }
    state.counters["ns_per_key"] = wall * 1e9 / double(state.iterations()) / double(keys);
    state.counters["peak_MiB"] = peak;
    state.counters["script_MiB"] = double(fs::file_size(dir / "k.keys")) / (1 << 20);
    fs::remove_all(dir);
}
BENCHMARK(BM_KeysAfterExit)->Arg(100000)->Arg(800000)->Arg(4000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
