// The C runtime of a DOS compiler, for the system's code: buffered streams by DOS
// path, files and directories, the command processor, the keyboard-hit test, the
// heap in PC memory and program exit. Everything goes through the virtual PC's DOS.
#pragma once

#include <cstddef>

// An open stream (opaque). Text mode writes CR LF for each line feed, reads CR LF
// as a line feed and stops at Ctrl-Z; binary mode passes every byte.
struct DosFile;

constexpr int RT_EOF = -1;
constexpr int RT_SEEK_SET = 0;
constexpr int RT_SEEK_CUR = 1;
constexpr int RT_SEEK_END = 2;

// Modes "r", "w", "a" and their "+" forms, with "t" (default) or "b".
DosFile* rt_fopen(const char* path, const char* mode);
// A stream on a handle that DOS has already opened (function 3Dh).
DosFile* rt_fdopen(int handle, const char* mode);
int rt_fclose(DosFile* f);
// Closes every stream the program opened; returns the number closed.
int rt_fcloseall();

int rt_fgetc(DosFile* f);
int rt_fputc(int c, DosFile* f);
char* rt_fgets(char* buffer, int size, DosFile* f);
int rt_fputs(const char* s, DosFile* f);
std::size_t rt_fread(void* buffer, std::size_t size, std::size_t count, DosFile* f);
std::size_t rt_fwrite(const void* buffer, std::size_t size, std::size_t count, DosFile* f);
int rt_fprintf(DosFile* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
int rt_fflush(DosFile* f);
int rt_fseek(DosFile* f, long offset, int whence);
long rt_ftell(DosFile* f);
void rt_rewind(DosFile* f);
int rt_feof(DosFile* f);
int rt_ferror(DosFile* f);

// Standard output, on the DOS console.
int rt_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int rt_puts(const char* s);

// 0 on success, -1 on failure (as the DOS compilers' remove, mkdir, chdir).
int rt_remove(const char* path);
int rt_mkdir(const char* path);
int rt_chdir(const char* path);

// Runs a command line through the command processor named by COMSPEC; returns the
// exit code of the last program it ran (0 after internal commands), -1 when the
// command processor cannot be started.
int rt_system(const char* command);

// Nonzero when a key is waiting (DOS function 0Bh).
int rt_kbhit();

// The DOS environment; none when the variable is not set.
const char* rt_getenv(const char* name);

// The heap, in PC memory; none when it is exhausted.
void* rt_malloc(std::size_t size);
void* rt_calloc(std::size_t count, std::size_t size);
void rt_free(void* p);

// Ends the program with `status` (DOS keeps the low eight bits); open streams are
// flushed and closed.
[[noreturn]] void rt_exit(int status);
