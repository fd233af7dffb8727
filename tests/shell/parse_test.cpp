// Taking command lines apart: redirections, the command word, batch parameters, IF.
#include "platform/shell/parse.h"

#include <gtest/gtest.h>

namespace vpc::shell {
namespace {

TEST(CommandLine, OverlongLinesAreCutToTheDosLength) {
    EXPECT_EQ(cut_line(std::string(300, 'X')).size(), kMaxLine);
    EXPECT_EQ(cut_line("ECHO a\r\nDEL *.*"), "ECHO a  DEL *.*");
}

TEST(CommandLine, RedirectionsAreTakenOutWithTheirFiles) {
    struct Case {
        const char* line;
        const char* rest;
        const char* in;
        const char* out;
        bool append;
    } cases[] = {
        {"DIR > LISTE.TXT", "DIR", "", "LISTE.TXT", false},
        {"DIR>>LOG", "DIR", "", "LOG", true},
        {"SORT < IN.TXT > OUT.TXT", "SORT", "IN.TXT", "OUT.TXT", false},
        {"ECHO \"a > b\"", "ECHO \"a > b\"", "", "", false},
        {"TYPE X >NUL", "TYPE X", "", "NUL", false},
    };
    for (const auto& c : cases) {
        std::string line = c.line;
        Redirections r;
        ASSERT_TRUE(take_redirections(line, r)) << c.line;
        EXPECT_EQ(trim(line), c.rest) << c.line;
        EXPECT_EQ(r.input, c.in) << c.line;
        EXPECT_EQ(r.output, c.out) << c.line;
        EXPECT_EQ(r.append, c.append) << c.line;
    }
    std::string bad = "DIR >";
    Redirections r;
    EXPECT_FALSE(take_redirections(bad, r));
}

TEST(CommandLine, TheCommandWordEndsAtDosSeparators) {
    struct Case {
        const char* line;
        const char* word;
        const char* tail;
    } cases[] = {
        {"  copy a b", "copy", " a b"}, {"DIR/W", "DIR", "/W"}, {"ECHO.", "ECHO.", ""},
        {"@echo off", "echo", " off"},  {"A:", "A:", ""},       {"SET X=1", "SET", " X=1"},
    };
    for (const auto& c : cases) {
        const CommandWord w = split_command(c.line);
        EXPECT_EQ(w.word, c.word) << c.line;
        EXPECT_EQ(w.tail, c.tail) << c.line;
    }
    EXPECT_EQ(split_words("-o  \"C:\\MY DIR\" x"), (std::vector<std::string>{"-o", "C:\\MY DIR", "x"}));
}

TEST(BatchLine, ParametersEnvironmentAndPercentSigns) {
    const std::vector<std::string> params{"INST", "C:\\ZEB", "HANS"};
    auto env = [](const std::string& name) -> std::optional<std::string> {
        if (name == "PATH") return std::string("C:\\DOS");
        return std::nullopt;
    };
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"COPY %1\\X %2", "COPY C:\\ZEB\\X HANS"},
        {"ECHO %0 %3 %9.", "ECHO INST  ."},
        {"ECHO 100%%", "ECHO 100%"},
        {"ECHO %path%;X", "ECHO C:\\DOS;X"},
        {"ECHO %UNSET%!", "ECHO !"},
        {"ECHO 5% Rabatt", "ECHO 5 Rabatt"},
        {"ECHO %", "ECHO "},
    };
    for (const auto& c : cases) EXPECT_EQ(expand_batch_line(c.in, params, env), c.out) << c.in;
    const std::vector<std::string> big{std::string(100, 'A')};
    EXPECT_EQ(expand_batch_line("%0 %0", big, env).size(), kMaxLine);
}

TEST(BatchLine, LabelsAreUpperCaseAndEightCharactersLong) {
    EXPECT_EQ(label_of(":ende"), "ENDE");
    EXPECT_EQ(label_of("  :Fehlerfall2 x"), "FEHLERFA");
    EXPECT_EQ(label_of("ECHO :x"), std::nullopt);
}

TEST(BatchLine, IfForms) {
    auto c = parse_if("NOT ERRORLEVEL 2 GOTO ok");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->kind, IfClause::ErrorLevel);
    EXPECT_TRUE(c->negate);
    EXPECT_EQ(c->level, 2);
    EXPECT_EQ(c->command, "GOTO ok");

    c = parse_if("EXIST C:\\ZEB\\*.NAM DEL C:\\ZEB\\*.NAM");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->kind, IfClause::Exist);
    EXPECT_EQ(c->left, "C:\\ZEB\\*.NAM");
    EXPECT_EQ(c->command, "DEL C:\\ZEB\\*.NAM");

    c = parse_if("\"%1\" == \"\" ECHO leer");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->kind, IfClause::Equal);
    EXPECT_EQ(c->left, "\"%1\"");
    EXPECT_EQ(c->right, "\"\"");
    EXPECT_EQ(c->command, "ECHO leer");

    EXPECT_FALSE(parse_if("ERRORLEVEL x ECHO"));
    EXPECT_FALSE(parse_if("EXIST A.TXT"));
    EXPECT_FALSE(parse_if("a=b ECHO"));
}

TEST(Wildcards, TargetPatternsTakeTheSourceName) {
    EXPECT_EQ(apply_pattern("ZEB.BAT", "*.BAK"), "ZEB.BAK");
    EXPECT_EQ(apply_pattern("ZEBP.BAT", "X*.*"), "XEBP.BAT");
    EXPECT_EQ(apply_pattern("README", "*.TXT"), "README.TXT");
    EXPECT_EQ(apply_pattern("ABC.DAT", "??Z.*"), "ABZ.DAT");
}

}  // namespace
}  // namespace vpc::shell
