// Help: named texts of the help file shown in stacked help windows "HELP0" to
// "HELP9", with help on the help (F1), extended help (F2), help on the keys (F9)
// and the index (F11 or Shift+F1); Esc closes the top window, F3 closes them all.
#include <cstring>

#include "dos/drives.h"
#include "dos/text.h"
#include "panel/core/keys.h"
#include "panel/core/message_numbers.h"
#include "panel/core/state.h"

namespace {

constexpr int max_help_windows = 10;
constexpr int help_line_size = 40;  // 39 characters
constexpr int max_body_lines = 150;
constexpr int max_index_entries = 100;
constexpr int index_line_size = 49;  // 48 characters
constexpr int index_text_size = 37;
constexpr int help_window_name_size = 6;

struct HelpState {
    int16_t depth;  // help windows open
};
DosData<HelpState> help;

void window_name(char* name, int depth) {
    std::memcpy(name, "HELP", 4);
    name[4] = char('0' + depth);
    name[5] = '\0';
}

// True when `size` bytes could be allocated now.
bool memory_free(std::size_t size) {
    void* p = rt_malloc(size);
    rt_free(p);
    return p != nullptr;
}

DosFile* open_help_file() {
    DosFile* file = pm->help_file_name ? open_shared(pm->help_file_name, "rb") : nullptr;
    if (!file) error_box(msg_help_file_missing);
    return file;
}

// What a key in a help window asks for: 1 close this window, -1 close all, 0 a
// nested request that was served, 2 a key without a meaning here.
int help_key(uint16_t key) {
    switch (key) {
    case key_esc: return 1;
    case key_f3: return -1;
    case key_f1: help_show("HELPHELP"); return 0;
    case key_f2: help_show("EXTENDED"); return 0;
    case key_f9: help_show("KEYSHELP"); return 0;
    default: return 2;
    }
}

// Closes the top n help windows.
void close_help_windows(int n) {
    for (int d = help->depth - 1; d >= help->depth - n; --d) {
        char name[help_window_name_size];
        window_name(name, d);
        window_close(name);
    }
    help->depth = int16_t(help->depth - n);
}

}  // namespace

int help_window_open(char* name, const char* mask, const char* help_name, DosFile* file) {
    window_name(name, help->depth);
    window_create(name, 3, 35, 22, 77, 3);
    ++help->depth;
    window_fkeys(name, mask);
    char line[help_line_size];
    if (find_label("TITLE", file) == 0) {
        read_panel_line(line, help_line_size, file);
        window_title(name, 1, line);
    }
    char label[help_name_size];
    std::strncpy(label, help_name, help_name_size - 1);
    label[help_name_size - 1] = '\0';
    text_rtrim(label);
    bool opened = false;
    if (find_label(label, file) != 0) {
        set_message_param(label);
        error_box(msg_no_help_text);
    } else {
        for (int i = 1;; ++i) {
            read_panel_line(line, help_line_size, file);
            if (line[0] == ':') {
                warning_box(msg_help_text_incomplete);
                break;
            }
            if (line[0] == '\0') {
                opened = true;
                break;
            }
            window_title(name, i + 2, line);
        }
    }
    if (opened) return 0;
    window_destroy(name);
    --help->depth;
    return 1;
}

