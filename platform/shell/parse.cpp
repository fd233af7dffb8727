#include "platform/shell/parse.h"

#include <cctype>
#include <cstdlib>

namespace vpc::shell {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t'; }
// Upper case of ASCII letters only: bytes above 7Fh are code page 437 and stay.
char up(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }
}  // namespace

std::string cut_line(const std::string& line) {
    std::string s = line.substr(0, std::min(line.size(), kMaxLine));
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

std::string upper(std::string s) {
    for (char& c : s) c = up(c);
    return s;
}

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

bool take_redirections(std::string& line, Redirections& r) {
    std::string rest;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '"') quoted = !quoted;
        if (quoted || (c != '<' && c != '>')) {
            rest += c;
            ++i;
            continue;
        }
        bool append = false;
        ++i;
        if (c == '>' && i < line.size() && line[i] == '>') {
            append = true;
            ++i;
        }
        while (i < line.size() && is_blank(line[i])) ++i;
        std::string file;
        while (i < line.size() && !is_blank(line[i]) && line[i] != '<' && line[i] != '>' && line[i] != '|')
            file += line[i++];
        if (file.empty()) return false;
        if (c == '<') {
            r.input = file;
        } else {
            r.output = file;
            r.append = append;
        }
        // "DIR>X /W": the words on either side stay apart.
        if (i < line.size() && !is_blank(line[i]) && !rest.empty() && !is_blank(rest.back())) rest += ' ';
    }
    line = rest;
    return true;
}

std::vector<std::string> split_pipes(const std::string& line) {
    std::vector<std::string> stages(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        if (c == '|' && !quoted)
            stages.emplace_back();
        else
            stages.back() += c;
    }
    return stages;
}

CommandWord split_command(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && (is_blank(line[i]) || line[i] == '@')) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_blank(line[i]) && std::string("/=,;+").find(line[i]) == std::string::npos) ++i;
    return CommandWord{line.substr(start, i - start), line.substr(i)};
}

std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::string cur;
    bool in_word = false, quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
            continue;
        }
        if (!quoted && is_blank(c)) {
            if (in_word) words.push_back(cur);
            cur.clear();
            in_word = false;
            continue;
        }
        cur += c;
        in_word = true;
    }
    if (in_word) words.push_back(cur);
    return words;
}

namespace {
bool is_param_separator(char c) { return is_blank(c) || c == ',' || c == ';' || c == '='; }
}  // namespace

std::vector<std::string> split_params(const std::string& text) {
    std::vector<std::string> words;
    std::string cur;
    for (char c : text) {
        if (!is_param_separator(c)) {
            cur += c;
            continue;
        }
        if (!cur.empty()) words.push_back(cur);
        cur.clear();
    }
    if (!cur.empty()) words.push_back(cur);
    return words;
}

std::vector<std::string> command_arguments(const std::string& tail, std::string* switches) {
    std::vector<std::string> out;
    for (std::string w : split_params(tail)) {
        std::size_t slash;
        while ((slash = w.rfind('/')) != std::string::npos) {
            if (switches && slash + 1 < w.size()) *switches += upper(w.substr(slash + 1, 1));
            w.erase(slash);
        }
        if (!w.empty()) out.push_back(w);
    }
    return out;
}

std::string expand_batch_line(const std::string& line, const std::vector<std::string>& params,
                              const std::function<std::optional<std::string>(const std::string&)>& env) {
    std::string out;
    for (std::size_t i = 0; i < line.size() && out.size() < kMaxLine; ++i) {
        const char c = line[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 >= line.size()) break;  // a lone "%" at the end vanishes
        const char n = line[i + 1];
        if (n == '%') {
            out += '%';
            ++i;
        } else if (n >= '0' && n <= '9') {
            const std::size_t k = std::size_t(n - '0');
            if (k < params.size()) out += params[k];
            ++i;
        } else {
            const std::size_t close = line.find('%', i + 1);
            if (close == std::string::npos) continue;  // the "%" vanishes, the text stays
            const std::string name = upper(line.substr(i + 1, close - i - 1));
            if (auto v = env(name)) out += *v;
            i = close;
        }
    }
    return cut_line(out);
}

std::optional<std::string> label_of(const std::string& line) {
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i >= line.size() || line[i] != ':') return std::nullopt;
    ++i;
    while (i < line.size() && is_blank(line[i])) ++i;
    std::string name;
    while (i < line.size() && !is_blank(line[i]) && name.size() < 8) name += up(line[i++]);
    return name;
}

