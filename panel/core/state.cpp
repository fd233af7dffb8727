// The panel manager's module state and the helpers every module of it uses.
#include "panel/core/state.h"

#include <cstring>

DosData<PanelState> pm;

uint8_t window_colour(const Window* w, int role) {
    // The message windows' groups lie a few bytes apart, so a high role reads the
    // next group; past the end of the table the last byte serves.
    const int index = w->colour_group + role;
    return pm->colours[index < colour_count ? index : colour_count - 1];
}

void set_message_param(const char* text) {
    std::strncpy(pm->message_param, text, message_param_size - 1);
    pm->message_param[message_param_size - 1] = '\0';
}

int dialog_data_length(const Window* w) {
    int length = 0;
    for (int i = 0; i < w->field_count; ++i) {
        const Field& f = w->fields[i];
        const bool selection = f.type == 's' || f.type == 'm' || f.type == 'x';
        length += (selection ? f.item_count : f.width) + 1;
    }
    return length;
}

void pm_set_message_origin(int row, int column) {
    pm->message_row = int16_t(row);
    pm->message_column = int16_t(column);
}
void pm_set_msg_file_name(const char* path) { pm->msg_file_name = path; }
void pm_set_enter_advances(int on) { pm->enter_advances = int16_t(on); }
uint16_t pm_last_key() { return pm->last_key; }
void pm_set_message_param(const char* text) { set_message_param(text); }
