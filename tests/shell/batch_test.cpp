// Batch files: echo, parameters, SHIFT, GOTO, IF, CALL, chaining, Ctrl+C, and the
// line reader that batch lines come through.
#include <algorithm>
#include <fstream>
#include <functional>

#include "fixture.h"
#include "platform/bios/keyboard.h"
#include "platform/kernel/dos.h"
#include "platform/pc/machine.h"
#include "platform/seam/pc.h"
#include "platform/shell/shell.h"

namespace shell_test {
namespace {

class BatchFile : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        add_seterr();
    }
};

TEST_F(BatchFile, EchoOffOnAtSignAndParameters) {
    put("T.BAT",
        "@ECHO OFF\r\n"
        "ECHO Hallo %1 und %2\r\n"
        "ECHO ON\r\n"
        "ECHO sichtbar\r\n"
        "@ECHO leise\r\n"
        "ECHO\r\n");
    auto o = run("T eins zwei");
    const auto r = rows(o);
    EXPECT_EQ(r[0], "Hallo eins und zwei") << text(o);
    // An echoed line comes after a blank line, as DOS shows it; "@" lines show neither.
    EXPECT_EQ(r[1], "");
    EXPECT_EQ(r[2], "C:\\>ECHO sichtbar");
    EXPECT_EQ(r[3], "sichtbar");
    EXPECT_EQ(r[4], "leise");
    EXPECT_EQ(r[5], "");
    EXPECT_EQ(r[6], "C:\\>ECHO");
    EXPECT_EQ(r[7], "ECHO ist eingeschaltet");
}

TEST_F(BatchFile, GotoLabelsAndShiftWalkTheParameters) {
    put("T.BAT",
        "@ECHO OFF\r\n"
        ":schleife\r\n"
        "IF \"%1\"==\"\" GOTO ENDE\r\n"
        "ECHO Wert %1\r\n"
        "SHIFT\r\n"
        "goto Schleife\r\n"
        ":ende\r\n"
        "ECHO fertig\r\n");
    auto o = run("T a b c");
    const auto r = rows(o);
    EXPECT_EQ(std::vector<std::string>(r.begin(), r.begin() + 4),
              (std::vector<std::string>{"Wert a", "Wert b", "Wert c", "fertig"}))
        << text(o);
}

TEST_F(BatchFile, IfErrorlevelExistAndTheirNegations) {
    put("ZEB/ZEB.EXE", "MZ");
    put("T.BAT",
        "@ECHO OFF\r\n"
        "SETERR 3\r\n"
        "IF ERRORLEVEL 3 ECHO mindestens drei\r\n"
        "IF ERRORLEVEL 4 ECHO mindestens vier\r\n"
        "IF NOT ERRORLEVEL 4 ECHO weniger als vier\r\n"
        "IF EXIST C:\\ZEB\\ZEB.EXE ECHO ZEB ist da\r\n"
        "IF EXIST C:\\ZEB\\FEHLT.EXE ECHO FEHLT ist da\r\n"
        "IF NOT EXIST C:\\ZEB\\FEHLT.EXE ECHO FEHLT fehlt\r\n"
        "IF EXIST C:\\ZEB\\NUL ECHO Ordner ZEB da\r\n"
        "IF EXIST C:\\FEHLT\\NUL ECHO Ordner FEHLT da\r\n"
        "IF a==b ECHO gleich\r\n"
        "IF NOT a==b ECHO ungleich\r\n");
    auto o = run("T");
    EXPECT_EQ(o.status, 3);  // the exit code of the last program the batch file ran
    const std::string t = text(o);
    for (const char* shown :
         {"mindestens drei", "weniger als vier", "ZEB ist da", "FEHLT fehlt", "Ordner ZEB da", "ungleich"})
        EXPECT_NE(t.find(shown), std::string::npos) << shown << "\n" << t;
    for (const char* hidden : {"mindestens vier", "FEHLT ist da", "Ordner FEHLT da", "gleich\n"})
        EXPECT_EQ(t.find(std::string("\n") + hidden), std::string::npos) << hidden << "\n" << t;
}

TEST_F(BatchFile, CallReturnsButABatchFileStartedWithoutCallReplacesTheCaller) {
    put("A.BAT",
        "@ECHO OFF\r\n"
        "CALL B eins\r\n"
        "ECHO zurueck in A\r\n"
        "C\r\n"
        "ECHO nie\r\n");
    put("B.BAT", "ECHO in B %1 als %0\r\n");
    put("C.BAT", "ECHO in C\r\n");
    auto o = run("A");
    const auto r = rows(o);
    EXPECT_EQ(std::vector<std::string>(r.begin(), r.begin() + 3),
              (std::vector<std::string>{"in B eins als B", "zurueck in A", "in C"}))
        << text(o);
    EXPECT_FALSE(shows(o, "nie"));
}

