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
    const char pad = (style == 1 || style == 3) ? ' ' : '0';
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

uint16_t edit_input_field(Window* w, int number, char* text) {
    Field& f = w->fields[number - 1];
    const int width = f.width;
    const char type = f.type;
    int row, column;
    field_screen_position(w, f, row, column);
    const uint8_t idle = window_colour(w, 2);
    const uint8_t active = window_colour(w, 5);

    const int clear_on_first = f.format >= 10 && type != 'd';
    int decimals = is_numeric(type) ? f.format - 10 * clear_on_first : 0;
    if (decimals < 0) decimals = 0;

    text_pad(text, width + 1);
    text_replace_char(text, '\0', ' ', width);
    format_input_field(text, width, type, f.format, decimals, 0);
    screen_put_text(text, width, row, column, idle);
    if (f.redraw == 1) {
        f.redraw = 0;
        return 0;
    }
    if (pm->last_key) return 0;
    if (!field_hit(w, number, w->cursor_row, w->cursor_column, 0)) return 0;

    screen_put_attr(width, row, column, active);
    cursor_to_screen(w);
    int pos = w->cursor_column - f.column + 1;
    if (pos < 1) pos = 1;
    if (pos > width) pos = width;
    int insert = is_numeric(type);
    set_insert_cursor(insert);
    int clear_first = clear_on_first;

    // Checks the value before the field is left; false keeps the user in the field.
    auto check = [&]() {
        if (format_input_field(text, width, type, f.format, decimals, 1) == 0) return true;
        if (type == 'd') pos = 1;
        return false;
    };
    auto leave = [&]() {
        screen_put_text(text, width, row, column, active);
        field_leave_display(w, row, column, width, idle);
    };

    while (pm->last_key == 0) {
        key_flush();
        uint16_t key = key_read();
        if (pm->enter_advances && key == key_enter && number < w->field_count) key = key_tab;
        if (is_numeric(type) && key == key_backspace) key = key_delete;

        switch (key) {
        case key_enter:
        case key_eingabe:
            if (!check()) break;
            leave();
            pm->last_key = key_eingabe;
            return 0;
        case key_esc:
            field_leave_display(w, row, column, width, idle);
            pm->last_key = key_esc;
            return 0;
        case key_tab:
            if (!check()) break;
            leave();
            move_next(w, number);
            return 0;
        case key_shift_tab:
            if (!is_numeric(type) && pos > 1) {
                pos = 1;
                break;
            }
            if (!check()) break;
            leave();
            move_previous(w, number);
            return 0;
        case key_up:
        case key_down: {
            if (!check()) break;
            const int at = f.column + pos - 1;
            leave();
            if (key == key_up)
                move_up(w, number, f.row, at);
            else
                move_down(w, number, f.row, at);
            return 0;
        }
        case key_home:
            pos = 1;
            if (is_numeric(type))
                for (int p = 2; p <= width; ++p) {
                    const char c = text[p - 1];
                    if (c != ' ' && c != '+' && c != '-') break;
                    pos = p;
                }
            break;
        case key_end: {
            int last = width;
            while (last > 0 && text[last - 1] == ' ') --last;
            pos = last == 0 ? 1 : (last + 1 > width ? width : last + 1);
            if (type == 'd' && width == 6 && pos > 5) pos = 5;
            break;
        }
        case key_left:
            if (is_numeric(type)) {
                const char c = text[pos - 1];
                if (pos == 1 || c == ' ' || c == '+' || c == '-')
                    error_beep();
                else
                    --pos;
            } else if (pos == 1) {
                error_beep();
            } else {
                --pos;
                if (type == 'd' && text[pos - 1] == '.' && pos > 1) --pos;
            }
            break;
        case key_right:
            if (pos == width) {
                error_beep();
            } else if (type == 'd' && text[pos] == '.') {
                if (pos + 2 > width)
                    error_beep();
                else
                    pos += 2;
            } else {
                ++pos;
            }
            break;
        case key_backspace:
            if (type == 'd') {
                error_beep();
            } else if (pos > 1) {
                std::memmove(text + pos - 2, text + pos - 1, std::size_t(width - pos + 1));
                text[width - 1] = ' ';
                --pos;
            }
            break;
        case key_delete:
            if (type == 'd') {
                error_beep();
            } else if (is_numeric(type)) {
                std::memmove(text + 1, text, std::size_t(pos - 1));
                text[0] = ' ';
            } else {
                std::memmove(text + pos - 1, text + pos, std::size_t(width - pos));
                text[width - 1] = ' ';
            }
            break;
        case key_ctrl_end:
            if (type == 'd')
                error_beep();
            else if (is_numeric(type))
                blank(text, 1, pos);
            else
                blank(text, pos, width);
            break;
        case key_insert:
            if (type == 'd') {
                error_beep();
                break;
            }
            insert = !insert;
            if (!insert) clear_first = 0;
            set_insert_cursor(insert);
            break;
        default:
            if (key >= 0x01 && key <= 0xFF) {
                if (!accept_input_char(&key, text, pos, type, width, insert, clear_first, decimals)) {
                    error_beep();
                    break;
                }
                if (clear_first) {
                    blank(text, 1, width);
                    if (type == 'a' || type == 'A') {
                        text[0] = char(key);
                        pos = width == 1 ? 1 : 2;
                    } else {
                        text[width - 1] = char(key);
                        pos = width;
                    }
                    clear_first = 0;
                } else if (!is_numeric(type) || (!insert && !(type == '-' && is_sign(key)))) {
                    type_input_char(key, text, &pos, type, width, &insert);
                } else {
                    push_numeric_char(key, text, pos, width);
                }
                break;
            }
            int label, choice;
            if (!key_map(w, w, key, &label, &choice)) {
                error_beep();
                break;
            }
            field_leave_display(w, row, column, width, idle);
            if (label == 1 && w->help_name[0]) {
                help_show(w->help_name);
                cursor_shape(1);
                break;
            }
            pm->last_key = choice ? key_f10 : key;
            return uint16_t(choice);
        }
        screen_put_text(text, width, row, column, active);
        cursor_goto(row - 1, column + pos - 2);
    }
    return 0;
}
