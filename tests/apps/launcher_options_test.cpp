// The launcher's command line as users write it, and each program's help and version as
// the installed executables print them.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "apps/options.h"
#include "support/tmux.h"

namespace {

using tmux_test::shell;

TEST(LauncherOptions, ValuesFollowAsTheNextArgumentOrAfterAnEqualsSign) {
    const struct {
        std::vector<std::string> args;
        std::string machine, root, start, keys, screen;
        double timeout_s;
        std::vector<std::string> program_args;
    } cases[] = {
        {{"--machine", "m.toml"}, "m.toml", "zeb-pc", "", "", "", 600, {}},
        {{"--machine=m.toml"}, "m.toml", "zeb-pc", "", "", "", 600, {}},
        {{"--root=pc", "--start=C:\\ZEB\\ZBUPDATE.EXE"}, "", "pc", "C:\\ZEB\\ZBUPDATE.EXE", "", "", 600, {}},
        // Only the first equals sign ends the name: a key script may hold more.
        {{"--keys=a=b{Enter}"}, "", "zeb-pc", "", "a=b{Enter}", "", 600, {}},
        {{"--keys", "--screen=x"}, "", "zeb-pc", "", "--screen=x", "", 600, {}},
        {{"--keys="}, "", "zeb-pc", "", "", "", 600, {}},
        {{"--timeout=2.5", "--screen", "s.txt"}, "", "zeb-pc", "", "", "s.txt", 2.5, {}},
        {{"--", "/NOT", "--machine=x", "-h"}, "", "zeb-pc", "", "", "", 600, {"/NOT", "--machine=x", "-h"}},
    };
    for (const auto& c : cases) {
        vpc::Options o;
        std::string error;
        ASSERT_TRUE(vpc::parse_options(c.args, o, error)) << c.args[0] << ": " << error;
        EXPECT_EQ(o.machine.value_or(""), c.machine) << c.args[0];
        EXPECT_EQ(o.root, c.root) << c.args[0];
        EXPECT_EQ(o.start.value_or(""), c.start) << c.args[0];
        EXPECT_EQ(o.keys.value_or(""), c.keys) << c.args[0];
        EXPECT_EQ(o.keys.has_value(), c.args[0].rfind("--keys", 0) == 0) << c.args[0];
        EXPECT_EQ(o.screen.value_or(""), c.screen) << c.args[0];
        EXPECT_EQ(o.timeout_s, c.timeout_s) << c.args[0];
        EXPECT_EQ(o.args, c.program_args) << c.args[0];
    }
}

TEST(LauncherOptions, BadOptionsAreNamed) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--timeout=", "1"}, "--timeout needs a number of seconds, not ''"},
        {{"--timeout=-1"}, "--timeout needs a number of seconds, not '-1'"},
        {{"--machine"}, "--machine needs a value"},
        {{"--fresh=yes"}, "--fresh takes no value"},
        {{"--help=1"}, "--help takes no value"},
        {{"--machin=m.toml"}, "unknown option '--machin=m.toml' (see --help)"},
        {{"-machine=m.toml"}, "unknown option '-machine=m.toml' (see --help)"},
        {{"-H"}, "unknown option '-H' (see --help)"},
        {{"m.toml"}, "unknown option 'm.toml' (see --help)"},
        {{"--keys=x", "--keys-file=k.txt"}, "--keys and --keys-file exclude each other"},
    };
    for (const auto& c : cases) {
        vpc::Options o;
        std::string error;
        EXPECT_FALSE(vpc::parse_options(c.args, o, error)) << c.args[0];
        EXPECT_EQ(error, c.error) << c.args[0];
    }
}

TEST(LauncherOptions, FlagsAndTheShortHelp) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-h", "--fresh", "--headless", "--version"},
          std::vector<std::string>{"--help", "--fresh", "--headless", "--version"}}) {
        vpc::Options o;
        std::string error;
        ASSERT_TRUE(vpc::parse_options(args, o, error)) << error;
        EXPECT_TRUE(o.help && o.fresh && o.headless && o.version) << args[0];
    }
}