void help_show(const char* help_name) {
    if (help->depth == max_help_windows) {
        warning_box(msg_too_many_help_windows);
        return;
    }
    DosFile* file = open_help_file();
    if (!file) return;
    auto* mask = static_cast<char*>(rt_malloc(fkey_mask_size));
    auto* name = static_cast<char*>(rt_malloc(help_window_name_size));
    auto* text = static_cast<char*>(rt_malloc(max_body_lines * help_line_size));
    if (!mask || !name || !text || !memory_free(2000)) {
        rt_fclose(file);
        rt_free(mask);
        rt_free(name);
        rt_free(text);
        error_box(msg_no_memory_for_help_text);
        return;
    }
    std::strcpy(mask, "01111000001010");
    if (std::strcmp(help_name, "HELPHELP") == 0) mask[2] = '0';
    if (std::strcmp(help_name, "EXTENDED") == 0) mask[3] = '0';
    if (std::strcmp(help_name, "KEYSHELP") == 0) mask[10] = '0';

    int lines = 0;
    if (help_window_open(name, mask, help_name, file) == 0) {
        while (lines < max_body_lines) {
            char* line = text + lines * help_line_size;
            if (read_panel_line(line, help_line_size, file) < 0 || line[0] == ':') break;
            ++lines;
        }
        rt_fclose(file);
        if (lines == 0) {
            window_destroy(name);
            --help->depth;
            warning_box(msg_help_text_incomplete);
        }
    } else {
        rt_fclose(file);
    }

    if (lines > 0) {
        Window* w = window_find(name, msg_dialog_window_missing);
        window_show(name, 1);
        int close = 0;
        while (close == 0 && help->depth > 0) {
            pm->last_key = 0;
            text_view(name, w->last_title_row + 2, 2, lines, 39, text, lines, help_line_size);
            const uint16_t key = pm->last_key;
            const int answer = key == key_shift_f1 || key == key_f11 ? (help_index(), 0) : help_key(key);
            if (answer == 2)
                error_beep();
            else
                close = answer < 0 ? help->depth : answer;
        }
        close_help_windows(close);
        pm->last_key = 0;
    }
    rt_free(mask);
    rt_free(name);
    rt_free(text);
}

namespace {

// Reads the index entries from the file (and closes it), then runs the index window.
void run_index(const char* name, char* names, char* texts, DosFile* file) {
    int count = 0;
    int width = 0;
    char line[index_line_size];
    while (count < max_index_entries) {
        if (read_panel_line(line, index_line_size, file) < 0 || line[0] == ':' || line[0] == '\0') break;
        char* entry_name = names + count * help_name_size;
        // The name column, blanks included (calloc left the slot's NUL in place).
        for (int i = 0; i < help_name_size - 1 && line[i]; ++i) entry_name[i] = line[i];
        const int length = int(std::strlen(line));
        char* entry_text = texts + count * index_text_size;
        int text_length = length > 12 ? length - 12 : 0;
        if (text_length > index_text_size - 1) text_length = index_text_size - 1;
        std::memcpy(entry_text, line + 12, std::size_t(text_length));
        if (text_length > width) width = text_length;
        ++count;
    }
    rt_fclose(file);

    Window* w = window_find(name, msg_dialog_window_missing);
    fields_allocate(name, 1);
    field_define(name, 1, w->last_title_row + 2, 4, max_index_entries, width, 's', 1, texts, count, index_text_size);
    window_show(name, 1);
    int close = 0;
    while (close == 0 && help->depth > 0) {
        pm->last_key = 0;
        const int chosen = dialog_choose(name);
        const uint16_t key = pm->last_key;
        int answer = 0;
        if (key == key_eingabe) {
            if (chosen > 0) help_show(names + (chosen - 1) * help_name_size);
        } else {
            answer = help_key(key);
        }
        if (answer == 2)
            error_beep();
        else
            close = answer < 0 ? help->depth : answer;
    }
    close_help_windows(close);
    pm->last_key = 0;
}

}  // namespace

void help_index() {
    if (help->depth == max_help_windows) {
        warning_box(msg_too_many_help_windows);
        return;
    }
    auto* names = memory_free(6600) ? static_cast<char*>(rt_calloc(max_index_entries, help_name_size)) : nullptr;
    auto* texts = names ? static_cast<char*>(rt_calloc(max_index_entries, index_text_size)) : nullptr;
    if (!texts) {
        error_box(msg_no_memory_for_help_text);
    } else if (DosFile* file = open_help_file()) {
        char name[help_window_name_size];
        if (help_window_open(name, "01111000001000", "HELPINDEX", file) == 0)
            run_index(name, names, texts, file);
        else
            rt_fclose(file);
    }
    rt_free(names);
    rt_free(texts);
}
