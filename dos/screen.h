// Writing into text video memory and into windows' cell buffers. Rows and columns
// count from 1, except for video_put_chars, which counts from 0.
#pragma once

#include <cstdint>

void screen_put_text(const char* text, int count, int row, int col, uint8_t attr);
void screen_put_attr(int count, int row, int col, uint8_t attr);
void screen_get_text(char* dest, int row, int col, int count);
void cells_put_text(uint8_t* cells, const char* text, int count, int offset, uint8_t attr);
void video_put_chars(const char* text, int count, int row, int col);
// Ends the program with message `msg` unless `name` is the topmost displayed window.
void require_top_window(const char* name, const char* msg);
