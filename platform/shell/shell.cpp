#include "platform/shell/shell.h"

#include <cctype>
#include <cstdio>
#include <exception>

#include "platform/kernel/dos.h"
#include "platform/kernel/dos_calls.h"
#include "platform/seam/cp437.h"
#include "platform/shell/internal/command_paths.h"
#include "platform/shell/internal/commands.h"
#include "platform/shell/internal/console.h"

namespace vpc::shell {

namespace {
// Batch files that CALL each other: as deep as the command processor's memory goes.
constexpr std::size_t kMaxBatchDepth = 32;
}  // namespace

bool LinesReader::next(std::string& line) {
    if (pos_ >= lines_.size()) return false;
    line = cut_line(lines_[pos_++]);
    return true;
}

bool BatchFileReader::next(std::string& line) {
    int h = -1;
    uint32_t at = 0;
    if (dos_open(path_, 0x00, h) || dos_seek(h, 0, int32_t(position_), at)) {
        if (h >= 0) dos_close(h);
        put_error("Batchdatei fehlt");
        lost_ = true;
        return false;
    }
    std::string text;
    bool ended = false, at_end = false;
    char block[128];
    while (!ended && !at_end) {
        std::size_t got = 0;
        if (dos_read(h, block, sizeof block, got) || got == 0) break;
        for (std::size_t i = 0; i < got; ++i) {
            if (block[i] == 0x1A) {
                at_end = true;
                break;
            }
            ++position_;
            if (block[i] == '\n') {
                ended = true;
                break;
            }
            if (block[i] != '\r' && text.size() <= kMaxLine) text += block[i];
        }
    }
    dos_close(h);
    if (!ended && text.empty()) return false;
    line = cut_line(text);
    return true;
}

Shell::Shell(Machine& m) : m_(m) {}

template <class Step>
void Shell::run_breakable(Step step) {
    Dos* dos = m_.find<Dos>();
    const uint32_t open_before = dos ? dos->open_handles() : 0;
    try {
        step();
    } catch (const CommandBroken&) {
        // DOS has shown "^C"; the break counts as answered.
        break_pending();
        const uint32_t left_open = dos ? dos->open_handles() & ~open_before : 0;
        for (int h = 0; h < 32; ++h)
            if (left_open >> h & 1) dos_close(h);
        failed = true;
        ask_stop_batch(false);
    }
}

std::vector<std::pair<std::string, std::string>> Shell::environment() const {
    const Dos* dos = m_.find<Dos>();
    if (!dos) return {};
    return dos->environment;
}

std::optional<std::string> Shell::getenv(const std::string& name) const {
    const Dos* dos = m_.find<Dos>();
    const std::string* value = dos ? dos->variable(upper(name)) : nullptr;
    if (!value) return std::nullopt;
    return *value;
}

void Shell::setenv(const std::string& name, const std::string& value) {
    if (Dos* dos = m_.find<Dos>()) dos->set_variable(upper(name), value);
}

std::string Shell::prompt_text() const {
    const char drive = char('A' + dos_current_drive());
    const std::optional<std::string> set = getenv("PROMPT");
    const std::string codes = set && !set->empty() ? *set : "$N$G";
    std::string out;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] != '$') {
            out += codes[i];
            continue;
        }
        if (++i == codes.size()) break;
        switch (char(std::toupper(static_cast<unsigned char>(codes[i])))) {
        case 'P': {
            std::string dir;
            out += dos_getcwd(0, dir) ? std::string(1, drive) : std::string(1, drive) + ":\\" + dir;
            break;
        }
        case 'N': out += drive; break;
        case 'G': out += '>'; break;
        case 'L': out += '<'; break;
        case 'B': out += '|'; break;
        case 'Q': out += '='; break;
        case '$': out += '$'; break;
        case 'T': out += dos_time_text(); break;
        case 'V': {
            int major = 0, minor = 0;
            dos_version(major, minor);
            char buf[32];
            std::snprintf(buf, sizeof buf, "MS-DOS Version %d.%02d", major, minor);
            out += buf;
            break;
        }
        case '_': out += "\r\n"; break;
        case 'E': out += '\x1B'; break;
        case 'H': out += '\b'; break;
        default: break;  // an unknown code shows nothing, as in DOS
        }
    }
    return out;
}

