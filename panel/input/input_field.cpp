// The line editor of input fields: free text ("a"), upper-case text ("A"), dates
// ("d") and numbers without or with a sign ("+", "-"), edited in place in the
// caller's text of `width` characters.
//
// A sign typed into a "-" field goes just left of the number. When the number
// already fills the field from position 1 there is no room: a "0" in position 1
// gives way to the sign (the value stays the same), any other digit keeps its place
// and the sign is refused with a tone. Nothing is ever written outside the field.
#include "panel/input/internal/input_field.h"

#include <cstdlib>
#include <cstring>

#include "dos/text.h"
#include "dos/video.h"
#include "panel/core/keys.h"
#include "panel/core/message_numbers.h"
#include "panel/core/screen_cells.h"
#include "panel/core/state.h"

namespace {

bool is_numeric(char type) { return type == '+' || type == '-'; }
bool is_sign(uint16_t key) { return key == '+' || key == '-'; }
bool is_digit(uint16_t key) { return key >= '0' && key <= '9'; }
// Characters of a number's lead: none of them is a digit of its value.
bool is_lead(char c) { return c == ' ' || c == '+' || c == '-' || c == '0'; }

// Position of the first "." (from 1), 0 when there is none.
int point_position(const char* text, int width) {
    for (int i = 0; i < width; ++i)
        if (text[i] == '.') return i + 1;
    return 0;
}

// Position of the first non-blank character, 0 in a blank field.
int first_non_blank(const char* text, int width) {
    for (int i = 0; i < width; ++i)
        if (text[i] != ' ') return i + 1;
    return 0;
}

void blank(char* text, int from, int to) {
    for (int p = from; p <= to; ++p) text[p - 1] = ' ';
}

// The digits of one part of a date, blanks around them removed.
int date_part(const char* text, int from, int to, char* digits) {
    while (from <= to && text[from - 1] == ' ') ++from;
    while (to >= from && text[to - 1] == ' ') --to;
    int n = 0;
    for (int p = from; p <= to; ++p) digits[n++] = text[p - 1];
    digits[n] = '\0';
    return n;
}

// Writes digits right-aligned so that they end at position `end`, not before `start`.
void put_right(char* text, const char* digits, int start, int end) {
    int p = end;
    for (int i = int(std::strlen(digits)) - 1; i >= 0 && p >= start; --i) text[--p] = digits[i];
}

int check_date(char* text, int width, int style) {
    char day[8], month[8], year[80];
    date_part(text, 1, 2, day);
    date_part(text, 4, width < 5 ? width : 5, month);
    if (width >= 7)
        date_part(text, 7, width, year);
    else
        year[0] = '\0';
    if (std::atoi(day) > 31 || std::atoi(month) > 12) {
        error_beep();
        return 1;
    }
    const char pad = format_pads_date_with_blanks(style) ? ' ' : '0';
    std::memset(text, pad, std::size_t(width));
    if (width >= 3) text[2] = '.';
    if (width >= 6) text[5] = '.';
    put_right(text, day, 1, 2);
    if (width >= 5) put_right(text, month, 4, 5);
    if (width >= 7) put_right(text, year, 7, width);
    return 0;
}

int check_number(char* text, int width, char type, int decimals, int check) {
    if (decimals == 0) {
        if (check) return 0;
        // Right-aligned for display.
        int length = width;
        while (length > 0 && text[length - 1] == ' ') --length;
        std::memmove(text + (width - length), text, std::size_t(length));
        blank(text, 1, width - length);
        return 0;
    }
    int first = width + 1;
    for (int p = 1; p <= width; ++p)
        if (!is_lead(text[p - 1])) {
            first = p;
            break;
        }
    const int point = point_position(text, width);
    const int integer_digits = point ? point - first : width - first + 1;
    const int sign = type == '-' ? 1 : 0;
    if (integer_digits > width - sign - decimals - 1) {
        if (check) {
            cursor_shape(0);
            error_box(msg_too_many_digits);
            cursor_shape(1);
        }
        return 1;
    }
    const bool empty = first_non_blank(text, width) == 0;
    const double value = std::strtod(text, nullptr);
    blank(text, 1, width);
    if (!empty) format_fixed(decimals, value, text);
    return 0;
}

// Screen row and column (from 1) of a field's first cell.
void field_screen_position(const Window* w, const Field& f, int& row, int& column) {
    row = w->top + f.row - 1 + frame_offset(w);
    column = w->left + f.column - 1 + frame_offset(w);
}

void set_insert_cursor(int insert) { cursor_shape(insert ? 2 : 3); }

}  // namespace

