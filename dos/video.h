// Video, cursor and keyboard through the BIOS (interrupts 10h, 15h, 16h). Rows and
// columns here count from 0.
#pragma once

#include <cstdint>

#include "platform/seam/pc.h"

// Sets `mode` unless it is FFh, then returns the current mode (INT 10h 0Fh).
uint16_t video_mode(uint16_t mode);
// 0 hide, 1 show the remembered shape, 2 block, 3 underline.
void cursor_shape(int kind);
void cursor_goto(int row, int col);
void cursor_where(uint16_t& row, uint16_t& col);
// Text rows, 25 to 50 (25 when the adapter reports anything else).
int screen_rows();
// Blanks the screen with `attr` and puts the cursor at row 0, column 0.
void screen_clear(uint8_t attr);
// Scrolls the area up, or down when direction is 1; 0 lines blanks it. 255 outside text modes.
int screen_scroll(int top, int left, int bottom, int right, int lines, uint8_t attr, int direction);
void tty_put(uint8_t ch);
// The text video memory: B000h, B800h or A000h, offset 0.
FarPtr video_memory();
int machine_is_f9();
// The next key as a key code (waits for one).
uint16_t key_read();
// Drops every waiting key; returns 0.
int key_flush();
