// Fields of a window (input fields and lists, with the scrolling list's prompt and
// rule), the window cursor on a field, fast keys and the action-bar definitions.
#include <cstring>

#include "panel/core/message_numbers.h"
#include "panel/core/panel.h"
#include "panel/core/screen_cells.h"
#include "panel/core/state.h"
#include "platform/seam/crt.h"

namespace {

[[noreturn]] void fail_with_name(const char* name, const char* message) {
    set_message_param(name);
    pm_fatal(message);
}

bool is_input_type(char type) { return type == 'A' || type == 'a' || type == 'd' || type == '+' || type == '-'; }

bool is_list_type(char type) { return type == 's' || type == 'm' || type == 'x' || type == 'p' || type == 't'; }

int min_of(int a, int b) { return a < b ? a : b; }

// A window counts its fields, fast keys and bar items in 16 bits: a larger count is
// more than the heap of a DOS program could hold, and fails as its allocation would.
constexpr int max_count = 32767;

// Turns a list that does not fit above the F-key lines, or one with heading lines,
// into a scrolling list below a prompt row and a rule.
void make_scrolling(Window* w, const char* name, int number, int& row, int& height, int format) {
    if (w->fkey_mask[0] == '\0') pm_fatal(msg_scroll_list_without_fkeys);
    if (number != 1) pm_fatal(msg_scroll_list_not_first);
    w->fkey_mask[8] = '1';
    w->fkey_mask[9] = '1';
    window_fkeys(name, w->fkey_mask);
    const int last = min_of(w->inner_height - w->fkey_rows, row + height - 1);
    const int start = row + format_heading_lines(format) + 2;
    if (start > last) pm_fatal(msg_does_not_fit_window);
    window_rule(name, row + 1);
    const char* prompt = pm->fkey_labels[14] + 1;
    window_text(name, row, w->inner_width - int(std::strlen(prompt)) - 4, prompt, 1);
    height = last - start + 1;
    row = start;
    w->list_mode = format != 0 ? 1 : 2;
}

// Writes the lines of a list that fits, with item numbers when it has them.
void draw_list(Window* w, const Field& f, bool numbered, int text_width) {
    const int role = f.type == 't' ? 1 : 2;
    const int lines = min_of(f.height, f.item_count);
    for (int i = 1; i <= lines; ++i) {
        const int row = f.row + i - 1;
        if (numbered) {
            const char number[4] = {char('0' + i), '.', ' ', '\0'};
            window_text(w->name, row, f.column, number, 2);
        }
        if (!f.items || text_width <= 0) continue;
        const char* item = f.items + (i - 1) * f.item_length;
        int length = 0;
        while (length < text_width && item[length] && item[length] != '\n') ++length;
        char text[81];
        length = min_of(length, 80);
        std::memcpy(text, item, std::size_t(length));
        text[length] = '\0';
        window_text(w->name, row, numbered ? f.column + 3 : f.column, text, role);
    }
}

}  // namespace

void fields_allocate(const char* name, int count) {
    Window* w = window_find(name, msg_field_window_missing);
    if (count == 0 || w->field_count > 0) {
        rt_free(w->fields);
        w->fields = nullptr;
        w->field_count = 0;
        w->narrowest_field = w->inner_width;
        if (count <= 0) return;
    }
    w->fields = count <= max_count ? static_cast<Field*>(rt_calloc(std::size_t(count), sizeof(Field))) : nullptr;
    if (!w->fields) pm_fatal(msg_no_memory_for_fields);
    w->field_count = int16_t(count);
}

void field_define(const char* name, int number, int row, int column, int height, int width, char type, int format,
                  const char* items, int item_count, int item_length) {
    Window* w = window_find(name, msg_field_window_missing);
    if (number < 1 || number > w->field_count) fail_with_name(name, msg_no_such_field);
    const bool input = is_input_type(type);
    if (!input && !is_list_type(type)) pm_fatal(msg_unknown_query);
    Field& f = w->fields[number - 1];
    f.column = int16_t(column);
    f.type = type;
    f.enter_marked = false;
    f.format = int16_t(format);
    f.current_item = 1;
    if (input) {
        height = 1;
        item_count = 1;
    }
    bool scrolling = false;
    if (!input && type != 'p' && (w->inner_height - w->fkey_rows - row < height || format != 0)) {
        make_scrolling(w, name, number, row, height, format);
        scrolling = true;
    }
    f.row = int16_t(row);
    f.height = int16_t(height);
    f.item_count = int16_t(item_count);
    if (input) item_length = width;
    width = min_of(width, item_length);
    f.item_length = int16_t(item_length);

    const bool numbered =
        (w->field_count == 1 && type == 's' && w->list_mode == 0 && item_count <= 9) || (type == 'p' && number == 1);
    const int text_width = width;
    if (numbered) width += 3;
    width = min_of(width, type == 't' ? w->inner_width - column : w->inner_width - column - 1);
    f.width = int16_t(width);

    if (type != 'p' && w->list_mode == 0) {
        const int gap = w->action_count > 0 ? 3 : 2;
        if (row < w->last_title_row + gap || row + height - 1 >= w->inner_height - w->fkey_rows)
            fail_with_name(name, msg_no_room_in_window);
    }
    if (!input && !scrolling) {
        f.items = items;
        draw_list(w, f, numbered, min_of(text_width, numbered ? width - 3 : width));
        if (type == 'p') f.width = int16_t(w->inner_width - 4);
    }
    f.items = items;
    f.redraw = 1;
    if (f.width < w->narrowest_field) w->narrowest_field = f.width;
    if (number == 1) field_goto(w, 1, 1);
}

