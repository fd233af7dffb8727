// COPY: files to files, directories and devices, parts joined with "+", text (/A) and
// binary (/B) copies. A target file is written whole or not at all.
#include <optional>
#include <vector>

#include "platform/kernel/dos_calls.h"
#include "platform/seam/cp437.h"
#include "platform/shell/internal/command_paths.h"
#include "platform/shell/internal/commands.h"
#include "platform/shell/internal/console.h"

namespace vpc::shell {

namespace {

const char* const kNoRoom = "Nicht genügend Speicherplatz auf dem Datenträger"_cp;
constexpr char kCtrlZ = 0x1A;

// A name of the command line with its mode: 'A' (text, up to the first Ctrl+Z), 'B'
// (binary, whole), or 0 for the default of the kind of copy.
struct Part {
    std::string name;
    char mode = 0;
};

struct CopyLine {
    std::vector<Part> sources;
    bool plus = false;  // sources joined with "+"
    std::optional<Part> target;
};

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '='; }

// The names, the "+" between them and the switches: /A and /B hold for the name before
// them and every name after, /V (verified writing) changes nothing here.
bool parse_copy(const std::string& tail, CopyLine& c) {
    std::vector<std::vector<Part>> groups;
    char mode = 0;
    bool joins = false;
    std::string word;
    auto add = [&] {
        if (word.empty()) return;
        if (joins && !groups.empty()) {
            groups.back().push_back(Part{word, mode});
            c.plus = true;
        } else {
            groups.push_back({Part{word, mode}});
        }
        joins = false;
        word.clear();
    };
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char ch = tail[i];
        if (ch != '+' && ch != '/' && !is_separator(ch)) {
            word += ch;
            continue;
        }
        add();
        if (ch == '+') joins = true;
        if (ch != '/') continue;
        const char s = i + 1 < tail.size() ? char(tail[++i] & ~0x20) : 0;
        if (s == 'A' || s == 'B') {
            mode = s;
            if (!groups.empty()) groups.back().back().mode = s;
        } else if (s != 'V') {
            put_error("Ungültiger Schalter"_cp);
            return false;
        }
    }
    add();
    if (groups.empty() || groups.size() > 2 || (groups.size() == 2 && groups[1].size() > 1)) {
        put_error(kParamCount);
        return false;
    }
    c.sources = groups[0];
    if (groups.size() == 2) c.target = groups[1][0];
    return true;
}

// A source file found: its name as COPY lists it (the path as typed, upper case, with
// the name DOS found), its full path and its mode.
struct Source {
    std::string shown;
    std::string full;
    DirEntry entry;
    char mode = 0;
};

// The files a source names; a directory stands for all its files.
int find_sources(Shell& sh, const Part& part, std::vector<Source>& out, bool& wildcard) {
    std::string full;
    if (const int e = sh.full_path(part.name, full)) return e;
    std::string typed = upper(part.name);
    if (!has_wildcard(full) && is_directory(full)) {
        full = join(full, "*.*");
        typed = join(typed, "*.*");
    }
    wildcard = wildcard || has_wildcard(full);
    std::vector<DirEntry> files;
    if (const int e = dos_find_all(full, 0, files)) return e == kNoMoreFiles ? kFileNotFound : e;
    const std::string dir = split_path(full).first, shown_dir = split_path(typed).first;
    for (const auto& f : files) out.push_back(Source{shown_dir + f.name, dir + f.name, f, part.mode});
    return 0;
}

// A source's content in its mode: a text copy ends before the first Ctrl+Z.
int read_source(const Source& s, char mode, std::string& data) {
    if (const int e = dos_read_file(s.full, data)) return e;
    if (mode == 'A') data.erase(std::min(data.find(kCtrlZ), data.size()));
    return 0;
}

// A free name for the new content beside the file it is to replace.
std::string temporary_beside(const std::string& path) {
    const std::string dir = split_path(path).first;
    for (int i = 0; i < 10000; ++i) {
        const std::string name = dir + format("COPY%04ld.$$$", i);
        std::vector<DirEntry> found;
        if (dos_find_all(name, kAttrHidden | kAttrSystem | kAttrReadOnly, found)) return name;
    }
    return dir + "COPY0000.$$$";
}

