// The DOS calls of the platform's own DOS programs, the C runtime and the command
// processor: INT 21h through the register interface, as a program makes them, with the
// DOS error code as result (0: success). Paths and buffers are copied into PC memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/dos.h"
#include "platform/seam/pc.h"

namespace vpc {

struct DirEntry {
    std::string name;  // upper case 8.3 as DOS reports it
    uint8_t attr = 0;
    uint16_t time = 0, date = 0;
    uint32_t size = 0;
    bool is_dir() const { return attr & kAttrDirectory; }
};

[[nodiscard]] int dos_open(const std::string& path, uint8_t mode, int& handle);  // 3Dh
[[nodiscard]] int dos_create(const std::string& path, int& handle);              // 3Ch
int dos_close(int handle);                                                       // 3Eh
// 3Fh / 40h with the buffer at `at` in PC memory; `done` is the number of bytes moved.
[[nodiscard]] int dos_read_at(int handle, FarPtr at, uint16_t size, uint16_t& done);
[[nodiscard]] int dos_write_at(int handle, FarPtr at, uint16_t size, uint16_t& done);
// 3Fh / 40h from and into host memory, in blocks.
[[nodiscard]] int dos_read(int handle, void* buffer, std::size_t size, std::size_t& done);
[[nodiscard]] int dos_write(int handle, const void* buffer, std::size_t size, std::size_t& done);
int dos_seek_end(int handle);  // 4202h
// 42h: moves the position (method 0 from the start, 1 from here, 2 from the end).
[[nodiscard]] int dos_seek(int handle, uint8_t method, int32_t offset, uint32_t& position);
int dos_set_file_time(int handle, uint16_t time, uint16_t date);               // 5701h
[[nodiscard]] int dos_handle_info(int handle, uint16_t& info);                 // 4400h
[[nodiscard]] int dos_dup(int handle, int& copy);                              // 45h
int dos_force_dup(int handle, int target);                                     // 46h
int dos_delete(const std::string& path);                                       // 41h
[[nodiscard]] int dos_rename(const std::string& from, const std::string& to);  // 56h
[[nodiscard]] int dos_mkdir(const std::string& path);                          // 39h
int dos_rmdir(const std::string& path);                                        // 3Ah
[[nodiscard]] int dos_chdir(const std::string& path);                          // 3Bh
// 47h: the current directory of a drive (0 = current, 1 = A:), without drive and "\".
[[nodiscard]] int dos_getcwd(int drive, std::string& dir);
// 60h: the canonical name of a path ("C:\DIR\NAME.EXT", see Dos::truename), by which
// two spellings of one file compare equal; the path need not exist.
[[nodiscard]] int dos_truename(const std::string& path, std::string& canonical);
// 5F02h: the redirection list entry `index` ("G:" and its network name).
[[nodiscard]] int dos_redirection(int index, std::string& local, std::string& network);
// 0Bh: whether a key is waiting at standard input.
bool dos_key_waiting();
// 4B00h: starts a program with this command tail and an environment of these variables
// ("NAME=value"); 4Dh tells how it ended.
int dos_exec(const std::string& path, const std::string& tail, const std::vector<std::string>& variables);
// 4B00h with the environment block at `environment` (0: a copy of the running program's).
int dos_exec(const std::string& path, const std::string& tail, uint16_t environment);
// 4Dh: how the last program ended (high byte, 01h: Ctrl+C) and its exit code, told once.
int dos_last_exit();
int dos_current_drive();  // 19h, 0 = A:
uint16_t dos_psp();       // 62h: the running program's PSP segment (0: none)
// 0Eh: selects the drive; false when DOS did not take it.
[[nodiscard]] bool dos_select_drive(int drive);
void dos_version(int& major, int& minor);  // 30h
// 2Ch: the time of day as "8.00.00,00" (hours, minutes, seconds, hundredths).
std::string dos_time_text();
// 2Ah: the date (weekday 0 = Sunday).
void dos_date(int& year, int& month, int& day, int& weekday);
// 2Bh and 2Dh: set the PC's date and time; false when DOS refuses the values.
[[nodiscard]] bool dos_set_date(int year, int month, int day);
[[nodiscard]] bool dos_set_time(int hour, int minute, int second, int hundredths);
// 36h: the free bytes on a drive (0 = current, 1 = A:); false when DOS cannot tell.
[[nodiscard]] bool dos_free_space(int drive, uint64_t& bytes);
// 4Eh/4Fh over the command processor's own transfer area (the caller's is kept).
[[nodiscard]] int dos_find_all(const std::string& pattern, uint8_t attrs, std::vector<DirEntry>& out);

// A piece of a streamed copy: a block in PC memory that DOS reads into and writes from
// directly, so that a file of any size passes through the same 32 KiB.
struct CopyBlock {
    static constexpr std::size_t kSize = 32768;
    DosLocal<uint8_t[kSize]> bytes;
    uint8_t* data() const { return *bytes.get(); }
};
// 3Fh into the block (up to its size) and 40h of its first `size` bytes.
[[nodiscard]] int dos_read(int handle, CopyBlock& block, std::size_t& done);
[[nodiscard]] int dos_write(int handle, const CopyBlock& block, std::size_t size, std::size_t& done);

}  // namespace vpc
