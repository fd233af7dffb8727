// Message boxes in the three standard message windows, the warning menu, and the
// numbered texts of the message file.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos/drives.h"
#include "dos/text.h"
#include "panel/core/message_numbers.h"
#include "panel/core/state.h"
#include "platform/seam/cp437.h"

namespace {

constexpr int record_columns = 80;
constexpr int choice_columns = 42;
constexpr int choice_size = 38;

// A record (80 columns), a line break, and a continuation line (75 columns).
struct MessageText {
    char text[record_columns + 1 + record_columns + 1];
};
DosData<MessageText> message;

const char* const no_file_text = "Message-Datei konnte nicht gefunden \noder nicht geöffnet werden."_cp;
const char* const not_found_text = "Message wurde nicht in der \nMessage-Datei gefunden."_cp;

DosFile* open_message_file() { return pm->msg_file_name ? open_shared(pm->msg_file_name, "rb") : nullptr; }

bool is_message_number(const char* text) { return std::strlen(text) == 4 && std::atoi(text) > 0; }

// "MSG" followed by the message number: the help text of a message.
void message_help_name(char* name, const char* number) {
    std::memcpy(name, "MSG", 3);
    std::memcpy(name + 3, number, 4);
    name[7] = '\0';
}

}  // namespace

const char* message_lookup(const char* number, int* help_flag) {
    *help_flag = 0;
    DosFile* file = open_message_file();
    if (!file) return no_file_text;
    char* text = message->text;
    for (;;) {
        if (read_line(text, record_columns + 1, file) < 0) {
            rt_fclose(file);
            set_message_param(number);
            return not_found_text;
        }
        if (std::strncmp(text, number, 4) == 0) break;
    }
    text_pad(text, record_columns + 1);
    *help_flag = text[4] != ' ';
    text[42] = '\n';

    // A following line that starts with five blanks carries lines 3 and 4.
    bool continued = true;
    for (int i = 0; i < 5 && continued; ++i) continued = rt_fgetc(file) == ' ';
    if (continued) {
        char* rest = text + record_columns + 1;
        if (read_line(rest, record_columns - 5 + 1, file) >= 0) {
            text[record_columns] = '\n';
            if (std::strlen(rest) > 37) rest[37] = '\n';
        }
    }
    rt_fclose(file);
    return text + 5;
}

namespace {

void show_box(const char* window, const char* text, bool tone) {
    window_clear(window);
    int help = 0;
    char number[5] = "";
    if (!text) text = "";
    if (is_message_number(text)) {
        std::memcpy(number, text, 5);
        text = message_lookup(number, &help);
    }
    window_text(window, 3, 2, text, 1);
    slot_text(window, '1', pm->message_param);
    pm->message_param[0] = '\0';
    if (!pm->fkey_labels[0]) pm->fkey_labels[0] = " Eingabe ";
    window_fkeys(window, "10000000000000");
    if (help) {
        char help_name[help_name_size];
        message_help_name(help_name, number);
        window_help(window, help_name);
    }
    window_show(window, 1);
    if (tone) error_beep();
    const uint16_t saved = pm->last_key;
    dialog_run(window, nullptr);
    pm->last_key = saved;
    window_show(window, 0);
}

// A box asked for while a box of the same window waits (the message of its own help
// request) goes into a copy of that window on top, so that the waiting box keeps its
// text and stands again when the copy closes. The copy is named after the window and
// a digit; false when all nine names are taken.
bool show_box_in_copy(const Window* w, const char* text, bool tone) {
    char name[window_name_size];
    std::snprintf(name, sizeof name, "%.9s", w->name);
    const std::size_t length = std::strlen(name);
    name[length + 1] = '\0';
    for (char digit = '1'; digit <= '9'; ++digit) {
        name[length] = digit;
        if (window_find(name, nullptr)) continue;
        window_create(name, w->top, w->left, w->top + outer_height(w) - 1, w->left + outer_width(w) - 1,
                      window_query(w->name, 5));
        slot_define(name, '1', slot_query(w->name, '1', 1), slot_query(w->name, '1', 2), slot_query(w->name, '1', 4),
                    1);
        show_box(name, text, tone);
        window_destroy(name);
        return true;
    }
    return false;
}

}  // namespace

void message_box(const char* window, const char* text) {
    const bool tone = std::strcmp(window, "MESSAGE") != 0;
    const Window* w = window_find(window, nullptr);
    if (w && w->shown && show_box_in_copy(w, text, tone)) return;
    show_box(window, text, tone);
}

void info_box(const char* text) { message_box("MESSAGE", text); }
void warning_box(const char* text) { message_box("WARNING", text); }
void error_box(const char* text) { message_box("ERROR", text); }

int warning_menu(const char* warning, const char* choices, int choice_count) {
    const int n = choice_count > 0 ? choice_count : 0;
    char* texts = static_cast<char*>(rt_calloc(std::size_t(n ? n : 1), choice_size));
    if (!texts) pm_fatal(msg_no_memory_for_warning_choices);
    int help = 0;
    const char* warning_text = message_lookup(warning, &help);

    DosFile* file = open_message_file();
    if (!file) pm_fatal(no_file_text);
    char line[choice_columns + 1];
    do {
        if (read_line(line, choice_columns + 1, file) < 0) {
            rt_fclose(file);
            set_message_param(choices);
            pm_fatal(not_found_text);
        }
    } while (std::strncmp(line, choices, 4) != 0);
    int longest = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && read_line(line, choice_columns + 1, file) < 0) break;
        char* choice = texts + i * choice_size;
        int length = std::strlen(line) > 5 ? int(std::strlen(line + 5)) : 0;
        if (length > choice_size - 1) length = choice_size - 1;
        std::memcpy(choice, line + 5, std::size_t(length));
        if (length > longest) longest = length;
    }
    rt_fclose(file);

    int lines = 1;
    for (const char* p = warning_text; *p && p[1]; ++p) lines += *p == '\n';
    const int right = (longest + 10 > 41 ? longest + 10 : 41) + 8;
    window_create("WARN_MENU", 4, 9, n + lines + 11, right, 5);
    window_text("WARN_MENU", 3, 2, warning_text, 1);
    fields_allocate("WARN_MENU", 1);
    field_define("WARN_MENU", 1, lines + 4, 4, n, longest, 's', 0, texts, n, choice_size);
    window_fkeys("WARN_MENU", "01001000000000");
    if (help) {
        char help_name[help_name_size];
        message_help_name(help_name, warning);
        window_help("WARN_MENU", help_name);
    }
    window_show("WARN_MENU", 1);
    error_beep();
    const int answer = dialog_choose("WARN_MENU");
    window_close("WARN_MENU");
    rt_free(texts);
    pm->last_key = 0;
    return answer;
}

void wait_panel(int show) {
    if (show == 1)
        window_open("WAIT");
    else if (show == 0)
        window_close("WAIT");
}