TEST_F(BatchFile, EndlessCallsRunOutOfMemoryInsteadOfCrashing) {
    put("SELBST.BAT", "@ECHO OFF\r\nCALL SELBST\r\nECHO nie\r\n");
    auto o = run("SELBST");
    EXPECT_TRUE(shows(o, "Nicht genügend Speicher")) << text(o);
    EXPECT_FALSE(shows(o, "nie"));
}

TEST_F(BatchFile, AnEndlessGotoLoopMeetsTheTimeoutOfAHeadlessRun) {
    put("T.BAT", "@ECHO OFF\r\n:oben\r\nGOTO oben\r\n");
    vpc::HeadlessRun r;
    r.config = config;
    r.start = "C:\\COMMAND.COM";
    r.args = {"/C", "T"};
    r.timeout_s = 2;
    EXPECT_EQ(vpc::run_headless(r, vpc::command_main).status, 124);
}

TEST_F(BatchFile, AMissingLabelEndsTheBatchFile) {
    put("T.BAT", "@ECHO OFF\r\nGOTO fehlt\r\nECHO weiter\r\n");
    auto o = run("T");
    EXPECT_TRUE(shows(o, "Sprungmarke nicht gefunden")) << text(o);
    EXPECT_FALSE(shows(o, "weiter"));
}

TEST_F(BatchFile, SetAndEnvironmentVariablesAndExit) {
    put("T.BAT",
        "@ECHO OFF\r\n"
        "SET ZIEL=C:\\ZEB\r\n"
        "ECHO Ziel ist %ziel%\r\n"
        "SET ZIEL=\r\n"
        "ECHO Ziel ist [%ZIEL%]\r\n"
        "EXIT\r\n"
        "ECHO nach EXIT\r\n");
    auto o = run("T");
    EXPECT_TRUE(shows(o, "Ziel ist C:\\ZEB\nZiel ist []")) << text(o);
    EXPECT_FALSE(shows(o, "nach EXIT"));
}

TEST_F(BatchFile, CtrlCAtPauseAsksAndStopsOnJ) {
    put("T.BAT", "@ECHO OFF\r\nECHO vorher\r\nPAUSE\r\nECHO nachher\r\n");
    struct Case {
        const char* keys;
        bool stopped;
    } cases[] = {{"{Ctrl+C}J", true}, {"{Ctrl+Break}j", true}, {"{Ctrl+C}n", false}, {"x", false}};
    for (const auto& c : cases) {
        auto o = run("T", c.keys);
        EXPECT_EQ(o.status, 0) << c.keys;
        EXPECT_TRUE(shows(o, "Weiter mit beliebiger Taste . . .")) << c.keys << "\n" << text(o);
        EXPECT_EQ(shows(o, "Batch-Vorgang abbrechen (J/N)? "), std::string(c.keys) != "x") << c.keys;
        EXPECT_EQ(shows(o, "nachher"), !c.stopped) << c.keys << "\n" << text(o);
    }
}

TEST_F(BatchFile, CtrlCTypedWhileTheBatchRunsStopsItBeforeTheNextLine) {
    // TIPPE: a program during which the user presses Ctrl+C.
    programs_["TIPPE.EXE"] = [](int, char**) {
        vpc::current_machine().find<vpc::Keyboard>()->type(vpc::KeyStroke{0x2E03, vpc::kCtrl});
        return 0;
    };
    put("TIPPE.EXE", "MZ");
    put("T.BAT", "@ECHO OFF\r\nECHO eins\r\nTIPPE\r\nECHO zwei\r\n");
    auto o = run("T", "J");
    EXPECT_TRUE(shows(o, "eins\n^C\nBatch-Vorgang abbrechen (J/N)? J")) << text(o);
    EXPECT_FALSE(shows(o, "zwei"));
    o = run("T", "N");
    EXPECT_TRUE(shows(o, "zwei")) << text(o);
}

TEST_F(BatchFile, IsReadAgainForEveryLineAndEndsWhenItIsGone) {
    for (const char* gone : {"DEL T.BAT", "REN T.BAT U.BAT"}) {
        put("T.BAT", std::string("@ECHO OFF\r\nECHO eins\r\n") + gone + "\r\nECHO zwei\r\n");
        auto o = run("T");
        EXPECT_TRUE(shows(o, "eins\nBatchdatei fehlt\n")) << gone << "\n" << text(o);
        EXPECT_FALSE(shows(o, "zwei")) << gone;
    }
    // An edit while the batch file runs counts from the next line on.
    programs_["AENDERE.EXE"] = [](int, char**) {
        vpc::shell::Shell sh(vpc::current_machine());
        sh.execute("COPY NEU.BAT T.BAT");
        return 0;
    };
    put("AENDERE.EXE", "MZ");
    put("T.BAT", "@ECHO OFF\r\nAENDERE\r\nECHO alt\r\n");
    put("NEU.BAT", "@ECHO OFF\r\nAENDERE\r\nECHO neu\r\n");
    auto o = run("T");
    EXPECT_TRUE(shows(o, "\nneu\n")) << text(o);
    EXPECT_FALSE(shows(o, "alt")) << text(o);
}

