// The prompt of zbdos: typed lines, drive changes, the prompt's path, EXIT.
#include <algorithm>

#include "fixture.h"

namespace shell_test {
namespace {

using Prompt = ShellTest;

TEST_F(Prompt, ShowsDriveAndDirectoryRunsTypedLinesAndEndsWithExit) {
    put("ZEB/LIES.TXT", "Inhalt\r\n");
    auto o = run("", "CD ZEB{Enter}TYPE LIES.TXT{Enter}A:{Enter}Q:{Enter}C:{Enter}EXIT{Enter}", true);
    EXPECT_EQ(o.status, 0);
    const std::string t = text(o);
    for (const char* shown : {"C:\\>CD ZEB\n", "C:\\ZEB>TYPE LIES.TXT\nInhalt\n", "C:\\ZEB>A:\n",
                              "A:\\>Q:\nUngültiges Laufwerk\n", "A:\\>C:\n", "C:\\ZEB>EXIT"})
        EXPECT_NE(t.find(shown), std::string::npos) << shown << "\n" << t;
}

TEST_F(Prompt, TheLineEditorKeepsLinesShortAndRecallsTheLastOne) {
    auto o =
        run("", "ECHO abcx{Bksp}d{Enter}{F3}{Enter}" + std::string(140, 'z') + "{Esc}ECHO neu{Enter}EXIT{Enter}", true);
    EXPECT_EQ(o.status, 0);
    const std::string t = text(o);
    EXPECT_NE(t.find("C:\\>ECHO abcd\nabcd\n\nC:\\>ECHO abcd\nabcd\n"), std::string::npos) << t;
    EXPECT_EQ(std::count(t.begin(), t.end(), 'z'), 127) << t;
    EXPECT_NE(t.find("\\\nECHO neu\nneu\n"), std::string::npos) << t;
}

TEST_F(Prompt, AnEmptyLineShowsThePromptAgainOnTheNextLine) {
    auto o = run("", "{Enter}   {Enter}ECHO x{Enter}EXIT{Enter}", true);
    EXPECT_TRUE(shows(o, "C:\\>\nC:\\>\nC:\\>ECHO x\nx\n\nC:\\>EXIT")) << text(o);
}

TEST_F(Prompt, CopyConWritesWhatIsTypedAndClsClearsTheScreen) {
    auto o = run("", "COPY CON C:\\NEU.BAT{Enter}@ECHO OFF{Enter}ECHO Hallo{F6}x{Enter}NEU{Enter}EXIT{Enter}", true);
    EXPECT_EQ(get("NEU.BAT"), "@ECHO OFF\r\nECHO Hallo");
    // ECHO OFF of the batch file ends with it: the prompt comes back.
    EXPECT_TRUE(shows(o, "ECHO Hallo^Z\n        1 Datei(en) kopiert\n\nC:\\>NEU\nHallo\n\nC:\\>EXIT")) << text(o);

    o = run("", "ECHO vorher{Enter}CLS{Enter}EXIT{Enter}", true);
    EXPECT_EQ(rows(o)[0], "C:\\>EXIT") << text(o);
    EXPECT_FALSE(shows(o, "vorher"));
}

}  // namespace
}  // namespace shell_test
