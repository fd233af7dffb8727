// Standard input of the internal commands (redirected with "<" or through a pipe) and
// pipes through temporary files.
#include <cctype>

#include "fixture.h"
#include "platform/kernel/dos_calls.h"
#include "platform/shell/internal/console.h"

namespace shell_test {
namespace {

using vpc::DirEntry;

// GROSS: standard input to standard output in capitals, through DOS.
int gross_main(int, char**) {
    std::string text;
    char c = 0;
    std::size_t done = 0;
    while (vpc::dos_read(0, &c, 1, done) == 0 && done == 1) text += char(std::toupper(static_cast<unsigned char>(c)));
    vpc::shell::put(text);
    return 0;
}

// ORT pattern: the names of the files that match, one a line.
int ort_main(int argc, char** argv) {
    std::vector<DirEntry> found;
    if (argc > 1 && vpc::dos_find_all(argv[1], 0, found) == 0)
        for (const auto& f : found) vpc::shell::put_line("[" + f.name + "]");
    return 0;
}

class StandardInput : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        programs_["GROSS.EXE"] = gross_main;
        programs_["ORT.EXE"] = ort_main;
        put("GROSS.EXE", "MZ");
        put("ORT.EXE", "MZ");
    }
};

TEST_F(StandardInput, QuestionsAndPromptsTakeTheirAnswersFromTheRedirectedInput) {
    put("D/A.TXT", "1");
    auto o = run("ECHO n| DEL D\\*.*");
    EXPECT_TRUE(shows(o, "Sind Sie sicher (J/N)? N")) << text(o);
    EXPECT_TRUE(fs::exists(host("D/A.TXT")));
    o = run("ECHO J| DEL D\\*.*");
    EXPECT_TRUE(shows(o, "Sind Sie sicher (J/N)? J")) << text(o);
    EXPECT_FALSE(fs::exists(host("D/A.TXT")));

    put("CR.TXT", "\r\n");
    put("IN.TXT",
        "Zeile\r\n\x1A"
        "danach");
    struct Case {
        const char* line;
        const char* shown;
    } cases[] = {
        {"TIME < CR.TXT", "Neue Uhrzeit eingeben:\n"},
        {"PAUSE < CR.TXT", "Weiter mit beliebiger Taste . . .\n"},
        {"COPY CON NEU.TXT < IN.TXT", "        1 Datei(en) kopiert"},
        {"TYPE CON < IN.TXT", "Zeile\n"},
    };
    for (const auto& c : cases) {
        o = run(c.line);  // no keys: a command waiting for the keyboard would not end
        EXPECT_EQ(o.status, 0) << c.line << "\n" << text(o);
        EXPECT_TRUE(shows(o, c.shown)) << c.line << "\n" << text(o);
    }
    EXPECT_EQ(get("NEU.TXT"), "Zeile\r\n");
}

TEST_F(StandardInput, ASecondCommandProcessorRunsTheLinesOfItsInputAndEndsWithThem) {
    put("COMMAND.COM", "");
    put("BEFEHLE.TXT", "ECHO eins\r\nECHO zwei\r\n");
    auto o = run("COMMAND < BEFEHLE.TXT");
    EXPECT_EQ(o.status, 0) << text(o);
    EXPECT_TRUE(shows(o, "C:\\>ECHO eins\neins\n\nC:\\>ECHO zwei\nzwei\n")) << text(o);
}

TEST_F(StandardInput, PipesPassOutputOnThroughFilesThatAreRemovedAfterwards) {
    put("A.TXT", "Hallo\r\n");
    auto o = run("TYPE A.TXT | GROSS | GROSS > OUT.TXT");
    EXPECT_EQ(get("OUT.TXT"), "HALLO\r\n") << text(o);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(host(""))) left.push_back(e.path().filename().string());
    EXPECT_EQ(left.size(), 4u);  // A.TXT, OUT.TXT and the two programs

    // The files lie where TEMP points, else in the root of the current drive.
    fs::create_directories(host("TMP"));
    fs::create_directories(host("SUB"));
    o = run("",
            "CD SUB{Enter}ECHO x | \\ORT C:\\*.$$${Enter}SET TEMP=C:\\TMP{Enter}ECHO x | \\ORT "
            "C:\\TMP\\*.*{Enter}EXIT{Enter}",
            true);
    EXPECT_TRUE(shows(o, "C:\\SUB>ECHO x | \\ORT C:\\*.$$$\n[%PIPE1.$$$]\n")) << text(o);
    EXPECT_TRUE(shows(o, "C:\\SUB>ECHO x | \\ORT C:\\TMP\\*.*\n[%PIPE1.$$$]\n")) << text(o);
    EXPECT_TRUE(fs::is_empty(host("TMP")));

    o = run("ECHO x |");
    EXPECT_TRUE(shows(o, "Syntaxfehler")) << text(o);
}

TEST_F(StandardInput, ABatchFileOnTheLeftOfAPipeWritesIntoIt) {
    put("T.BAT", "@ECHO OFF\r\nECHO eins\r\nECHO zwei\r\n");
    auto o = run("T | GROSS > OUT.TXT");
    EXPECT_EQ(get("OUT.TXT"), "EINS\r\nZWEI\r\n") << text(o);
    EXPECT_FALSE(shows(o, "eins")) << text(o);
    // Its own redirection still only creates the file, as DOS does.
    o = run("T > EIGEN.TXT | GROSS");
    EXPECT_EQ(get("EIGEN.TXT"), "");
    EXPECT_TRUE(shows(o, "eins\nzwei")) << text(o);
}

}  // namespace
}  // namespace shell_test
