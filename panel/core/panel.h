// The panel manager: named windows with frames, colours and cell buffers on the
// 80-column text screen, their content, fields and lists, dialogs, message boxes,
// the action bar, the panel library and help.
//
// Rows and columns count from 1; inside a window they are inner coordinates.
// Every operation that meets an error it cannot recover from ends the program
// through pm_fatal with a 4-digit message number (message_numbers.h names them).
#pragma once

#include <cstdint>

#include "platform/seam/crt.h"

struct Window;

// ---- State, start-up and shutdown

extern const uint8_t colour_table_colour[40];
extern const uint8_t colour_table_mono[40];

// Variables a client sets before pm_start or reads after a dialog.
void pm_set_message_origin(int row, int column);  // of "ERROR", "WARNING", "MESSAGE"
void pm_set_msg_file_name(const char* path);      // kept by reference
void pm_set_enter_advances(int on);
uint16_t pm_last_key();                       // the key that ended the last dialog
void pm_set_message_param(const char* text);  // shown with the next message (37 characters)

// mode FFh keeps the current video mode; colours: 40 bytes, or none for the built-in
// table of the mode; base_path names the panel library, help and message files.
int pm_start(uint16_t mode, const uint8_t* colours, const char* base_path);
void pm_shutdown();
// message: a 4-digit message number, a plain text, or none.
[[noreturn]] void pm_fatal(const char* message);

// ---- Windows

// Frame types: 0 none, 1 pop-up, 2 pop-up over type 1, 3 help, 4 "MESSAGE",
// 5 "WARNING", 6 "ERROR", -1 alternating pop-up. Rows below 1 count from the
// bottom of the screen, columns below 1 from column 80.
void window_create(const char* name, int top, int left, int bottom, int right, int frame_type);
// With a message number, a missing window ends the program with it.
Window* window_find(const char* name, const char* message);
void window_destroy(const char* name);
void window_show(const char* name, int display);
void window_close(const char* name);
void window_open(const char* name);
// Items: 0 exists, 1 top, 2 left, 3 inner height, 4 inner width, 5 frame type,
// 6 fields, 7 action-bar items, 8 last title row, 9 F-key rows, 10 fast keys,
// 11 length of the dialog data area.
int window_query(const char* name, int item);
// 's' saves, 'r' restores the whole screen.
void screen_snapshot(char letter);

// ---- Window content

void window_text(const char* name, int row, int column, const char* text, int role);
void window_attr(const char* name, int row, int column, int count, int role);
void window_fill(Window* w, int row, int column, int count, char ch, int role);
void window_clear(const char* name);
void window_center(const char* name, int row, const char* text, int role);
void window_title(const char* name, int row, const char* text);
void window_rule(const char* name, int row);
// mask: 14 characters "0"/"1"; position 0 "Eingabe", 1 Esc, 2 to 13 F1 to F12.
void window_fkeys(const char* name, const char* mask);
void window_help(const char* name, const char* help_name);
void slot_define(const char* name, char key, int row, int column, int width, int role);
void slot_text(const char* name, char key, const char* text);
// Items: 0 exists, 1 row, 2 column, 3 the value 1, 4 width.
int slot_query(const char* name, char key, int item);

// ---- Fields, lists, fast keys and the action bar

void fields_allocate(const char* name, int count);
// Types: "A", "a", "d", "+", "-" input fields; "s", "m", "x" selection lists;
// "p" pull-down list; "t" text list. items: the input field's text, or item_count
// texts item_length bytes apart; they stay the caller's. An "x" list whose only mark
// Enter set is reported as type "X" by field_query until the field is entered next
// (the mark goes then) or field_reset_mark; "X" is no type to define.
//
// format means one thing for each kind of field (the helpers below read it):
//   "a", "A": 10 and more clears the field on the first accepted key;
//   "+", "-": the same, and the rest (format - 10 when clearing) is the number of
//             decimal places;
//   "d": the padding of day and month, "0" for 0 and 2, blanks for 1 and 3; no clearing;
//   lists: the heading lines above a scrolling list's items; 1 also takes a list alone
//          in a window with an action bar to the bar on Enter ("m", "s") and marks a
//          pick list's item on F10.
void field_define(const char* name, int number, int row, int column, int height, int width, char type, int format,
                  const char* items, int item_count, int item_length);
