// Costs against the size of the work, each at two sizes ten times apart and each
// against the host's own tool on the same data, all whole processes through the same
// spawn. A cost that grows faster than the work shows as a growth above 10.
//
// COPY C:\SRC\*.* C:\DST in the command processor (zbdos) for 1,000, 10,000 and 100,000
// files of 1 KB, against `cp -p -r SRC/. DST`. Targets: at every size a ratio of at most
// 1.5, a growth of at most 11 for ten times the files. COPY of one 2 GB file against
// `cp -p`: at most 1.5 times, at most 16 MiB resident.
//
// The installer's survey of a drive C: with 20,000 and 200,000 files (zbupdate, Enter
// on the information window, until the main panel waits for a key), against
// `find C -iname 'ZB*.NAM'` once for each walk the survey makes over C:. Targets: at
// 200,000 files at most 1.5 times find per walk, peak resident memory at most 16 MiB at
// either size. The same at 100,000 and 1,000,000 files (empty ones: the survey reads
// only names): the ratio per walk at 1,000,000 files, the growth for ten times the files
// and the peak memory at each size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "process.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::temp_directory_path() / ("zb_bench_scaling_" + std::to_string(getpid()));
struct RemoveAtExit {
    ~RemoveAtExit() { fs::remove_all(kRoot); }
} remove_at_exit;

void write_file(const fs::path& p, std::size_t bytes) {
    static const std::string block(65536, 'x');
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    for (std::size_t done = 0; done < bytes; done += block.size())
        if (::write(fd, block.data(), std::min(block.size(), bytes - done)) < 0) break;
    ::close(fd);
}

// --- COPY against cp

struct CopyRun {
    double ours = 0, theirs = 0, peak_mib = 0;
};

// A drive C: with SRC holding `files` files of 1 KB, and a command processor's machine.
fs::path copy_drive(int files) {
    const fs::path root = kRoot / ("copy" + std::to_string(files));
    fs::remove_all(root);
    fs::create_directories(root / "c" / "SRC");
    for (int i = 0; i < files; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.DAT", i);
        write_file(root / "c" / "SRC" / name, 1024);
    }
    std::ofstream(root / "machine.toml") << "start = 'C:\\COMMAND.COM'\n[drives.C]\ntype = \"fixed\"\ndir = \"c\"\n";
    return root;
}

bool all_copied(const fs::path& dir, int files) {
    return std::distance(fs::directory_iterator(dir), fs::directory_iterator()) == files;
}

CopyRun copy_once(const fs::path& root, int files) {
    CopyRun r;
    for (const char* d : {"DST", "CP"}) {
        fs::remove_all(root / "c" / d);
        fs::create_directories(root / "c" / d);
    }
    const auto ours =
        bench_process::run({bench_process::launcher("zbdos"), "--machine", (root / "machine.toml").string(), "--keys",
                            "COPY C:\\SRC\\*.* C:\\DST{Enter}EXIT{Enter}"});
    const auto theirs =
        bench_process::run({"cp", "-p", "-r", (root / "c" / "SRC").string() + "/.", (root / "c" / "CP").string()});
    if (ours.status != 0 || theirs.status != 0 || !all_copied(root / "c" / "DST", files) ||
        !all_copied(root / "c" / "CP", files))
        r.ours = r.theirs = -1;
    else
        r = CopyRun{ours.wall_s, theirs.wall_s, ours.peak_mib};
    return r;
}

// COPY at 1,000, 10,000 and 100,000 files: each size's ratio to cp, the growth for ten
// times the files at each step, and the command processor's peak resident memory.
void BM_CopyScaling(benchmark::State& state) {
    constexpr int kSizes[] = {1000, 10000, 100000};
    CopyRun runs[3];
    fs::path drives[3];
    for (int i = 0; i < 3; ++i) drives[i] = copy_drive(kSizes[i]);
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            const CopyRun r = copy_once(drives[i], kSizes[i]);
            if (r.ours < 0) {
                state.SkipWithError("a copy failed");
                return;
            }
            runs[i].ours += r.ours, runs[i].theirs += r.theirs;
            runs[i].peak_mib = std::max(runs[i].peak_mib, r.peak_mib);
        }
    }
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(kSizes[i]);
        state.counters["ratio_" + n] = runs[i].ours / std::max(runs[i].theirs, 1e-9);
        state.counters["peak_MiB_" + n] = runs[i].peak_mib;
    }
    state.counters["growth_10000"] = runs[1].ours / std::max(runs[0].ours, 1e-9);
    state.counters["growth_100000"] = runs[2].ours / std::max(runs[1].ours, 1e-9);
    for (const fs::path& d : drives) fs::remove_all(d);
}
BENCHMARK(BM_CopyScaling)->Unit(benchmark::kMillisecond)->Iterations(1);

