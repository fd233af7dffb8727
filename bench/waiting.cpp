// The host's processor time that waiting costs while a person watches (a real clock):
// one error_beep (target: at most 5 ms of processor time), and the logo's animation
// (target: at most 10 % of a core over its length). Both run on a PC without a
// terminal, so what is counted is the platform's and the program's own work.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>

#include "logo/logo.h"
#include "panel/core/panel.h"
#include "platform/headless/headless.h"
#include "platform/machine/boot.h"

namespace {

double thread_cpu_s() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double wall_s() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

int beep_program(int, char**) {
    error_beep();
    return 0;
}

void BM_ErrorBeep(benchmark::State& state) {
    auto m = vpc::boot(vpc::MachineConfig{}, false);
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double c = thread_cpu_s(), w = wall_s();
        vpc::run_until_end(*m, beep_program, "C:\\BEEP.EXE", {});
        cpu += thread_cpu_s() - c;
        wall += wall_s() - w;
    }
    state.counters["cpu_ms"] = cpu * 1000 / double(state.iterations());
    state.counters["wall_ms"] = wall * 1000 / double(state.iterations());
}
BENCHMARK(BM_ErrorBeep)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LogoAnimation(benchmark::State& state) {
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        auto m = vpc::boot(vpc::MachineConfig{}, false);
        const double c = thread_cpu_s(), w = wall_s();
        vpc::run_until_end(*m, logo_main, "C:\\LOGO.EXE", {});
        cpu += thread_cpu_s() - c;
        wall += wall_s() - w;
    }
    state.counters["core_share"] = cpu / wall;
    state.counters["wall_s"] = wall / double(state.iterations());
}
BENCHMARK(BM_LogoAnimation)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
