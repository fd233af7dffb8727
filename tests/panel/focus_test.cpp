// Moving the focus between fields by the window cursor.
#include <string>

#include "panel/core/panel.h"
#include "panel/core/state.h"
#include "pc.h"

namespace {

using paneltest::Pc;

struct FieldSpec {
    int row, column, height, width;
    char type;
};

const char list_items[5][8] = {"a", "b", "c", "d", "e"};
char texts[8][32];

// Window "W": framed, 20 inner rows by 78 columns, with the given fields.
Window* window_with(std::initializer_list<FieldSpec> fields) {
    window_create("W", 1, 1, 22, 80, 1);
    fields_allocate("W", int(fields.size()));
    int n = 0;
    for (const FieldSpec& f : fields) {
        ++n;
        const bool list = f.type == 's' || f.type == 'm' || f.type == 'x';
        field_define("W", n, f.row, f.column, f.height, f.width, f.type, 0, list ? list_items[0] : texts[n - 1],
                     list ? 5 : 1, list ? 8 : f.width);
    }
    return window_find("W", nullptr);
}

// The number of the field that holds the window cursor.
int focused(const Window* w) {
    for (int i = 0; i < w->field_count; ++i) {
        const Field& f = w->fields[i];
        if (w->cursor_row >= f.row && w->cursor_row < f.row + f.height && w->cursor_column >= f.column &&
            w->cursor_column < f.column + f.width)
            return i + 1;
    }
    return 0;
}

void run(std::function<void()> body) {
    Pc pc;
    EXPECT_EQ(pc.run([body] {
        pm_start(0xFF, nullptr, nullptr);
        body();
    }),
              0);
}

TEST(FocusMovement, ThreeFieldExample) {
    run([] {
        Window* w = window_with({{5, 10, 1, 20, 'a'}, {5, 40, 1, 10, 'a'}, {7, 10, 1, 20, 'a'}});
        EXPECT_EQ(w->narrowest_field, 10);
        move_next(w, 1);
        EXPECT_EQ(focused(w), 2);
        EXPECT_EQ(w->cursor_column, 40);
        move_next(w, 2);
        EXPECT_EQ(focused(w), 3);
        field_goto(w, 2, 1);
        move_down(w, 2, 5, 45);
        EXPECT_EQ(focused(w), 3);
        EXPECT_EQ(w->cursor_column, 10);  // an input field is entered at its start
        move_up(w, 3, 7, 15);
        EXPECT_EQ(focused(w), 1);
    });
}

TEST(FocusMovement, TabAndBacktabWrapAround) {
    run([] {
        Window* w = window_with({{3, 5, 1, 10, 'a'}, {3, 30, 1, 10, 'a'}, {6, 5, 3, 10, 'm'}, {10, 20, 1, 10, '+'}});
        move_next(w, 4);
        EXPECT_EQ(focused(w), 1);
        move_previous(w, 1);
        EXPECT_EQ(focused(w), 4);
        EXPECT_EQ(w->cursor_column, 29);  // a "+" field at its right end
        move_previous(w, 4);
        EXPECT_EQ(focused(w), 3);
        EXPECT_EQ(w->cursor_row, 8);  // entered at its last line
        move_previous(w, 3);
        EXPECT_EQ(focused(w), 2);  // the last field of the row above
        move_previous(w, 2);
        EXPECT_EQ(focused(w), 1);
        move_next(w, 1);
        move_next(w, 2);
        EXPECT_EQ(focused(w), 3);
        EXPECT_EQ(w->cursor_row, 6);
    });
}

TEST(FocusMovement, OneFieldStaysFocused) {
    run([] {
        Window* w = window_with({{4, 4, 3, 10, 'm'}});
        move_next(w, 1);
        EXPECT_EQ(w->cursor_row, 4);
        move_previous(w, 1);
        EXPECT_EQ(focused(w), 1);
        EXPECT_EQ(w->cursor_row, 6);
    });
}

TEST(FocusMovement, DownFromAListPassesBelowIt) {
    run([] {
        // Input fields beside the list's first and third rows, and one below the list.
        Window* w = window_with({{4, 4, 5, 10, 'm'}, {4, 30, 1, 10, 'a'}, {6, 30, 1, 10, 'a'}, {11, 4, 1, 10, 'a'}});
        move_down(w, 1, 4, 4);
        EXPECT_EQ(focused(w), 4);
    });
}

TEST(FocusMovement, WidthOneFieldInColumnOneOnlyOnTheStartingRow) {
    run([] {
        Window* w = window_with({{3, 5, 1, 10, 'a'}, {5, 1, 1, 1, 'a'}});
        EXPECT_EQ(w->narrowest_field, 1);
        EXPECT_EQ(find_field_forward(w, 4, 70), 1);  // row 5 is probed from column 2
        EXPECT_EQ(find_field_forward(w, 5, 0), 2);
        move_next(w, 1);
        EXPECT_EQ(focused(w), 1);
    });
}

TEST(FocusMovement, HitTestAndCursorSynchronisation) {
    run([] {
        Window* w = window_with({{3, 5, 1, 10, '+'}, {6, 5, 3, 10, 's'}});
        window_show("W", 1);
        EXPECT_EQ(field_hit(w, 1, 3, 4, 0), 0);
        EXPECT_EQ(field_hit(w, 1, 3, 15, 1), 0);
        EXPECT_EQ(field_hit(w, 1, 3, 7, 1), 1);
        EXPECT_EQ(w->cursor_column, 14);
        EXPECT_EQ(field_hit(w, 2, 7, 9, 1), 1);
        EXPECT_EQ(w->cursor_row, 7);
        EXPECT_EQ(w->cursor_column, 5);
        EXPECT_EQ(field_hit(w, 2, 8, 9, 0), 1);
        EXPECT_EQ(w->cursor_column, 9);
        w->cursor_row = 1;
        w->cursor_column = 1;
        cursor_from_screen(w);
        EXPECT_EQ(w->cursor_row, 8);
        EXPECT_EQ(w->cursor_column, 9);
    });
}

}  // namespace
