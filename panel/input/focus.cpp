// Moving the focus between the fields of a window. The field whose rectangle holds
// the window cursor has the focus; the searches probe single points of the window,
// a narrowest field width apart, so that no field lies between two probes of a row.
#include "dos/video.h"
#include "panel/core/panel.h"
#include "panel/core/state.h"

namespace {

int probe_step(const Window* w) { return w->narrowest_field > 0 ? w->narrowest_field : 1; }

const Field& field_of(const Window* w, int number) { return w->fields[number - 1]; }

// The first field, by number, that lies at the point; it is entered.
int probe(Window* w, int row, int column) {
    for (int i = 1; i <= w->field_count; ++i)
        if (field_hit(w, i, row, column, 1)) return i;
    return 0;
}

// Probes columns from..to (or down to) a bound in steps; the field found, or 0.
int probe_up_the_row(Window* w, int row, int from, int last) {
    for (int c = from; c <= last; c += probe_step(w))
        if (int n = probe(w, row, c)) return n;
    return 0;
}

int probe_down_the_row(Window* w, int row, int from, int above) {
    for (int c = from; c > above; c -= probe_step(w))
        if (int n = probe(w, row, c)) return n;
    return 0;
}

int last_work_row(const Window* w) { return w->inner_height - w->fkey_rows; }

bool is_input(char type) { return type == 'a' || type == 'A' || type == 'd' || type == '+' || type == '-'; }

}  // namespace

int field_hit(Window* w, int number, int row, int column, int enter) {
    const Field& f = field_of(w, number);
    if (row < f.row || row > f.row + f.height - 1 || column < f.column || column > f.column + f.width - 1) return 0;
    if (!enter) {
        w->cursor_row = int16_t(row);
        w->cursor_column = int16_t(column);
        cursor_to_screen(w);
    } else if (is_input(f.type)) {
        field_goto(w, number, 1);
    } else {
        w->cursor_row = int16_t(row);
        w->cursor_column = f.column;
    }
    return 1;
}

int find_field_forward(Window* w, int row, int column) {
    if (int n = probe_up_the_row(w, row, column + 1, w->inner_width)) return n;
    for (int r = row + 1; r <= last_work_row(w); ++r)
        if (int n = probe_up_the_row(w, r, 2, w->inner_width)) return n;
    for (int r = field_of(w, 1).row; r <= row; ++r)
        if (int n = probe_up_the_row(w, r, 2, w->inner_width)) return n;
    return 0;
}

int find_field_backward(Window* w, int row, int column) {
    if (int n = probe_down_the_row(w, row, column - 1, 1)) return n;
    for (int r = row - 1; r >= field_of(w, 1).row; --r)
        if (int n = probe_down_the_row(w, r, w->inner_width, 1)) return n;
    for (int r = last_work_row(w); r >= row; --r)
        if (int n = probe_down_the_row(w, r, w->inner_width, 1)) return n;
    return 0;
}

void move_down(Window* w, int number, int row, int column) {
    const Field& f = field_of(w, number);
    if (f.type == 's' || f.type == 'm' || f.type == 'x') {
        // From a list, pass below every field that starts on its row.
        for (int i = 1; i <= w->field_count; ++i) {
            const Field& g = field_of(w, i);
            if (g.row == f.row && g.row + g.height - 1 > row) row = g.row + g.height - 1;
        }
    }
    for (int r = row + 1; r <= w->inner_height; ++r) {
        if (probe_up_the_row(w, r, column, w->inner_width)) return;
        if (probe_down_the_row(w, r, column - 1, 1)) return;
    }
    if (int n = find_field_forward(w, f.row + f.height - 1, f.column + f.width - 1)) field_goto(w, n, 1);
}

void move_up(Window* w, int number, int row, int column) {
    const Field& f = field_of(w, number);
    for (int r = row - 1; r >= 1; --r) {
        if (probe_down_the_row(w, r, column, 1)) return;
        if (probe_up_the_row(w, r, column + 1, w->inner_width)) return;
    }
    if (int n = find_field_backward(w, f.row, f.column)) field_goto(w, n, 2);
}

void move_next(Window* w, int number) {
    if (w->field_count == 1) {
        field_goto(w, 1, 1);
        return;
    }
    const Field& f = field_of(w, number);
    const int R = f.row, K = f.column;
    int H = 1;
    for (int i = 1; i <= w->field_count; ++i)
        if (field_of(w, i).row == R && field_of(w, i).height > H) H = field_of(w, i).height;
    int taken = 1;
    for (int k = 0; k < H; ++k) {
        const int n = find_field_forward(w, R + k, K + f.width - 1);
        if (n && (field_of(w, n).row > R || field_of(w, n).column > K)) {
            taken = n;
            break;
        }
    }
    field_goto(w, taken, 1);
}

void move_previous(Window* w, int number) {
    if (w->field_count == 1) {
        field_goto(w, 1, 2);
        return;
    }
    const Field& f = field_of(w, number);
    int e = find_field_backward(w, f.row, f.column);
    if (e == 0) e = number;
    const Field& found = field_of(w, e);
    if (found.row < f.row) {
        // The last field of that row to the right of the one found.
        const int first = e;
        for (int j = first + 1; j <= w->field_count; ++j)
            if (field_of(w, j).row == found.row && field_of(w, j).column > found.column) e = j;
    } else if (found.row > f.row) {
        for (int j = 1; j <= w->field_count; ++j) {
            const Field& g = field_of(w, j);
            const Field& best = field_of(w, e);
            if (g.row > best.row || (g.row == best.row && g.column > best.column)) e = j;
        }
    }
    field_goto(w, e, 2);
}

void cursor_to_screen(Window* w) {
    const int f = frame_offset(w);
    cursor_goto(w->top + w->cursor_row + f - 2, w->left + w->cursor_column + f - 2);
}

void cursor_from_screen(Window* w) {
    const int f = frame_offset(w);
    uint16_t row = 0, column = 0;
    cursor_where(row, column);
    w->cursor_row = int16_t(row - w->top - f + 2);
    w->cursor_column = int16_t(column - w->left - f + 2);
}

// A field the header counted but nobody defined, or a list of no lines, cannot hold
// the cursor; the first field that can takes it.
bool focus_some_field(Window* w) {
    const auto holds_cursor = [](const Field& f) { return f.type != '\0' && f.height > 0 && f.width > 0; };
    int first = 0;
    for (int i = 1; i <= w->field_count; ++i) {
        const Field& f = w->fields[i - 1];
        if (!holds_cursor(f)) continue;
        if (w->cursor_row >= f.row && w->cursor_row < f.row + f.height && w->cursor_column >= f.column &&
            w->cursor_column < f.column + f.width)
            return true;
        if (first == 0) first = i;
    }
    if (first == 0) return false;
    field_goto(w, first, 1);
    return true;
}