int field_query(const char* name, int number, int item) {
    const Window* w = window_find(name, nullptr);
    if (!w) {
        if (item == 0) return 0;
        fail_with_name(name, msg_window_queried_missing);
    }
    if (number < 1 || number > w->field_count) {
        if (item == 0) return 0;
        fail_with_name(name, msg_field_queried_missing);
    }
    const Field& f = w->fields[number - 1];
    switch (item) {
    case 0: return 1;
    case 1: return f.row;
    case 2: return f.column;
    case 3: return f.height;
    case 4: return f.width;
    case 5: return uint8_t(field_type(f));
    case 6: return f.format;
    case 7: return f.current_item;
    default: fail_with_name(name, msg_unknown_query);
    }
}

void field_goto(Window* w, int number, int position) {
    Field& f = w->fields[number - 1];
    if (position == 1 || w->list_mode != 0) {
        w->cursor_row = f.row;
        f.current_item = int16_t(f.item_count > 0 ? 1 : 0);
    } else {
        w->cursor_row = int16_t(f.row + f.height - 1);
        f.current_item = f.item_count;
    }
    w->cursor_column = int16_t(f.type == '+' || f.type == '-' ? f.column + f.width - 1 : f.column);
    cursor_to_screen(w);
}

void field_focus(const char* name, int number) {
    Window* w = window_find(name, msg_dialog_window_missing);
    if (number < 1 || number > w->field_count) pm_fatal(msg_no_such_field);
    field_goto(w, number, 1);
}

void fields_redraw(const char* name) {
    Window* w = window_find(name, msg_dialog_window_missing);
    for (int i = 0; i < w->field_count; ++i) w->fields[i].redraw = 1;
    if (w->field_count > 0) field_goto(w, 1, 1);
}

void field_reset_mark(const char* name, int number, char* data) {
    Window* w = window_find(name, msg_dialog_window_missing);
    if (number < 1 || number > w->field_count) return;
    Field& f = w->fields[number - 1];
    if (!f.enter_marked) return;
    f.enter_marked = false;
    std::memset(data, ' ', std::size_t(f.item_count > 0 ? f.item_count : 0));
}

void list_refresh(const char* name, int mode, int current, int count) {
    Window* w = window_find(name, msg_dialog_window_missing);
    if (w->field_count > 1) pm_fatal(msg_scroll_list_not_first);
    if (w->field_count < 1) return;
    Field& f = w->fields[0];
    f.item_count = int16_t(count);
    f.redraw = 1;
    for (int i = 0; i < f.height; ++i) window_fill(w, f.row + i, f.column - 2, f.width + 3, ' ', 0);

    if (current == 0) current = f.current_item != 0 ? f.current_item : 1;
    current = min_of(current, count);
    f.current_item = int16_t(current);

    const int visible = min_of(f.height, count);
    const int first = f.row;
    w->cursor_column = f.column;
    if (mode == 1 || w->cursor_row < first) w->cursor_row = int16_t(first);
    if (mode == 2 || w->cursor_row > first + visible - 1)
        w->cursor_row = int16_t(first + visible - 1 > first ? first + visible - 1 : first);
    const int above = (w->cursor_row - first) - (current - 1);
    if (above > 0) {
        w->cursor_row = int16_t(w->cursor_row - above);
    } else {
        const int below = (current + visible - 1 - count) - (w->cursor_row - first);
        if (below > 0) w->cursor_row = int16_t(w->cursor_row + below);
    }
    cursor_to_screen(w);
}

void list_scroll_marks(Window* w, int screen_row, int current, int line, int count, int visible) {
    const uint8_t attr = window_colour(w, 2);
    const int column = w->left + frame_offset(w) - 1;
    const char up = current - line >= 1 ? char(0x18) : ' ';
    const char down = current - line < count - visible ? char(0x19) : ' ';
    screen_put_text(&up, 1, screen_row, column + w->inner_width - 4, attr);
    screen_put_text(&down, 1, screen_row, column + w->inner_width - 2, attr);
}

