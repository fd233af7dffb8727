// The command language: FOR, parameters and SET as MS-DOS splits them, error messages
// on standard error, and the exit codes a missing command leaves.
#include "fixture.h"

namespace shell_test {
namespace {

// Adds the SETERR program to each test's machine, so that a line can leave a chosen exit code
// behind.
class Language : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        add_seterr();
    }
};

TEST_F(Language, ForRunsTheCommandForEachWordAndEachFileInFindOrder) {
    put("SUB/A.TXT", "1");
    put("SUB/B.TXT", "2");
    put("SUB/C.DAT", "3");
    // In a batch file "%%D" stands for the variable %D. The comma separates words as the blank
    // does, words without wildcards pass as they are, and a pattern without a match, like *.XYZ,
    // gives no round at all.
    put("T.BAT", "@ECHO OFF\r\nFOR %%D IN (eins,zwei SUB\\*.TXT *.XYZ) DO ECHO [%%D]\r\n");
    auto o = run("T");
    // Found files keep the directory typed in front of the pattern.
    EXPECT_TRUE(shows(o, "[eins]\n[zwei]\n[SUB\\A.TXT]\n[SUB\\B.TXT]\n")) << text(o);
    EXPECT_FALSE(shows(o, "C.DAT")) << text(o);

    // At the prompt the variable has one "%"; with ECHO ON each command is shown.
    o = run("", "FOR %f IN (a b) DO ECHO %f%f{Enter}EXIT{Enter}", true);
    EXPECT_TRUE(shows(o, "C:\\>ECHO aa\naa\n\nC:\\>ECHO bb\nbb\n")) << text(o);

    // The lines lack the parentheses, lack DO, and put one FOR inside another.
    struct Case {
        const char* line;
        const char* shown;
    } errors[] = {
        {"FOR %f IN a DO ECHO %f", "Syntaxfehler"},
        {"FOR %f IN (a) ECHO %f", "Syntaxfehler"},
        {"FOR %f IN (a) DO FOR %g IN (b) DO ECHO %g", "FOR kann nicht verschachtelt werden"},
    };
    for (const auto& c : errors) {
        o = run(c.line);
        EXPECT_TRUE(shows(o, c.shown)) << c.line << "\n" << text(o);
    }
}

TEST_F(Language, ParametersAreSplitAtDosSeparatorsAndQuotesStayInThem) {
    put("T.BAT", "@ECHO OFF\r\nECHO [%1] [%2] [%3] [%4] [%5]\r\n");
    struct Case {
        // Comma, semicolon, equals sign, tab and blank all separate, and a run of them counts as
        // one, so ",,a  ==b" gives just a and b. Quotes do not hold words together: "x y" becomes
        // two parameters, each with one quote mark.
        const char* line;
        const char* shown;
    } cases[] = {
        {"T a,b;c=d\te", "[a] [b] [c] [d] [e]"},
        {"T \"x y\" z", "[\"x] [y\"] [z] [] []"},
        {"T ,,a  ==b", "[a] [b] [] [] []"},
    };
    for (const auto& c : cases) {
        auto o = run(c.line);
        EXPECT_TRUE(shows(o, c.shown)) << c.line << "\n" << text(o);
    }
}

TEST_F(Language, SetTakesTheNameUpToTheEqualsSignBlanksIncluded) {
    // The variable is called "NAME " with the blank, and its value is " wert". %NAME% therefore
    // finds nothing, and %NAME % gives the value with its leading blank.
    put("T.BAT",
        "@ECHO OFF\r\n"
        "SET NAME = wert\r\n"
        "ECHO [%NAME%] [%NAME %]\r\n"
        "SET\r\n");
    auto o = run("T");
    EXPECT_TRUE(shows(o, "[] [ wert]\n")) << text(o);
    EXPECT_TRUE(shows(o, "\nNAME = wert\n")) << text(o);
}

TEST_F(Language, ATabTypedAtThePromptStaysInTheLine) {
    // After "C:\>SET T=a" the cursor is at column 11, so the Tab shows as five blanks up to column
    // 16. One Backspace takes back the whole Tab, which leaves "ECHO xy".
    auto o = run("", "SET T=a{Tab}b{Enter}SET{Enter}ECHO x{Tab}{Bksp}y{Enter}EXIT{Enter}", true);
    EXPECT_TRUE(shows(o, "C:\\>SET T=a     b\n")) << text(o);
    EXPECT_TRUE(shows(o, "\nT=a     b\n")) << text(o);  // the Tab itself, shown to the next column of eight
    EXPECT_TRUE(shows(o, "C:\\>ECHO xy\nxy\n")) << text(o);
}

TEST_F(Language, ErrorMessagesGoToStandardErrorAndNulHidesOnlyTheOutput) {
    put("X.TXT", "inhalt");
    auto o = run("TYPE NICHTDA.TXT > F.TXT");
    EXPECT_TRUE(fs::exists(host("F.TXT")));
    // The redirection creates the file before TYPE fails, and the message goes past it to the
    // screen.
    EXPECT_EQ(get("F.TXT"), "");
    EXPECT_TRUE(shows(o, "Datei nicht gefunden")) << text(o);

    o = run("COPY NICHTDA.TXT C.TXT > NUL");
    EXPECT_TRUE(shows(o, "Datei nicht gefunden")) << text(o);
    // The line with the count is ordinary output, so NUL swallows it while the error message stays
    // visible.
    EXPECT_FALSE(shows(o, "kopiert")) << text(o);

    o = run("FEHLT > NUL");
    EXPECT_TRUE(shows(o, "Befehl oder Dateiname nicht gefunden")) << text(o);
}

TEST_F(Language, AMissingCommandKeepsTheErrorlevelButCommandSlashCFails) {
    put("T.BAT",
        "@ECHO OFF\r\n"
        "SETERR 3\r\n"
        "FEHLT\r\n"
        "IF ERRORLEVEL 3 ECHO noch drei\r\n");
    // FEHLT leaves the 3 from SETERR in place, so the IF still holds. Run directly with /C, the
    // same missing command ends with status 1.
    auto o = run("T");
    EXPECT_TRUE(shows(o, "Befehl oder Dateiname nicht gefunden\nnoch drei\n")) << text(o);
    EXPECT_EQ(run("FEHLT").status, 1);
    EXPECT_EQ(run("SETERR 4").status, 4);
}

TEST_F(Language, ExitFromASecondCommandProcessorReturnsTheLastExitCode) {
    put("COMMAND.COM", "");
    // EXIT ends the inner processor, and its last exit code, 7, becomes the errorlevel of the
    // outer one. SETERR 0 then resets it, so the final EXIT returns 0.
    auto o =
        run("", "COMMAND{Enter}SETERR 7{Enter}EXIT{Enter}IF ERRORLEVEL 7 ECHO sieben{Enter}SETERR 0{Enter}EXIT{Enter}",
            true);
    EXPECT_TRUE(shows(o, "C:\\>IF ERRORLEVEL 7 ECHO sieben\nsieben\n")) << text(o);
    EXPECT_EQ(o.status, 0);
}

}  // namespace
}  // namespace shell_test
