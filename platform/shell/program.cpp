// Finding and starting programs: .COM, .EXE and .BAT in the given path, the current
// directory and PATH; system programs by their file name, packages by their content.
#include <optional>

#include "platform/kernel/dos.h"
#include "platform/kernel/dos_calls.h"
#include "platform/seam/cp437.h"
#include "platform/shell/internal/commands.h"
#include "platform/shell/internal/console.h"
#include "platform/shell/internal/package.h"
#include "platform/shell/shell.h"

namespace vpc::shell {

namespace {

struct Found {
    std::string path;  // fully qualified
    std::string name;  // file name, upper case
    std::string ext;
};

std::optional<Found> find_in(const Shell& sh, const std::string& dir, const std::vector<std::string>& names) {
    for (const auto& n : names) {
        std::string path = dir.empty() || dir.back() == '\\' || dir.back() == ':' ? dir + n : dir + "\\" + n;
        std::vector<DirEntry> found;
        if (dos_find_all(path, kAttrHidden | kAttrSystem | kAttrReadOnly, found) || found[0].is_dir()) continue;
        std::string full;
        if (sh.full_path(path, full)) continue;
        const std::string name = found[0].name;
        full = full.substr(0, full.find_last_of('\\') + 1) + name;
        return Found{full, name, name.substr(name.find('.') + 1)};
    }
    return std::nullopt;
}

std::optional<Found> find_program(const Shell& sh, const std::string& word) {
    const std::string w = upper(word);
    if (has_wildcard(w)) return std::nullopt;
    const std::size_t slash = w.find_last_of("\\:");
    const std::string dir = slash == std::string::npos ? "" : w.substr(0, slash + 1);
    const std::string base = w.substr(dir.size());
    if (base.empty()) return std::nullopt;
    std::vector<std::string> names;
    const std::size_t dot = base.find('.');
    if (dot != std::string::npos) {
        const std::string ext = base.substr(dot + 1);
        if (ext != "COM" && ext != "EXE" && ext != "BAT") return std::nullopt;
        names.push_back(base);
    } else {
        for (const char* ext : {".COM", ".EXE", ".BAT"}) names.push_back(base + ext);
    }
    if (!dir.empty()) return find_in(sh, dir, names);
    if (auto f = find_in(sh, "", names)) return f;
    const std::string path = sh.getenv("PATH").value_or("");
    std::size_t b = 0;
    while (b < path.size()) {
        std::size_t e = path.find(';', b);
        if (e == std::string::npos) e = path.size();
        const std::string entry = trim(path.substr(b, e - b));
        if (!entry.empty())
            if (auto f = find_in(sh, entry, names)) return f;
        b = e + 1;
    }
    return std::nullopt;
}

}  // namespace

bool Shell::starts_batch_file(const std::string& line) const {
    const CommandWord w = split_command(line);
    if (w.word.empty() || find_internal(upper(w.word))) return false;
    const auto found = find_program(*this, w.word);
    return found && found->ext == "BAT";
}

bool Shell::run_external(const std::string& word, const std::string& tail, bool call) {
    const auto found = find_program(*this, word);
    if (!found) return false;
    if (found->ext == "BAT") {
        const std::vector<std::string> args = split_params(tail);
        std::vector<std::string> params{word};
        params.insert(params.end(), args.begin(), args.end());
        run_batch(std::make_unique<BatchFileReader>(found->path), std::move(params), call);
        return true;
    }
    const std::vector<std::string> args = split_words(tail);
    // A program that Ctrl+C or Ctrl+Break ended (DOS has shown "^C"): a batch file asks
    // whether to stop, and the break counts as answered. The program's exit code.
    auto after_program = [this] {
        const int last = dos_last_exit();
        if (last >> 8 == 0x01) {
            break_pending();
            if (in_batch()) ask_stop_batch(false);
        }
        return last & 0xFF;
    };
    if (m_.programs.count(found->name)) {
        // Started as DOS starts programs (4B00h), with the command processor's environment.
        const Dos* dos = m_.find<Dos>();
        if (const int e = dos_exec(found->path, tail, dos ? dos->variables() : std::vector<std::string>{})) {
            put_error(dos_error_text(e));
            errorlevel = 1;
            return true;
        }
        errorlevel = after_program();
        return true;
    }
    if (found->ext == "EXE" && is_package(found->path)) {
        errorlevel = run_package(*this, found->name, found->path, args);
        return true;
    }
    // A real program file, loaded by DOS and run on the PC's processor.
    int status = 0;
    ProgramStart start;
    start.tail = tail;
    const uint16_t e = m_.find<Dos>()->exec(found->path, std::move(start), status);
    if (e == 0) {
        errorlevel = status;
        after_program();
        return true;
    }
    if (e == dos_error::kInsufficientMemory)
        put_error("Programm zu groß für den Speicher: "_cp + found->path);
    else
        put_error("Programm kann auf diesem PC nicht ausgeführt werden: "_cp + found->path);
    errorlevel = 1;
    return true;
}

}  // namespace vpc::shell
