// Named windows: creation, lookup, destruction, and showing and hiding by exchanging
// a window's cell buffer with the screen rectangle it covers.
#include <cstring>

#include "dos/video.h"
#include "panel/core/message_numbers.h"
#include "panel/core/panel.h"
#include "panel/core/state.h"
#include "platform/seam/crt.h"

namespace {

constexpr uint8_t frame_top_left = 0xC9, frame_top_right = 0xBB;
constexpr uint8_t frame_bottom_left = 0xC8, frame_bottom_right = 0xBC;
constexpr uint8_t frame_horizontal = 0xCD, frame_vertical = 0xBA;

void* allocate_or_fail(std::size_t size) {
    void* p = rt_calloc(size, 1);
    if (!p) pm_fatal(msg_no_memory_for_window);
    return p;
}

[[noreturn]] void fail_with_name(const char* name, const char* message) {
    set_message_param(name);
    pm_fatal(message);
}

// Rows and columns below 1 count back from the last row or column 80.
int screen_row(int row) { return row < 1 ? row + pm->screen_row_count : row; }
int screen_column(int column) { return column < 1 ? column + 80 : column; }

int colour_group_of(int frame_type) {
    switch (frame_type) {
    case 1: return 10;
    case 3: return 20;
    case 4: return 30;
    case 5: return 33;
    case 6: return 37;
    default: return 0;
    }
}

void draw_border(Window* w) {
    const int width = outer_width(w);
    const int height = outer_height(w);
    const uint8_t attr = window_colour(w, 0);
    auto put = [&](int row, int column, uint8_t ch) {
        uint8_t* cell = w->cells + (row * width + column) * 2;
        cell[0] = w->frame ? ch : ' ';
        cell[1] = attr;
    };
    for (int c = 0; c < width; ++c) {
        put(0, c, frame_horizontal);
        put(height - 1, c, frame_horizontal);
    }
    for (int r = 0; r < height; ++r) {
        put(r, 0, frame_vertical);
        put(r, width - 1, frame_vertical);
    }
    put(0, 0, frame_top_left);
    put(0, width - 1, frame_top_right);
    put(height - 1, 0, frame_bottom_left);
    put(height - 1, width - 1, frame_bottom_right);
}

// Exchanges the window's cells with the screen rectangle it covers.
void window_swap(Window* w) {
    w->shown = int16_t(!w->shown);
    const std::size_t row_bytes = std::size_t(outer_width(w)) * 2;
    const int height = outer_height(w);
    uint8_t* screen = screen_cells() + ((w->top - 1) * 80 + (w->left - 1)) * 2;
    uint8_t* saved = pm->screen_buffer;
    for (int r = 0; r < height; ++r) std::memcpy(saved + r * row_bytes, screen + r * 160, row_bytes);
    for (int r = 0; r < height; ++r) std::memcpy(screen + r * 160, w->cells + r * row_bytes, row_bytes);
    std::memcpy(w->cells, saved, row_bytes * height);
}

void display(Window* w) {
    auto* node = static_cast<DisplayNode*>(rt_calloc(sizeof(DisplayNode), 1));
    if (!node) pm_fatal(msg_no_memory_to_show_window);
    node->below = pm->display_stack;
    if (node->below) node->below->above = node;
    std::strncpy(node->name, w->name, window_name_size - 1);
    pm->display_stack = node;
    for (int i = 0; i < w->field_count; ++i) w->fields[i].redraw = 1;
    if (w->field_count > 0) field_goto(w, 1, 1);
    window_swap(w);
}

void hide(Window* w) {
    DisplayNode* top = pm->display_stack;
    if (!top) pm_fatal(msg_no_window_shown);
    if (std::strcmp(top->name, w->name) == 0) {
        window_swap(w);
        pm->display_stack = top->below;
        if (top->below) top->below->above = nullptr;
        rt_free(top);
        return;
    }
    DisplayNode* node = top->below;
    while (node && std::strcmp(node->name, w->name) != 0) node = node->below;
    if (!node) fail_with_name(w->name, msg_window_cannot_be_removed);
    Window* above = window_find(node->above->name, nullptr);
    if (!above || above->top != w->top || above->left != w->left || outer_width(above) != outer_width(w) ||
        outer_height(above) != outer_height(w))
        fail_with_name(w->name, msg_window_cannot_be_removed);
    // The window above holds this window's picture and this window holds the screen
    // beneath both: pass each on without touching the screen.
    w->shown = 0;
    const std::size_t bytes = std::size_t(outer_width(w)) * outer_height(w) * 2;
    std::memcpy(pm->screen_buffer, w->cells, bytes);
    std::memcpy(w->cells, above->cells, bytes);
    std::memcpy(above->cells, pm->screen_buffer, bytes);
    node->above->below = node->below;
    if (node->below) node->below->above = node->above;
    rt_free(node);
}

}  // namespace