namespace {
// The next blank-separated word of `s` from `i`; `i` moves behind it.
std::string next_word(const std::string& s, std::size_t& i) {
    while (i < s.size() && is_blank(s[i])) ++i;
    const std::size_t b = i;
    while (i < s.size() && !is_blank(s[i])) ++i;
    return s.substr(b, i - b);
}
}  // namespace

std::optional<IfClause> parse_if(const std::string& text) {
    IfClause c;
    std::size_t i = 0;
    std::size_t mark = i;
    std::string w = next_word(text, i);
    if (upper(w) == "NOT") {
        c.negate = true;
        mark = i;
        w = next_word(text, i);
    }
    const std::string kw = upper(w);
    if (kw == "ERRORLEVEL" || kw == "EXIST") {
        const std::string arg = next_word(text, i);
        if (arg.empty()) return std::nullopt;
        if (kw == "ERRORLEVEL") {
            char* end = nullptr;
            const long v = std::strtol(arg.c_str(), &end, 10);
            if (*end != '\0' || v < 0) return std::nullopt;
            c.kind = IfClause::ErrorLevel;
            c.level = int(std::min(v, 255L));
        } else {
            c.kind = IfClause::Exist;
            c.left = arg;
        }
    } else {
        // s1==s2: blanks around "==" are allowed.
        i = mark;
        const std::size_t eq = text.find("==", i);
        if (eq == std::string::npos) return std::nullopt;
        c.kind = IfClause::Equal;
        c.left = trim(text.substr(i, eq - i));
        i = eq + 2;
        c.right = next_word(text, i);
        if (c.left.empty() || c.right.empty() || c.left.find_first_of(" \t") != std::string::npos) return std::nullopt;
    }
    c.command = trim(text.substr(i));
    if (c.command.empty()) return std::nullopt;
    return c;
}

std::optional<ForClause> parse_for(const std::string& text) {
    ForClause f;
    std::size_t i = 0;
    const std::string var = next_word(text, i);
    if (var.size() != 2 || var[0] != '%' || var[1] == '%') return std::nullopt;
    f.variable = var[1];
    while (i < text.size() && is_param_separator(text[i])) ++i;
    if (upper(text.substr(i, 2)) != "IN") return std::nullopt;
    i += 2;
    while (i < text.size() && is_param_separator(text[i])) ++i;
    if (i >= text.size() || text[i] != '(') return std::nullopt;
    const std::size_t close = text.find(')', i);
    if (close == std::string::npos) return std::nullopt;
    f.set = split_params(text.substr(i + 1, close - i - 1));
    i = close + 1;
    while (i < text.size() && is_param_separator(text[i])) ++i;
    if (upper(text.substr(i, 2)) != "DO" || (i + 2 < text.size() && !is_param_separator(text[i + 2])))
        return std::nullopt;
    f.command = trim(text.substr(i + 2));
    if (f.command.empty()) return std::nullopt;
    return f;
}

std::string for_command(const ForClause& f, const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < f.command.size(); ++i) {
        if (f.command[i] == '%' && i + 1 < f.command.size() && f.command[i + 1] == f.variable) {
            out += value;
            ++i;
        } else {
            out += f.command[i];
        }
    }
    return cut_line(out);
}

bool has_wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

std::string apply_pattern(const std::string& name, const std::string& pattern) {
    auto split = [](const std::string& s) {
        const std::size_t dot = s.find('.');
        if (dot == std::string::npos) return std::pair{s, std::string()};
        return std::pair{s.substr(0, dot), s.substr(dot + 1)};
    };
    auto field = [](const std::string& src, const std::string& pat) {
        std::string out;
        for (std::size_t k = 0; k < pat.size(); ++k) {
            if (pat[k] == '*') {
                if (k < src.size()) out += src.substr(k);
                break;
            }
            if (pat[k] == '?') {
                if (k < src.size()) out += src[k];
            } else {
                out += pat[k];
            }
        }
        return out;
    };
    const auto [nb, ne] = split(name);
    const auto [pb, pe] = split(pattern);
    const std::string base = field(nb, pb).substr(0, 8);
    const std::string ext = field(ne, pe).substr(0, 3);
    return ext.empty() ? base : base + "." + ext;
}

}  // namespace vpc::shell
