// The panel manager's records and module state, shared by its modules.
#pragma once

#include <cstdint>

#include "panel/core/panel.h"
#include "platform/seam/crt.h"
#include "platform/seam/pc.h"

constexpr int text_slot_limit = 9;
constexpr int fkey_label_count = 15;  // 14 mask positions and the scroll prompt
constexpr int fkey_mask_size = 15;    // 14 characters and a NUL
constexpr int help_name_size = 12;    // 11 characters and a NUL
constexpr int window_name_size = 12;  // of a displayed window
constexpr int pulldown_name_size = 12;
constexpr int message_param_size = 38;
constexpr int colour_count = 40;

// A named area of a window whose text can be replaced; key 0 = free.
struct TextSlot {
    uint8_t key;
    uint8_t row;
    uint8_t column;
    uint8_t width;
    uint8_t role;
};

struct Field {
    int16_t row;  // first line (of a scrolling list: first item line)
    int16_t column;
    int16_t height;  // 1 for an input field; visible item lines of a list
    int16_t width;   // display width
    int16_t format;  // see field_define: input option; heading lines of a scrolling list
    char type;
    bool enter_marked;   // an "x" list whose only mark Enter set (type "X", see field_type)
    const char* items;   // input text, or item texts item_length bytes apart
    int16_t item_count;  // 1 for an input field
    int16_t item_length;
    int16_t current_item;  // 1-based
    int16_t redraw;        // 1: the editor draws the field again
};

// One item of the action bar.
struct ActionEntry {
    int16_t column;  // label column - 1
    int16_t width;   // label width + 2
    char* pulldown;  // 12-byte block with the pull-down window's name
};

struct Window {
    int16_t top;
    int16_t left;
    int16_t inner_height;
    int16_t inner_width;
    int16_t cursor_row;  // the window cursor, inner coordinates
    int16_t cursor_column;
    int16_t frame;  // 0 none, 2 double line
    int16_t shown;
    int16_t colour_group;  // 0, 10, 20, 30, 33 or 37
    int16_t field_count;
    int16_t narrowest_field;
    int16_t action_count;
    int16_t fast_key_count;
    int16_t fkey_rows;
    int16_t last_title_row;
    int16_t list_mode;  // 0 none, 1 scrolling list with headings, 2 without
    char* fkey_mask;    // fkey_mask_size bytes
    char* help_name;    // help_name_size bytes
    uint8_t* cells;     // outer width x outer height cells, row after row
    char* name;
    uint16_t* fast_keys;
    uint16_t* fast_codes;
    char* action_marks;    // action_count x 10 + 10 switches: "1" on, "!" off
    TextSlot* text_slots;  // text_slot_limit slots, allocated on first use
    Field* fields;
    ActionEntry* actions;
    Window* prev;
    Window* next;
};

// One displayed window; the stack's top is the topmost window.
struct DisplayNode {
    char name[window_name_size];
    DisplayNode* below;
    DisplayNode* above;
};

struct PanelState {
    int16_t first_start = 1;
    uint16_t start_video_mode;
    FarPtr video_base;  // text video memory for all direct screen access
    int16_t screen_row_count;
    uint8_t* screen_buffer;  // screen_row_count x 160 bytes
    uint8_t colours[colour_count];
    const char* fkey_labels[fkey_label_count];
    int16_t fkey_labels_owned;  // 1: the labels were read from the panel library
    char message_param[message_param_size];
    Window* window_head;  // all windows, in order of creation
    Window* window_tail;
    DisplayNode* display_stack;  // the topmost displayed window's node
    uint16_t last_key;
    int16_t enter_advances;
    const char* msg_file_name;
    const char* help_file_name;
    const char* panel_file_name;
    DosFile* panel_file;
    int16_t message_row = 9;  // origin of the three standard message windows
    int16_t message_column = 7;
    uint16_t snapshot_mode;  // video mode saved with the screen by screen_snapshot
    int16_t fatal_depth;     // fatal ends under way (an error box can fail in turn)
};

extern DosData<PanelState> pm;

// The type field_query reports: "X" for an "x" list whose only mark Enter set.
inline char field_type(const Field& f) { return f.type == 'x' && f.enter_marked ? 'X' : f.type; }

// The attribute of a colour role in the window's colour group.
uint8_t window_colour(const Window* w, int role);
// 1 for a framed window: the offset of the inner area from the outer rectangle.
inline int frame_offset(const Window* w) { return w->frame ? 1 : 0; }
inline int outer_width(const Window* w) { return w->inner_width + w->frame; }
inline int outer_height(const Window* w) { return w->inner_height + w->frame; }
// The screen as an array of rows x 80 cells.
inline uint8_t* screen_cells() { return far_ptr(pm->video_base); }
// Copies text into message_param, cut to its size.
void set_message_param(const char* text);
// Size of the dialog data area of a window's fields.
int dialog_data_length(const Window* w);
// Puts the window cursor into a field that can hold it when it stands in none; false
// when no field can (the dialog loop and the pull-downs, whose editors would never
// take a key then).
bool focus_some_field(Window* w);