int Shell::full_path(const std::string& path, std::string& full) const {
    // TRUENAME calls a drive that is not there a malformed path; the command processor
    // says which it is.
    if (path.size() >= 2 && path[1] == ':') {
        const char letter = upper(path.substr(0, 1))[0];
        std::string cwd;
        if (letter < 'A' || letter > 'Z' || dos_getcwd(letter - 'A' + 1, cwd)) return kInvalidDrive;
    }
    if (const int e = dos_truename(path, full)) return e;
    // A device is in every directory: "C:/CON" is used as "C:\CON".
    if (full.size() > 2 && full[1] == ':' && full[2] == '/') full[2] = '\\';
    // A network drive comes back by its network name; its commands go through its letter.
    if (full.rfind("\\\\", 0) == 0) {
        std::string local, network;
        for (int i = 0; dos_redirection(i, local, network) == 0; ++i) {
            if (upper(full.substr(0, network.size())) != upper(network)) continue;
            const std::string rest = full.substr(network.size());
            if (!rest.empty() && rest[0] != '\\') continue;
            full = local + (rest.empty() ? "\\" : rest);
            break;
        }
    }
    return 0;
}

void Shell::execute(const std::string& line) {
    run_breakable([&] { dispatch(cut_line(line)); });
}

namespace {
// The standard handles moved onto files for one command, and back.
class Redirect {
public:
    ~Redirect() {
        // A machine that halts needs its handles no more, and a DOS call now could halt again.
        if (std::uncaught_exceptions() > 0) return;
        for (int h = 0; h < 2; ++h) {
            if (saved_[h] < 0) continue;
            dos_force_dup(saved_[h], h);
            dos_close(saved_[h]);
        }
    }
    bool apply(const Redirections& r) {
        if (!r.input.empty() && !is_device_name(r.input, "CON")) {
            int h = -1;
            if (const int e = dos_open(r.input, 0x00, h)) {
                put_error(dos_error_text(e));
                return false;
            }
            move(h, kStdIn);
        }
        if (!r.output.empty() && !is_device_name(r.output, "CON")) {
            int h = -1;
            int e = 1;
            if (r.append) {
                e = dos_open(r.output, 0x01, h);
                if (!e) dos_seek_end(h);
            }
            if (e) e = dos_create(r.output, h);
            if (e) {
                put_error("Fehler beim Anlegen der Datei"_cp);
                return false;
            }
            move(h, kStdOut);
        }
        return true;
    }

private:
    void move(int h, int target) {
        // Without a copy there is nothing to put back.
        if (saved_[target] < 0 && dos_dup(target, saved_[target]) != 0) saved_[target] = -1;
        dos_force_dup(h, target);
        dos_close(h);
    }
    int saved_[2] = {-1, -1};
};
}  // namespace

void Shell::dispatch(const std::string& raw, bool call) {
    failed = false;
    const std::vector<std::string> stages = split_pipes(raw);
    if (stages.size() > 1) return run_pipe(stages);
    run_stage(raw, "", "", call);
}

std::string Shell::pipe_directory() const {
    std::string dir;
    if (const auto temp = getenv("TEMP"); temp && !temp->empty() && !full_path(*temp, dir) && is_directory(dir))
        return dir;
    return std::string(1, char('A' + dos_current_drive())) + ":\\";
}

void Shell::run_pipe(const std::vector<std::string>& stages) {
    for (const auto& s : stages)
        if (trim(s).empty()) {
            put_error("Syntaxfehler"_cp);
            failed = true;
            return;
        }
    // As DOS pipes: each command's output in a file that the next one reads, two files
    // taking turns, each removed once it is read.
    const std::string dir = pipe_directory();
    const std::string files[2] = {join(dir, "%PIPE1.$$$"), join(dir, "%PIPE2.$$$")};
    for (std::size_t i = 0; i < stages.size() && !exit_requested; ++i) {
        const std::string in = i > 0 ? files[(i - 1) % 2] : "";
        const std::string out = i + 1 < stages.size() ? files[i % 2] : "";
        run_stage(stages[i], in, out, false);
        if (!in.empty()) dos_delete(in);
    }
    for (const auto& f : files) dos_delete(f);
}

void Shell::run_stage(const std::string& text, const std::string& pipe_in, const std::string& pipe_out, bool call) {
    std::string line = text;
    Redirections r;
    if (!take_redirections(line, r)) {
        put_error("Syntaxfehler"_cp);
        failed = true;
        return;
    }
    // A redirection of the command's own comes before the pipe's.
    if (r.input.empty()) r.input = pipe_in;
    if (r.output.empty()) r.output = pipe_out;
    // A batch file started with redirections: DOS creates and opens the files for the
    // start, and the batch's lines run with the standard handles as they were; on the
    // left of a pipe its lines write into the pipe.
    const bool own_output = !r.output.empty() && r.output != pipe_out;
    const bool batch = (!r.input.empty() || !r.output.empty()) && starts_batch_file(line);
    std::optional<Redirect> redirect(std::in_place);
    if (!redirect->apply(r)) {
        failed = true;
        return;
    }
    if (batch && (own_output || pipe_out.empty())) redirect.reset();
    run_breakable([&] { run_simple(line, call); });
}

