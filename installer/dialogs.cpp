// The main panel "ZBUPDATE" and the small windows of the installation.
#include "installer/internal/dialogs.h"

#include <cstdio>
#include <cstring>

#include "dos/drives.h"
#include "dos/paths.h"
#include "dos/text.h"
#include "panel/core/keys.h"
#include "panel/core/panel.h"
#include "platform/seam/cp437.h"

namespace {

const char* const intro_many_1 = "Bitte wählen Sie aus, von welcher Quelle Sie die Zebulatur"_cp;
const char* const intro_many_2 = "installieren wollen (Auswahl mit Leertaste markieren)."_cp;
const char* const intro_one_1 = "Die Zebulatur wird installiert von:";
const char* const intro_one_2 = "";
const char* const drive_option = "Disketten-Laufwerk x:";
const char* const session_option = "Host-Session x";
const char* const target_1 = "Bitte geben Sie Laufwerk und Verzeichnis an, wohin Sie die Zebu-";
const char* const target_2 = "latur installieren wollen.";
const char* const program_label = "Verzeichnis für Zebu-Programme . ."_cp;
const char* const data_label = "Verzeichnis für Zebu-Daten . . . ."_cp;
const char* const nick_intro_1 = "Bitte geben Sie an, unter welchem Kürzel Sie Ihre Zebu ansprechen"_cp;
const char* const nick_intro_2 = "wollen.";
const char* const nick_label = "Kürzel für die Daten-Benennung (optional)"_cp;
const char* const moment_text = "Bitte einen Moment Geduld!";
const char* const session_label = "Host-Session . . .";

const char* const empty_program_text = "Verzeichnis für ZEB-Programme\nmuß angegeben werden."_cp;
const char* const empty_data_text = "Verzeichnis für ZEB-Daten\nmuß angegeben werden."_cp;
const char* const drive_and_dir_text = "Das Ziel muß mit Laufwerk und\nVerzeichnis angegeben werden."_cp;
const char* const program_on_diskette_text =
    "Die ZEB-Programme können nicht\nauf einem Disketten-Laufwerk\ninstalliert werden!"_cp;
const char* const diskette_subdir_text =
    "Ungültiger Pfad. Bitte beachten Sie\nauch, daß auf einer Diskette keine\nUnterverzeichnisse für die\n"
    "Installation der ZEB erlaubt sind!"_cp;
const char* const bad_drive_text = "Ungültiges Laufwerk angegeben!"_cp;
const char* const no_drive_text = "Das angegebene Laufwerk existiert\nnicht.";
const char* const bad_path_text = "Der angegebene Pfad ist ungültig."_cp;
const char* const no_session_text = "Die Host Session muß angegeben\nwerden."_cp;
const char* const not_created_text = "Das angegebene Verzeichnis konnte\nnicht angelegt werden.";

int length(const char* s) { return int(std::strlen(s)); }
int larger(int a, int b) { return a > b ? a : b; }

// Writes the text at (row, 2) unless it is empty, and advances the row.
void put_line(const char* name, int& row, const char* text) {
    if (!text[0]) return;
    window_text(name, row++, 2, text, 1);
}

// A labelled input field "label [......]" at `row`.
void labelled_field(const char* name, int number, int row, const char* label, int width) {
    const int l = length(label);
    window_text(name, row, 4, label, 1);
    window_text(name, row, l + 5, "[", 1);
    window_text(name, row, l + 6 + width, "]", 1);
    field_define(name, number, row, l + 6, 1, width, 'A', 0, "", 0, 0);
}

// Drive letters compare without regard to case: a profile may hold "a:\ZEB".
bool is_diskette(char letter) {
    for (const char* d = diskette_drives(); *d; ++d)
        if (*d == char_upper(letter)) return true;
    return false;
}

// Checks one directory field; 0 accepted, else the field number. An accepted directory
// on a fixed drive is written back completed, as full_path made it, so that every later
// step (creating it, the package runner, the profile) uses the directory that was checked.
int check_directory(char* value, int field) {
    char copy[46];
    std::snprintf(copy, sizeof copy, "%s", value);
    text_rtrim(copy);
    if (!copy[0]) {
        warning_box(field == 2 ? empty_program_text : empty_data_text);
        return field;
    }
    if (copy[1] != ':') {
        warning_box(drive_and_dir_text);
        return field;
    }
    if (is_diskette(copy[0])) {
        if (field == 2) {
            warning_box(program_on_diskette_text);
            return 2;
        }
        if (length(copy) > 3 || (length(copy) == 3 && copy[2] != '\\')) {
            warning_box(diskette_subdir_text);
            return 3;
        }
        copy[2] = '\\';
        copy[3] = '\0';
    }
    if (copy[2] != '\\') {
        warning_box(drive_and_dir_text);
        return field;
    }
    if (copy[length(copy) - 1] != '\\') std::strcat(copy, "\\");
    std::strcat(copy, "*.*");
    if (is_diskette(copy[0])) return 0;
    if (drive_is_fixed(copy[0]) == 0) {
        warning_box(bad_drive_text);
        return field;
    }
    char full[65];
    switch (full_path(full, copy, 0, sizeof full)) {
    case 0:
    case 1: break;
    case 2: warning_box(no_drive_text); return field;
    case 3: warning_box(bad_path_text); return field;
    case 4:
        if (ask_create_directory(full) != 0) return field;
        break;
    default: error_beep(); return field;
    }
    // Parent steps only shorten the typed path: the completed one fits its slot.
    full[kDirSlotSize - 1] = '\0';
    std::memcpy(value, full, kDirSlotSize);
    return 0;
}

// The readiness confirmation windows "SESSION_OK" and "DRIVE_OK".
int confirm(const char* name, const char* const lines[4], const char* label, char letter) {
    char letter_text[4] = ":  ";
    letter_text[2] = letter;
    int w = length(letter_text) + length(label) + 1;
    for (int i = 0; i < 4; ++i) w = larger(w, length(lines[i]));
    w += 4;
    const int left = (80 - w) / 2;
    window_create(name, 7, left, 18, left + w - 1, 4);
    window_fkeys(name, "11000000000000");
    for (int i = 0; i < 4; ++i) window_text(name, 2 + i, 2, lines[i], 1);
    window_text(name, 7, 4, label, 1);
    window_text(name, 7, length(label) + 3, letter_text, 1);
    window_show(name, 1);
    dialog_run(name, nullptr);
    const uint16_t key = pm_last_key();
    window_close(name);
    return key == key_eingabe || key == 13;
}

}  // namespace

