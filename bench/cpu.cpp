// Real machine code on the PC's processor, in this process on a booted PC: instructions a
// second on a tight loop (target: at least 30 million), an INT 21h call from real code
// against the same call of a registered program (target: at most 0.5 µs), the start of a
// .COM through 4B00h, from reading its file to its end (target: at most 0.1 ms), and the
// process's peak memory.
#include "platform/cpu/cpu.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/dos.h"
#include "support/dos_program.h"
#include "support/host_drives.h"

namespace {

namespace fs = std::filesystem;

// A PC whose drive C: holds these .COM files.
struct Pc {
    fs::path root = fs::temp_directory_path() / ("zb_bench_cpu_" + std::to_string(getpid()));
    std::unique_ptr<vpc::Machine> m;
    explicit Pc(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& programs) {
        fs::create_directories(root / "a");
        fs::create_directories(root / "c");
        for (const auto& [name, code] : programs)
            host_drives::put(root / "c" / name, std::string(code.begin(), code.end()));
        vpc::MachineConfig config;
        config.drives = host_drives::diskette_a_fixed_c(root);
        m = dos_program::boot(config);
        m->timeout_us = ~0ull;
    }
    ~Pc() { fs::remove_all(root); }
    // Starts the program through 4B00h from a registered program; its exit status.
    int exec(const std::string& path) {
        int status = -1;
        dos_program::run(
            *m,
            [&] {
                if (m->find<vpc::Dos>()->exec(path, vpc::ProgramStart{}, status)) status = -1;
                return 0;
            },
            "C:\\BENCH.EXE");
        return status;
    }
};

constexpr int kCalls = 50000;

double peak_mib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024;
}

// The time of one call of `iterations` runs of kCalls calls since `start`.
double us_per_call(std::chrono::steady_clock::time_point start, benchmark::IterationCount iterations) {
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / double(std::max<benchmark::IterationCount>(iterations, 1) * kCalls);
}

// 0FFFFh times: 100 times DEC DX, JNZ; then LOOP; RET.
const std::vector<uint8_t> kLoop = {0xB9, 0xFF, 0xFF, 0xBA, 0x64, 0x00, 0x4A, 0x75, 0xFD, 0xE2, 0xF8, 0xC3};
// 50,000 times INT 21h 19h (the current drive) in a LOOP; RET.
const std::vector<uint8_t> kCallLoop = {
    0xB9, uint8_t(kCalls & 0xFF), uint8_t(kCalls >> 8), 0xB4, 0x19, 0xCD, 0x21, 0xE2, 0xFA, 0xC3};

void BM_TightLoop(benchmark::State& state) {
    Pc pc({{"LOOP.COM", kLoop}});
    vpc::Cpu& cpu = *pc.m->find<vpc::Cpu>();
    uint64_t instructions = 0;
    for (auto _ : state) {
        const uint64_t before = cpu.instructions();
        if (pc.exec("C:\\LOOP.COM") != 0) state.SkipWithError("the loop did not end with 0");
        instructions += cpu.instructions() - before;
    }
    state.counters["instructions_per_s"] = benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);
    state.counters["peak_MiB"] = peak_mib();
}
BENCHMARK(BM_TightLoop)->Unit(benchmark::kMillisecond);

void BM_Int21FromRealCode(benchmark::State& state) {
    Pc pc({{"CALLS.COM", kCallLoop}});
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (pc.exec("C:\\CALLS.COM") != 0) state.SkipWithError("the calls did not end with 0");
    state.counters["us_per_call"] = us_per_call(start, state.iterations());
}
BENCHMARK(BM_Int21FromRealCode)->Unit(benchmark::kMillisecond);

void BM_Int21FromRegisteredProgram(benchmark::State& state) {
    Pc pc({});
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        dos_program::run(
            *pc.m,
            [] {
                for (int i = 0; i < kCalls; ++i) {
                    Regs r{};
                    r.ah = 0x19;
                    int86(0x21, r);
                }
                return 0;
            },
            "C:\\BENCH.EXE");
    state.counters["us_per_call"] = us_per_call(start, state.iterations());
}
BENCHMARK(BM_Int21FromRegisteredProgram)->Unit(benchmark::kMillisecond);

void BM_ComStart(benchmark::State& state) {
    Pc pc({{"RET.COM", {0xC3}}});
    // 4B00h from one registered program, again and again: the start and end of the .COM.
    dos_program::run(
        *pc.m,
        [&] {
            vpc::Dos& dos = *pc.m->find<vpc::Dos>();
            for (auto _ : state) {
                int status = -1;
                if (dos.exec("C:\\RET.COM", vpc::ProgramStart{}, status) || status != 0)
                    state.SkipWithError("RET.COM did not run");
            }
            return 0;
        },
        "C:\\BENCH.EXE");
    state.counters["peak_MiB"] = peak_mib();
}
BENCHMARK(BM_ComStart)->Unit(benchmark::kMicrosecond);

}  // namespace
