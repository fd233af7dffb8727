// The input-field editor's steps (edit_input_field itself is in panel/core/panel.h).
// Positions in a field's text count from 1.
#pragma once

#include <cstdint>

struct Window;

// check 0 formats the text for display, check 1 checks and normalises it on leaving
// the field. 0 = valid, 1 = invalid.
int format_input_field(char* text, int width, char type, int format, int decimals, int check);
// 1 when the key may be typed at pos; may change the key (upper case, comma to point).
int accept_input_char(uint16_t* key, const char* text, int pos, char type, int width, int insert, int clear_first,
                      int decimals);
// Types the key at pos in insert or overtype mode and moves the cursor on.
void type_input_char(uint16_t key, char* text, int* pos, char type, int width, int* insert);
// Calculator-style entry: a digit or point enters at pos while the text moves left;
// a sign goes in front of the number. The cursor does not move.
void push_numeric_char(uint16_t key, char* text, int pos, int width);
// Gives the field's cells the attribute, reads the window cursor back from the
// hardware cursor and hides the cursor.
void field_leave_display(Window* w, int screen_row, int screen_column, int width, uint8_t attr);
