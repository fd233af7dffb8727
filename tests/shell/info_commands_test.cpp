// TIME, VOL and PROMPT: what they show and how PROMPT changes the prompt.
#include "fixture.h"

namespace shell_test {
namespace {

using InfoCommands = ShellTest;

TEST_F(InfoCommands, TimeShowsTheClockKeepsItOnEnterAndRefusesANewOne) {
    auto o = run("", "TIME{Enter}{Enter}TIME{Enter}9.30{Enter}TIME 10.00{Enter}EXIT{Enter}", true);
    const std::string t = text(o);
    EXPECT_TRUE(shows(o, "C:\\>TIME\nAktuelle Uhrzeit ist 8.00.00,")) << t;
    EXPECT_TRUE(shows(o, "Neue Uhrzeit eingeben:\n\nC:\\>TIME\n")) << t;
    EXPECT_TRUE(shows(o, "Neue Uhrzeit eingeben: 9.30\nDie Uhrzeit kann auf diesem PC nicht gesetzt werden\n")) << t;
    EXPECT_TRUE(shows(o, "C:\\>TIME 10.00\nDie Uhrzeit kann auf diesem PC nicht gesetzt werden\n")) << t;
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