inline bool format_clears_on_first_key(char type, int format) { return format >= 10 && type != 'd'; }
inline int format_decimals(char type, int format) {
    if (type != '+' && type != '-') return 0;
    const int decimals = format - (format_clears_on_first_key(type, format) ? 10 : 0);
    return decimals > 0 ? decimals : 0;
}
inline bool format_pads_date_with_blanks(int format) { return format == 1 || format == 3; }
inline int format_heading_lines(int format) { return format; }
inline bool format_leads_to_action_bar(int format) { return format == 1; }
// Items: 0 exists, 1 row, 2 column, 3 height, 4 width, 5 type, 6 format, 7 current item.
int field_query(const char* name, int number, int item);
// position 1: first line; any other: last line.
void field_goto(Window* w, int number, int position);
void field_focus(const char* name, int number);
void fields_redraw(const char* name);
void field_reset_mark(const char* name, int number, char* data);
// mode 1: current item on the first visible line, 2: on the last, other: keep the line.
void list_refresh(const char* name, int mode, int current, int count);
void list_scroll_marks(Window* w, int screen_row, int current, int line, int count, int visible);
void fast_keys_allocate(const char* name, int count);
void fast_keys_set(const char* name, const uint16_t* keys, const uint16_t* codes);
void actions_allocate(const char* name, int count);
void action_define(const char* name, int item, int column, const char* label, const char* pulldown, const char* items,
                   int item_count, int item_length);

// ---- Dialog loop and key dispatch

// 1 when the key ends the dialog or selects a fast-key choice.
int key_map(Window* mask_window, Window* key_window, uint16_t key, int* label_index, int* choice);
// data: the dialog data area, or none. A choice code or editor result, else the
// number of the field in which the dialog ended.
int dialog_run(const char* name, char* data);
int dialog_choose(const char* name);
void text_view(const char* name, int row, int column, int height, int width, const char* lines, int line_count,
               int line_length);
void pick_from_list(const char* name, char* dest);
void error_beep();

// ---- Message boxes and the message file

// The text stays valid until the next lookup.
const char* message_lookup(const char* number, int* help_flag);
// text: a plain text or a 4-digit message number.
void message_box(const char* window, const char* text);
void info_box(const char* text);
void warning_box(const char* text);
void error_box(const char* text);
// The chosen item, 0 after Esc or F3.
int warning_menu(const char* warning, const char* choices, int choice_count);
void wait_panel(int show);

// ---- Field editors

// The choice code of a fast key, else 0; last_key is set when the dialog is to end.
uint16_t edit_input_field(Window* w, int number, char* text);
// key_window: whose fast keys are offered; disabled: "!" for each disabled item of a
// pick list, or none.
uint16_t edit_selection_field(Window* w, Window* key_window, int number, char* marks, const char* disabled);

// ---- Action bar and pull-down menus

int action_bar_run(Window* w);
int pulldown_run(Window* w, int* item);
int pulldown_pick(Window* w, Window* pulldown, int item);
void pulldown_close(Window* w, const char* pulldown, int item);
void choice_switch_off(const char* name, int code);
void choice_switch_on(const char* name, int code);

// ---- Panel library

// 0 found (the stream stands after the label line), 1 not found.
int find_label(const char* label, DosFile* stream);
// The line's length, -1 at the end of the file.
int read_panel_line(char* buffer, int size, DosFile* stream);
void load_panel(const char* name);

// ---- Help

void help_show(const char* help_name);
void help_index();
// 0 when the window exists with title and headings, 1 when it failed.
int help_window_open(char* name, const char* mask, const char* help_name, DosFile* file);

// ---- Field focus movement

// 1 when (row, column) lies in the field; enter 0 puts the window cursor there,
// enter 1 enters the field.
int field_hit(Window* w, int number, int row, int column, int enter);
int find_field_forward(Window* w, int row, int column);
int find_field_backward(Window* w, int row, int column);
void move_down(Window* w, int number, int row, int column);
void move_up(Window* w, int number, int row, int column);
void move_next(Window* w, int number);
void move_previous(Window* w, int number);
void cursor_to_screen(Window* w);
void cursor_from_screen(Window* w);