int format_input_field(char* text, int width, char type, int format, int decimals, int check) {
    text[width] = '\0';
    if (type == 'd') {
        if (width >= 3) text[2] = '.';
        if (width >= 6) text[5] = '.';
        return check ? check_date(text, width, format) : 0;
    }
    if (is_numeric(type)) return check_number(text, width, type, decimals, check);
    return 0;
}

int accept_input_char(uint16_t* key, const char* text, int pos, char type, int width, int insert, int clear_first,
                      int decimals) {
    uint16_t k = *key;
    if (type == 'A') {
        if (k < 0x80) k = uint8_t(char_upper(char(k)));
        if (k == 0x84) k = 0x8E;  // ä
        if (k == 0x94) k = 0x99;  // ö
        if (k == 0x81) k = 0x9A;  // ü
        if (k == 0xE1) return 0;  // ß has no capital
    }
    if (decimals > 0 && k == ',') k = '.';
    *key = k;
    if (type == 'a' || type == 'A') return 1;
    if (type == 'd') return is_digit(k) || k == ' ';
    if (!is_numeric(type)) return 0;

    const int point = decimals > 0 ? point_position(text, width) : 0;
    if (!clear_first && !is_sign(k)) {
        if (type == '+' && insert && text[0] != ' ' && text[0] != '0') return 0;
        if (type == '-' && insert && !is_lead(text[1])) return 0;
        if (type == '-' && pos == 1) return 0;
    }
    if (is_digit(k)) {
        if (decimals == 0 || point == 0 || point - insert >= pos || point > width - decimals + insert - 1) return 1;
        return clear_first;
    }
    if (is_sign(k)) {
        if (type != '-') return 0;
        if (clear_first) return 1;
        // No room left of a number that starts in position 1.
        const int first = first_non_blank(text, width);
        return !(first == 1 && is_digit(uint8_t(text[0])) && text[0] != '0');
    }
    if (k == '.') {
        if (decimals == 0) return 0;
        if (point == 0) return pos >= width - decimals || clear_first;
        return (!insert && pos == point) || clear_first;
    }
    return 0;
}

void type_input_char(uint16_t key, char* text, int* pos, char type, int width, int* insert) {
    int p = *pos;
    if (*insert) {
        if (text[width - 1] != ' ') {
            error_beep();
            return;
        }
        std::memmove(text + p, text + p - 1, std::size_t(width - p));
        text[p - 1] = char(key);
        if (p < width) ++p;
    } else {
        text[p - 1] = char(key);
        if (p < width) {
            ++p;
            if (type == 'd' && text[p - 1] == '.') p = p < width ? p + 1 : p - 1;
        } else if (is_numeric(type)) {
            *insert = 1;
            set_insert_cursor(1);
        }
    }
    *pos = p;
}

void push_numeric_char(uint16_t key, char* text, int pos, int width) {
    if (!is_sign(key)) {
        std::memmove(text, text + 1, std::size_t(pos - 1));
        text[pos - 1] = char(key);
        return;
    }
    const int first = first_non_blank(text, width);
    if (first == 0)
        text[width - 1] = char(key);
    else if (is_sign(uint8_t(text[first - 1])) || first == 1)
        text[first - 1] = char(key);  // replaces a sign, or the "0" accepted in position 1
    else
        text[first - 2] = char(key);
}

void field_leave_display(Window* w, int screen_row, int screen_column, int width, uint8_t attr) {
    screen_put_attr(width, screen_row, screen_column, attr);
    cursor_from_screen(w);
    cursor_shape(0);
}

