#include "apps/options.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace vpc {

namespace {

// Which programs an option is for.
enum class Use {
    All,
    DemoMachine,  // programs that run on the demo machine without --machine
    Start,        // programs started as a DOS path of the user's choice
    Keys,         // programs that read keys
    Prompt,       // programs at a command prompt
};

struct OptionInfo {
    const char* name;
    const char* value;  // the value's name in the help; none: the option takes none
    Use use;
};

constexpr OptionInfo kOptions[] = {
    {"--machine", "FILE", Use::All},    {"--root", "DIR", Use::DemoMachine}, {"--fresh", nullptr, Use::DemoMachine},
    {"--start", "DOSPATH", Use::Start}, {"--keys", "TEXT", Use::Keys},       {"--keys-file", "FILE", Use::Keys},
    {"--headless", nullptr, Use::All},  {"--screen", "FILE", Use::All},      {"--attrs", "FILE", Use::All},
    {"--png", "FILE", Use::All},        {"--record", "FILE", Use::All},      {"--timeout", "SECONDS", Use::All},
    {"--help", nullptr, Use::All},      {"--version", nullptr, Use::All},    {"-c", "COMMAND", Use::Prompt},
};

const OptionInfo* find_option(const std::string& name) {
    for (const OptionInfo& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

bool uses(const LauncherProgram& p, Use use) {
    switch (use) {
    case Use::All: return true;
    case Use::DemoMachine: return !p.machine;
    case Use::Start: return p.start_option;
    case Use::Keys: return p.keys != ProgramKeys::None;
    case Use::Prompt: return p.keys == ProgramKeys::Line;
    }
    return false;
}

// Sets the option `name` from `value` (none for an option without one).
bool take(Options& o, const std::string& name, const std::string& value, std::string& error) {
    if (name == "--machine") o.machine = value;
    if (name == "--root") {
        o.root = value;
        o.root_given = true;
    }
    if (name == "--fresh") o.fresh = true;
    if (name == "--start") o.start = value;
    if (name == "--keys") o.keys = value;
    if (name == "--keys-file") o.keys_file = value;
    if (name == "--headless") o.headless = true;
    if (name == "--screen") o.screen = value;
    if (name == "--attrs") o.attrs = value;
    if (name == "--png") o.png = value;
    if (name == "--record") o.record = value;
    if (name == "--help") o.help = true;
    if (name == "--version") o.version = true;
    if (name == "-c") o.commands.push_back(value);
    if (name == "--timeout") {
        char* end = nullptr;
        o.timeout_s = std::strtod(value.c_str(), &end);
        if (value.empty() || *end || !(o.timeout_s >= 0) || o.timeout_s > 1e9) {
            error = "--timeout needs a number of seconds, not '" + value + "'";
            return false;
        }
    }
    return true;
}

// The help's line of an option: what it does for this program.
std::string option_help(const LauncherProgram& p, const std::string& name, const std::string& root) {
    const std::string start = p.dos_path ? p.dos_path : "the description's start";
    if (name == "--machine")
        return p.machine ? "the machine description (TOML); default: its own machine,\n" + std::string(p.machine) +
                               " in the program's data"
                         : "the machine description (TOML); default: the demo machine";
    if (name == "--root")
        return "where the demo machine lies: its drive folders and machine.toml (laid out on first use; default " +
               root + ")";
    if (name == "--fresh") return "lay the demo machine out anew (what it replaces is kept in ROOT/old-DATE/)";
    if (name == "--start")
        return "start the program as this DOS path instead of " + start +
               (p.start_must_exist ? ";\nthe file must exist" : "") + (p.start_must_exist ? ". Give" : ";\ngive") +
               " it in single quotes: --start 'C:\\DIR\\NAME.EXE'";
    if (name == "--keys") return "a headless run typing this key script ({Enter}, {F3}, {Wait:500} ...)";
    if (name == "--keys-file") return "a headless run typing the key script in FILE";
    if (name == "--headless") return "a headless run without keys";
    if (name == "--screen") return "at the end, write the screen as text, 80 characters a row";
    if (name == "--attrs") return "at the end, write the screen's attributes in hexadecimal";
    if (name == "--png") return "at the end, write the screen as a VGA shows it, as PNG";
    if (name == "--record") return "record the screen as an animated PNG, a frame per change";
    if (name == "--timeout") return "PC time a headless run may go on without waiting for a key (default 600)";
    if (name == "--help") return "show this help";
    if (name == "-c") return "a headless run typing COMMAND at the prompt, then EXIT (repeatable: one after the other)";
    return "show the version, the commit and the build date";
}

// The help fits an 80-column terminal.
constexpr std::size_t kHelpWidth = 79;

// `text` after `line`, its words wrapped into lines indented to `column`; line ends in
// `text` count as spaces.
std::string wrapped(std::string line, const std::string& text, std::size_t column) {
    std::string out;
    bool fresh = true;  // nothing of `text` on this line yet
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (!fresh && line.size() + 1 + word.size() > kHelpWidth) {
            out += line + "\n";
            line = std::string(column, ' ');
            fresh = true;
        }
        line += (fresh ? "" : " ") + word;
        fresh = false;
    }
    return out + line + "\n";
}

// "  NAME VALUE   help" with the help at `column`, its continuation lines indented below it.
std::string help_lines(const std::string& left, const std::string& help, std::size_t column = 21) {
    std::string out = "  " + left;
    out += out.size() < column - 1 ? std::string(column - out.size(), ' ') : "  ";
    return wrapped(out, help, column);
}

// The keys' help lines, their help at one column.
std::string key_lines(const std::vector<std::pair<const char*, const char*>>& keys) {
    std::size_t column = 0;
    for (const auto& [key, help] : keys) column = std::max(column, std::strlen(key) + 4);
    std::string out;
    for (const auto& [key, help] : keys) out += help_lines(key, help, column);
    return out;
}

}  // namespace

bool parse_options(const std::vector<std::string>& arguments, Options& o, std::string& error) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--") {
            o.args.assign(arguments.begin() + long(i) + 1, arguments.end());
            break;
        }
        const std::size_t equals = a.find('=');
        const std::string name = a == "-h" ? "--help" : a.substr(0, a.rfind("--", 0) == 0 ? equals : std::string::npos);
        const OptionInfo* option = find_option(name);
        if (!option) {
            error = "unknown option '" + a + "' (see --help)";
            return false;
        }
        std::string value;
        if (equals != std::string::npos && name.size() == equals) {
            if (!option->value) {
                error = name + " takes no value";
                return false;
            }
            value = a.substr(equals + 1);
        } else if (option->value) {
            if (i + 1 >= arguments.size()) {
                error = name + " needs a value";
                return false;
            }
            value = arguments[++i];
        }
        if (!take(o, name, value, error)) return false;
    }
    if (o.keys && o.keys_file) {
        error = "--keys and --keys-file exclude each other";
        return false;
    }
    if (!o.commands.empty() && (o.keys || o.keys_file)) {
        error = "-c types its commands itself and cannot go with --keys or --keys-file";
        return false;
    }
    return true;
}

