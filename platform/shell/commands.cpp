#include "platform/shell/internal/commands.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel/dos_calls.h"
#include "platform/kernel/names.h"
#include "platform/pc/machine.h"
#include "platform/seam/cp437.h"
#include "platform/seam/pc.h"
#include "platform/shell/internal/command_paths.h"
#include "platform/shell/internal/console.h"

namespace vpc::shell {

const char* dos_error_text(int code) {
    switch (code) {
    case kFileNotFound: return "Datei nicht gefunden";
    case kPathNotFound: return "Pfad nicht gefunden";
    case kTooManyFiles: return "Zu viele offene Dateien";
    case kAccessDenied: return "Zugriff verweigert";
    case kInvalidDrive: return "Ungültiges Laufwerk"_cp;
    case kNoMoreFiles: return "Datei nicht gefunden";
    case kWriteProtected: return "Diskette ist schreibgeschützt"_cp;
    case kNotReady: return "Laufwerk nicht bereit";
    case kSharingViolation: return "Verletzung der gemeinsamen Dateibenutzung"_cp;
    default: return "Allgemeiner Fehler";
    }
}

const char* create_error_text(int code, const std::string& path) {
    uint64_t free = 0;
    if (code == kAccessDenied && path.size() > 1 && path[1] == ':' && dos_free_space(path[0] - 'A' + 1, free) &&
        free == 0)
        return "Nicht genügend Speicherplatz auf dem Datenträger"_cp;
    return dos_error_text(code);
}

const char* const kParamCount = "Ungültige Parameteranzahl"_cp;

std::string format(const char* f, long a, long b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

namespace {

void cmd_del(Shell& sh, const std::string& tail) {
    const std::vector<std::string> args = command_arguments(tail);
    if (args.size() != 1) {
        put_error(kParamCount);
        return;
    }
    std::string full;
    if (!qualify(sh, args[0], full)) return;
    if (!has_wildcard(full) && is_directory(full)) full = join(full, "*.*");
    const std::string base = split_path(full).second;
    if (base == "*.*" || base == "????????.???") {
        put_line("Alle Dateien im Verzeichnis werden gelöscht!"_cp);
        if (!ask_yes_no("Sind Sie sicher (J/N)? ", true)) return;
    }
    std::vector<DirEntry> files;
    if (dos_find_all(full, 0, files)) {
        put_error(dos_error_text(kFileNotFound));
        return;
    }
    const std::string dir = split_path(full).first;
    for (const auto& f : files)
        if (const int e = dos_delete(dir + f.name)) put_error(std::string(dos_error_text(e)) + " - " + dir + f.name);
}

void cmd_ren(Shell& sh, const std::string& tail) {
    const std::vector<std::string> args = command_arguments(tail);
    if (args.size() != 2) {
        put_error(kParamCount);
        return;
    }
    if (args[1].find_first_of("\\:") != std::string::npos) {
        put_error("Ungültiger Parameter"_cp);
        return;
    }
    std::string full;
    if (!qualify(sh, args[0], full)) return;
    const char* const failed = "Doppelter Dateiname oder Datei nicht gefunden";
    std::vector<DirEntry> files;
    if (dos_find_all(full, 0, files)) {
        put_error(failed);
        return;
    }
    const std::string dir = split_path(full).first;
    for (const auto& f : files)
        if (dos_rename(dir + f.name, dir + apply_pattern(f.name, upper(args[1])))) put_error(failed);
}

void cmd_type(Shell& sh, const std::string& tail) {
    const std::vector<std::string> args = command_arguments(tail);
    if (args.size() != 1) {
        put_error(kParamCount);
        return;
    }
    if (has_wildcard(args[0])) {
        put_error("Ungültiger Dateiname oder Datei nicht gefunden"_cp);
        return;
    }
    std::string full, data;
    if (is_device_name(args[0], "CON")) {
        // What is typed, line by line, until Ctrl+Z.
        read_text(data, [](const std::string& line) { put(line); });
        return;
    }
    if (!qualify(sh, args[0], full)) return;
    int h = -1;
    if (const int e = dos_open(full, 0x00, h)) {
        put_error(dos_error_text(e));
        return;
    }
    // The file in pieces, up to the first Ctrl+Z.
    CopyBlock block;
    for (;;) {
        std::size_t got = 0;
        if (const int e = dos_read(h, block, got)) {
            put_error(dos_error_text(e));
            break;
        }
        const auto* text = reinterpret_cast<const char*>(block.data());
        const void* end = std::memchr(text, '\x1A', got);
        const std::size_t n = end ? std::size_t(static_cast<const char*>(end) - text) : got;
        put(std::string(text, n));
        if (end || got < CopyBlock::kSize) break;
    }
    dos_close(h);
}

void cmd_echo(Shell& sh, const std::string& tail) {
    const std::string t = upper(trim(tail));
    const bool plain = tail.empty() || tail[0] == ' ' || tail[0] == '\t';
    if (plain && t.empty()) {
        put_line(sh.echo ? "ECHO ist eingeschaltet" : "ECHO ist ausgeschaltet");
    } else if (plain && (t == "ON" || t == "OFF")) {
        sh.echo = t == "ON";
    } else {
        put_line(tail.substr(1));
    }
}

void cmd_rem(Shell&, const std::string&) {}

// Waits for a key after the question; false after Ctrl+C or Ctrl+Break, which end the
// command ("^C", and in a batch file the question whether to stop it).
bool wait_for_key(Shell& sh) {
    put("Weiter mit beliebiger Taste . . . ");
    if (!input_is_console()) {
        read_input_key();
    } else if (is_break_key(read_key())) {
        if (sh.in_batch())
            sh.ask_stop_batch();
        else
            put_line("^C");
        return false;
    }
    put("\r\n");
    return true;
}

void cmd_pause(Shell& sh, const std::string&) { wait_for_key(sh); }

void cmd_cd(Shell& sh, const std::string& tail) {
    const std::string t = trim(tail);
    if (t.empty() || (t.size() == 2 && t[1] == ':')) {
        std::string full;
        if (qualify(sh, t.empty() ? "." : t + ".", full)) put_line(full);
        return;
    }
    if (dos_chdir(t)) put_error("Ungültiges Verzeichnis"_cp);
}

void cmd_md(Shell&, const std::string& tail) {
    const std::string t = trim(tail);
    if (t.empty()) {
        put_error(kParamCount);
        return;
    }
    if (dos_mkdir(t)) put_error("Verzeichnis kann nicht angelegt werden");
}

void cmd_rd(Shell&, const std::string& tail) {
    const std::string t = trim(tail);
    if (t.empty()) {
        put_error(kParamCount);
        return;
    }
    if (dos_rmdir(t)) put_error("Ungültiger Pfad, kein Verzeichnis\r\noder Verzeichnis nicht leer"_cp);
}

std::string dir_line(const DirEntry& e) {
    const std::size_t dot = e.name.find('.');
    const bool dots = e.name == "." || e.name == "..";
    const std::string base = dots || dot == std::string::npos ? e.name : e.name.substr(0, dot);
    const std::string ext = dots || dot == std::string::npos ? "" : e.name.substr(dot + 1);
    char buf[80];
    const std::string size = e.is_dir() ? "<DIR>    " : format("%9ld", long(e.size));
    std::snprintf(buf, sizeof buf, "%-8s %-3s %s  %2d.%02d.%02d  %2d:%02d", base.c_str(), ext.c_str(), size.c_str(),
                  e.date & 0x1F, (e.date >> 5) & 0x0F, (1980 + (e.date >> 9)) % 100, e.time >> 11,
                  (e.time >> 5) & 0x3F);
    return buf;
}

// The line DIR, VOL and LABEL begin with: the drive and its label, or that it has none.
void show_label(int drive, const std::string& label) {
    std::string head = " Datenträger in Laufwerk "_cp;
    head += char('A' + drive);
    put_line(label.empty() ? head + " hat keine Bezeichnung" : head + " ist " + label);
}

// The volume label of a drive as find first with attribute 08h reports it ("ZEBDATEN.123"
// is ZEBDATEN123); false with the error shown when the drive cannot be read.
bool volume_label(int drive, std::string& label) {
    label.clear();
    std::vector<DirEntry> found;
    const int e = dos_find_all(std::string(1, char('A' + drive)) + ":\\*.*", kAttrVolume, found);
    // No root to search: the drive does not exist.
    if (e == kPathNotFound) {
        put_error(dos_error_text(kInvalidDrive));
        return false;
    }
    if (e && e != kNoMoreFiles && e != kFileNotFound) {
        put_error(dos_error_text(e));
        return false;
    }
    if (!e)
        for (char c : found[0].name)
            if (c != '.') label += c;
    return true;
}

void cmd_dir(Shell& sh, const std::string& tail) {
    std::string switches;
    const std::vector<std::string> args = command_arguments(tail, &switches);
    const bool wide = switches.find('W') != std::string::npos;
    const bool paged = switches.find('P') != std::string::npos;
    std::string full;
    if (!qualify(sh, args.empty() ? "." : args[0], full)) return;
    // A directory lists all of it; a name without extension, with or without
    // wildcards, stands for every extension ("DIR ZEB*" is "DIR ZEB*.*").
    if (!has_wildcard(full) && is_directory(full))
        full = join(full, "*.*");
    else if (split_path(full).second.find('.') == std::string::npos)
        full += ".*";
    const auto [dir, pattern] = split_path(full);
    std::vector<DirEntry> found;
    const int e = dos_find_all(full, kAttrDirectory, found);
    // A medium that cannot be read fails before the header, as DOS fails on the label.
    if (e == kNotReady || e == kGeneralFailure) {
        put_error(dos_error_text(e));
        return;
    }
    std::string label;
    if (!volume_label(full[0] - 'A', label)) return;
    show_label(full[0] - 'A', label);
    put_line(" Verzeichnis von " + (dir.size() > 3 ? dir.substr(0, dir.size() - 1) : dir));
    put_line("");
    if (e) {
        put_error(dos_error_text(e == kNoMoreFiles ? kFileNotFound : e));
        return;
    }
    long bytes = 0;
    // /P: a screenful at a time, the header lines included, the question on the last row.
    const int rows = peek_byte(0x40, 0x84) ? peek_byte(0x40, 0x84) + 1 : 25;
    const int page = rows - 2;
    int lines = 3;
    std::string row;
    for (std::size_t i = 0; i < found.size(); ++i) {
        bytes += found[i].size;
        std::string text;
        if (wide) {
            row += dir_line(found[i]).substr(0, 12);
            if (i + 1 < found.size() && (i + 1) % 5 != 0) {
                row += "    ";
                continue;
            }
            text.swap(row);
        } else {
            text = dir_line(found[i]);
        }
        put_line(text);
        if (paged && ++lines % page == 0 && i + 1 < found.size() && !wait_for_key(sh)) return;
    }
    // The trailer as the DOS version shows it: up to 4.x one line with the free room,
    // from 5.0 on the bytes listed and the free room below.
    uint64_t free = 0;
    const bool measured = dos_free_space(full[0] - 'A' + 1, free);
    int major = 0, minor = 0;
    dos_version(major, minor);
    if (major < 5) {
        put_line(format("%9ld Datei(en) %10ld Bytes frei", long(found.size()), measured ? long(free) : 0L));
        return;
    }
    put_line(format("%9ld Datei(en) %12ld Byte", long(found.size()), bytes));
    if (measured) put_line(format("%32ld Byte frei", long(free)));
}

// BREAK [ON|OFF]: whether DOS checks for Ctrl+Break on every call (function 33h);
// without a parameter it tells the setting.
// BREAK and VERIFY: a DOS flag told (function `get`) or set ON or OFF (`set`, AL or DL).
void dos_flag_command(const std::string& tail, const char* name, uint16_t get, uint16_t set, bool in_dl) {
    const std::string setting = upper(trim(tail));
    Regs r{};
    if (setting.empty()) {
        r.ax = get;
        int86(0x21, r);
        put_line(std::string(name) + ((in_dl ? r.dl : r.al) ? " ist eingeschaltet" : " ist ausgeschaltet"));
        return;
    }
    if (setting != "ON" && setting != "OFF") {
        put_error("ON oder OFF angeben");
        return;
    }
    r.ax = set;
    (in_dl ? r.dl : r.al) = setting == "ON";
    int86(0x21, r);
}

void cmd_break(Shell&, const std::string& tail) { dos_flag_command(tail, "BREAK", 0x3300, 0x3301, true); }
void cmd_verify(Shell&, const std::string& tail) { dos_flag_command(tail, "VERIFY", 0x5400, 0x2E00, false); }

void cmd_ver(Shell&, const std::string&) {
    int major = 0, minor = 0;
    dos_version(major, minor);
    put_line("");
    put_line(format("MS-DOS Version %ld.%02ld", major, minor));
    put_line("");
}

// SET NAME=value: the name is everything before "=", blanks included ("SET A = 1" sets
// "A " to " 1"), as MS-DOS takes it.
void cmd_set(Shell& sh, const std::string& tail) {
    std::size_t start = 0;
    while (start < tail.size() && (tail[start] == ' ' || tail[start] == '\t')) ++start;
    const std::string t = tail.substr(start);
    if (trim(t).empty()) {
        for (const auto& [k, v] : sh.environment()) put_line(k + "=" + v);
        return;
    }
    const std::size_t eq = t.find('=');
    if (eq == std::string::npos || eq == 0) {
        put_error("Syntaxfehler");
        return;
    }
    sh.setenv(t.substr(0, eq), t.substr(eq + 1));
}

// PATH: shows the search path, sets it ("PATH C:\DOS;C:\ZEB", "PATH=..."), or clears it ("PATH ;").
void cmd_path(Shell& sh, const std::string& tail) {
    std::string t = trim(tail);
    while (!t.empty() && (t[0] == '=' || t[0] == ' ' || t[0] == '\t')) t.erase(0, 1);
    if (t.empty()) {
        const auto path = sh.getenv("PATH");
        put_line(path && !path->empty() ? "PATH=" + *path : std::string("Kein Pfad"));
        return;
    }
    sh.setenv("PATH", t == ";" ? std::string() : upper(t));
}

// A drive given as "X:" (upper or lower case), else the current one; false when `text`
// names no drive letter.
bool drive_of(const std::string& text, int& drive) {
    drive = dos_current_drive();
    if (text.empty()) return true;
    const std::string d = upper(text);
    if (d.size() != 2 || d[1] != ':' || d[0] < 'A' || d[0] > 'Z') return false;
    drive = d[0] - 'A';
    return true;
}

// VOL: the label of the current drive or of the one given ("VOL A:").
void cmd_vol(Shell&, const std::string& tail) {
    const std::vector<std::string> args = command_arguments(tail);
    if (args.size() > 1) return put_error(kParamCount);
    int drive = 0;
    if (!drive_of(args.empty() ? "" : args[0], drive)) return put_error("Ungültiger Parameter"_cp);
    std::string label;
    if (volume_label(drive, label)) show_label(drive, label);
}

// The label through an extended FCB of attribute 08h, as DOS's LABEL does: the old one
// deleted (13h), the new one created (16h) unless it is empty.
bool write_label(int drive, const std::string& label) {
    DosLocal<uint8_t[44]> fcb;
    uint8_t* f = *fcb;
    f[0] = 0xFF;
    f[6] = kAttrVolume;
    f[7] = uint8_t(drive + 1);
    Regs r{};
    const FarPtr at = fcb.far();
    auto call = [&](uint8_t ah) {
        r = Regs{};
        r.ah = ah;
        r.ds = at.seg;
        r.dx = at.off;
        int86(0x21, r);
        return r.al == 0;
    };
    std::memset(f + 8, '?', 11);
    call(0x13);
    if (label.empty()) return true;
    std::memset(f + 8, ' ', 11);
    std::memcpy(f + 8, label.data(), label.size());
    return call(0x16);
}

// LABEL [d:][label]: sets the drive's volume label; without one it shows the label and
// asks for the new one (Enter: none, after asking whether to delete the present one).
void cmd_label(Shell&, const std::string& tail) {
    std::string t = trim(tail);
    std::string letter;
    if (t.size() >= 2 && t[1] == ':') {
        letter = t.substr(0, 2);
        t = trim(t.substr(2));
    }
    int drive = 0;
    if (!drive_of(letter, drive)) return put_error("Ungültiges Laufwerk"_cp);
    std::string label;
    if (!volume_label(drive, label)) return;
    std::string wanted = upper(t);
    if (t.empty()) {
        show_label(drive, label);
        put("Datenträgerbezeichnung (11 Zeichen, EINGABE für keine)? "_cp);
        if (!read_line(wanted, "", kMaxLine)) return;
        wanted = upper(trim(wanted));
        if (wanted.empty()) {
            if (label.empty() || !ask_yes_no("Aktuelle Datenträgerbezeichnung löschen (J/N)? "_cp, true)) return;
        }
    }
    if (wanted.size() > 11 || wanted.find_first_of("*?/\\|.,;:+=<>[]\"") != std::string::npos) {
        put_error("Ungültige Zeichen in der Datenträgerbezeichnung"_cp);
        return;
    }
    if (!write_label(drive, wanted)) put_error(dos_error_text(kAccessDenied));
}

// CTTY DEVICE: the command processor's standard input, output and error from and to a
// character device (CON, AUX, COM1 to COM4, NUL; "CTTY CON" back to the console).
void cmd_ctty(Shell&, const std::string& tail) {
    const std::vector<std::string> args = command_arguments(tail);
    if (args.size() != 1) return put_error(kParamCount);
    std::string device = upper(args[0]);
    if (!device.empty() && device.back() == ':') device.pop_back();
    const bool known = device == "CON" || device == "AUX" || device == "NUL" ||
                       (device.size() == 4 && device.compare(0, 3, "COM") == 0 && device[3] >= '1' && device[3] <= '4');
    int h = -1;
    if (!known || dos_open(device, 0x02, h)) return put_error("Ungültiges Gerät"_cp);
    for (int target = 0; target < 3; ++target) dos_force_dup(h, target);
    dos_close(h);
}

// PROMPT: sets the prompt's text ($ codes, see Shell::prompt_text); alone, back to DOS
// 3.3's own ("$N$G").
void cmd_prompt(Shell& sh, const std::string& tail) {
    std::string t = tail;
    while (!t.empty() && (t[0] == ' ' || t[0] == '\t' || t[0] == '=')) t.erase(0, 1);
    sh.setenv("PROMPT", t);
}

void cmd_exit(Shell& sh, const std::string&) { sh.stop(); }

void cmd_cls(Shell&, const std::string&) {
    Regs r{};
    r.ah = 0x0F;
    int86(0x10, r);
    const uint8_t cols = r.ah ? r.ah : 80;
    uint8_t rows = peek_byte(0x40, 0x84);
    if (rows == 0) rows = 24;
    r = Regs{};
    r.ax = 0x0600;
    r.bh = 0x07;
    r.cx = 0;
    r.dh = rows;
    r.dl = uint8_t(cols - 1);
    int86(0x10, r);
    r = Regs{};
    r.ah = 0x02;
    int86(0x10, r);
}

void cmd_if(Shell& sh, const std::string& tail) {
    const auto c = parse_if(tail);
    if (!c) {
        put_error("Syntaxfehler");
        return;
    }
    bool holds = false;
    switch (c->kind) {
    case IfClause::ErrorLevel: holds = sh.errorlevel >= c->level; break;
    case IfClause::Exist: {
        std::string full;
        std::vector<DirEntry> found;
        if (sh.full_path(c->left, full)) break;
        const auto [dir, base] = split_path(full);
        // A device is in every directory: "IF EXIST C:\ZEB\NUL" asks for the directory.
        if (vpc::is_device_name(base))
            holds = is_directory(dir.size() > 3 ? dir.substr(0, dir.size() - 1) : dir);
        else
            holds = dos_find_all(full, 0, found) == 0;
        break;
    }
    case IfClause::Equal: holds = c->left == c->right; break;
    }
    if (holds != c->negate) sh.run_simple(c->command);
}

// FOR %V IN (set) DO command: the command once for each word of the set; a word with
// wildcards stands for the files it finds, in the order DOS finds them, each with the
// path as typed.
void cmd_for(Shell& sh, const std::string& tail) {
    const auto f = parse_for(tail);
    if (!f) {
        put_error("Syntaxfehler");
        return;
    }
    if (sh.in_for) {
        put_error("FOR kann nicht verschachtelt werden");
        return;
    }
    std::vector<std::string> values;
    for (const std::string& word : f->set) {
        if (!has_wildcard(word)) {
            values.push_back(word);
            continue;
        }
        std::vector<DirEntry> found;
        if (dos_find_all(word, 0, found) == 0)
            for (const auto& e : found) values.push_back(split_path(word).first + e.name);
    }
    sh.in_for = true;
    for (const std::string& v : values) {
        if (sh.exit_requested) break;
        const std::string command = for_command(*f, v);
        if (sh.echo && command[0] != '@') sh.show_command(command);
        sh.run_simple(command);
    }
    sh.in_for = false;
}

void cmd_goto(Shell& sh, const std::string& tail) { sh.goto_label(tail); }
void cmd_shift(Shell& sh, const std::string&) { sh.shift(); }
void cmd_call(Shell& sh, const std::string& tail) { sh.run_simple(trim(tail), true); }

constexpr InternalCommand kCommands[] = {
    {"BREAK", {}, cmd_break}, {"CALL", {}, cmd_call},       {"CD", {"CHDIR"}, cmd_cd},   {"CLS", {}, cmd_cls},
    {"DATE", {}, cmd_date},   {"COPY", {}, cmd_copy},       {"DEL", {"ERASE"}, cmd_del}, {"DIR", {}, cmd_dir},
    {"ECHO", {}, cmd_echo},   {"EXIT", {}, cmd_exit},       {"FOR", {}, cmd_for},        {"GOTO", {}, cmd_goto},
    {"IF", {}, cmd_if},       {"LABEL", {}, cmd_label},     {"MD", {"MKDIR"}, cmd_md},   {"PATH", {}, cmd_path},
    {"PAUSE", {}, cmd_pause}, {"CTTY", {}, cmd_ctty},       {"PROMPT", {}, cmd_prompt},  {"RD", {"RMDIR"}, cmd_rd},
    {"REM", {}, cmd_rem},     {"REN", {"RENAME"}, cmd_ren}, {"SET", {}, cmd_set},        {"SHIFT", {}, cmd_shift},
    {"TIME", {}, cmd_time},   {"TYPE", {}, cmd_type},       {"VER", {}, cmd_ver},        {"VERIFY", {}, cmd_verify},
    {"VOL", {}, cmd_vol},
};

}  // namespace

const InternalCommand* find_internal(const std::string& word) {
    // Every line of a batch file looks its word up: the first letters tell most names
    // apart before a whole comparison.
    const auto is = [&](const char* name) { return name && name[0] == word[0] && word == name; };
    for (const auto& c : kCommands) {
        if (is(c.name)) return &c;
        for (const char* alias : c.aliases)
            if (is(alias)) return &c;
    }
    return nullptr;
}

}  // namespace vpc::shell