namespace {

// One visit of the editor in a field.
struct InputEdit {
    Window* w;
    Field* f;
    int number;
    char* text;
    int width;
    char type;
    int row, column;  // screen position of the field's first cell
    uint8_t idle, active;
    int decimals;
    int pos;          // cursor position, 1..width
    int insert;       // insert mode
    int clear_first;  // the next accepted character replaces the whole field
};

// Checks the value before the field is left; false keeps the user in the field.
bool value_accepted(InputEdit& e) {
    if (format_input_field(e.text, e.width, e.type, e.f->format, e.decimals, 1) == 0) return true;
    if (e.type == 'd') e.pos = 1;
    return false;
}

void leave_field(const InputEdit& e) {
    screen_put_text(e.text, e.width, e.row, e.column, e.active);
    field_leave_display(e.w, e.row, e.column, e.width, e.idle);
}

// The keys that leave the field: true when the editor returns.

bool on_enter(InputEdit& e) {
    if (!value_accepted(e)) return false;
    leave_field(e);
    pm->last_key = key_eingabe;
    return true;
}

bool on_escape(const InputEdit& e) {
    field_leave_display(e.w, e.row, e.column, e.width, e.idle);
    pm->last_key = key_esc;
    return true;
}

bool on_tab(InputEdit& e) {
    if (!value_accepted(e)) return false;
    leave_field(e);
    move_next(e.w, e.number);
    return true;
}

// Shift+Tab first goes to the start of a text, then to the field before.
bool on_shift_tab(InputEdit& e) {
    if (!is_numeric(e.type) && e.pos > 1) {
        e.pos = 1;
        return false;
    }
    if (!value_accepted(e)) return false;
    leave_field(e);
    move_previous(e.w, e.number);
    return true;
}

bool on_up_down(InputEdit& e, uint16_t key) {
    if (!value_accepted(e)) return false;
    const int at = e.f->column + e.pos - 1;
    leave_field(e);
    if (key == key_up)
        move_up(e.w, e.number, e.f->row, at);
    else
        move_down(e.w, e.number, e.f->row, at);
    return true;
}

// The cursor keys inside the field.

// Home: position 1; in a number the first position after its lead of blanks and signs.
void on_home(InputEdit& e) {
    e.pos = 1;
    if (!is_numeric(e.type)) return;
    for (int p = 2; p <= e.width; ++p) {
        const char c = e.text[p - 1];
        if (c != ' ' && c != '+' && c != '-') break;
        e.pos = p;
    }
}

// End: after the last non-blank character (on it when it fills the field).
void on_end(InputEdit& e) {
    int last = e.width;
    while (last > 0 && e.text[last - 1] == ' ') --last;
    e.pos = last == 0 ? 1 : (last + 1 > e.width ? e.width : last + 1);
    if (e.type == 'd' && e.width == 6 && e.pos > 5) e.pos = 5;
}

// Left: not into a number's lead; a date's "." is stepped over.
void on_left(InputEdit& e) {
    if (is_numeric(e.type)) {
        const char c = e.text[e.pos - 1];
        if (e.pos == 1 || c == ' ' || c == '+' || c == '-')
            error_beep();
        else
            --e.pos;
    } else if (e.pos == 1) {
        error_beep();
    } else {
        --e.pos;
        if (e.type == 'd' && e.text[e.pos - 1] == '.' && e.pos > 1) --e.pos;
    }
}

void on_right(InputEdit& e) {
    if (e.pos == e.width) {
        error_beep();
    } else if (e.type == 'd' && e.text[e.pos] == '.') {
        if (e.pos + 2 > e.width)
            error_beep();
        else
            e.pos += 2;
    } else {
        ++e.pos;
    }
}

// The editing keys; a date field has none of them.

void on_backspace(InputEdit& e) {
    if (e.type == 'd') {
        error_beep();
    } else if (e.pos > 1) {
        std::memmove(e.text + e.pos - 2, e.text + e.pos - 1, std::size_t(e.width - e.pos + 1));
        e.text[e.width - 1] = ' ';
        --e.pos;
    }
}

// Delete: a number loses the character at the cursor and moves right; a text closes up.
void on_delete(InputEdit& e) {
    if (e.type == 'd') {
        error_beep();
    } else if (is_numeric(e.type)) {
        std::memmove(e.text + 1, e.text, std::size_t(e.pos - 1));
        e.text[0] = ' ';
    } else {
        std::memmove(e.text + e.pos - 1, e.text + e.pos, std::size_t(e.width - e.pos));
        e.text[e.width - 1] = ' ';
    }
}

// Ctrl+End: a number loses everything up to the cursor, a text everything from it.
void on_ctrl_end(InputEdit& e) {
    if (e.type == 'd')
        error_beep();
    else if (is_numeric(e.type))
        blank(e.text, 1, e.pos);
    else
        blank(e.text, e.pos, e.width);
}

void on_insert(InputEdit& e) {
    if (e.type == 'd') {
        error_beep();
        return;
    }
    e.insert = !e.insert;
    if (!e.insert) e.clear_first = 0;
    set_insert_cursor(e.insert);
}

// A character: the first one after entry may replace the whole field; a number
// grows leftwards from the cursor in insert mode.
void on_character(InputEdit& e, uint16_t key) {
    if (!accept_input_char(&key, e.text, e.pos, e.type, e.width, e.insert, e.clear_first, e.decimals)) {
        error_beep();
        return;
    }
    if (e.clear_first) {
        blank(e.text, 1, e.width);
        if (e.type == 'a' || e.type == 'A') {
            e.text[0] = char(key);
            e.pos = e.width == 1 ? 1 : 2;
        } else {
            e.text[e.width - 1] = char(key);
            e.pos = e.width;
        }
        e.clear_first = 0;
    } else if (!is_numeric(e.type) || (!e.insert && !(e.type == '-' && is_sign(key)))) {
        type_input_char(key, e.text, &e.pos, e.type, e.width, &e.insert);
    } else {
        push_numeric_char(key, e.text, e.pos, e.width);
    }
}

// A key for key_map: help, a fast key's choice or a key that ends the dialog. True
// when the editor returns, with the choice in `choice`.
bool on_dispatched(InputEdit& e, uint16_t key, uint16_t& choice) {
    int label, code;
    if (!key_map(e.w, e.w, key, &label, &code)) {
        error_beep();
        return false;
    }
    field_leave_display(e.w, e.row, e.column, e.width, e.idle);
    if (label == 1 && e.w->help_name[0]) {
        help_show(e.w->help_name);
        cursor_shape(1);
        return false;
    }
    pm->last_key = code ? key_f10 : key;
    choice = uint16_t(code);
    return true;
}

// True when the editor returns, with the choice of a fast key in `choice`.
bool handle_key(InputEdit& e, uint16_t key, uint16_t& choice) {
    switch (key) {
    case key_enter:
    case key_eingabe: return on_enter(e);
    case key_esc: return on_escape(e);
    case key_tab: return on_tab(e);
    case key_shift_tab: return on_shift_tab(e);
    case key_up:
    case key_down: return on_up_down(e, key);
    case key_home: on_home(e); return false;
    case key_end: on_end(e); return false;
    case key_left: on_left(e); return false;
    case key_right: on_right(e); return false;
    case key_backspace: on_backspace(e); return false;
    case key_delete: on_delete(e); return false;
    case key_ctrl_end: on_ctrl_end(e); return false;
    case key_insert: on_insert(e); return false;
    default:
        if (key >= 0x01 && key <= 0xFF) {
            on_character(e, key);
            return false;
        }
        return on_dispatched(e, key, choice);
    }
}

uint16_t read_input_key(const InputEdit& e) {
    key_flush();
    uint16_t key = key_read();
    if (pm->enter_advances && key == key_enter && e.number < e.w->field_count) key = key_tab;
    if (is_numeric(e.type) && key == key_backspace) key = key_delete;
    return key;
}

}  // namespace

