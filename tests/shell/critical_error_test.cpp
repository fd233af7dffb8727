// The command processor's critical error handler: what DOS met on which drive, the
// question, and what each answer does to the call, the command and a program.
#include "fixture.h"
#include "platform/kernel/dos_calls.h"

namespace shell_test {
namespace {

class CriticalError : public ShellTest {
protected:
    const std::string kNotReady = "Nicht bereit beim Lesen von Laufwerk A";
    const std::string kQuestion = "Abbrechen, Wiederholen, Übergehen?";  // the screen's rows are UTF-8
};

TEST_F(CriticalError, EachAnswerDoesToTheCallWhatItSays) {
    put("X.TXT", "x");
    host_drives::put(root() / "b" / "DA.TXT", "da");
    struct Row {
        vpc::DisketteState state;
        const char* line;
        const char* keys;
        std::vector<std::string> shown;  // the rows from the top
    } cases[] = {
        // Fail: the call fails with its error (I, not allowed here, is no answer).
        {vpc::DisketteState::Empty, "DIR A:", "IU", {kNotReady, kQuestion + "U", "Laufwerk nicht bereit"}},
        {vpc::DisketteState::Protected,
         "COPY X.TXT A:",
         "U",
         {"Schreibschutzfehler beim Schreiben auf Laufwerk A", kQuestion + "U", "Diskette ist schreibgeschützt"}},
        // Abort: the command ends there.
        {vpc::DisketteState::Empty, "DIR A:", "A", {kNotReady, kQuestion + "A", ""}},
        // Retry, after the diskette went in: the call is made again and succeeds.
        {vpc::DisketteState::Empty, "DIR A:", "{Swap:A}W", {kNotReady, kQuestion + "W"}},
    };
    for (const Row& row : cases) {
        config.drives[0].disks = {{root() / "a", row.state}, {root() / "b", vpc::DisketteState::Ready}};
        const auto o = run(row.line, row.keys);
        const auto shown = rows(o);
        for (std::size_t i = 0; i < row.shown.size(); ++i) EXPECT_EQ(shown[i], row.shown[i]) << row.line << row.keys;
        EXPECT_EQ(shows(o, "DA       TXT"), std::string(row.keys).find('W') != std::string::npos) << text(o);
    }
}

TEST_F(CriticalError, AbortEndsTheCommandAtThePromptAndAsksInABatchFile) {
    config.drives[0].disks[0].state = vpc::DisketteState::Empty;
    put("T.BAT", "@DIR A:\r\n@ECHO weiter\r\n");
    const auto o = run("", "DIR A:{Enter}AT{Enter}AN", true);
    const auto shown = rows(o);
    const std::vector<std::string> expected = {
        "C:\\>DIR A:", kNotReady, kQuestion + "A", "",
        "C:\\>T",      kNotReady, kQuestion + "A", "Batch-Vorgang abbrechen (J/N)? N",
        "weiter",      "",        "C:\\>",
    };
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(shown[i], expected[i]) << text(o);
}

// A program the command processor started inherits its handler: Abbrechen ends it in
// the call (4Dh tells AH 02h), and the batch file goes on.
TEST_F(CriticalError, AbortEndsAProgramItStarted) {
    config.drives[0].disks[0].state = vpc::DisketteState::Empty;
    int opened = -1;
    programs_["OPENA.EXE"] = [&opened](int, char**) {
        int h = 0;
        opened = vpc::dos_open("A:\\X.TXT", 0, h);
        return 5;
    };
    programs_["ENDED.EXE"] = [this](int, char**) {
        const int how = vpc::dos_exec("C:\\OPENA.EXE", "", 0);
        put("HOW.TXT", std::to_string(how) + " " + std::to_string(vpc::dos_last_exit()));
        return 0;
    };
    put("OPENA.EXE", "MZ");
    put("ENDED.EXE", "MZ");
    put("T.BAT", "@ENDED\r\n@ECHO weiter>OUT.TXT\r\n");
    const auto o = run("T", "A");
    EXPECT_EQ(opened, -1) << text(o);    // the call did not come back
    EXPECT_EQ(get("HOW.TXT"), "0 512");  // AH 02h: ended by a critical error, code 0
    EXPECT_EQ(get("OUT.TXT"), "weiter\r\n");
}

}  // namespace
}  // namespace shell_test
