// String and line utilities on NUL-terminated code page 437 texts; none allocates.
#pragma once

#include "platform/seam/crt.h"

// Reads one line (without its line end) into buffer; the number of characters
// stored, or -1 at the end of the file.
int read_line(char* buffer, int size, DosFile* stream);
// Field n (from 1) of a `separator`-separated line with optional double quotes into
// `dest`; returns dest, or none when the line has fewer than n fields.
char* text_field(const char* line, char* dest, int n, char separator);
// The letters a to z in upper case; every other character as it is.
char char_upper(char c);
// Whether two texts are equal when the letters a to z count as upper case.
bool text_same_nocase(const char* a, const char* b);
// Removes trailing blanks; returns the new length.
int text_rtrim(char* s);
// Pads with blanks or cuts to exactly size - 1 characters.
void text_pad(char* s, int size);
// Replaces `find` by `replacement` in exactly the first `count` bytes.
void text_replace_char(char* buffer, char find, char replacement, int count);
// 1-based position of the first `c` in s, 0 when absent.
int text_pos(const char* s, char c);
// Writes value right-aligned with `decimals` decimals into the field (its current length).
char* format_fixed(int decimals, double value, char* field);