// Writes `data` as the file `path`, with the date and time of `stamp` when given. A file
// that is there is replaced only once the new content is stored in full beside it, and a
// target that could not be written whole is removed: a full drive loses nothing.
bool store(const std::string& path, const std::string& data, const DirEntry* stamp) {
    std::vector<DirEntry> there;
    const bool exists = dos_find_all(path, kAttrHidden | kAttrSystem | kAttrReadOnly, there) == 0;
    if (exists && (there[0].attr & kAttrReadOnly)) {
        put_error(dos_error_text(kAccessDenied));
        return false;
    }
    const std::string written = exists ? temporary_beside(path) : path;
    int h = -1;
    if (const int e = dos_create(written, h)) {
        put_error(create_error_text(e, written));
        return false;
    }
    std::size_t done = 0;
    const int e = dos_write(h, data.data(), data.size(), done);
    if (!e && stamp) dos_set_file_time(h, stamp->time, stamp->date);
    dos_close(h);
    if (e || done < data.size()) {
        dos_delete(written);
        // A write to a file that DOS has just created fails only for lack of room.
        put_error(e && e != kAccessDenied ? dos_error_text(e) : kNoRoom);
        return false;
    }
    if (!exists) return true;
    if (const int d = dos_delete(path)) {
        dos_delete(written);
        put_error(dos_error_text(d));
        return false;
    }
    if (const int r = dos_rename(written, path)) {
        put_error(dos_error_text(r));
        return false;
    }
    return true;
}

// COPY CON FILE: what is typed until Ctrl+Z.
bool copy_from_console(Shell& sh, const CopyLine& c, int& count) {
    std::string typed, to;
    if (!c.target) {
        put_error(kParamCount);
        return false;
    }
    if (!qualify(sh, c.target->name, to) || !read_text(typed)) return false;
    if (c.target->mode == 'A') typed += kCtrlZ;
    if (!store(to, typed, nullptr)) return false;
    ++count;
    return true;
}

bool run_copy(Shell& sh, const CopyLine& c, int& count) {
    if (c.sources.size() == 1 && is_device_name(c.sources[0].name, "CON")) return copy_from_console(sh, c, count);
    std::vector<Source> files;
    bool wildcard = false;
    for (const Part& p : c.sources) {
        const int e = find_sources(sh, p, files, wildcard);
        // A missing part of a joined copy is left out.
        if (e && !(c.plus && e == kFileNotFound)) {
            put_error(dos_error_text(e));
            return false;
        }
    }
    if (files.empty()) {
        put_error(dos_error_text(kFileNotFound));
        return false;
    }

    // The target: a device, a directory, a wildcard name or one file; joined parts
    // without a target go onto the first.
    const Part target = c.target ? *c.target : Part{c.plus ? c.sources[0].name : std::string("."), 0};
    const bool to_con = is_device_name(target.name, "CON"), to_nul = is_device_name(target.name, "NUL");
    const bool to_device = to_con || to_nul;
    std::string dst;
    if (!to_device && !qualify(sh, target.name, dst)) return false;
    const bool to_dir = !to_device && !has_wildcard(dst) &&
                        (target.name.back() == '\\' || target.name.back() == ':' || is_directory(dst));
    const bool joined = c.plus || (wildcard && !to_dir && !has_wildcard(dst));
    const char default_mode = joined ? 'A' : 'B';
    const char target_mode = target.mode ? target.mode : default_mode;
    auto target_of = [&](const Source& s) {
        if (to_dir) return join(dst, s.entry.name);
        if (has_wildcard(dst)) return split_path(dst).first + apply_pattern(s.entry.name, split_path(dst).second);
        return dst;
    };
    auto deliver = [&](const std::string& to, std::string data, const DirEntry* stamp) {
        if (to_con) put(data);
        if (to_device) return true;
        if (target_mode == 'A') data += kCtrlZ;
        return store(to, data, stamp);
    };

    if (joined) {
        // Every part is read before the target is written, so a target that is one of
        // the parts keeps its share.
        std::string data;
        for (const Source& s : files) {
            put_line(s.shown);
            std::string part;
            if (const int e = read_source(s, s.mode ? s.mode : default_mode, part)) {
                put_error(dos_error_text(e));
                return false;
            }
            data += part;
        }
        if (!deliver(target_of(files[0]), data, nullptr)) return false;
        ++count;
        return true;
    }
    for (const Source& s : files) {
        const std::string to = target_of(s);
        if (wildcard) put_line(s.shown);
        if (!to_device && to == s.full) {
            put_error("Datei kann nicht auf sich selbst kopiert werden");
            return false;
        }
        std::string data;
        if (const int e = read_source(s, s.mode ? s.mode : default_mode, data)) {
            put_error(dos_error_text(e));
            return false;
        }
        // A copy keeps the date and time of its file; joined files get the present ones.
        if (!deliver(to, data, &s.entry)) return false;
        ++count;
    }
    return true;
}

}  // namespace

void cmd_copy(Shell& sh, const std::string& tail) {
    CopyLine c;
    if (!parse_copy(tail, c)) {
        sh.failed = true;
        return;
    }
    int count = 0;
    if (!run_copy(sh, c, count)) sh.failed = true;
    put_line(format("%9ld Datei(en) kopiert", count));
}

}  // namespace vpc::shell
