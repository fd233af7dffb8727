// The programs find their data from their own folder: installed in share/zbupdate beside
// bin/, in the build folder beside them in bin/. Without it they say where they looked
// and end with 126 before laying out anything.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "support/test_folder.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuilt = fs::path(ZB_BINARY_DIR) / "bin";

enum class Data { Installed, BesideProgram, PackageIncomplete, None };
const char* const kDataNames[] = {"Installed", "InTheBuildFolder", "PackageIncomplete", "None"};
void PrintTo(Data d, std::ostream* os) { *os << kDataNames[int(d)]; }

// A copy of the built program `name` in dir/bin, with the data laid out as `data` says.
fs::path place(const fs::path& dir, const char* name, Data data) {
    fs::create_directories(dir / "bin");
    fs::copy_file(kBuilt / name, dir / "bin" / name);
    if (data == Data::None) return dir / "bin" / name;
    const fs::path to = data == Data::Installed ? dir / "share/zbupdate" : dir / "bin";
    fs::create_directories(to);
    fs::copy(kBuilt / "demo", to / "demo", fs::copy_options::recursive);
    fs::copy_file(kBuilt / "pmdemo.toml", to / "pmdemo.toml");
    fs::copy(kBuilt / "pmdemo-drive", to / "pmdemo-drive", fs::copy_options::recursive);
    if (data == Data::PackageIncomplete) fs::remove(to / "demo/ZBZIP2.EXE");
    return dir / "bin" / name;
}

struct Outcome {
    int status;
    std::string err;
};

// Runs `program` with `args` in the folder `cwd`.
Outcome run(const fs::path& program, const std::string& args, const fs::path& cwd) {
    const fs::path err = cwd / "stderr.txt";
    const std::string command =
        "cd '" + cwd.string() + "' && '" + program.string() + "' " + args + " >/dev/null 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    std::ifstream in(err);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::string(std::istreambuf_iterator<char>(in), {})};
}

struct DataFolder : ::testing::TestWithParam<Data> {
    fs::path dir = test_folder::fresh("vpc_data");
    fs::path elsewhere = dir / "elsewhere";
    void SetUp() override { fs::create_directories(elsewhere); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_P(DataFolder, InstallerRunsAWholeDisketteInstallationFromAnyFolder) {
    const auto zbupdate = place(dir / "prefix", "zbupdate", GetParam());
    const Outcome r = run(zbupdate, "--root pc --keys '{Enter}{KPEnter}{KPEnter}{Enter}'", elsewhere);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "pc/c/ZEB/ZB.EXE"));
    EXPECT_TRUE(fs::is_regular_file(elsewhere / "pc/c/ZEB.BAT"));
}

TEST_P(DataFolder, SampleProgramStartsOnItsMachine) {
    const auto pmdemo = place(dir / "prefix", "pmdemo", GetParam());
    // It starts and waits for a key that the empty key script does not give.
    const Outcome r = run(pmdemo, "--headless", elsewhere);
    EXPECT_EQ(r.status, 125) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Layouts, DataFolder, ::testing::Values(Data::Installed, Data::BesideProgram),
                         [](const auto& info) { return kDataNames[int(info.param)]; });

struct MissingData : DataFolder {};

TEST_P(MissingData, ProgramsSayWhereTheyLookedAndLayOutNothing) {
    for (const char* name : {"zbupdate", "zbdos", "logo"}) {
        SCOPED_TRACE(name);
        const auto program = place(dir / name, name, GetParam());
        const Outcome r = run(program, "--root pc --headless", elsewhere);
        EXPECT_EQ(r.status, 126);
        for (const auto& looked : {dir / name / "share/zbupdate", dir / name / "bin"})
            EXPECT_NE(r.err.find(looked.string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(" (no demo/"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(elsewhere / "pc"));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, MissingData, ::testing::Values(Data::None, Data::PackageIncomplete),
                         [](const auto& info) { return kDataNames[int(info.param)]; });

TEST_F(DataFolder, SampleProgramWithoutItsMachineSaysWhereItLooked) {
    const auto pmdemo = place(dir / "prefix", "pmdemo", Data::None);
    const Outcome r = run(pmdemo, "--headless", elsewhere);
    EXPECT_EQ(r.status, 126);
    EXPECT_NE(r.err.find((dir / "prefix/share/zbupdate").string() + " (no pmdemo.toml)"), std::string::npos) << r.err;
}

}  // namespace
