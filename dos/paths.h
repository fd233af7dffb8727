// Directory scan and path functions (DOS 8.3 paths of at most 64 characters).
#pragma once

// Searches a drive from the pattern's directory down; appends "DIR\NAME|" for each
// match while it fits in `size`. Returns the number of matches appended.
int find_files(const char* pattern, char* output, int size);
// Completes and normalises `source` into `dest` (upper case); returns its path_check code.
int full_path(char* dest, const char* source, int keep_name, int size);
// Creates every missing level of a directory path: 0, 1 (a level too long) or -1.
int make_dirs(const char* path);