TEST_F(BatchFile, AChangeOnTheHostBetweenTwoLinesCountsFromTheNextLine) {
    // The host changes the batch file while its line "ECHO eins" shows, with no program
    // started in between (DOS forgets what it keeps of the folders at each program).
    const std::string lines = "@ECHO OFF\r\nECHO eins\r\nECHO zwei\r\n";
    const std::string edited = "@ECHO OFF\r\nECHO eins\r\nECHO neu\r\n";
    struct Case {
        const char* change;
        std::function<void()> make;
        const char* then;
    } cases[] = {
        {"changed in place", [&] { std::ofstream(host("T.BAT"), std::ios::binary) << edited; }, "eins\nneu\n"},
        {"replaced",
         [&] {
             put("T.NEW", edited);
             fs::rename(host("T.NEW"), host("T.BAT"));
         },
         "eins\nneu\n"},
        {"deleted", [&] { fs::remove(host("T.BAT")); }, "eins\nBatchdatei fehlt\n"},
        {"renamed", [&] { fs::rename(host("T.BAT"), host("U.BAT")); }, "eins\nBatchdatei fehlt\n"},
    };
    put("T.BAT", lines);
    if (host_drives::stamps_in_whole_seconds(host("T.BAT")))
        GTEST_SKIP() << "the host's file stamps count whole seconds";
    for (const auto& c : cases) {
        put("T.BAT", lines);
        fs::remove(host("U.BAT"));
        std::string shown;
        before_start_ = [&](vpc::Machine& m) {
            m.find<vpc::Dos>()->console_copy = [&](int, uint8_t ch) {
                shown += char(ch);
                if (shown.ends_with("eins\r\n")) c.make();
            };
        };
        auto o = run("T");
        EXPECT_TRUE(shows(o, c.then)) << c.change << "\n" << text(o);
        EXPECT_FALSE(shows(o, "zwei")) << c.change;
    }
}

TEST_F(BatchFile, StartedWithRedirectionItCreatesTheFileAndShowsItsOutput) {
    put("T.BAT", "@ECHO OFF\r\nECHO sichtbar\r\n");
    put("OUT.TXT", "alt");
    auto o = run("T > OUT.TXT");
    EXPECT_TRUE(shows(o, "sichtbar")) << text(o);
    EXPECT_TRUE(fs::exists(host("OUT.TXT")));
    EXPECT_EQ(get("OUT.TXT"), "");
}

TEST_F(BatchFile, AProgramEndedByCtrlCAsksWhetherToStopTheBatchFile) {
    // LIES: waits for a character through DOS, which takes Ctrl+C as a break.
    programs_["LIES.EXE"] = [](int, char**) {
        Regs r{};
        r.ah = 0x08;
        int86(0x21, r);
        return 0;
    };
    put("LIES.EXE", "MZ");
    put("T.BAT", "@ECHO OFF\r\nECHO eins\r\nLIES\r\nECHO zwei\r\n");
    for (const char* keys : {"{Ctrl+C}J", "{Ctrl+Break}J"}) {
        auto o = run("T", keys);
        EXPECT_TRUE(shows(o, "eins\n^C\nBatch-Vorgang abbrechen (J/N)? J\n")) << keys << "\n" << text(o);
        EXPECT_FALSE(shows(o, "zwei")) << keys;
    }
    auto o = run("T", "{Ctrl+C}N");
    EXPECT_TRUE(shows(o, "Batch-Vorgang abbrechen (J/N)? N\nzwei\n")) << text(o);
}

// Lines fed straight to the batch interpreter through its line reader.
std::vector<std::string> g_lines;
int lines_main(int, char**) {
    vpc::shell::Shell sh(vpc::current_machine());
    sh.run_batch(std::make_unique<vpc::shell::LinesReader>(g_lines), {"TEST", "X"}, false);
    return sh.errorlevel;
}

TEST_F(BatchFile, LinesFromTheReaderAreCutAndExpanded) {
    g_lines = {"@ECHO OFF", "ECHO " + std::string(200, 'y'), "ECHO %1%1%1"};
    vpc::HeadlessRun r;
    r.config = config;
    r.start = "C:\\TEST.BAT";
    auto o = vpc::run_headless(r, lines_main);
    const std::string t = text(o);
    EXPECT_EQ(std::count(t.begin(), t.end(), 'y'), 127 - 5) << t;
    EXPECT_TRUE(shows(o, "\nXXX\n")) << t;
}

}  // namespace
}  // namespace shell_test
