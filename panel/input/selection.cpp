// The list editor: a column of items with a bar the user moves over them and a mark
// column (10h = marked) left of the items. Types: "s" single choice, "x" and "m"
// multiple choice ("X": an "x" whose only mark Enter set, see field_type), "p" the
// pick list of a pull-down menu, "t" a read-only text view.
#include <cstring>

#include "dos/video.h"
#include "panel/core/keys.h"
#include "panel/core/message_numbers.h"
#include "panel/core/screen_cells.h"
#include "panel/core/state.h"

namespace {

constexpr char mark_char = 0x10;

struct ListView {
    Window* w;
    Field* f;
    char* marks;
    const char* disabled;
    int visible;
    bool scrolls;
    int screen_row;     // S: screen row of the first visible line
    int screen_column;  // K: screen column of the item texts
};

// One call of the editor: what entry fixed and where the bar stands.
struct ListEdit {
    ListView v;
    Window* key_window;
    int number;
    int count;
    char type;  // the field's type on entry ("X" included)
    bool draw_only, text_list, pick, digit_choice;
    int bar;  // row of the bar in the visible part, from 1
    int cur;  // the item under the bar
    int top;  // the first visible item
    int last_bar;
    int scroll_pending;  // 1 down the list (the lines move up), -1 up the list
    bool marks_due, all_due;
    uint8_t item_attr;  // the item colour the bar leaves behind
    uint16_t result;    // what the editor returns
};

int top_item(int cur, int bar) { return cur - bar + 1; }

bool item_disabled(const ListView& v, int item) { return v.disabled && item >= 1 && v.disabled[item - 1] == '!'; }

void write_mark(const ListView& v, int line, int item) {
    const char c = v.marks[item - 1] == mark_char ? mark_char : ' ';
    screen_put_text(&c, 1, v.screen_row + line - 1, v.screen_column - 2, window_colour(v.w, 0));
}

void write_item(const ListView& v, int line, int item, uint8_t attr) {
    char text[81];
    const int width = v.f->width < 80 ? v.f->width : 80;
    const char* source = v.f->items + (item - 1) * v.f->item_length;
    int n = 0;
    while (n < width && source[n]) {
        text[n] = source[n];
        ++n;
    }
    while (n < width) text[n++] = ' ';
    screen_put_text(text, width, v.screen_row + line - 1, v.screen_column, attr);
}

void paint_bar(const ListView& v, int line, uint8_t attr) {
    screen_put_attr(v.f->width + 2, v.screen_row + line - 1, v.screen_column - 1, attr);
}

int mark_count(const ListView& v) {
    int n = 0;
    for (int i = 0; i < v.f->item_count; ++i) n += v.marks[i] == mark_char;
    return n;
}

void clear_marks(const ListView& v) { std::memset(v.marks, ' ', std::size_t(v.f->item_count)); }

void mark_only(const ListEdit& e, int item) {
    clear_marks(e.v);
    e.v.marks[item - 1] = mark_char;
}

// Scrolls the visible lines by one: up (direction 0) after a move below the last
// line, down (1) after a move above the first; the uncovered line is written anew.
void scroll_line(const ListView& v, int direction, int item, uint8_t attr) {
    const bool text = v.f->type == 't';
    const int left = text ? v.screen_column : v.screen_column - 2;
    const int right = v.screen_column + v.f->width - 1;
    screen_scroll(v.screen_row - 1, left - 1, v.screen_row + v.visible - 2, right - 1, 1, attr, direction);
    const int line = direction == 0 ? v.visible : 1;
    if (!text) write_mark(v, line, item);
    write_item(v, line, item, attr);
}

uint8_t normal_item_colour(const ListEdit& e) { return window_colour(e.v.w, e.text_list ? 1 : 2); }

// Every byte but a mark becomes a blank; the area ends after the last item.
void normalise_marks(char* marks, int count) {
    for (int i = 0; i < count; ++i)
        if (marks[i] != mark_char) marks[i] = ' ';
    marks[count] = '\0';
}

// Whether the focus is in the list, so that it is edited. A list without items in a
// window with an action bar sends the user to the action bar instead.
bool focus_arrives(Window* w, int number, int count) {
    if (pm->last_key) return false;
    if (!field_hit(w, number, w->cursor_row, w->cursor_column, 1)) return false;
    if (count == 0 && w->action_count > 0) {
        pm->last_key = key_f10;
        return false;
    }
    return true;
}

ListEdit start_edit(Window* w, Window* key_window, int number, char* marks, const char* disabled) {
    Field& f = w->fields[number - 1];
    ListEdit e{};
    e.key_window = key_window;
    e.number = number;
    e.count = f.item_count > 0 ? f.item_count : 0;
    e.type = field_type(f);
    e.draw_only = f.redraw != 0;
    e.v = ListView{w, &f, marks, disabled, 0, false, 0, 0};
    e.v.visible = f.height < e.count ? f.height : e.count;
    e.v.scrolls = e.count > e.v.visible || w->list_mode != 0;
    if (e.v.scrolls && !f.items) pm_fatal(msg_scroll_list_empty);
    e.v.screen_row = w->top + f.row - 1 + frame_offset(w);
    e.v.screen_column = w->left + f.column - 1 + frame_offset(w);
    e.text_list = e.type == 't';
    e.pick = e.type == 'p' || (e.type == 's' && w->field_count == 1);
    e.digit_choice = e.type == 's' && e.pick && e.count <= 9 && w->list_mode == 0;

    e.bar = w->cursor_row - f.row + 1;
    if (e.bar > e.v.visible) e.bar = e.v.visible;
    if (e.bar < 1) e.bar = 1;
    e.cur = e.count > e.v.visible ? f.current_item : e.bar;
    e.last_bar = e.bar;
    e.marks_due = !e.text_list;
    e.all_due = e.draw_only;
    e.item_attr = normal_item_colour(e);
    return e;
}

// Pick mode starts without marks; a single choice holds exactly one; an "X" list's
// mark that Enter set goes again.
void marks_on_entry(ListEdit& e) {
    if (e.pick) {
        clear_marks(e.v);
        return;
    }
    if (e.text_list || e.count == 0) return;
    const int n = mark_count(e.v);
    if (e.type == 's' && n != 1) {
        mark_only(e, 1);
    } else if (e.type == 'X' && n == 1) {
        clear_marks(e.v);
        e.v.f->enter_marked = false;
    }
}

// Keeps the top item between 1 and item_count - visible + 1.
void clamp_current(ListEdit& e) {
    if (e.count <= e.v.visible) return;
    const int highest = e.count + e.bar - e.v.visible;
    if (e.cur > highest) e.cur = highest;
    if (e.cur < e.bar) e.cur = e.bar;
}

// One round's drawing: the bar off its last row, a pending line scroll, the marks and
// items that are due, the bar in its colour, the scroll marks.
void draw_round(ListEdit& e) {
    const ListView& v = e.v;
    Window* w = v.w;
    const Field& f = *v.f;
    clamp_current(e);
    e.top = top_item(e.cur, e.bar);
    const bool bar_shown = !e.text_list && !e.draw_only && v.visible > 0;
    if (bar_shown) paint_bar(v, e.last_bar, e.item_attr);

    int bar_role = 3;
    e.item_attr = normal_item_colour(e);
    if ((field_type(f) == 'x' && mark_count(v) > 0) || e.type == 'm') bar_role = 4;
    if (e.type == 'p' && e.number == 1 && item_disabled(v, e.cur)) {
        bar_role = 9;
        e.item_attr = window_colour(w, 8);
    }

    bool line_scrolled = false;
    if (e.scroll_pending != 0) {
        const int item = e.scroll_pending > 0 ? e.top + v.visible - 1 : e.top;
        scroll_line(v, e.scroll_pending > 0 ? 0 : 1, item, normal_item_colour(e));
        e.scroll_pending = 0;
        line_scrolled = true;
    }
    for (int line = 1; line <= v.visible; ++line) {
        if (e.marks_due && !e.text_list) write_mark(v, line, e.top + line - 1);
        if (v.scrolls && e.all_due) write_item(v, line, e.top + line - 1, normal_item_colour(e));
    }
    if (bar_shown) paint_bar(v, e.bar, window_colour(w, bar_role));
    if (v.scrolls && (e.all_due || line_scrolled))
        list_scroll_marks(w, v.screen_row - format_heading_lines(f.format) - 2, e.cur, e.bar, e.count, v.visible);
}

uint16_t read_list_key(const ListEdit& e) {
    key_flush();
    const uint16_t key = key_read();
    if (pm->enter_advances && key == key_enter && e.number < e.v.w->field_count && e.type != 'p') return key_tab;
    return key;
}

// Puts the window cursor on the bar's row and keeps the current item for the next call.
void keep_position(const ListEdit& e) {
    Window* w = e.v.w;
    Field& f = *e.v.f;
    w->cursor_row = int16_t(f.row + e.bar - 1);
    w->cursor_column = f.column;
    f.current_item = int16_t(e.cur);
}

// The handlers of the keys: true when the editor returns at once with e.result.

bool on_tab(ListEdit& e, uint16_t key) {
    if (e.v.scrolls || e.text_list) {
        error_beep();
        return false;
    }
    paint_bar(e.v, e.bar, e.item_attr);
    if (key == key_tab)
        move_next(e.v.w, e.number);
    else
        move_previous(e.v.w, e.number);
    return true;
}

bool on_escape(ListEdit& e) {
    if (!e.text_list && e.v.visible > 0) paint_bar(e.v, e.bar, e.item_attr);
    keep_position(e);
    pm->last_key = key_esc;
    return true;
}

void on_space(ListEdit& e) {
    if (e.pick || e.text_list || e.count == 0) {
        error_beep();
    } else if (e.type == 's') {
        mark_only(e, e.cur);
        e.marks_due = true;
    } else {
        char& mark = e.v.marks[e.cur - 1];
        mark = mark == mark_char ? ' ' : mark_char;
        write_mark(e.v, e.bar, e.cur);
    }
}

bool on_up(ListEdit& e) {
    const ListView& v = e.v;
    if ((e.text_list && !v.scrolls) || e.count == 0) {
        error_beep();
    } else if (e.text_list) {
        if (e.top > 1) {
            e.bar = 1;
            e.cur = e.top - 1;
            e.scroll_pending = -1;
        }
    } else if (e.cur == 1) {
        if (!v.scrolls) {
            paint_bar(v, e.bar, e.item_attr);
            move_up(v.w, e.number, v.f->row, v.f->column);
            return true;
        }
    } else if (e.bar > 1) {
        --e.bar;
        --e.cur;
    } else {
        --e.cur;
        e.scroll_pending = -1;
    }
    return false;
}

bool on_down(ListEdit& e) {
    const ListView& v = e.v;
    if ((e.text_list && !v.scrolls) || e.count == 0) {
        error_beep();
    } else if (e.text_list) {
        if (e.top + v.visible - 1 < e.count) {
            e.bar = v.visible;
            e.cur = e.top + v.visible;
            e.scroll_pending = 1;
        }
    } else if (e.cur == e.count) {
        if (!v.scrolls) {
            paint_bar(v, e.bar, e.item_attr);
            move_down(v.w, e.number, v.f->row + e.bar - 1, v.f->column);
            return true;
        }
    } else if (e.bar < v.visible) {
        ++e.bar;
        ++e.cur;
    } else {
        ++e.cur;
        e.scroll_pending = 1;
    }
    return false;
}

bool on_left_right(ListEdit& e, uint16_t key) {
    const ListView& v = e.v;
    if (v.scrolls || e.text_list) {
        error_beep();
        return false;
    }
    paint_bar(v, e.bar, e.item_attr);
    if (e.type == 'p') {
        pm->last_key = key;
        return true;
    }
    if (key == key_left)
        find_field_backward(v.w, v.f->row + e.bar - 1, v.f->column);
    else
        find_field_forward(v.w, v.f->row + e.bar - 1, v.f->column + v.f->width - 1);
    return true;
}

// PgUp, PgDn and their F-keys: a page is visible - 1 items; at the end of the list
// the bar goes to the first or last item.
void on_page(ListEdit& e, bool up) {
    const int page = e.v.visible - 1;
    if (!e.v.scrolls || e.count == 0) {
        error_beep();
    } else if (up && e.top != 1) {
        e.cur -= page;
        e.all_due = e.marks_due = true;
    } else if (up) {
        e.bar = e.cur = 1;
    } else if (e.top + e.v.visible - 1 < e.count) {
        e.cur += page;
        e.all_due = e.marks_due = true;
    } else {
        e.bar = e.v.visible;
        e.cur = e.count;
    }
}

// Ctrl+Home and Ctrl+End: to the first or the last item.
void on_jump(ListEdit& e, bool to_start) {
    if (!e.v.scrolls || e.count == 0) {
        error_beep();
        return;
    }
    if (to_start) {
        e.bar = e.cur = 1;
    } else {
        e.bar = e.v.visible;
        e.cur = e.count;
    }
    e.all_due = e.marks_due = true;
}

// A digit picks its item in a pick list, or chooses it with digit choice.
bool on_digit(ListEdit& e, int d) {
    if (e.type == 'p') {
        if (!item_disabled(e.v, d) && d <= e.v.w->fields[0].height) {
            paint_bar(e.v, e.bar, e.item_attr);
            pm->last_key = key_eingabe;
            e.result = uint16_t(d);
            return true;
        }
        error_beep();
    } else if (e.digit_choice && d <= e.count) {
        e.bar = e.cur = d;
        mark_only(e, d);
        write_mark(e.v, e.bar, e.cur);
        pm->last_key = key_eingabe;
    } else {
        error_beep();
    }
    return false;
}

// Enter: to the action bar from a list alone in its window with an action bar (an
// "x" list, or an "m" or "s" list whose format says so), else "Eingabe".
void on_enter(ListEdit& e) {
    const Window* w = e.v.w;
    if (e.text_list || (e.type == 'p' && item_disabled(e.v, e.cur))) {
        error_beep();
        return;
    }
    if (w->action_count > 0 && w->field_count == 1 &&
        (e.type == 'x' || ((e.type == 'm' || e.type == 's') && format_leads_to_action_bar(e.v.f->format))))
        pm->last_key = key_f10;
    else
        pm->last_key = key_eingabe;
}

// The item under the bar is marked by a key that ends a pick, and by Enter in an "x"
// list without marks, which makes it an "X" list.
void mark_on_ending_key(ListEdit& e) {
    Field& f = *e.v.f;
    const uint16_t k = pm->last_key;
    const bool x_unmarked = (k == key_eingabe || k == key_f10) && field_type(f) == 'x' && mark_count(e.v) == 0;
    const bool picked = e.pick && (k == key_eingabe || (k == key_f10 && format_leads_to_action_bar(f.format)));
    if (e.count == 0 || !(picked || x_unmarked)) return;
    e.v.marks[e.cur - 1] = mark_char;
    write_mark(e.v, e.bar, e.cur);
    if (x_unmarked) f.enter_marked = true;
}

// A key for key_map: a fast key's choice, help, a key that ends the dialog, or Enter.
void on_dispatched(ListEdit& e, uint16_t key) {
    Window* w = e.v.w;
    int label, code;
    if (!key_map(w, e.key_window, key, &label, &code)) {
        error_beep();
        return;
    }
    if (code) {
        pm->last_key = key_f10;
        e.result = uint16_t(code);
    } else if (key == key_f1 && w->help_name[0]) {
        help_show(w->help_name);
        return;
    } else if (key != key_enter && key != key_eingabe) {
        pm->last_key = key;
    } else {
        on_enter(e);
        if (pm->last_key == 0) return;
    }
    mark_on_ending_key(e);
}

bool handle_key(ListEdit& e, uint16_t key) {
    switch (key) {
    case key_tab:
    case key_shift_tab: return on_tab(e, key);
    case key_esc: return on_escape(e);
    case key_space: on_space(e); return false;
    case key_up: return on_up(e);
    case key_down: return on_down(e);
    case key_left:
    case key_right: return on_left_right(e, key);
    case key_page_up:
    case key_f7: on_page(e, true); return false;
    case key_page_down:
    case key_f8: on_page(e, false); return false;
    case key_ctrl_home:
    case key_ctrl_end: on_jump(e, key == key_ctrl_home); return false;
    default:
        if (key >= '1' && key <= '9') return on_digit(e, key - '0');
        on_dispatched(e, key);
        return false;
    }
}

}  // namespace

uint16_t edit_selection_field(Window* w, Window* key_window, int number, char* marks, const char* disabled) {
    Field& f = w->fields[number - 1];
    normalise_marks(marks, f.item_count > 0 ? f.item_count : 0);
    if (!f.redraw && !focus_arrives(w, number, f.item_count > 0 ? f.item_count : 0)) return 0;

    ListEdit e = start_edit(w, key_window, number, marks, disabled);
    marks_on_entry(e);
    while (pm->last_key == 0) {
        draw_round(e);
        if (e.draw_only) {
            f.redraw = 0;
            return 0;
        }
        e.marks_due = false;
        e.all_due = false;
        e.last_bar = e.bar;
        if (handle_key(e, read_list_key(e))) return e.result;
    }
    // Left by a key that ends the dialog.
    keep_position(e);
    if (!e.text_list && e.v.visible > 0) paint_bar(e.v, e.last_bar, e.item_attr);
    return e.result;
}
