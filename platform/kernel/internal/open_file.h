// A file DOS has open: what a handle or an FCB refers to.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel/dos.h"

namespace vpc {

struct Dos::OpenFile {
    enum Kind { Console, Null, Disk } kind = Disk;
    Fd fd;
    int drive = 0;
    std::string dos_path;  // "C:\DIR\NAME"
    uint8_t access = 0;    // 0 read, 1 write, 2 both
    uint8_t share = 0;     // 00h compatibility, 10h deny all ... 40h deny none
    uint32_t position = 0;
    bool written = false;             // the archive attribute is set
    bool changed = false;             // DOS changed the file's size or time through it
    bool written_since_open = false;  // 4400h's bit 6 clear
    bool private_to_program = false;  // opened with 3Dh's bit 7: not open in a child
    bool raw = false;                 // the console in raw mode (4401h's bit 5)
    ListingHold folder;               // the listing of its folder stays while the file is open
    std::string host;                 // its host name in that folder
    uint64_t version = 0;             // of the listing by which it was opened
};

}  // namespace vpc
