// The list editor: a column of items with a bar the user moves over them and a mark
// column (10h = marked) left of the items. Types: "s" single choice, "x" and "m"
// multiple choice, "X" an "x" whose only mark Enter set, "p" the pick list of a
// pull-down menu, "t" a read-only text view.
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

}  // namespace

uint16_t edit_selection_field(Window* w, Window* key_window, int number, char* marks, const char* disabled) {
    Field& f = w->fields[number - 1];
    const bool draw_only = f.redraw != 0;
    const char type = f.type;
    const int count = f.item_count > 0 ? f.item_count : 0;

    // Every byte but a mark is a blank; the area ends after the last item.
    for (int i = 0; i < count; ++i)
        if (marks[i] != mark_char) marks[i] = ' ';
    marks[count] = '\0';

    if (!draw_only) {
        if (pm->last_key) return 0;
        if (!field_hit(w, number, w->cursor_row, w->cursor_column, 1)) return 0;
        if (count == 0 && w->action_count > 0) {
            pm->last_key = key_f10;
            return 0;
        }
    }

    ListView v{w, &f, marks, disabled, 0, false, 0, 0};
    v.visible = f.height < count ? f.height : count;
    v.scrolls = count > v.visible || w->list_mode != 0;
    if (v.scrolls && !f.items) pm_fatal(msg_scroll_list_empty);
    v.screen_row = w->top + f.row - 1 + frame_offset(w);
    v.screen_column = w->left + f.column - 1 + frame_offset(w);
    const bool text_list = type == 't';
    const bool pick = type == 'p' || (type == 's' && w->field_count == 1);
    const bool digit_choice = type == 's' && pick && count <= 9 && w->list_mode == 0;

    int bar = w->cursor_row - f.row + 1;
    if (bar > v.visible) bar = v.visible;
    if (bar < 1) bar = 1;
    int cur = count > v.visible ? f.current_item : bar;

    if (pick) {
        clear_marks(v);
    } else if (!text_list && count > 0) {
        const int n = mark_count(v);
        if (type == 's' && n != 1) {
            clear_marks(v);
            marks[0] = mark_char;
        } else if (type == 'X' && n == 1) {
            clear_marks(v);
            f.type = 'x';
        }
    }

    bool marks_due = !text_list;
    bool all_due = draw_only;
    int scroll_pending = 0;  // 1 down the list (the lines move up), -1 up the list
    int last_bar = bar;
    uint8_t item_attr = window_colour(w, text_list ? 1 : 2);
    uint16_t choice = 0;

    while (pm->last_key == 0) {
        if (count > v.visible) {
            const int highest = count + bar - v.visible;
            if (cur > highest) cur = highest;
            if (cur < bar) cur = bar;
        }
        const int top = top_item(cur, bar);
        if (!text_list && !draw_only && v.visible > 0) paint_bar(v, last_bar, item_attr);

        int bar_role = 3;
        item_attr = window_colour(w, text_list ? 1 : 2);
        if ((f.type == 'x' && mark_count(v) > 0) || type == 'm') bar_role = 4;
        if (type == 'p' && number == 1 && item_disabled(v, cur)) {
            bar_role = 9;
            item_attr = window_colour(w, 8);
        }

        bool line_scrolled = false;
        if (scroll_pending != 0) {
            const int item = scroll_pending > 0 ? top + v.visible - 1 : top;
            scroll_line(v, scroll_pending > 0 ? 0 : 1, item, window_colour(w, text_list ? 1 : 2));
            scroll_pending = 0;
            line_scrolled = true;
        }
        for (int line = 1; line <= v.visible; ++line) {
            if (marks_due && !text_list) write_mark(v, line, top + line - 1);
            if (v.scrolls && all_due) write_item(v, line, top + line - 1, window_colour(w, text_list ? 1 : 2));
        }
        if (!text_list && !draw_only && v.visible > 0) paint_bar(v, bar, window_colour(w, bar_role));
        if (v.scrolls && (all_due || line_scrolled))
            list_scroll_marks(w, v.screen_row - f.format - 2, cur, bar, count, v.visible);
        if (draw_only) {
            f.redraw = 0;
            return 0;
        }
        marks_due = false;
        all_due = false;
        last_bar = bar;

        key_flush();
        uint16_t key = key_read();
        if (pm->enter_advances && key == key_enter && number < w->field_count && type != 'p') key = key_tab;
        const int page = v.visible - 1;

        switch (key) {
        case key_tab:
        case key_shift_tab:
            if (v.scrolls || text_list) {
                error_beep();
                break;
            }
            paint_bar(v, bar, item_attr);
            if (key == key_tab)
                move_next(w, number);
            else
                move_previous(w, number);
            return 0;
        case key_esc:
            if (!text_list && v.visible > 0) paint_bar(v, bar, item_attr);
            w->cursor_row = int16_t(f.row + bar - 1);
            w->cursor_column = f.column;
            f.current_item = int16_t(cur);
            pm->last_key = key_esc;
            return 0;
        case key_space:
            if (pick || text_list || count == 0) {
                error_beep();
            } else if (type == 's') {
                clear_marks(v);
                marks[cur - 1] = mark_char;
                marks_due = true;
            } else {
                marks[cur - 1] = marks[cur - 1] == mark_char ? ' ' : mark_char;
                write_mark(v, bar, cur);
            }
            break;
        case key_up:
            if ((text_list && !v.scrolls) || count == 0) {
                error_beep();
            } else if (text_list) {
                if (top > 1) {
                    bar = 1;
                    cur = top - 1;
                    scroll_pending = -1;
                }
            } else if (cur == 1) {
                if (!v.scrolls) {
                    paint_bar(v, bar, item_attr);
                    move_up(w, number, f.row, f.column);
                    return 0;
                }
            } else if (bar > 1) {
                --bar;
                --cur;
            } else {
                --cur;
                scroll_pending = -1;
            }
            break;
        case key_down:
            if ((text_list && !v.scrolls) || count == 0) {
                error_beep();
            } else if (text_list) {
                if (top + v.visible - 1 < count) {
                    bar = v.visible;
                    cur = top + v.visible;
                    scroll_pending = 1;
                }
            } else if (cur == count) {
                if (!v.scrolls) {
                    paint_bar(v, bar, item_attr);
                    move_down(w, number, f.row + bar - 1, f.column);
                    return 0;
                }
            } else if (bar < v.visible) {
                ++bar;
                ++cur;
            } else {
                ++cur;
                scroll_pending = 1;
            }
            break;
        case key_left:
        case key_right:
            if (v.scrolls || text_list) {
                error_beep();
                break;
            }
            paint_bar(v, bar, item_attr);
            if (type == 'p') {
                pm->last_key = key;
                return 0;
            }
            if (key == key_left)
                find_field_backward(w, f.row + bar - 1, f.column);
            else
                find_field_forward(w, f.row + bar - 1, f.column + f.width - 1);
            return 0;
        case key_page_up:
        case key_f7:
            if (!v.scrolls || count == 0) {
                error_beep();
            } else if (top != 1) {
                cur -= page;
                all_due = marks_due = true;
            } else {
                bar = cur = 1;
            }
            break;
        case key_page_down:
        case key_f8:
            if (!v.scrolls || count == 0) {
                error_beep();
            } else if (top + v.visible - 1 < count) {
                cur += page;
                all_due = marks_due = true;
            } else {
                bar = v.visible;
                cur = count;
            }
            break;
        case key_ctrl_home:
        case key_ctrl_end:
            if (!v.scrolls || count == 0) {
                error_beep();
                break;
            }
            if (key == key_ctrl_home) {
                bar = cur = 1;
            } else {
                bar = v.visible;
                cur = count;
            }
            all_due = marks_due = true;
            break;
        default: {
            if (key >= '1' && key <= '9') {
                const int d = key - '0';
                if (type == 'p') {
                    if (!item_disabled(v, d) && d <= w->fields[0].height) {
                        paint_bar(v, bar, item_attr);
                        pm->last_key = key_eingabe;
                        return uint16_t(d);
                    }
                    error_beep();
                } else if (digit_choice && d <= count) {
                    bar = cur = d;
                    clear_marks(v);
                    marks[d - 1] = mark_char;
                    write_mark(v, bar, cur);
                    pm->last_key = key_eingabe;
                } else {
                    error_beep();
                }
                break;
            }
            int label, code;
            if (!key_map(w, key_window, key, &label, &code)) {
                error_beep();
                break;
            }
            if (code) {
                pm->last_key = key_f10;
                choice = uint16_t(code);
            } else if (key == key_f1 && w->help_name[0]) {
                help_show(w->help_name);
                break;
            } else if (key != key_enter && key != key_eingabe) {
                pm->last_key = key;
            } else if (text_list || (type == 'p' && item_disabled(v, cur))) {
                error_beep();
                break;
            } else if (w->action_count > 0 && w->field_count == 1 &&
                       (type == 'x' || ((type == 'm' || type == 's') && f.format == 1))) {
                pm->last_key = key_f10;
            } else {
                pm->last_key = key_eingabe;
            }
            const uint16_t k = pm->last_key;
            const bool x_unmarked = (k == key_eingabe || k == key_f10) && f.type == 'x' && mark_count(v) == 0;
            if (count > 0 && ((k == key_eingabe && pick) || (k == key_f10 && pick && f.format == 1) || x_unmarked)) {
                marks[cur - 1] = mark_char;
                write_mark(v, bar, cur);
                if (x_unmarked) f.type = 'X';
            }
        }
        }
    }
    // Left by a key that ends the dialog.
    w->cursor_row = int16_t(f.row + bar - 1);
    w->cursor_column = f.column;
    f.current_item = int16_t(cur);
    if (!text_list && v.visible > 0) paint_bar(v, last_bar, item_attr);
    return choice;
}
