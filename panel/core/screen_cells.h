// Text written straight into the screen at the panel manager's video address. Rows and
// columns count from 1; a run goes on into the next row.
#pragma once

#include <cstdint>

void screen_put_text(const char* text, int count, int row, int col, uint8_t attr);
void screen_put_attr(int count, int row, int col, uint8_t attr);
void screen_get_text(char* dest, int row, int col, int count);
// Ends the program with message `msg` unless `name` is the topmost displayed window.
void require_top_window(const char* name, const char* msg);
