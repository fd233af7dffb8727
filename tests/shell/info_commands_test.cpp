// TIME, DATE, VOL and PROMPT: what they show, how TIME and DATE set the clock and how
// PROMPT changes the prompt.
#include "fixture.h"

namespace shell_test {
namespace {

using InfoCommands = ShellTest;

TEST_F(InfoCommands, TimeAndDateSetThePcClockAndAskAgainForWhatDosRefuses) {
    auto o = run("", "TIME{Enter}{Enter}TIME 25{Enter}9.30{Enter}TIME{Enter}{Enter}EXIT{Enter}", true);
    std::string t = text(o);
    EXPECT_TRUE(shows(o, "C:\\>TIME\nAktuelle Uhrzeit ist 8.00.00,")) << t;
    EXPECT_TRUE(shows(o,
                      "Neue Uhrzeit eingeben:\n\nC:\\>TIME 25\nUngültige Uhrzeit\nNeue Uhrzeit eingeben: 9.30\n\n"
                      "C:\\>TIME\nAktuelle Uhrzeit ist 9.30.0"))
        << t;

    o = run("", "DATE 31.02.26{Enter}24.12.26{Enter}DATE{Enter}{Enter}DATE 1.1.1979{Enter}x{Enter}{Enter}EXIT{Enter}",
            true);
    t = text(o);
    EXPECT_TRUE(shows(o,
                      "C:\\>DATE 31.02.26\nUngültiges Datum\nNeues Datum eingeben (TT.MM.JJ): 24.12.26\n\n"
                      "C:\\>DATE\nAktuelles Datum ist Do 24.12.2026\n"))
        << t;
    EXPECT_TRUE(shows(o,
                      "C:\\>DATE 1.1.1979\nUngültiges Datum\nNeues Datum eingeben (TT.MM.JJ): x\nUngültiges Datum\n"
                      "Neues Datum eingeben (TT.MM.JJ):\n\nC:\\>EXIT"))
        << t;
}

TEST_F(InfoCommands, VolNamesTheDriveAndRejectsABadOne) {
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"VOL", " Datenträger in Laufwerk C hat keine Bezeichnung\n"},
        {"VOL a:", " Datenträger in Laufwerk A hat keine Bezeichnung\n"},
        {"VOL Q:", "Ungültiges Laufwerk\n"},
        {"VOL ZEB", "Ungültiger Parameter\n"},
    };
    for (const auto& c : cases) {
        auto o = run(c.line);
        EXPECT_TRUE(shows(o, c.shown)) << c.line << "\n" << text(o);
    }
}

TEST_F(InfoCommands, BreakAndVerifySetAndTellDosFlags) {
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {
        {"BREAK", "BREAK ist ausgeschaltet\n"},
        {"BREAK ON{Enter}BREAK", "BREAK ist eingeschaltet\n"},
        {"break on{Enter}BREAK OFF{Enter}BREAK", "BREAK ist ausgeschaltet\n"},
        {"BREAK JA", "ON oder OFF angeben\n"},
        {"VERIFY", "VERIFY ist ausgeschaltet\n"},
        {"VERIFY ON{Enter}VERIFY", "VERIFY ist eingeschaltet\n"},
        {"VERIFY ON{Enter}BREAK", "BREAK ist ausgeschaltet\n"},  // two flags
        {"verify on{Enter}VERIFY OFF{Enter}VERIFY", "VERIFY ist ausgeschaltet\n"},
        {"VERIFY 1", "ON oder OFF angeben\n"},
    };
    for (const auto& c : cases) {
        auto o = run("", std::string(c.line) + "{Enter}EXIT{Enter}", true);
        EXPECT_TRUE(shows(o, c.shown)) << c.line << "\n" << text(o);
    }
}

TEST_F(InfoCommands, PromptCodesShapeThePromptAndPromptAloneRestoresTheDefault) {
    put("ZEB/X.TXT", "x");
    auto o = run("", "CD ZEB{Enter}PROMPT [$n$q$p]$b$l$$$g{Enter}PROMPT $v$_$P${Enter}PROMPT{Enter}EXIT{Enter}", true);
    const std::string t = text(o);
    EXPECT_TRUE(shows(o, "[C=C:\\ZEB]|<$>PROMPT $v$_$P$\n")) << t;
    EXPECT_TRUE(shows(o, "MS-DOS Version ")) << t;
    EXPECT_TRUE(shows(o, "\nC:\\ZEBPROMPT\n")) << t;
    EXPECT_TRUE(shows(o, "C:\\ZEB>EXIT")) << t;
}

}  // namespace
}  // namespace shell_test
