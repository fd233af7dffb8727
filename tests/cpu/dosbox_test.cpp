// The same programs under Debian's dosbox, a second implementation of DOS and the PC,
// where it is installed: the same standard output and exit code as the table says and
// the PC gives. Without dosbox the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "program_cases.h"
#include "support/test_folder.h"

namespace cpu_test {
namespace {

bool dosbox_installed() { return std::system("command -v dosbox >/dev/null 2>&1") == 0; }

// Whether the host's shell sees the files this process makes (under node, emscripten's
// shell is the host's, and this process's files lie in memory).
bool shell_sees(const fs::path& file) { return std::system(("test -f '" + file.string() + "'").c_str()) == 0; }

// Runs the command line in DOSBox on drive C: over `c`; true when the errorlevel was
// `status` afterwards.
bool run_in_dosbox(const fs::path& c, const std::string& line, int status) {
    // A batch file calls another only through CALL; ERRORLEVEL n means n or more.
    const std::string command = line == "RESIDENT" ? "CALL RESIDENT" : line;
    host_drives::put(c / "RUN.BAT", "@ECHO OFF\r\n" + command + "\r\nIF ERRORLEVEL " + std::to_string(status + 1) +
                                        " GOTO END\r\nIF ERRORLEVEL " + std::to_string(status) +
                                        " ECHO SAME>CODE.TXT\r\n:END\r\n");
    std::ofstream(c.parent_path() / "dosbox.conf")
        << "[sdl]\noutput=surface\n[cpu]\ncycles=max\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
        << "[autoexec]\nmount c \"" << c.string() << "\"\nc:\nCALL RUN.BAT\nexit\n";
    // Its own settings folder goes into the test's folder (any user's HOME may be read-only).
    const std::string run = "HOME='" + c.parent_path().string() +
                            "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 20 dosbox -conf '" +
                            (c.parent_path() / "dosbox.conf").string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(run.c_str()), 0) << line;
    return fs::exists(c / "CODE.TXT");
}

TEST(RealProgramsUnderDosbox, GiveTheSameOutputAndExitCode) {
    if (!dosbox_installed()) GTEST_SKIP() << "Debian's dosbox is not installed";
    const fs::path probe = test_folder::fresh("zb_dosbox") / "PROBE";
    host_drives::put(probe, "");
    if (!shell_sees(probe)) GTEST_SKIP() << "the host's shell does not see this process's files";
    for (const Case& c : kCases) {
        if (!c.dosbox) continue;
        const fs::path root = test_folder::fresh("zb_dosbox");
        lay_out_drive_c(root / "c");
        EXPECT_TRUE(run_in_dosbox(root / "c", c.line, c.status)) << c.line << ": not exit code " << c.status;
        EXPECT_EQ(host_drives::get(root / "c" / "OUT.TXT"), c.output) << c.line;
        fs::remove_all(root);
    }
}

}  // namespace
}  // namespace cpu_test
