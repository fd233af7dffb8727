// Showing and hiding a window against plain copies of the same cells. A show and a
// hide each exchange the window's cells with the screen rectangle: the covered screen
// into the scratch buffer, the cells onto the screen, the scratch into the cells. The
// plain copy moves the same cells the same way, row by row, without any bookkeeping;
// the target is within three times that.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>

#include "panel/core/panel.h"
#include "panel/core/state.h"
#include "platform/machine/boot.h"

namespace {

void run_on_pc(const std::function<void()>& body) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    m->run_program(
        [&body](int, char**) {
            body();
            return 0;
        },
        "A:\\BENCH.EXE", {});
}

struct Size {
    int top, left, bottom, right;
};
const Size sizes[] = {{1, 1, 25, 80}, {9, 7, 19, 47}};

void BM_WindowShowHide(benchmark::State& state) {
    const Size s = sizes[state.range(0)];
    run_on_pc([&] {
        pm_start(0xFF, nullptr, nullptr);
        window_create("W", s.top, s.left, s.bottom, s.right, 1);
        for (auto _ : state) {
            window_show("W", 1);
            window_show("W", 0);
        }
        benchmark::DoNotOptimize(screen_cells());
    });
}

void BM_PlainCopy(benchmark::State& state) {
    const Size s = sizes[state.range(0)];
    run_on_pc([&] {
        pm_start(0xFF, nullptr, nullptr);
        const int width = s.right - s.left + 1, height = s.bottom - s.top + 1;
        static uint8_t cells[25 * 160], saved[25 * 160];
        uint8_t* screen = screen_cells() + ((s.top - 1) * 80 + (s.left - 1)) * 2;
        const std::size_t row_bytes = std::size_t(width) * 2;
        auto exchange = [&] {
            for (int r = 0; r < height; ++r) std::memcpy(saved + r * row_bytes, screen + r * 160, row_bytes);
            for (int r = 0; r < height; ++r) std::memcpy(screen + r * 160, cells + r * row_bytes, row_bytes);
            std::memcpy(cells, saved, row_bytes * height);
            benchmark::ClobberMemory();
        };
        for (auto _ : state) {
            exchange();
            exchange();
        }
    });
}

BENCHMARK(BM_WindowShowHide)->Arg(0)->Arg(1)->ArgName("small");
BENCHMARK(BM_PlainCopy)->Arg(0)->Arg(1)->ArgName("small");

}  // namespace
