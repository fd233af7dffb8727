// Cells written straight into text video memory at the panel manager's video address,
// and the rule that only the topmost displayed window writes there.
#include "panel/core/screen_cells.h"

#include <cstring>

#include "panel/core/state.h"

namespace {

uint8_t* screen_cell(int row, int col) { return screen_cells() + ((row - 1) * 80 + (col - 1)) * 2; }

}  // namespace

void screen_put_text(const char* text, int count, int row, int col, uint8_t attr) {
    if (count == 0) count = int(std::strlen(text));
    uint8_t* cell = screen_cell(row, col);
    for (int i = 0; i < count; ++i) {
        cell[i * 2] = uint8_t(text[i]);
        cell[i * 2 + 1] = attr;
    }
}

void screen_put_attr(int count, int row, int col, uint8_t attr) {
    uint8_t* cell = screen_cell(row, col);
    for (int i = 0; i < count; ++i) cell[i * 2 + 1] = attr;
}

void screen_get_text(char* dest, int row, int col, int count) {
    if (count < 0) count = 0;
    const uint8_t* cell = screen_cell(row, col);
    for (int i = 0; i < count; ++i) dest[i] = char(cell[i * 2]);
    dest[count] = '\0';
}

void require_top_window(const char* name, const char* msg) {
    const DisplayNode* top = pm->display_stack;
    if (top && std::strcmp(name, top->name) == 0) return;
    set_message_param(name);
    pm_fatal(msg);
}