void window_create(const char* name, int top, int left, int bottom, int right, int frame_type) {
    if (window_find(name, nullptr)) return;
    // The window joins the list only when it is whole: a fatal end for want of memory
    // walks the list, and shows its message in "ERROR" if that window exists.
    auto* w = static_cast<Window*>(allocate_or_fail(sizeof(Window)));
    w->name = static_cast<char*>(allocate_or_fail(std::strlen(name) + 1));
    std::strcpy(w->name, name);
    w->fkey_mask = static_cast<char*>(allocate_or_fail(fkey_mask_size));
    w->help_name = static_cast<char*>(allocate_or_fail(help_name_size));

    top = screen_row(top);
    bottom = screen_row(bottom);
    left = screen_column(left);
    right = screen_column(right);
    w->top = int16_t(top);
    w->left = int16_t(left);
    const int height = bottom - top + 1;
    const int width = right - left + 1;
    if (top < 1 || left < 1 || bottom > pm->screen_row_count || right > 80 || height < 1 || width < 1)
        fail_with_name(name, msg_window_off_screen);

    if (frame_type == -1) {
        const Window* shown = pm->display_stack ? window_find(pm->display_stack->name, nullptr) : nullptr;
        frame_type = shown && shown->colour_group == 10 ? 2 : 1;
    }
    w->frame = frame_type == 0 ? 0 : 2;
    if (height <= w->frame || width <= w->frame) fail_with_name(name, msg_window_off_screen);
    w->inner_width = int16_t(width - w->frame);
    w->inner_height = int16_t(height - w->frame);
    w->colour_group = int16_t(colour_group_of(frame_type));
    w->narrowest_field = w->inner_width;
    w->cursor_row = 1;
    w->cursor_column = 1;

    w->cells = static_cast<uint8_t*>(allocate_or_fail(std::size_t(width) * height * 2));
    w->prev = pm->window_tail;
    if (pm->window_tail)
        pm->window_tail->next = w;
    else
        pm->window_head = w;
    pm->window_tail = w;
    draw_border(w);
    window_clear(name);
}

Window* window_find(const char* name, const char* message) {
    for (Window* w = pm->window_head; w; w = w->next)
        if (std::strcmp(w->name, name) == 0) return w;
    if (message) pm_fatal(message);
    return nullptr;
}

void window_destroy(const char* name) {
    Window* w = window_find(name, nullptr);
    if (!w) return;
    if (w->shown) fail_with_name(name, msg_window_still_shown);
    if (w->list_mode == 2 && w->field_count > 0) {
        rt_free(const_cast<char*>(w->fields[0].items));
        w->fields[0].items = nullptr;
    }
    fields_allocate(w->name, 0);
    actions_allocate(w->name, 0);
    fast_keys_allocate(w->name, 0);
    rt_free(w->cells);
    rt_free(w->fkey_mask);
    rt_free(w->help_name);
    rt_free(w->text_slots);
    rt_free(w->name);
    if (w->prev)
        w->prev->next = w->next;
    else
        pm->window_head = w->next;
    if (w->next)
        w->next->prev = w->prev;
    else
        pm->window_tail = w->prev;
    rt_free(w);
}

void window_show(const char* name, int flag) {
    Window* w = window_find(name, nullptr);
    if (flag == 1) {
        if (!w) fail_with_name(name, msg_window_to_show_missing);
        if (!w->shown) display(w);
    } else if (flag == 0) {
        if (w && w->shown) hide(w);
    }
}

void window_close(const char* name) {
    window_show(name, 0);
    window_destroy(name);
}

void window_open(const char* name) {
    if (!window_find(name, nullptr)) load_panel(name);
    window_show(name, 1);
}

int window_query(const char* name, int item) {
    const Window* w = window_find(name, nullptr);
    if (item == 0) return w ? 1 : 0;
    if (!w) fail_with_name(name, msg_window_queried_missing);
    switch (item) {
    case 1: return w->top;
    case 2: return w->left;
    case 3: return w->inner_height;
    case 4: return w->inner_width;
    case 5:
        switch (w->colour_group) {
        case 0: return w->frame ? 2 : 0;
        case 10: return 1;
        case 20: return 3;
        case 30: return 4;
        case 33: return 5;
        default: return 6;
        }
    case 6: return w->field_count;
    case 7: return w->action_count;
    case 8: return w->last_title_row;
    case 9: return w->fkey_rows;
    case 10: return w->fast_key_count;
    case 11: return dialog_data_length(w);
    default: fail_with_name(name, msg_unknown_query);
    }
}

void screen_snapshot(char letter) {
    const std::size_t bytes = std::size_t(pm->screen_row_count) * 160;
    if (letter == 's') {
        std::memcpy(pm->screen_buffer, screen_cells(), bytes);
        pm->snapshot_mode = video_mode(0xFF) & 0xFF;
    } else if (letter == 'r') {
        video_mode(pm->snapshot_mode);
        cursor_shape(0);
        std::memcpy(screen_cells(), pm->screen_buffer, bytes);
        if (pm->display_stack) cursor_to_screen(window_find(pm->display_stack->name, nullptr));
    }
}
