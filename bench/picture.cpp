// One picture of the screen as --png writes it: the installer's main panel drawn in
// the VGA's pixels, compressed by libpng and written to a file (at most 5 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "apps/programs.h"
#include "installer/installer.h"
#include "platform/headless/headless.h"
#include "platform/picture/png.h"
#include "support/host_drives.h"

namespace {

namespace fs = std::filesystem;

void BM_ScreenPng(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("zb_bench_picture_" + std::to_string(getpid()));
    fs::create_directories(root / "a");
    fs::create_directories(root / "c");
    for (const char* f : {"ZBUPDATE.EXE", "ZBUPDATE.MSG", "ZBZIP.EXE"})
        fs::copy_file(fs::path(ZB_DEMO_DIR) / f, root / "a" / f, fs::copy_options::overwrite_existing);
    vpc::HeadlessRun r;
    r.config.drives = host_drives::diskette_a_fixed_c(root);
    r.keys = "{Enter}";
    r.start = "A:\\ZBUPDATE.EXE";
    r.programs = vpc::system_programs();
    const auto out = vpc::run_headless(r, zbupdate_main);
    for (auto _ : state)
        if (!vpc::write_screen_png(root / "main.png", *out.machine)) state.SkipWithError("cannot write the picture");
    state.counters["KiB"] = double(fs::file_size(root / "main.png")) / 1024.0;
    fs::remove_all(root);
}
BENCHMARK(BM_ScreenPng)->Unit(benchmark::kMillisecond);

}  // namespace
