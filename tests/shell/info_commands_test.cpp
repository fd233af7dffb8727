// TIME, DATE, VOL and PROMPT: what they show, how TIME and DATE set the clock and how
// PROMPT changes the prompt.
#include <sys/xattr.h>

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

TEST_F(InfoCommands, LabelSetsAsksForAndDeletesTheLabelVolShows) {
    const struct {
        const char* keys;
        std::vector<const char*> shown;
    } cases[] = {
        {"LABEL zebdaten1{Enter}VOL{Enter}", {" Datenträger in Laufwerk C ist ZEBDATEN1\n"}},
        {"LABEL A:DISK{Enter}VOL A:{Enter}VOL{Enter}",
         {" Datenträger in Laufwerk A ist DISK\n", " Datenträger in Laufwerk C hat keine Bezeichnung\n"}},
        {"LABEL ALT{Enter}LABEL{Enter}neu{Enter}VOL{Enter}",
         {"Datenträgerbezeichnung (11 Zeichen, EINGABE für keine)? neu\n", " Datenträger in Laufwerk C ist NEU\n"}},
        {"LABEL ALT{Enter}LABEL{Enter}{Enter}J{Enter}VOL{Enter}",
         {"Aktuelle Datenträgerbezeichnung löschen (J/N)? J", " Datenträger in Laufwerk C hat keine Bezeichnung\n"}},
        {"LABEL ZU.LANG{Enter}LABEL ZWOELFZEICHEN{Enter}VOL{Enter}",
         {"C:\\>LABEL ZWOELFZEICHEN\nUngültige Zeichen in der Datenträgerbezeichnung\n",
          " Datenträger in Laufwerk C hat keine Bezeichnung\n"}},
    };
    for (const auto& c : cases) {
        // Each case starts with drives without a label (a label lasts beyond the run).
        for (const char* folder : {"a", "c"}) ::removexattr((root() / folder).c_str(), "user.dos.label");
        const auto o = run("", std::string(c.keys) + "EXIT{Enter}", true);
        for (const char* s : c.shown) EXPECT_TRUE(shows(o, s)) << c.keys << "\n" << text(o);
    }
}

TEST_F(InfoCommands, ALabelLastsBeyondTheRunKeptByTheDrivesFolder) {
    run("", "LABEL ZEB{Enter}LABEL A:DISK{Enter}EXIT{Enter}", true);
    char kept[16] = {};
    EXPECT_EQ(::getxattr(host("").c_str(), "user.dos.label", kept, sizeof kept), 3);
    EXPECT_STREQ(kept, "ZEB");
    auto o = run("", "VOL{Enter}VOL A:{Enter}DIR{Enter}EXIT{Enter}", true);
    EXPECT_TRUE(shows(o, " Datenträger in Laufwerk C ist ZEB\n")) << text(o);
    EXPECT_TRUE(shows(o, " Datenträger in Laufwerk A ist DISK\n")) << text(o);
    // DIR's head shows it too, and the folder has no file of it.
    EXPECT_TRUE(shows(o, "C:\\>DIR\n Datenträger in Laufwerk C ist ZEB\n Verzeichnis von C:\\\n\nDatei nicht gefunden"))
        << text(o);
    run("", "LABEL{Enter}{Enter}J{Enter}EXIT{Enter}", true);
    o = run("", "VOL{Enter}EXIT{Enter}", true);
    EXPECT_TRUE(shows(o, " Datenträger in Laufwerk C hat keine Bezeichnung\n")) << text(o);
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

TEST_F(InfoCommands, PromptCodesShapeThePromptAndPromptAloneRestoresDos33sOwn) {
    put("ZEB/X.TXT", "x");
    auto o = run("", "CD ZEB{Enter}PROMPT [$n$q$p]$b$l$$$g{Enter}PROMPT $v$_$P${Enter}PROMPT{Enter}EXIT{Enter}", true);
    const std::string t = text(o);
    EXPECT_TRUE(shows(o, "[C=C:\\ZEB]|<$>PROMPT $v$_$P$\n")) << t;
    EXPECT_TRUE(shows(o, "MS-DOS Version ")) << t;
    EXPECT_TRUE(shows(o, "\nC:\\ZEBPROMPT\n")) << t;
    EXPECT_TRUE(shows(o, "\nC>EXIT")) << t;  // PROMPT alone: DOS 3.3's own prompt
}

}  // namespace
}  // namespace shell_test

namespace shell_test {
namespace {

TEST_F(InfoCommands, CttyMovesTheCommandProcessorsInputAndOutputToADevice) {
    put("STILL.BAT", "@ECHO OFF\r\nCTTY NUL\r\nECHO weg\r\nDIR NICHTDA\r\nCTTY CON\r\nECHO da\r\nCTTY LPT9\r\n");
    const auto o = run("STILL");
    EXPECT_FALSE(shows(o, "weg")) << text(o);
    EXPECT_FALSE(shows(o, "nicht gefunden")) << text(o);
    EXPECT_TRUE(shows(o, "da\nUngültiges Gerät")) << text(o);
    // At the prompt: its input comes from NUL, which is at its end at once.
    const auto p = run("", "CTTY NUL{Enter}ECHO nie{Enter}", true);
    EXPECT_FALSE(shows(p, "nie\n")) << text(p);
}

}  // namespace
}  // namespace shell_test