int build_main_panel(const char* name, InstallSettings& s) {
    const int n = s.session_count + s.drive_count;
    int spare = 10 - n;
    const char* intro_1 = n > 1 ? intro_many_1 : intro_one_1;
    const char* intro_2 = n > 1 ? intro_many_2 : intro_one_2;
    for (const char* t : {intro_1, intro_2, target_1, target_2, s.hint, nick_intro_1, nick_intro_2})
        if (!t[0]) ++spare;
    int sections = 3;
    if (!nick_intro_1[0] && !nick_intro_2[0]) {
        spare += 2;
        sections = 2;
    }
    int gap_a = 0, gap_b = 0;
    if (spare >= sections - 1) {
        gap_a = 1;
        spare -= sections - 1;
    }
    if (spare >= sections) {
        gap_b = 1;
        spare -= sections;
    }
    int row = 4 + spare / 2;

    int w = 0;
    if (s.session_count) w = larger(w, length(session_option));
    if (s.drive_count) w = larger(w, length(drive_option));
    char* options = static_cast<char*>(rt_calloc(std::size_t(n), std::size_t(w + 1)));
    if (!options) return 1;
    for (int i = 0; i < s.session_count; ++i) {
        char* item = options + i * (w + 1);
        std::strcpy(item, session_option);
        item[length(session_option) - 1] = s.session_letters[i];
    }
    for (int i = 0; i < s.drive_count; ++i) {
        char* item = options + (s.session_count + i) * (w + 1);
        std::strcpy(item, drive_option);
        item[length(drive_option) - 2] = s.drive_letters[i];
    }

    put_line(name, row, intro_1);
    put_line(name, row, intro_2);
    row += gap_b;
    field_define(name, 1, row, 4, n, w, 's', 0, options, n, w + 1);
    rt_free(options);
    row += n + gap_a;
    put_line(name, row, target_1);
    put_line(name, row, target_2);
    put_line(name, row, s.hint);
    row += gap_b;
    labelled_field(name, 2, row++, program_label, 30);
    labelled_field(name, 3, row++, data_label, 30);
    if (sections == 3) {
        row += gap_a;
        put_line(name, row, nick_intro_1);
        put_line(name, row, nick_intro_2);
        row += gap_b;
    }
    labelled_field(name, 4, row, nick_label, 6);
    return 0;
}

int validate_main_panel(InstallSettings& s, char& drive, char& session) {
    for (int field = 2; field <= 3; ++field) {
        const int result = check_directory(field == 2 ? program_dir_slot(s) : data_dir_slot(s), field);
        if (result) return result;
    }
    drive = 0;
    session = 0;
    const char* marks = s.values + s.value_start;
    if (!s.ask_session) {
        for (int i = 0; i < s.session_count; ++i)
            if (marks[i] == 0x10) {
                session = s.session_letters[i];
                break;
            }
    } else if (marks[0] == 0x10) {
        session = ' ';
    }
    if (session) return 0;
    for (int i = 0; i < s.drive_count; ++i)
        if (marks[s.session_count + i] == 0x10) {
            drive = s.drive_letters[i];
            break;
        }
    return 0;
}

