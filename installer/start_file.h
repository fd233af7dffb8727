// The start file "C:\ZEB.BAT", generated from the package's template "ZEBSTART.BAT",
// and the copy of "ZEBP.BAT" to C:\.
#pragma once

// program_dir without a trailing "\" (the root of a drive as "C:"), nickname never
// empty. 1 written, 0 not (the message has been shown).
int write_start_file(const char* program_dir, const char* data_dir, const char* nickname);