// COPY of one 2 GB file against cp -p: the ratio, and the peak memory of each.
void BM_CopyBigFile(benchmark::State& state) {
    constexpr std::size_t kBytes = std::size_t(2) << 30;
    const fs::path root = kRoot / "bigcopy";
    fs::create_directories(root / "c" / "SRC");
    write_file(root / "c" / "SRC" / "BIG.DAT", kBytes);
    std::ofstream(root / "machine.toml") << "start = 'C:\\COMMAND.COM'\n[drives.C]\ntype = \"fixed\"\ndir = \"c\"\n";
    CopyRun sum;
    double cp_peak = 0;
    for (auto _ : state) {
        fs::remove(root / "c" / "BIG.CPY");
        fs::remove(root / "c" / "BIG.CP");
        const auto ours =
            bench_process::run({bench_process::launcher("zbdos"), "--machine", (root / "machine.toml").string(),
                                "--keys", "COPY C:\\SRC\\BIG.DAT C:\\BIG.CPY{Enter}EXIT{Enter}"});
        const auto theirs = bench_process::run(
            {"cp", "-p", (root / "c" / "SRC" / "BIG.DAT").string(), (root / "c" / "BIG.CP").string()});
        if (ours.status != 0 || theirs.status != 0 || fs::file_size(root / "c" / "BIG.CPY") != kBytes) {
            state.SkipWithError("the copy failed");
            break;
        }
        sum.ours += ours.wall_s, sum.theirs += theirs.wall_s;
        sum.peak_mib = std::max(sum.peak_mib, ours.peak_mib);
        cp_peak = std::max(cp_peak, theirs.peak_mib);
    }
    state.counters["ratio"] = sum.ours / std::max(sum.theirs, 1e-9);
    state.counters["peak_MiB"] = sum.peak_mib;
    state.counters["cp_peak_MiB"] = cp_peak;
    fs::remove_all(root);
}
BENCHMARK(BM_CopyBigFile)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- the survey against find

// The survey walks C: twice on this drive: for the transfer program (the first
// pattern, the demo's RECEIVE.EXE in C:\EMU, is found) and for ZB.EXE, which the drive
// does not hold, so the data directory is not searched for.
constexpr int kSurveyWalks = 2;

// The demo machine (laid out by the launcher) with C: holding `files` files of `bytes`
// bytes in folders of 100, a hundred folders below each folder of the root.
fs::path survey_drive(int files, std::size_t bytes = 1) {
    const fs::path root = kRoot / ("survey" + std::to_string(files));
    fs::remove_all(root);
    bench_process::run({bench_process::launcher("zbupdate"), "--root", root.string(), "--keys", "{Esc}"});
    for (int folder = 0; folder < files / 100; ++folder) {
        char top[8], sub[8];
        std::snprintf(top, sizeof top, "T%02d", folder / 100);
        std::snprintf(sub, sizeof sub, "S%02d", folder % 100);
        const fs::path dir = root / "c" / top / sub;
        fs::create_directories(dir);
        for (int i = 0; i < 100; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "F%05d.DAT", i);
            write_file(dir / name, bytes);
        }
    }
    return root;
}

struct SurveyRun {
    double ours = 0, find = 0, peak_mib = 0;
};

SurveyRun survey_once(const fs::path& root) {
    // The key script runs out while the main panel waits for a key: exit status 125.
    const auto ours =
        bench_process::run({bench_process::launcher("zbupdate"), "--root", root.string(), "--keys", "{Enter}"});
    const auto find = bench_process::run({"find", (root / "c").string(), "-iname", "ZB*.NAM"});
    if (ours.status != 125 || find.status != 0) return SurveyRun{-1, -1, 0};
    return SurveyRun{ours.wall_s, find.wall_s, ours.peak_mib};
}

// Surveys both drives at each iteration and sums the runs of each; false (told to the
// state) when a survey failed.
bool survey_both(benchmark::State& state, const fs::path& small, const fs::path& large, SurveyRun& s, SurveyRun& l) {
    for (auto _ : state) {
        const SurveyRun a = survey_once(small), b = survey_once(large);
        if (a.ours < 0 || b.ours < 0) {
            state.SkipWithError("a survey failed");
            return false;
        }
        s.ours += a.ours, s.find += a.find, l.ours += b.ours, l.find += b.find;
        s.peak_mib = std::max(s.peak_mib, a.peak_mib);
        l.peak_mib = std::max(l.peak_mib, b.peak_mib);
    }
    return true;
}

void BM_SurveyScaling(benchmark::State& state) {
    const fs::path small = survey_drive(20000), large = survey_drive(200000);
    SurveyRun s, l;
    if (!survey_both(state, small, large, s, l)) return;
    const double n = double(state.iterations());
    state.counters["survey_20000_s"] = s.ours / n;
    state.counters["survey_200000_s"] = l.ours / n;
    state.counters["find_200000_s"] = l.find / n;
    state.counters["per_walk_ratio_200000"] = l.ours / kSurveyWalks / std::max(l.find, 1e-9);
    state.counters["growth"] = l.ours / std::max(s.ours, 1e-9);
    state.counters["peak_MiB_20000"] = s.peak_mib;
    state.counters["peak_MiB_200000"] = l.peak_mib;
}
BENCHMARK(BM_SurveyScaling)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SurveyMillion(benchmark::State& state) {
    const fs::path small = survey_drive(100000, 0), large = survey_drive(1000000, 0);
    SurveyRun s, l;
    if (!survey_both(state, small, large, s, l)) return;
    const double n = double(state.iterations());
    state.counters["survey_1000000_s"] = l.ours / n;
    state.counters["find_1000000_s"] = l.find / n;
    state.counters["per_walk_ratio_100000"] = s.ours / kSurveyWalks / std::max(s.find, 1e-9);
    state.counters["per_walk_ratio_1000000"] = l.ours / kSurveyWalks / std::max(l.find, 1e-9);
    state.counters["growth"] = l.ours / std::max(s.ours, 1e-9);
    state.counters["peak_MiB_100000"] = s.peak_mib;
    state.counters["peak_MiB_1000000"] = l.peak_mib;
    fs::remove_all(small);
    fs::remove_all(large);
}
BENCHMARK(BM_SurveyMillion)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
