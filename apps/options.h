// The launcher's command line: the options, which of them a program uses, their
// parsing (--option value, --option=value, -h) and the help text of each program.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apps/launcher.h"

namespace vpc {

struct Options {
    std::optional<std::string> machine;
    std::string root = "zeb-pc";
    bool root_given = false;  // --root was given; else `root` is the default's
    bool fresh = false;
    std::optional<std::string> start;
    std::optional<std::string> keys;
    std::optional<std::string> keys_file;
    bool headless = false;
    std::optional<std::string> screen;
    std::optional<std::string> attrs;
    std::optional<std::string> png;
    std::optional<std::string> record;
    double timeout_s = 600;
    bool help = false;
    bool version = false;
    std::vector<std::string> commands;  // -c: typed at the prompt, then EXIT
    std::vector<std::string> args;
};

// Parses the command line after the program's name; false (with `error`) on a bad option.
// Every option is accepted for every program, also those its help leaves out.
[[nodiscard]] bool parse_options(const std::vector<std::string>& arguments, Options& o, std::string& error);

// The help of `program`: what it runs, the options it uses, its arguments, the keys of
// a terminal run and the exit statuses.
// `root`: the demo machine's folder when no --root is given.
std::string help_text(const LauncherProgram& program, const std::string& root = "./zeb-pc");

}  // namespace vpc