std::string help_text(const LauncherProgram& p, const std::string& root) {
    std::string s = "Usage: " + std::string(p.name) + " [OPTIONS]" + (p.arguments ? " [-- ARGUMENTS]" : "") + "\n";
    s += wrapped("", p.runs, 0);
    s += "\nOptions:\n";
    for (const OptionInfo& o : kOptions) {
        if (!uses(p, o.use)) continue;
        std::string left = o.name;
        if (left == "--help") left = "-h, --help";
        if (o.value) left += std::string(" ") + o.value;
        s += help_lines(left, option_help(p, o.name, root));
    }
    s += "A value may also follow an equals sign: --machine=FILE.\n";
    s += "\n" + wrapped("",
                        "Without a terminal on standard output (a pipe, a file) the run is headless: what the DOS "
                        "program writes to the console comes out there as UTF-8 text, line by line (handle 2 on "
                        "standard error), and this program's own report goes to standard error. Keys then come "
                        "from standard input when it is no terminal either, each line ended by Enter. --screen - "
                        "and --attrs - write to standard output.",
                        0);
    if (p.arguments) s += std::string("\nArguments after --, the DOS program's command line:\n") + p.arguments;

    s += "\nKeys in the terminal, besides the PC's own:\n";
    std::vector<std::pair<const char*, const char*>> terminal_keys = {
        {"Ctrl+F9, or Ctrl+] then 9 (or q)", "end the run (exit status 130)"}};
    if (p.keys != ProgramKeys::None) {
        terminal_keys.push_back(
            {"Ctrl+F4, or Ctrl+] then 4 (or d)",
             p.machine ? "change the diskette (where a drive has several)" : "change the diskette in A:"});
        terminal_keys.push_back({"Alt+Enter, Ctrl+J", "keypad Enter, \"Eingabe\""});
        terminal_keys.push_back({"Ctrl+\\", "Ctrl+Break"});
    }
    terminal_keys.push_back({"Ctrl+F5, Shift+F12", "save the screen in screenshots/"});
    s += key_lines(terminal_keys);
    s += "Ctrl+] is Ctrl+5 on many terminals; Ctrl+] twice types Ctrl+].\n";
    if (p.keys == ProgramKeys::Fields)
        s += "\nKeys of the fields and lists:\n" +
             key_lines({{"Tab, Shift+Tab", "the next field, the previous field (also Down and Up)"},
                        {"Left, Right", "move in the field"},
                        {"Home, End", "to the field's start, behind its last character"},
                        {"Backspace, Del", "delete the character before the cursor, at the cursor"},
                        {"Ctrl+End", "clear the field from the cursor to its end"},
                        {"Ins", "switch between overwriting (at the start) and inserting"},
                        {"Up, Down", "in a list: move (PgUp, PgDn, Ctrl+Home, Ctrl+End in one that scrolls)"},
                        {"Space", "in a list: mark the item"},
                        {"F1", "help, in a window that offers it (its key line names F1)"}});
    else if (p.keys == ProgramKeys::Line)
        s += "\nKeys of the command line:\n" + key_lines({{"Backspace", "delete the last character"},
                                                          {"Esc", "give up the line and start a new one"},
                                                          {"F3", "the rest of the line typed before"},
                                                          {"Enter", "run the line"},
                                                          {"Ctrl+C", "stop a batch file (Ctrl+\\ is Ctrl+Break)"}});
    s += "\n" + wrapped("",
                        "Exit status: the DOS program's exit code; 124 timeout; 125 the key script ran out while "
                        "the program waits for a key; 126 launcher error; 130 ended with Ctrl+F9 or SIGINT.",
                        0);
    return s;
}

}  // namespace vpc
