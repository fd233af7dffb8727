// What is written into windows: text lines, titles, rules, runs of colour, the F-key
// lines and text slots. A displayed window is written on the screen, a hidden one
// into its cell buffer.
#include <cstring>

#include "dos/screen.h"
#include "panel/core/message_numbers.h"
#include "panel/core/panel.h"
#include "panel/core/screen_cells.h"
#include "panel/core/state.h"
#include "platform/seam/crt.h"

namespace {

constexpr int max_fkey_lines = 5;

[[noreturn]] void fail_with_name(const char* name, const char* message) {
    set_message_param(name);
    pm_fatal(message);
}

// Writes count cells at an inner position, on the screen or into the cell buffer.
void put_cells(Window* w, int row, int column, const char* text, int count, uint8_t attr) {
    const int t = frame_offset(w);
    if (w->shown)
        screen_put_text(text, count, w->top + row + t - 1, w->left + column + t - 1, attr);
    else
        cells_put_text(w->cells, text, count, ((row + t - 1) * outer_width(w) + (column + t - 1)) * 2, attr);
}

// Blank inner rows in colour role 0, written straight into the window.
void blank_rows(Window* w, int first, int last) {
    char blanks[80];
    std::memset(blanks, ' ', sizeof blanks);
    const uint8_t attr = window_colour(w, 0);
    for (int row = first; row <= last; ++row) put_cells(w, row, 1, blanks, w->inner_width, attr);
}

Window* displayable(const char* name, const char* message) {
    Window* w = window_find(name, message);
    if (w->shown) require_top_window(name, msg_window_covered_for_output);
    return w;
}

}  // namespace

void window_text(const char* name, int row, int column, const char* text, int role) {
    Window* w = displayable(name, msg_text_window_missing);
    const uint8_t attr = window_colour(w, role);
    const int t = frame_offset(w);
    for (;; ++row) {
        const char* end = std::strchr(text, '\n');
        const int length = end ? int(end - text) : int(std::strlen(text));
        if (length > 0) {
            // Nothing may pass the inner area's right edge, reach into the F-key lines or
            // lie outside the window's rectangle.
            if (column + length - 1 > w->inner_width || row + w->fkey_rows > w->inner_height || row + t < 1 ||
                column + t < 1)
                fail_with_name(name, msg_does_not_fit_window);
            put_cells(w, row, column, text, length, attr);
        }
        if (!end) break;
        text = end + 1;
    }
}

void window_attr(const char* name, int row, int column, int count, int role) {
    Window* w = displayable(name, msg_text_window_missing);
    if (count > w->inner_width - column + 1) count = w->inner_width - column + 1;
    const int t = frame_offset(w);
    if (count <= 0 || row + t < 1 || row > w->inner_height || column + t < 1) return;
    const uint8_t attr = window_colour(w, role);
    if (w->shown) {
        screen_put_attr(count, w->top + row + t - 1, w->left + column + t - 1, attr);
        return;
    }
    uint8_t* cell = w->cells + ((row + t - 1) * outer_width(w) + (column + t - 1)) * 2;
    for (int i = 0; i < count; ++i) cell[i * 2 + 1] = attr;
}

void window_fill(Window* w, int row, int column, int count, char ch, int role) {
    if (count < 0) count = 0;
    auto* text = static_cast<char*>(rt_malloc(std::size_t(count) + 1));
    if (!text) pm_fatal(msg_no_memory_for_text);
    std::memset(text, ch, std::size_t(count));
    text[count] = '\0';
    window_text(w->name, row, column, text, role);
    rt_free(text);
}

void window_clear(const char* name) {
    Window* w = displayable(name, msg_text_window_missing);
    w->fkey_rows = 0;
    w->last_title_row = 0;
    blank_rows(w, 1, w->inner_height);
}

void window_center(const char* name, int row, const char* text, int role) {
    Window* w = window_find(name, msg_text_window_missing);
    const int length = int(std::strlen(text));
    if (w->inner_width - 2 < length) fail_with_name(name, msg_does_not_fit_window);
    window_fill(w, row, 1, w->inner_width, ' ', role);
    window_text(name, row, (w->inner_width - length + 2) / 2, text, role);
}

void window_title(const char* name, int row, const char* text) {
    Window* w = window_find(name, msg_text_window_missing);
    window_center(name, w->action_count > 0 ? row + 1 : row, text, 1);
    if (row > w->last_title_row) w->last_title_row = int16_t(row);
}

void window_rule(const char* name, int row) {
    Window* w = window_find(name, msg_text_window_missing);
    window_fill(w, row, 1, w->inner_width, char(0xC4), 0);
}