void Shell::run_simple(const std::string& line, bool call) {
    const CommandWord w = split_command(line);
    if (w.word.empty()) return;
    const std::string word = upper(w.word);
    if (word.size() == 2 && word[1] == ':' && trim(w.tail).empty()) {
        if (word[0] < 'A' || word[0] > 'Z' || !dos_select_drive(word[0] - 'A')) put_error("Ungültiges Laufwerk"_cp);
        return;
    }
    if (const InternalCommand* c = find_internal(word)) {
        c->run(*this, w.tail);
        return;
    }
    // "ECHO." and "CD\": an internal command's name followed by "." or "\".
    const std::size_t cut = word.find_first_of(".\\");
    if (cut != std::string::npos && cut > 0) {
        if (const InternalCommand* c = find_internal(word.substr(0, cut))) {
            c->run(*this, w.word.substr(cut) + w.tail);
            return;
        }
    }
    if (!run_external(w.word, w.tail, call)) {
        // ERRORLEVEL stays what the last program left, as in MS-DOS.
        put_error("Befehl oder Dateiname nicht gefunden"_cp);
        failed = true;
    }
}

void Shell::run_batch(std::unique_ptr<LineReader> reader, std::vector<std::string> params, bool call) {
    if (!batch_.empty() && !call) {
        batch_.back() = BatchContext{std::move(reader), std::move(params)};
        return;
    }
    if (batch_.size() >= kMaxBatchDepth) {
        put_error("Nicht genügend Speicher"_cp);
        batch_.clear();
        return;
    }
    // ECHO comes back as it was when the outermost batch file ends.
    const bool outermost = batch_.empty();
    const bool echo_before = echo;
    batch_.push_back(BatchContext{std::move(reader), std::move(params)});
    const std::size_t depth = batch_.size();
    while (batch_.size() >= depth && !exit_requested) {
        // Each line takes PC time, so a batch file that loops for ever meets the run's timeout.
        m_.clock.poll();
        m_.activity();
        if (break_pending() && ask_stop_batch()) break;
        bool ended = false;
        run_breakable([&] {
            std::string raw;
            if (!batch_.back().reader->next(raw)) {
                ended = true;
                return;
            }
            run_batch_line(raw);
        });
        if (ended) {
            batch_.pop_back();
            break;
        }
    }
    if (outermost) echo = echo_before;
}

void Shell::run_batch_line(const std::string& raw) {
    const auto lookup = [this](const std::string& name) { return getenv(name); };
    const std::string line = expand_batch_line(raw, batch_.back().params, lookup);
    if (label_of(line)) return;
    // Blanks in front of a command go; those after it stay its (SET's value keeps them).
    const auto drop_leading = [](const std::string& s) {
        return s.substr(std::min(s.find_first_not_of(" \t"), s.size()));
    };
    std::string text = drop_leading(line);
    const bool silent = !text.empty() && text[0] == '@';
    if (silent) text = drop_leading(text.substr(1));
    if (trim(text).empty()) return;
    if (echo && !silent) show_command(text);
    dispatch(text);
}

void Shell::show_command(const std::string& text) {
    if (!cursor_at_home()) put("\r\n");
    put_line(prompt_text() + text);
}

bool Shell::ask_stop_batch(bool show_break) {
    if (batch_.empty()) return false;
    if (show_break) put_line("^C");
    if (!ask_yes_no("Batch-Vorgang abbrechen (J/N)? "_cp)) return false;
    batch_.clear();
    return true;
}

void Shell::goto_label(const std::string& target) {
    if (batch_.empty()) return;
    std::string want = trim(target);
    while (!want.empty() && want[0] == ':') want.erase(0, 1);
    want = upper(want.substr(0, std::min(want.find_first_of(" \t"), std::size_t(8))));
    LineReader& reader = *batch_.back().reader;
    reader.rewind();
    std::string line;
    while (reader.next(line))
        if (auto name = label_of(line); name && *name == want) return;
    if (!reader.lost()) put_error("Sprungmarke nicht gefunden"_cp);
    batch_.pop_back();
}

void Shell::shift() {
    if (batch_.empty() || batch_.back().params.empty()) return;
    auto& params = batch_.back().params;
    params.erase(params.begin());
}

void Shell::stop() {
    exit_requested = true;
    batch_.clear();
}

void Shell::prompt_loop() {
    bool input_ended = false;
    while (!exit_requested && !input_ended) {
        run_breakable([&] {
            if (echo) put(prompt_text());
            std::string line;
            if (!read_line(line, previous_line_, kMaxLine)) {
                // Commands read from a file end with it.
                input_ended = !input_is_console();
                return;
            }
            // An empty line brings the prompt back on the next line, without a blank line.
            if (trim(line).empty()) return;
            previous_line_ = line;
            execute(line);
            if (echo && !exit_requested && !cursor_at_home()) put("\r\n");
        });
    }
}

}  // namespace vpc::shell