void fast_keys_allocate(const char* name, int count) {
    Window* w = window_find(name, msg_dialog_window_missing);
    if (count == 0 || w->fast_key_count > 0) {
        rt_free(w->fast_keys);
        rt_free(w->fast_codes);
        w->fast_keys = nullptr;
        w->fast_codes = nullptr;
        w->fast_key_count = 0;
        if (count <= 0) return;
    }
    if (count > max_count) pm_fatal(msg_no_memory_for_fast_keys);
    w->fast_keys = static_cast<uint16_t*>(rt_calloc(std::size_t(count), sizeof(uint16_t)));
    if (!w->fast_keys) pm_fatal(msg_no_memory_for_fast_keys);
    w->fast_codes = static_cast<uint16_t*>(rt_calloc(std::size_t(count), sizeof(uint16_t)));
    if (!w->fast_codes) pm_fatal(msg_no_memory_for_fast_keys);
    w->fast_key_count = int16_t(count);
}

void fast_keys_set(const char* name, const uint16_t* keys, const uint16_t* codes) {
    Window* w = window_find(name, msg_dialog_window_missing);
    std::memcpy(w->fast_keys, keys, std::size_t(w->fast_key_count) * sizeof(uint16_t));
    std::memcpy(w->fast_codes, codes, std::size_t(w->fast_key_count) * sizeof(uint16_t));
}

void actions_allocate(const char* name, int count) {
    Window* w = window_find(name, msg_action_bar_window_missing);
    if (count == 0 || w->action_count > 0) {
        for (int i = 0; i < w->action_count; ++i) {
            if (!w->actions[i].pulldown) continue;
            window_destroy(w->actions[i].pulldown);
            rt_free(w->actions[i].pulldown);
        }
        rt_free(w->actions);
        rt_free(w->action_marks);
        w->actions = nullptr;
        w->action_marks = nullptr;
        w->action_count = 0;
        if (count <= 0) return;
    }
    if (count > max_count) pm_fatal(msg_no_memory_for_action_bar);
    w->actions = static_cast<ActionEntry*>(rt_calloc(std::size_t(count), sizeof(ActionEntry)));
    if (!w->actions) pm_fatal(msg_no_memory_for_action_bar);
    const std::size_t marks = std::size_t(count) * 10 + 10;
    w->action_marks = static_cast<char*>(rt_malloc(marks));
    if (!w->action_marks) pm_fatal(msg_no_memory_for_action_bar);
    std::memset(w->action_marks, '1', marks);
    w->action_count = int16_t(count);
    window_attr(name, 1, 1, w->inner_width, 6);
}

void action_define(const char* name, int item, int column, const char* label, const char* pulldown, const char* items,
                   int item_count, int item_length) {
    Window* w = window_find(name, msg_action_bar_window_missing);
    if (item > w->action_count) fail_with_name(name, msg_action_outside_bar);
    ActionEntry& entry = w->actions[item - 1];
    // A pull-down is a window of its own that the bar destroys with it: a name already
    // taken (the window itself, another item's pull-down, any other window) would be
    // destroyed while still in use, or destroy the window that destroys it.
    if (entry.pulldown) {
        window_destroy(entry.pulldown);
        rt_free(entry.pulldown);
        entry.pulldown = nullptr;
    }
    char own_name[pulldown_name_size] = "";
    std::strncpy(own_name, pulldown, pulldown_name_size - 1);
    if (window_find(own_name, nullptr)) fail_with_name(own_name, msg_menu_already_window);
    window_text(name, 1, column, label, 6);
    entry.column = int16_t(column - 1);
    entry.width = int16_t(std::strlen(label) + 2);
    entry.pulldown = static_cast<char*>(rt_calloc(pulldown_name_size, 1));
    if (!entry.pulldown) pm_fatal(msg_no_memory_for_action_bar);
    std::strcpy(entry.pulldown, own_name);
    pulldown = entry.pulldown;

    const int frame_type = w->colour_group == 0 ? 1 : 2;
    const int t = frame_offset(w);
    const char* esc_label = pm->fkey_labels[1] + 1;
    int m = item_length - 1;
    if (int(std::strlen(esc_label)) - 4 > m) m = int(std::strlen(esc_label)) - 4;
    int c = column + t - 3;
    if (c > w->inner_width - m + t - 8) c = w->inner_width - m + t - 8;
    window_create(pulldown, w->top + t + 1, w->left + c - 1, w->top + t + item_count + 4, w->left + c + m + 7,
                  frame_type);

    window_rule(pulldown, item_count + 1);
    fields_allocate(pulldown, 2);
    field_define(pulldown, 1, 1, 3, item_count, m, 'p', 0, items, item_count, item_length);
    field_define(pulldown, 2, item_count + 2, 3, 1, m + 3, 'p', 0, esc_label, 1, int(std::strlen(esc_label)) + 1);
    window_fkeys(pulldown, "11000000000000");
}