void window_fkeys(const char* name, const char* mask) {
    Window* w = window_find(name, msg_text_window_missing);
    // The mask replaces the whole old one: positions beyond a short mask's end are off.
    // (window_help passes the window's own mask.)
    bool ended = false;
    for (int i = 0; i < fkey_mask_size - 1; ++i) {
        ended = ended || mask[i] == '\0';
        w->fkey_mask[i] = ended ? '\0' : mask[i];
    }
    if (w->field_count > 0 && w->fields[0].type == 'p') return;
    const char* m = w->fkey_mask;
    const int role = m[8] == '1' && m[9] == '1' ? 6 : 2;

    // Lines as runs of labels: each line's first and last mask position.
    int first[max_fkey_lines + 1], last[max_fkey_lines + 1], length[max_fkey_lines + 1];
    char* lines[max_fkey_lines + 1];
    int count = 0;
    for (int i = 0; i < fkey_mask_size - 1; ++i) {
        if (m[i] != '1') continue;
        const char* label = pm->fkey_labels[i] ? pm->fkey_labels[i] : "";
        const int n = int(std::strlen(label));
        if (count > 0 && length[count - 1] + n <= w->inner_width) {
            last[count - 1] = i;
            length[count - 1] += n;
            continue;
        }
        if (count == max_fkey_lines) fail_with_name(name, msg_no_room_in_window);
        lines[count] = static_cast<char*>(rt_malloc(std::size_t(w->inner_width) + 1));
        if (!lines[count]) pm_fatal(msg_no_memory_for_fkey_line);
        first[count] = last[count] = i;
        length[count] = n;
        ++count;
    }

    w->fkey_rows = 0;
    for (int k = count - 1; k >= 0; --k) {
        // A single label wider than the window cannot be written.
        if (length[k] > w->inner_width) fail_with_name(name, msg_does_not_fit_window);
        char* line = lines[k];
        int used = 0;
        for (int i = first[k]; i <= last[k]; ++i) {
            if (m[i] != '1' || !pm->fkey_labels[i]) continue;
            const int n = int(std::strlen(pm->fkey_labels[i]));
            std::memcpy(line + used, pm->fkey_labels[i], std::size_t(n));
            used += n;
        }
        std::memset(line + used, ' ', std::size_t(w->inner_width - used));
        line[w->inner_width] = '\0';
        window_text(name, w->inner_height - w->fkey_rows, 1, line, role);
        rt_free(line);
        ++w->fkey_rows;
    }
}

void window_help(const char* name, const char* help_name) {
    Window* w = window_find(name, msg_help_window_missing);
    std::strncpy(w->help_name, help_name, help_name_size - 1);
    w->help_name[help_name_size - 1] = '\0';
    w->fkey_mask[2] = '1';
    window_fkeys(name, w->fkey_mask);
}

void slot_define(const char* name, char key, int row, int column, int width, int role) {
    Window* w = window_find(name, msg_field_window_missing);
    if (!w->text_slots) {
        w->text_slots = static_cast<TextSlot*>(rt_calloc(text_slot_limit, sizeof(TextSlot)));
        if (!w->text_slots) pm_fatal(msg_no_memory_for_fields);
    }
    TextSlot* slot = nullptr;
    for (int i = 0; i < text_slot_limit && !slot; ++i)
        if (w->text_slots[i].key == uint8_t(key) || w->text_slots[i].key == 0) slot = &w->text_slots[i];
    if (!slot) fail_with_name(name, msg_no_such_field);
    *slot = TextSlot{uint8_t(key), uint8_t(row), uint8_t(column), uint8_t(width), uint8_t(role)};
}

namespace {

const TextSlot* find_slot(const Window* w, char key) {
    if (!w->text_slots) return nullptr;
    for (int i = 0; i < text_slot_limit; ++i)
        if (w->text_slots[i].key == uint8_t(key)) return &w->text_slots[i];
    return nullptr;
}

}  // namespace

void slot_text(const char* name, char key, const char* text) {
    Window* w = window_find(name, msg_text_window_missing);
    const TextSlot* slot = find_slot(w, key);
    if (!slot) fail_with_name(name, msg_no_such_field);
    const TextSlot s = *slot;
    window_fill(w, s.row, s.column, s.width, ' ', s.role);
    window_text(name, s.row, s.column, text, s.role);
}

int slot_query(const char* name, char key, int item) {
    const Window* w = window_find(name, nullptr);
    if (!w) {
        if (item == 0) return 0;
        fail_with_name(name, msg_window_queried_missing);
    }
    const TextSlot* slot = find_slot(w, key);
    if (!slot) {
        if (item == 0) return 0;
        fail_with_name(name, msg_field_queried_missing);
    }
    switch (item) {
    case 0: return 1;
    case 1: return slot->row;
    case 2: return slot->column;
    case 3: return 1;
    case 4: return slot->width;
    default: fail_with_name(name, msg_unknown_query);
    }
}