// The options a help text lists at the start of its lines.
std::set<std::string> listed_options(const std::string& help) {
    std::set<std::string> found;
    std::smatch m;
    for (std::size_t at = 0, end; at < help.size(); at = end + 1) {
        end = help.find('\n', at);
        if (end == std::string::npos) end = help.size();
        const std::string line = help.substr(at, end - at);
        if (std::regex_search(line, m, std::regex("^  (-h, )?(--[a-z-]+)"))) found.insert(m[2]);
    }
    return found;
}

TEST(LauncherOptions, EachProgramsHelpListsOnlyTheOptionsItUses) {
    const std::set<std::string> common = {"--machine", "--headless", "--screen", "--attrs",  "--png",
                                          "--record",  "--timeout",  "--help",   "--version"};
    auto with = [&](std::set<std::string> more) {
        more.insert(common.begin(), common.end());
        return more;
    };
    const struct {
        const char* program;
        std::set<std::string> options;
        std::vector<const char*> says;   // texts its help has
        std::vector<const char*> lacks;  // texts it has not
    } cases[] = {
        {"zbupdate",
         with({"--root", "--fresh", "--start", "--keys", "--keys-file"}),
         {"Usage: zbupdate [OPTIONS] [-- ARGUMENTS]", "ZBUPDATE", "/NOT", "/MONO", "Ctrl+End", "Ins", "Del",
          "Home, End", "Backspace", "Ctrl+] then 9 (or q)", "Ctrl+] then 4 (or d)", "Alt+Enter, Ctrl+J", "Eingabe",
          "Ctrl+F5, Shift+F12", "Ctrl+] is Ctrl+5", "--machine=FILE"},
         {"/C LINE"}},
        {"zbdos",
         with({"--root", "--fresh", "--start", "--keys", "--keys-file"}),
         {"Usage: zbdos [OPTIONS] [-- ARGUMENTS]", "COMMAND.COM", "/C LINE", "Ctrl+] then 4 (or d)", "EXIT"},
         {"/NOT", "Ctrl+End"}},
        {"logo",
         with({"--root", "--fresh"}),
         {"Usage: logo [OPTIONS]\n", "LOGO.EXE", "Ctrl+] then 9 (or q)"},
         {"ARGUMENTS", "Arguments after --", "Ctrl+F4", "Eingabe", "Ctrl+End"}},
        {"pmdemo",
         with({"--start", "--keys", "--keys-file"}),
         {"Usage: pmdemo [OPTIONS]\n", "PMDEMO", "pmdemo.toml", "Ctrl+End", "Ctrl+] then 4 (or d)"},
         {"--root", "ZEB\\ZBUPDATE", "/NOT"}},
    };
    for (const auto& c : cases) {
        const std::string exe = std::string(ZB_BINARY_DIR) + "/bin/" + c.program;
        const std::string help = shell(exe + " --help");
        EXPECT_EQ(shell(exe + " -h"), help) << c.program;
        EXPECT_EQ(listed_options(help), c.options) << c.program << "\n" << help;
        // It fits a terminal of 80 columns.
        for (std::size_t at = 0, end; at < help.size(); at = end + 1) {
            end = help.find('\n', at);
            EXPECT_LE(end - at, 79u) << c.program << ": " << help.substr(at, end - at);
        }
        for (const char* text : c.says) EXPECT_NE(help.find(text), std::string::npos) << c.program << ": " << text;
        for (const char* text : c.lacks) EXPECT_EQ(help.find(text), std::string::npos) << c.program << ": " << text;
        // The version, the commit and the day of the build.
        EXPECT_TRUE(std::regex_match(
            shell(exe + " --version"),
            std::regex(std::string(c.program) +
                       R"( [0-9]+\.[0-9]+\.[0-9]+ \(commit [^ ,]+, built [0-9]{4}-[0-9]{2}-[0-9]{2}\)\n)")))
            << shell(exe + " --version");
    }
}

}  // namespace
