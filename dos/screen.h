// Writing into windows' cell buffers and into text video memory.
#pragma once

#include <cstdint>

// Writes `count` cells (0: the text's length) from byte `offset` of a cell buffer.
void cells_put_text(uint8_t* cells, const char* text, int count, int offset, uint8_t attr);
// Writes characters, not attributes, into text video memory; rows and columns count from 0.
void video_put_chars(const char* text, int count, int row, int col);
