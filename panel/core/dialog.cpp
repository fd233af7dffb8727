// The dialog loop: the keyboard goes to the fields of the topmost window in turn
// until a key ends the dialog; that key is left in last_key for the caller.
#include <cstring>

#include "dos/timing.h"
#include "dos/video.h"
#include "panel/core/keys.h"
#include "panel/core/message_numbers.h"
#include "panel/core/screen_cells.h"
#include "panel/core/state.h"

namespace {

bool is_selection(char type) { return type == 's' || type == 'm' || type == 'x'; }

// Label index of a key: its F-key mask position - 1; 0 for a key no mask names.
int label_index(uint16_t key) {
    if (key == key_enter || key == key_eingabe) return -2;
    if (key == key_esc) return -1;
    if ((key & 0xFF) == 0 && key >= key_f1 && key <= key_f10) return (key >> 8) - 0x3A;
    if (key == key_f11 || key == key_shift_f1) return 11;
    if (key == key_f12 || key == key_shift_f2) return 12;
    return 0;
}

// Esc and the function keys that end a choice without an answer.
bool ends_without_choice(uint16_t key) {
    if (key == key_esc || key == key_f11 || key == key_f12) return true;
    return (key & 0xFF) == 0 && key >= key_f1 && key <= key_f9;
}

}  // namespace

int key_map(Window* mask_window, Window* key_window, uint16_t key, int* label, int* choice) {
    *label = 0;
    *choice = 0;
    for (int i = 0; i < key_window->fast_key_count; ++i) {
        if (key_window->fast_keys[i] != key) continue;
        const int code = key_window->fast_codes[i];
        const int switches = key_window->action_count * 10 + 10;
        if (key_window->action_marks && code >= 0 && code < switches && key_window->action_marks[code] == '!') return 0;
        *choice = code;
        return 1;
    }
    const int index = label_index(key);
    const char* mask = mask_window->fkey_mask;
    *label = index;
    if (index == -2) return 1;
    if (index == -1) return mask[1] == '1';
    if (index >= 1 && index <= 12) {
        if (mask[index + 1] == '1') return 1;
        *label = 0;
    }
    return 0;
}

int dialog_run(const char* name, char* data) {
    Window* w = window_find(name, msg_dialog_window_missing);
    require_top_window(name, msg_window_covered_for_input);
    for (;;) {
        pm->last_key = 0;
        int result = 0;
        int ending_field = 0;
        // Fields that cannot hold the cursor never take a key: the dialog reads its keys
        // itself then, as in a window without fields.
        const bool fields_work = w->field_count > 0 && data && focus_some_field(w);
        if (fields_work) {
            int offset = 0;
            for (int i = 1; i <= w->field_count; ++i) {
                const Field& f = w->fields[i - 1];
                if (is_selection(f.type)) {
                    result = edit_selection_field(w, w, i, data + offset, nullptr);
                    offset += f.item_count + 1;
                } else {
                    result = edit_input_field(w, i, data + offset);
                    offset += f.width + 1;
                }
                if (pm->last_key) {
                    ending_field = i;
                    break;
                }
            }
        } else if (w->action_count > 0) {
            // Without fields the action bar is all there is to work with, F10 switched
            // on in the mask or not.
            pm->last_key = key_f10;
        } else {
            key_flush();
            pm->last_key = key_read();
            int label, choice;
            if (!key_map(w, w, pm->last_key, &label, &choice)) {
                error_beep();
                pm->last_key = 0;
            } else if (label == 1 && w->help_name[0]) {
                help_show(w->help_name);
                pm->last_key = 0;
            }
            result = choice;
        }
        if (result) return result;
        if (pm->last_key == key_f10 && w->action_count > 0) {
            result = action_bar_run(w);
            if (pm->last_key == key_f10) return result;
            const bool nothing_else = !fields_work || (w->field_count == 1 && w->fields[0].item_count == 0);
            if (nothing_else) return 0;
            pm->last_key = 0;
            continue;
        }
        if (pm->last_key) return ending_field;
    }
}

int dialog_choose(const char* name) {
    Window* w = window_find(name, msg_dialog_window_missing);
    require_top_window(name, msg_window_covered_for_input);
    const int count = w->field_count > 0 && w->fields[0].item_count > 0 ? w->fields[0].item_count : 0;
    char* data = static_cast<char*>(rt_calloc(std::size_t(count) + 1, 1));
    if (!data) pm_fatal(msg_no_memory_for_list_choice);
    pm->last_key = 0;
    int answer = 0;
    for (;;) {
        const int result = dialog_run(name, data);
        const uint16_t key = pm->last_key;
        if (ends_without_choice(key)) break;
        if (key == key_f10) {
            answer = result;
            break;
        }
        if (key == key_eingabe) {
            const void* mark = std::memchr(data, 0x10, std::size_t(count));
            answer = mark ? int(static_cast<const char*>(mark) - data) + 1 : 0;
            break;
        }
        pm->last_key = 0;
        error_beep();
    }
    rt_free(data);
    return answer;
}

void text_view(const char* name, int row, int column, int height, int width, const char* lines, int line_count,
               int line_length) {
    Window* w = window_find(name, msg_dialog_window_missing);
    require_top_window(name, msg_window_covered_for_input);
    fields_allocate(name, 1);
    field_define(name, 1, row, column, height, width, 't', 0, lines, line_count, line_length);
    const int count = line_count > 0 ? line_count : 0;
    char* area = static_cast<char*>(rt_malloc(std::size_t(count) + 1));
    if (!area) pm_fatal(msg_no_memory_for_text);
    std::memset(area, ' ', std::size_t(count));
    area[count] = '\0';
    pm->last_key = 0;
    while (pm->last_key == 0) edit_selection_field(w, w, 1, area, nullptr);
    rt_free(area);
    // The lines stay the caller's: a scrolling text must not be released with the window.
    w->fields[0].items = nullptr;
}

void pick_from_list(const char* name, char* dest) {
    window_open(name);
    Window* w = window_find(name, msg_dialog_window_missing);
    const Field& f = w->fields[0];
    const int prefix = f.height >= f.item_count && f.item_count <= 8 && w->list_mode == 0 ? 3 : 0;
    dialog_choose(name);
    if (pm->last_key == key_eingabe) {
        const int count = f.width - prefix;
        screen_get_text(dest, w->top + w->cursor_row, w->left + f.column + prefix, count);
        dest[count] = '\0';
    }
    window_close(name);
}

void error_beep() { tone(1000, 100); }