void moment_window(int mode, const char* line1, const char* line2) {
    if (mode == 0) {
        window_close("MOMENT");
        return;
    }
    if (mode != 1) return;
    const int lines = (line1 ? 1 : 0) + (line2 ? 1 : 0);
    int w = length(moment_text);
    if (line1) w = larger(w, length(line1));
    if (line2) w = larger(w, length(line2));
    w += 4;
    const int h = 5 + (lines ? 1 : 0) + lines;
    const int top = (25 - h) / 2, left = (80 - w) / 2;
    window_create("MOMENT", top, left, top + h - 1, left + w - 1, 4);
    int row = 2;
    if (line1) window_text("MOMENT", row++, 2, line1, 1);
    if (line2) window_text("MOMENT", row++, 2, line2, 1);
    if (lines) ++row;
    window_text("MOMENT", row, 2, moment_text, 1);
    window_show("MOMENT", 1);
}

char ask_session(char& session) {
    const char* const line_1 = "Bitte geben Sie die gewünschte"_cp;
    const char* const line_2 = "Host-Session an.";
    int w = larger(larger(length("Host-Session"), length(line_1)), larger(length(line_2), length(session_label) + 5));
    w += 4;
    const int left = (80 - w) / 2;
    window_create("SESSION", 9, left, 20, left + w - 1, -1);
    window_title("SESSION", 1, "Host-Session");
    window_fkeys("SESSION", "11000000000000");
    fields_allocate("SESSION", 1);
    window_text("SESSION", 4, 2, line_1, 1);
    window_text("SESSION", 5, 2, line_2, 1);
    window_text("SESSION", 7, 4, session_label, 1);
    window_text("SESSION", 7, length(session_label) + 5, "[ ]", 1);
    field_define("SESSION", 1, 7, length(session_label) + 6, 1, 1, 'A', 0, "", 0, 0);
    window_show("SESSION", 1);
    char value[2] = {session, '\0'};
    char result = 0;
    for (;;) {
        dialog_run("SESSION", value);
        if (pm_last_key() != key_eingabe) break;
        text_rtrim(value);
        if (value[0]) {
            result = value[0];
            break;
        }
        warning_box(no_session_text);
    }
    window_close("SESSION");
    session = result;
    return result;
}

int confirm_session(char session) {
    static const char* const lines[4] = {"Bitte stellen Sie sicher, daß die"_cp,
                                         "gewünschte Host-Session bereit ist"_cp, "(KABIS Hauptmenü)."_cp,
                                         "Dann bitte 'Eingabe' betätigen."_cp};
    return confirm("SESSION_OK", lines, session_label, session);
}

int confirm_drive(char drive) {
    static const char* const lines[4] = {"Bitte legen Sie die Installations-Diskette",
                                         "in das gewünschte Laufwerk ein."_cp,
                                         "Wenn die Diskette bereit ist, bitte 'Eingabe'", "betätigen."_cp};
    return confirm("DRIVE_OK", lines, "Disketten-Laufwerk . . .", drive);
}

int ask_create_directory(const char* path) {
    const char* const create_item = "Verzeichnis anlegen";
    const char* const other_item = "Anderes Verzeichnis angeben";
    const int iw = larger(length(create_item), length(other_item));
    char* items = static_cast<char*>(rt_calloc(std::size_t(2 * iw + 2), 1));
    if (!items) {
        error_box(no_memory_text);
        rt_chdir("\\");
        pm_fatal(nullptr);
    }
    std::strcpy(items, create_item);
    std::strcpy(items + iw + 1, other_item);
    int w = larger(larger(iw + 6, length(create_item)),
                   larger(length("Das angegebene Verzeichnis"), larger(length("existiert nicht."), length(path) + 2)));
    w += 4;
    const int left = (80 - w) / 2;
    window_create("CREATE_PATH", 6, left, 18, left + w - 1, -1);
    window_title("CREATE_PATH", 1, create_item);
    window_fkeys("CREATE_PATH", "11000000000000");
    fields_allocate("CREATE_PATH", 1);
    window_text("CREATE_PATH", 3, 2, "Das angegebene Verzeichnis", 1);
    window_text("CREATE_PATH", 4, 4, path, 1);
    window_text("CREATE_PATH", 5, 2, "existiert nicht.", 1);
    field_define("CREATE_PATH", 1, 7, 4, 2, iw, 's', 0, items, 2, iw + 1);
    rt_free(items);
    window_show("CREATE_PATH", 1);
    int result = 1;
    if (dialog_choose("CREATE_PATH") == 1) {
        if (make_dirs(path) != 0) {
            error_box(not_created_text);
            result = 2;
        } else {
            result = 0;
        }
    }
    window_close("CREATE_PATH");
    return result;
}
