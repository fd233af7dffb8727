// Starting programs: the search order, PATH, system programs by file name, what the
// platform cannot run, and a second command processor.
#include "fixture.h"

namespace shell_test {
namespace {

std::vector<std::string> g_argv;
int record(int argc, char** argv, int code) {
    g_argv.assign(argv, argv + argc);
    return code;
}

using Programs = ShellTest;

TEST_F(Programs, FoundWithOrWithoutExtensionInTheCurrentDirectoryThenPath) {
    programs_["WER.COM"] = [](int argc, char** argv) { return record(argc, argv, 11); };
    programs_["WER.EXE"] = [](int argc, char** argv) { return record(argc, argv, 22); };
    config.environment["PATH"] = "C:\\DOS;C:\\TOOLS";
    put("TOOLS/WER.COM", "MZ");
    put("TOOLS/WER.EXE", "MZ");

    auto o = run("wer eins \"zwei drei\"");
    EXPECT_EQ(o.status, 11);  // .COM before .EXE
    EXPECT_EQ(g_argv, (std::vector<std::string>{"C:\\TOOLS\\WER.COM", "eins", "zwei drei"}));

    EXPECT_EQ(run("C:\\TOOLS\\WER.EXE").status, 22);
    EXPECT_EQ(g_argv[0], "C:\\TOOLS\\WER.EXE");

    put("WER.EXE", "MZ");  // the current directory comes before PATH
    EXPECT_EQ(run("WER").status, 22);
    EXPECT_EQ(g_argv[0], "C:\\WER.EXE");
}

TEST_F(Programs, PathShowsSetsAndClearsTheSearchPath) {
    programs_["WER.EXE"] = [](int, char**) { return 5; };
    put("TOOLS/WER.EXE", "MZ");
    auto o = run(
        "", "PATH{Enter}PATH c:\\tools{Enter}PATH{Enter}WER{Enter}PATH ;{Enter}PATH{Enter}WER{Enter}EXIT{Enter}", true);
    const std::string t = text(o);
    EXPECT_NE(t.find("C:\\>PATH\nKein Pfad\n"), std::string::npos) << t;
    EXPECT_NE(t.find("C:\\>PATH\nPATH=C:\\TOOLS\n"), std::string::npos) << t;
    EXPECT_NE(t.find("C:\\>PATH ;\n\nC:\\>PATH\nKein Pfad\n\nC:\\>WER\nBefehl oder Dateiname nicht gefunden"),
              std::string::npos)
        << t;
    EXPECT_EQ(t.find("C:\\>WER\nBefehl"), t.rfind("C:\\>WER\nBefehl")) << t;  // found while PATH was set
}

TEST_F(Programs, WhatCannotBeRunSaysSoAndFails) {
    programs_["ZB.EXE"] = [](int, char**) { return 0; };  // a system program without its file
    put("FREMD.EXE", "MZ\x90\x00 kein Paket");
    put("LIESMICH.TXT", "x");
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"FREMD", "Programm kann auf diesem PC nicht ausgeführt werden: C:\\FREMD.EXE"},
        {"ZB", "Befehl oder Dateiname nicht gefunden"},
        {"LIESMICH.TXT", "Befehl oder Dateiname nicht gefunden"},
        {"Q:\\X.EXE", "Befehl oder Dateiname nicht gefunden"},
    };
    for (const auto& c : cases) {
        auto o = run(c.line);
        EXPECT_NE(o.status, 0) << c.line;
        EXPECT_TRUE(shows(o, c.message)) << c.line << "\n" << text(o);
    }
}

TEST_F(Programs, CommandComRunsASecondCommandProcessor) {
    put("COMMAND.COM", "");
    put("SETERR.EXE", "MZ");
    programs_["SETERR.EXE"] = [](int, char**) { return 7; };
    auto o = run("COMMAND /C SETERR");
    EXPECT_EQ(o.status, 7) << text(o);
    // Without /C it prompts until EXIT, then the first one goes on.
    o = run("", "COMMAND{Enter}ECHO innen{Enter}EXIT{Enter}ECHO aussen{Enter}EXIT{Enter}", true);
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(shows(o, "C:\\>ECHO innen\ninnen\n\nC:\\>EXIT\n\nC:\\>ECHO aussen\naussen\n")) << text(o);
}

}  // namespace
}  // namespace shell_test
