// Taking a command line apart as COMMAND.COM does: the length limit, redirections,
// the command word, program arguments, batch parameters and the IF forms.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vpc::shell {

// DOS keeps at most this many characters of a command or batch line.
constexpr std::size_t kMaxLine = 127;

std::string cut_line(const std::string& line);
std::string upper(std::string s);
std::string trim(const std::string& s);

struct Redirections {
    std::string input;   // file after "<"
    std::string output;  // file after ">" or ">>"
    bool append = false;
};

// Removes "<", ">" and ">>" with their file names (outside double quotes) from `line`.
// False when an operator lacks its file name.
[[nodiscard]] bool take_redirections(std::string& line, Redirections& r);

// The commands of a pipe "a | b", split at "|" outside double quotes.
std::vector<std::string> split_pipes(const std::string& line);

// The command word and the rest, split as DOS splits them: the word ends at a blank
// or one of "/=,;+", and for internal commands also at "." or "\" ("ECHO.", "CD\").
struct CommandWord {
    std::string word;  // as typed
    std::string tail;  // everything after the word, its first separator included
};
CommandWord split_command(const std::string& line);

// Blank-separated words; double quotes group blanks (and are removed), as a program's
// C runtime splits its command tail.
std::vector<std::string> split_words(const std::string& text);

// Words as COMMAND.COM splits batch parameters and the arguments of its own commands:
// blank, Tab, ",", ";" and "=" separate; quotes group nothing and stay in the word.
std::vector<std::string> split_params(const std::string& text);

// Batch parameters %0-%9 (after SHIFT), "%%" and %NAME% from the environment.
std::string expand_batch_line(const std::string& line, const std::vector<std::string>& params,
                              const std::function<std::optional<std::string>(const std::string&)>& env);

// A batch label line (":NAME"): its name, upper case, at most eight characters.
std::optional<std::string> label_of(const std::string& line);

// IF [NOT] ERRORLEVEL n | EXIST file | s1==s2, then the command.
struct IfClause {
    enum Kind { ErrorLevel, Exist, Equal } kind = Equal;
    bool negate = false;
    int level = 0;
    std::string left, right;  // EXIST: left is the file
    std::string command;
};
std::optional<IfClause> parse_if(const std::string& text);

// The arguments of an internal command without its switches ("/B", "X.TXT/V" -> "X.TXT");
// `switches` gets the switch letters, upper case.
std::vector<std::string> command_arguments(const std::string& tail, std::string* switches = nullptr);

// FOR %V IN (set) DO command (a batch file's "%%V" is "%V" once the line is expanded).
struct ForClause {
    char variable = 0;
    std::vector<std::string> set;
    std::string command;
};
std::optional<ForClause> parse_for(const std::string& text);
// The command with every "%V" of the variable replaced by `value`.
std::string for_command(const ForClause& f, const std::string& value);

// The name that a wildcard target makes of a source name ("*.BAK" for "A.TXT" -> "A.BAK").
std::string apply_pattern(const std::string& name, const std::string& pattern);
bool has_wildcard(const std::string& s);

}  // namespace vpc::shell
