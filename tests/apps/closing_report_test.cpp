// What the programs tell the user when a run is over, as a shell shows it: headless runs
// of the executables in a folder of the test's own, and a run in a real terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_folder.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;

struct ClosingReport : ::testing::Test {
    fs::path dir = test_folder::fresh("zb_report");
    void TearDown() override { fs::remove_all(dir); }

    // Runs `program` in the test's folder; its output, standard error after standard output.
    struct Run {
        std::string out, err;
        int status;
    };
    Run run(const std::string& program, const std::string& arguments) const {
        const std::string exe = (fs::path(ZB_BINARY_DIR) / "bin" / program).string();
        const std::string err = (dir / "err.txt").string();
        Run r;
        r.out = tmux_test::shell("cd " + dir.string() + " && PATH=/usr/bin:/bin " + exe + " " + arguments + " 2>" +
                                 err + "; echo \"status $?\"");
        const auto at = r.out.rfind("status ");
        r.status = std::stoi(r.out.substr(at + 7));
        r.out.erase(at);
        std::ifstream in(err);
        r.err.assign(std::istreambuf_iterator<char>(in), {});
        return r;
    }
    const std::string zbdos = (fs::path(ZB_BINARY_DIR) / "bin" / "zbdos").string();
};

TEST_F(ClosingReport, AfterAnInstallationItSaysWhereZebIsAndHowToStartIt) {
    const Run r = run("zbupdate", "--root pc --keys '{Enter}{KPEnter}{KPEnter}{Enter}'");
    EXPECT_EQ(r.status, 0) << r.err;
    // Standard output is DOS's console, the report goes to standard error.
    EXPECT_NE(r.out.find("Die Zebulatur ist installiert.\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err,
              "ZBUPDATE ended with exit code 0: the installation is done.\n"
              "  ZEB:            C:\\ZEB, on this computer pc/c/ZEB\n"
              "  Start it with:  " +
                  zbdos +
                  " --root pc, then ZEB at the C:\\> prompt\n"
                  "  Diskette in A:  pc/a (1 of 3)\n"
                  "  Drive folders:  A: a disk1 disk2, C: c (in pc)\n");
    EXPECT_TRUE(fs::is_directory(dir / "pc" / "c" / "ZEB"));

    // Left at once: nothing installed now, the earlier installation still named; the
    // diskette changed before is the one in A:.
    const Run left = run("zbupdate", "--root pc --keys '{Swap:A}{Esc}'");
    EXPECT_EQ(left.status, 0);
    EXPECT_NE(left.err.find("ZBUPDATE ended with exit code 0: nothing was installed.\n"), std::string::npos)
        << left.err;
    EXPECT_NE(left.err.find("  ZEB:            C:\\ZEB, on this computer pc/c/ZEB\n"), std::string::npos) << left.err;
    EXPECT_NE(left.err.find("  Diskette in A:  pc/disk1 (2 of 3)\n"), std::string::npos) << left.err;
}

// After ZEB is installed, the programs that neither install nor start it, and a diskette
// they did not use, go unmentioned; a recording is named.
TEST_F(ClosingReport, ItTellsOnlyWhatTheProgramThatRanUsed) {
    ASSERT_EQ(run("zbupdate", "--root pc --keys '{Enter}{KPEnter}{KPEnter}{Enter}'").status, 0);
    const struct {
        const char* program;
        const char* arguments;
        bool zeb, diskette;
    } cases[] = {
        {"logo", "--root pc --headless --timeout 1 --record logo.png", false, false},
        {"zbdos", "--root pc -- /C VER", false, false},
        {"zbdos", "--root pc -- /C \"DIR A:\"", false, true},
        {"zbdos", "--root pc -c VER", true, false},
        {"pmdemo", "--headless", false, false},
    };
    for (const auto& c : cases) {
        const Run r = run(c.program, c.arguments);
        const std::string what = std::string(c.program) + " " + c.arguments + "\n" + r.err;
        EXPECT_NE(r.err.find("  Drive folders:  "), std::string::npos) << what;
        EXPECT_EQ(r.err.find("  ZEB:  ") != std::string::npos, c.zeb) << what;
        EXPECT_EQ(r.err.find("  Diskette in A:  ") != std::string::npos, c.diskette) << what;
    }
    EXPECT_NE(
        run("logo", "--root pc --headless --timeout 1 --record logo.png").err.find("  Recording:      logo.png\n"),
        std::string::npos);
}

TEST_F(ClosingReport, TheReasonTheProgramGaveIsSaid) {
    ASSERT_EQ(run("zbupdate", "--root pc --keys '{Esc}'").status, 0);
    std::string described;
    {
        std::ifstream in(dir / "pc" / "machine.toml");
        described.assign(std::istreambuf_iterator<char>(in), {});
    }
    described.replace(described.find("dos      = \"3.30\""), 17, "dos = \"2.10\"");
    std::ofstream(dir / "pc" / "machine.toml") << described;
    const Run old_dos = run("zbupdate", "--root pc --headless");
    EXPECT_EQ(old_dos.status, 1);
    EXPECT_EQ(old_dos.err.substr(0, old_dos.err.find('\n')),
              "ZBUPDATE ended with exit code 1: the PC's DOS 2.10 is too old for it (it needs 2.20 or later; 'dos' in "
              "the machine description).");
    // A machine elsewhere is named by its description, for zbdos too.
    const Run elsewhere = run("zbdos", "--machine pc/machine.toml --keys 'EXIT{Enter}'");
    EXPECT_EQ(elsewhere.status, 0);
    EXPECT_NE(elsewhere.err.find("COMMAND ended with exit code 0 (normal end).\n"), std::string::npos) << elsewhere.err;
    EXPECT_EQ(elsewhere.err.find("ZEB:"), std::string::npos) << elsewhere.err;
}

TEST_F(ClosingReport, TimeoutAndKeysRunningOutAreOneLineOnStandardError) {
    const struct {
        const char* program;
        const char* arguments;
        int status;
        const char* says;
    } cases[] = {
        {"logo", "--root pc --headless --timeout 0.5", 124,
         "logo: stopped after 0.5 s of PC time in which LOGO did not wait for a key (exit status 124; --timeout sets "
         "the time)\n"},
        {"zbupdate", "--root pc --keys '{Enter}'", 125,
         "zbupdate: the key script ran out while ZBUPDATE waits for a key (exit status 125)\n"},
        {"zbdos", "--root pc --headless", 125,
         "zbdos: COMMAND waits for a key, and a run with --headless has none (exit status 125; give them with "
         "--keys)\n"},
    };
    for (const auto& c : cases) {
        const Run r = run(c.program, c.arguments);
        EXPECT_EQ(r.status, c.status) << c.program;
        EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
        EXPECT_EQ(r.out.find("ended with"), std::string::npos) << r.out;
    }
}

TEST_F(ClosingReport, AfterARunInTheTerminalTheReportFollowsTheScreen) {
    if (!tmux_test::have_tmux()) GTEST_SKIP() << "tmux is not installed";
    tmux_test::Tmux tmux(::testing::UnitTest::GetInstance()->current_test_info()->name(), "tmux-256color",
                         "cd " + dir.string() + " && TERM=xterm-256color " +
                             (fs::path(ZB_BINARY_DIR) / "bin" / "zbupdate").string() + " --root pc");
    tmux.wait_for("Benutzerunterstützung:");
    tmux.send("C-F4");
    tmux.send("Escape");
    tmux.wait_for("DONE 0");
    const std::string shown = tmux.screen_and_history();
    EXPECT_NE(shown.find("ZBUPDATE ended with exit code 0: nothing was installed.\n"
                         "  Diskette in A:  pc/disk1 (2 of 3)\n"
                         "  Drive folders:  A: a disk1 disk2, C: c (in pc)\n"),
              std::string::npos)
        << shown;
}

}  // namespace
