// One DOS command from a shell: zbdos in pipes and with -c, as a script uses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/test_folder.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;

struct Pipe : ::testing::Test {
    fs::path dir = test_folder::fresh("zb_pipe");
    void TearDown() override { fs::remove_all(dir); }

    struct Run {
        std::string out, err;
        int status;
    };
    // `command` in the test's folder, with $ZBDOS the zbdos of this build; `status` is
    // the exit status of zbdos, also where it writes into a pipe.
    Run run(const std::string& command) const {
        const std::string err = (dir / "err.txt").string();
        Run r;
        r.out =
            tmux_test::shell("cd " + dir.string() + " && ZBDOS=" + (fs::path(ZB_BINARY_DIR) / "bin/zbdos").string() +
                             " bash -c '" + command + "; echo \"status ${PIPESTATUS[0]}\"' 2>" + err + " </dev/null");
        const auto at = r.out.rfind("status ");
        r.status = std::stoi(r.out.substr(at + 7));
        r.out.erase(at);
        std::ifstream in(err);
        r.err.assign(std::istreambuf_iterator<char>(in), {});
        return r;
    }
};

TEST_F(Pipe, DosOutputReachesStandardOutputAsUtf8AndTheReportStandardError) {
    const struct {
        const char* command;
        const char* out;  // a line standard output must hold
    } cases[] = {
        {"$ZBDOS --root pc -- /C \"DIR A:\" | head -n 20", " Verzeichnis von A:\\\n"},
        {"$ZBDOS --root pc --headless -- /C VER", "MS-DOS Version 3.30\n"},
        {"$ZBDOS --root pc -c \"ECHO Grüße\" -c VER", "\nGrüße\n"},
        {"printf \"ECHO piped\\nEXIT\\n\" | $ZBDOS --root pc | cat", "\npiped\n"},
    };
    for (const auto& c : cases) {
        const Run r = run(c.command);
        EXPECT_EQ(r.status, 0) << c.command << "\n" << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << c.command << "\n" << r.out;
        EXPECT_EQ(r.out.find("ended with"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("COMMAND ended with exit code 0"), std::string::npos) << r.err;
    }
    // -c types each command at the prompt, in turn, and ends.
    const Run both = run("$ZBDOS --root pc -c \"ECHO one\" -c \"ECHO two\"");
    EXPECT_LT(both.out.find("\none\n"), both.out.find("\ntwo\n")) << both.out;
    // Output and error messages of one command sent to one file keep their order there.
    const Run mixed = run("$ZBDOS --root pc -c \"FOR %C IN (ECHO FEHLT ECHO) DO @%C eins\" 2>&1 | cat");
    const std::size_t first = mixed.out.find("\neins\n"), missing = mixed.out.find("\nBefehl oder"),
                      second = mixed.out.rfind("\neins\n");
    EXPECT_NE(missing, std::string::npos) << mixed.out;
    EXPECT_LT(first, missing) << mixed.out;
    EXPECT_LT(missing, second) << mixed.out;
}

TEST_F(Pipe, ScreenDashWritesTheScreenToStandardOutputInsteadOfTheConsoleText) {
    const Run r = run("$ZBDOS --root pc --screen - -- /C VER");
    EXPECT_EQ(r.status, 0) << r.err;
    int rows = 0;
    for (std::size_t at = 0; (at = r.out.find('\n', at)) != std::string::npos; ++at) ++rows;
    EXPECT_EQ(rows, 25) << r.out;
    EXPECT_NE(r.out.find("MS-DOS Version 3.30"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ended with"), std::string::npos) << r.out;
    EXPECT_EQ(run("$ZBDOS --root pc -c VER --keys x").status, 126);
}

}  // namespace
