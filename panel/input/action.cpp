// The action bar on a window's first row and its pull-down menus: the user walks
// the bar with Left and Right, opens a pull-down with Enter or Down and picks an
// entry; the pick is the choice code pull-down number x 10 + entry number.
#include <cstring>

#include "dos/video.h"
#include "panel/core/keys.h"
#include "panel/core/message_numbers.h"
#include "panel/core/state.h"

namespace {

constexpr char joint_char = char(0xB3);
constexpr int switched_entries = 9;  // entries 1 to 9 of a pull-down have a switch

int item_count(const Window* pulldown, int number) {
    if (pulldown->field_count < number) return 0;
    const int count = pulldown->fields[number - 1].item_count;
    return count > 0 ? count : 0;
}

void highlight(Window* w, int item, int role) {
    const ActionEntry& entry = w->actions[item - 1];
    window_attr(w->name, 1, entry.column, entry.width, role);
}

// The neighbouring bar item, wrapping around at both ends.
int neighbour(const Window* w, int item, uint16_t key) {
    if (key == key_left) return item > 1 ? item - 1 : w->action_count;
    return item < w->action_count ? item + 1 : 1;
}

// The two columns of row 1 that join the bar item to its open pull-down.
void write_joints(Window* w, int item, char c) {
    const ActionEntry& entry = w->actions[item - 1];
    const char text[2] = {c, '\0'};
    window_text(w->name, 1, entry.column, text, 6);
    window_text(w->name, 1, entry.column + entry.width - 1, text, 6);
}

bool only_field_empty(const Window* w) {
    return w->field_count == 0 || (w->field_count == 1 && w->fields[0].item_count == 0);
}

void switch_choice(const char* name, int code, char mark) {
    Window* w = window_find(name, msg_dialog_window_missing);
    const int p = code / 10;
    const int e = code % 10;
    if (w->action_count == 0 || code < 0 || p > w->action_count) pm_fatal(msg_action_outside_bar);
    w->action_marks[code] = mark;
    if (p < 1 || e < 1 || !w->actions[p - 1].pulldown) return;
    Window* pulldown = window_find(w->actions[p - 1].pulldown, nullptr);
    if (!pulldown || e > pulldown->inner_height - 2) return;
    window_attr(pulldown->name, e, 1, pulldown->inner_width, mark == '!' ? 8 : 2);
}

}  // namespace

int action_bar_run(Window* w) {
    int item = 1;
    for (;;) {
        pm->last_key = 0;
        highlight(w, item, 7);
        Window* pulldown = window_find(w->actions[item - 1].pulldown, msg_action_bar_window_missing);
        key_flush();
        const uint16_t key = key_read();
        int label, choice;
        key_map(w, w, key, &label, &choice);
        if (choice) {
            highlight(w, item, 6);
            pm->last_key = key_f10;
            return choice;
        }
        if (key == key_f1) {
            if (pulldown->help_name[0])
                help_show(pulldown->help_name);
            else
                error_beep();
            continue;
        }
        if (key == key_f10 && only_field_empty(w)) continue;
        if (key == key_esc || key == key_f10) {
            highlight(w, item, 6);
            pm->last_key = key_esc;
            return 0;
        }
        if (key == key_left || key == key_right) {
            highlight(w, item, 6);
            item = neighbour(w, item, key);
            continue;
        }
        if (key == key_enter || key == key_eingabe || key == key_down) {
            highlight(w, item, 6);
            const int result = pulldown_run(w, &item);
            if (pm->last_key == key_f10) return result;
            continue;
        }
        error_beep();
    }
}

int pulldown_run(Window* w, int* item) {
    for (;;) {
        Window* pulldown = window_find(w->actions[*item - 1].pulldown, msg_action_bar_window_missing);
        write_joints(w, *item, joint_char);
        field_goto(pulldown, 1, 1);
        window_show(pulldown->name, 1);
        int result = 0;
        for (;;) {
            // A pull-down without entries still has its Esc line to stand on.
            focus_some_field(pulldown);
            result = pulldown_pick(w, pulldown, *item);
            const uint16_t key = pm->last_key;
            if (key == key_esc || key == key_f10 || key == key_left || key == key_right) break;
            if (key) error_beep();
        }
        pulldown_close(w, pulldown->name, *item);
        if (pm->last_key == key_esc || pm->last_key == key_f10) return result;
        *item = neighbour(w, *item, pm->last_key);
    }
}

int pulldown_pick(Window* w, Window* pulldown, int item) {
    pm->last_key = 0;
    const int base = item * 10;
    // A mark for every entry of each field and a NUL, and the entries' switches: an
    // entry beyond the ninth has none and stays on (a digit reaches entry 9 at most).
    const int entries = item_count(pulldown, 1);
    const int esc_lines = item_count(pulldown, 2);
    const int switches = entries > switched_entries ? entries : switched_entries;
    auto* block = static_cast<char*>(rt_calloc(std::size_t(entries + 1 + esc_lines + 1 + switches), 1));
    if (!block) pm_fatal(msg_no_memory_for_action_bar);
    char* entry_marks = block;
    char* esc_marks = entry_marks + entries + 1;
    char* disabled = esc_marks + esc_lines + 1;
    std::memset(disabled, '1', std::size_t(switches));
    std::memcpy(disabled, w->action_marks + base + 1, switched_entries);

    int result = edit_selection_field(pulldown, w, 1, entry_marks, disabled);
    if (result == 0) result = edit_selection_field(pulldown, w, 2, esc_marks, nullptr);
    const bool esc_line_picked = esc_lines > 0 && esc_marks[0] == 0x10;
    const char* mark = std::strchr(entry_marks, 0x10);
    const int marked = mark ? int(mark - entry_marks) + 1 : 0;
    rt_free(block);

    if (pm->last_key == key_f10 && result != 0) return result;
    if (pm->last_key == key_esc || (pm->last_key == key_eingabe && esc_line_picked)) {
        pm->last_key = key_esc;
        return 0;
    }
    if (pm->last_key == key_eingabe) {
        pm->last_key = key_f10;
        return base + (result != 0 ? result : marked);
    }
    return 0;
}

void pulldown_close(Window* w, const char* pulldown, int item) {
    window_show(pulldown, 0);
    write_joints(w, item, ' ');
}

void choice_switch_off(const char* name, int code) { switch_choice(name, code, '!'); }
void choice_switch_on(const char* name, int code) { switch_choice(name, code, '1'); }
