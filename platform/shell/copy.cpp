// COPY: files to files, directories and devices, parts joined with "+", text (/A) and
// binary (/B) copies, streamed in pieces of one block. A target file is written whole
// or not at all.
#include <algorithm>
#include <cstring>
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
    // A "+" that nothing follows ("COPY A.TXT+,,") joins the file with nothing onto itself:
    // it gets the present date and time.
    if (joins && groups.size() == 1) c.plus = true;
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

// A source being read in pieces: a text copy ends before the first Ctrl+Z.
struct Reader {
    int handle = -1;
    char mode = 'B';
    bool ended = false;
    ~Reader() {
        if (handle >= 0) dos_close(handle);
    }
};

int open_source(const Source& s, char mode, Reader& r) {
    r.mode = mode;
    return dos_open(s.full, 0x00, r.handle);
}

// The next piece into the block; 0 bytes once the source has ended.
int read_piece(Reader& r, CopyBlock& block, std::size_t& got) {
    got = 0;
    if (r.ended) return 0;
    if (const int e = dos_read(r.handle, block, got)) return e;
    if (r.mode == 'A')
        if (const void* z = std::memchr(block.data(), kCtrlZ, got)) {
            got = std::size_t(static_cast<const uint8_t*>(z) - block.data());
            r.ended = true;
        }
    // A file reads short only at its end: no further read is needed to find it.
    if (got < CopyBlock::kSize) r.ended = true;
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

// A target file being written. A file that is there is replaced only once the new
// content is stored in full beside it, and a target that could not be written whole
// is removed: a full drive loses nothing.
struct Target {
    std::string path, written;
    bool exists = false;
    int handle = -1;
    int error = 0;             // of the first write that failed
    bool short_write = false;  // a write that stored less than it was given
};

bool begin_target(const std::string& path, Target& t) {
    t.path = path;
    std::vector<DirEntry> there;
    t.exists = dos_find_all(path, kAttrHidden | kAttrSystem | kAttrReadOnly, there) == 0;
    if (t.exists && (there[0].attr & kAttrReadOnly)) {
        put_error(dos_error_text(kAccessDenied));
        return false;
    }
    t.written = t.exists ? temporary_beside(path) : path;
    if (const int e = dos_create(t.written, t.handle)) {
        put_error(create_error_text(e, t.written));
        return false;
    }
    return true;
}

bool write_piece(Target& t, const CopyBlock& block, std::size_t n) {
    if (t.error || t.short_write) return false;
    std::size_t done = 0;
    t.error = dos_write(t.handle, block, n, done);
    t.short_write = !t.error && done < n;
    return !t.error && !t.short_write;
}

// Closes the target, with the date and time of `stamp` when given, and puts it in place
// of the file it replaces; a target not written whole (or `abandon`ed) is removed.
bool finish_target(Target& t, const DirEntry* stamp, bool abandon) {
    const bool whole = !t.error && !t.short_write;
    if (whole && !abandon && stamp) dos_set_file_time(t.handle, stamp->time, stamp->date);
    dos_close(t.handle);
    if (!whole || abandon) {
        dos_delete(t.written);
        // A write to a file that DOS has just created fails only for lack of room.
        if (!whole) put_error(t.error && t.error != kAccessDenied ? dos_error_text(t.error) : kNoRoom);
        return false;
    }
    if (!t.exists) return true;
    if (const int d = dos_delete(t.path)) {
        dos_delete(t.written);
        put_error(dos_error_text(d));
        return false;
    }
    if (const int r = dos_rename(t.written, t.path)) {
        put_error(dos_error_text(r));
        return false;
    }
    return true;
}

// Passes the rest of a source to `piece` (false: stop) in pieces of the block.
template <class Piece>
int pump(Reader& r, CopyBlock& block, Piece piece) {
    for (;;) {
        std::size_t got = 0;
        if (const int e = read_piece(r, block, got)) return e;
        if (got == 0 || !piece(got)) return 0;
    }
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
    Target t;
    if (!begin_target(to, t)) return false;
    CopyBlock block;
    for (std::size_t at = 0; at < typed.size(); at += CopyBlock::kSize) {
        const std::size_t n = std::min(CopyBlock::kSize, typed.size() - at);
        std::memcpy(block.data(), typed.data() + at, n);
        if (!write_piece(t, block, n)) break;
    }
    if (!finish_target(t, nullptr, false)) return false;
    ++count;
    return true;
}

// COPY NUL FILE: an empty file.
bool copy_from_nul(Shell& sh, const CopyLine& c, int& count) {
    std::string to;
    if (!c.target) {
        put_error("Datei kann nicht auf sich selbst kopiert werden");
        return false;
    }
    Target t;
    if (!qualify(sh, c.target->name, to) || !begin_target(to, t) || !finish_target(t, nullptr, false)) return false;
    ++count;
    return true;
}

bool run_copy(Shell& sh, const CopyLine& c, int& count) {
    if (c.sources.size() == 1 && is_device_name(c.sources[0].name, "CON")) return copy_from_console(sh, c, count);
    if (c.sources.size() == 1 && is_device_name(c.sources[0].name, "NUL")) return copy_from_nul(sh, c, count);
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
    // An implied target takes the mode in effect after the last name ("COPY /B A+,,").
    const Part target =
        c.target ? *c.target : Part{c.plus ? c.sources[0].name : std::string("."), c.sources.back().mode};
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
    CopyBlock block;
    // The pieces of a source go to the console, nowhere, or a target file.
    auto to_target = [&](Target* t) {
        return [&, t](std::size_t n) {
            if (to_con) put(std::string(reinterpret_cast<const char*>(block.data()), n));
            return !t || write_piece(*t, block, n);
        };
    };
    auto end_text = [&](Target* t) {
        if (target_mode != 'A' || !t) return;
        block.data()[0] = uint8_t(kCtrlZ);
        write_piece(*t, block, 1);
    };

    if (joined) {
        // The parts go one after the other into a new file, which takes the place of a
        // target that is one of the parts only once every part is in.
        std::optional<Target> t;
        if (!to_device && !begin_target(target_of(files[0]), t.emplace())) return false;
        Target* out = t ? &*t : nullptr;
        for (const Source& s : files) {
            put_line(s.shown);
            Reader r;
            int e = open_source(s, s.mode ? s.mode : default_mode, r);
            if (!e) e = pump(r, block, to_target(out));
            if (e) {
                if (out) finish_target(*out, nullptr, true);
                put_error(dos_error_text(e));
                return false;
            }
        }
        end_text(out);
        if (out && !finish_target(*out, nullptr, false)) return false;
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
        Reader r;
        if (const int e = open_source(s, s.mode ? s.mode : default_mode, r)) {
            put_error(dos_error_text(e));
            return false;
        }
        std::optional<Target> t;
        if (!to_device && !begin_target(to, t.emplace())) return false;
        Target* out = t ? &*t : nullptr;
        if (const int e = pump(r, block, to_target(out))) {
            if (out) finish_target(*out, nullptr, true);
            put_error(dos_error_text(e));
            return false;
        }
        end_text(out);
        // A copy keeps the date and time of its file; joined files get the present ones.
        if (out && !finish_target(*out, &s.entry, false)) return false;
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