uint16_t edit_input_field(Window* w, int number, char* text) {
    Field& f = w->fields[number - 1];
    InputEdit e{};
    e.w = w;
    e.f = &f;
    e.number = number;
    e.text = text;
    e.width = f.width;
    e.type = f.type;
    field_screen_position(w, f, e.row, e.column);
    e.idle = window_colour(w, 2);
    e.active = window_colour(w, 5);
    e.decimals = format_decimals(e.type, f.format);

    text_pad(text, e.width + 1);
    text_replace_char(text, '\0', ' ', e.width);
    format_input_field(text, e.width, e.type, f.format, e.decimals, 0);
    screen_put_text(text, e.width, e.row, e.column, e.idle);
    if (f.redraw == 1) {
        f.redraw = 0;
        return 0;
    }
    if (pm->last_key) return 0;
    if (!field_hit(w, number, w->cursor_row, w->cursor_column, 0)) return 0;

    screen_put_attr(e.width, e.row, e.column, e.active);
    cursor_to_screen(w);
    e.pos = w->cursor_column - f.column + 1;
    if (e.pos < 1) e.pos = 1;
    if (e.pos > e.width) e.pos = e.width;
    e.insert = is_numeric(e.type);
    set_insert_cursor(e.insert);
    e.clear_first = format_clears_on_first_key(e.type, f.format);

    while (pm->last_key == 0) {
        uint16_t choice = 0;
        if (handle_key(e, read_input_key(e), choice)) return choice;
        screen_put_text(text, e.width, e.row, e.column, e.active);
        cursor_goto(e.row - 1, e.column + e.pos - 2);
    }
    return 0;
}
