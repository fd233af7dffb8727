// PMDEMO: every facility of the panel manager on a few windows. The main window's
// action bar opens the sample dialogs; the line "Ergebnis" tells what each returned.
#include "pmdemo/pmdemo.h"

#include <cstdio>
#include <cstring>

#include "dos/text.h"
#include "dos/timing.h"
#include "panel/core/keys.h"
#include "panel/core/message_numbers.h"
#include "panel/core/panel.h"
#include "platform/seam/cp437.h"
#include "platform/seam/crt.h"

namespace {

constexpr int result_size = 160;    // more than the slot shows
constexpr int view_line_size = 81;  // 80 characters, a definition line of the panel library
constexpr int view_line_limit = 400;

// PMDEMO's own records of its message file.
constexpr char msg_message_with_help[] = "9970";
constexpr char msg_warning_menu[] = "9975";
constexpr char msg_warning_menu_choices[] = "9976";
constexpr char msg_warning_menu_result[] = "9977";
constexpr char msg_confirm_end[] = "9978";
constexpr char msg_confirm_end_choices[] = "9979";

const char* key_name(uint16_t key) {
    switch (key) {
    case key_eingabe: return "Eingabe";
    case key_enter: return "Enter";
    case key_esc: return "Esc";
    case key_f3: return "F3";
    case key_f10: return "F10";
    default: return "?";
    }
}

bool accepted(uint16_t key) { return key == key_eingabe || key == key_enter; }

// Writes text into a slot of the main window, cut to the slot: a text past the
// window's edge would end the program.
void show_in_slot(char key, const char* text) {
    char shown[result_size];
    std::snprintf(shown, sizeof shown, "%.*s", slot_query("HAUPT", key, 4), text);
    slot_text("HAUPT", key, shown);
}

void show_result(const char* choice, const char* result) {
    show_in_slot('a', choice);
    show_in_slot('e', result);
}

// The trimmed text of width characters at the start of a dialog data field.
void field_value(char* dest, const char* data, int width) {
    std::memcpy(dest, data, std::size_t(width));
    dest[width] = '\0';
    const char* start = dest;
    while (*start == ' ') ++start;
    std::memmove(dest, start, std::strlen(start) + 1);
    text_rtrim(dest);
}

// The numbers of the marked items of a list in the data area, "keine" without any.
void marked_items(char* dest, std::size_t size, const char* marks, int count) {
    dest[0] = '\0';
    for (int i = 0; i < count; ++i) {
        if (marks[i] != 0x10) continue;
        const std::size_t used = std::strlen(dest);
        std::snprintf(dest + used, size - used, used ? ",%d" : "%d", i + 1);
    }
    if (!dest[0]) std::snprintf(dest, size, "keine");
}

// Runs a dialog with a data area of the window's size on a window of the library, and
// of at least the size whose fields the caller reads afterwards: a changed library may
// define fewer fields than the demo expects.
char* run_dialog(const char* name, int read_size) {
    window_open(name);
    const int length = window_query(name, 11);
    const int size = length > read_size ? length : read_size;
    auto* data = static_cast<char*>(rt_calloc(std::size_t(size) + 1, 1));
    if (!data) pm_fatal(msg_no_memory_for_list_choice);
    dialog_run(name, data);
    return data;
}

void address(char* result) {
    char* data = run_dialog("ADRESSE", 30);
    const uint16_t key = pm_last_key();
    if (accepted(key)) {
        char name[21], amount[6], marks[8];
        field_value(name, data, 20);
        field_value(amount, data + 21, 5);
        marked_items(marks, sizeof marks, data + 27, 3);
        std::snprintf(result, result_size, "%s: Name=%s, Betrag=%s, Anrede=%s", key_name(key), name, amount, marks);
    } else {
        std::snprintf(result, result_size, "abgebrochen mit %s", key_name(key));
    }
    rt_free(data);
    window_close("ADRESSE");
}

void appointment(char* result) {
    char* data = run_dialog("TERMIN", 52);
    const uint16_t key = pm_last_key();
    if (accepted(key)) {
        char date[11], balance[11], note[31];
        field_value(date, data, 10);
        field_value(balance, data + 11, 10);
        field_value(note, data + 22, 30);
        std::snprintf(result, result_size, "%s: Datum=%s, Saldo=%s, Notiz=%s", key_name(key), date, balance, note);
    } else {
        std::snprintf(result, result_size, "abgebrochen mit %s", key_name(key));
    }
    rt_free(data);
    window_close("TERMIN");
}

void colours(char* result) {
    char* data = run_dialog("FARBEN", 6);
    const uint16_t key = pm_last_key();
    char marks[24];
    marked_items(marks, sizeof marks, data, 6);
    if (accepted(key))
        std::snprintf(result, result_size, "%s: markierte Farben Nr. %s", key_name(key), marks);
    else
        std::snprintf(result, result_size, "abgebrochen mit %s", key_name(key));
    rt_free(data);
    window_close("FARBEN");
}

void cities(char* result) {
    char city[81] = "";
    pick_from_list("STAEDTE", city);
    text_rtrim(city);
    if (pm_last_key() == key_eingabe)
        std::snprintf(result, result_size, "gewählte Stadt: %s"_cp, city);
    else
        std::snprintf(result, result_size, "keine Stadt gewählt (%s)"_cp, key_name(pm_last_key()));
}

void weekday(char* result) {
    window_open("WOCHENTAG");
    const int day = dialog_choose("WOCHENTAG");
    std::snprintf(result, result_size, "dialog_choose: Zeile %d, Taste %s", day, key_name(pm_last_key()));
    window_close("WOCHENTAG");
}

// Shows the panel library itself, as the panel manager reads it, in a text view.
void library_view(char* result, const char* program) {
    char path[81];
    std::snprintf(path, sizeof path, "%s", program);
    const std::size_t length = std::strlen(path);
    if (length >= 3) std::memcpy(path + length - 3, "PAN", 3);
    DosFile* file = rt_fopen(path, "rb");
    auto* lines = static_cast<char*>(rt_malloc(std::size_t(view_line_limit) * view_line_size));
    if (!file || !lines) {
        if (file) rt_fclose(file);
        rt_free(lines);
        std::snprintf(result, result_size, "Die Maskendatei ist nicht lesbar.");
        return;
    }
    int count = 0;
    while (count < view_line_limit && read_line(lines + count * view_line_size, view_line_size, file) >= 0) ++count;
    rt_fclose(file);
    window_open("ANZEIGE");
    text_view("ANZEIGE", window_query("ANZEIGE", 8) + 2, 2, count, window_query("ANZEIGE", 4) - 2, lines, count,
              view_line_size);
    std::snprintf(result, result_size, "text_view mit %d Zeilen, beendet mit %s", count, key_name(pm_last_key()));
    window_close("ANZEIGE");
    rt_free(lines);
}

// True when the user confirms the end of the program.
bool confirm_end() { return warning_menu(msg_confirm_end, msg_confirm_end_choices, 2) == 1; }

// One choice of the action bar or of a fast key; false when the program is to end.
bool run_choice(int code, char* result, const char* program) {
    switch (code) {
    case 11: address(result); break;
    case 12: appointment(result); break;
    case 13: colours(result); break;
    case 14: cities(result); break;
    case 15:
        if (confirm_end()) return false;
        std::snprintf(result, result_size, "weiter");
        break;
    case 21: weekday(result); break;
    case 22: library_view(result, program); break;
    case 23: {
        const int answer = warning_menu(msg_warning_menu, msg_warning_menu_choices, 3);
        std::snprintf(result, result_size, "warning_menu: Auswahl %d", answer);
        if (answer == 2) info_box(msg_warning_menu_result);
        if (answer == 3 && confirm_end()) return false;
        break;
    }
    case 25:
        wait_panel(1);
        wait_ms(1500);
        wait_panel(0);
        std::snprintf(result, result_size, "wait_panel: 1,5 Sekunden gezeigt");
        break;
    case 31: help_index(); break;
    case 32: help_show("HELPHELP"); break;
    case 33: help_show("EXTENDED"); break;
    case 34: help_show("KEYSHELP"); break;
    case 35: info_box(msg_message_with_help); break;
    default: std::snprintf(result, result_size, "keine Aufgabe zu diesem Code"); break;
    }
    return true;
}

}  // namespace

int pmdemo_main(int, char** argv) {
    pm_start(0xFF, nullptr, argv[0]);
    window_open("HAUPT");
    show_result("noch keine", "");
    for (;;) {
        const int code = dialog_run("HAUPT", nullptr);
        char choice[result_size];
        char result[result_size] = "";
        if (pm_last_key() == key_esc) {
            if (confirm_end()) break;
            show_result("Esc in der Aktionsleiste", "weiter");
            continue;
        }
        std::snprintf(choice, sizeof choice, "Auswahlcode %d", code);
        std::snprintf(result, sizeof result, "angezeigt");
        if (!run_choice(code, result, argv[0])) break;
        show_result(choice, result);
    }
    pm_fatal(nullptr);
}
