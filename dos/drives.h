// Drive and file services over DOS (interrupt 21h) and the BIOS (11h, 13h).
#pragma once

#include <cstdint>

#include "platform/seam/crt.h"

// The disk transfer area of find first and find next (43 bytes).
struct FindData {
    uint8_t reserved[21];
    uint8_t attributes;
    uint8_t time[2];
    uint8_t date[2];
    uint8_t size[4];
    char name[13];
};
static_assert(sizeof(FindData) == 43);

// The letters of every drive DOS can select, in order (a static buffer).
const char* drive_letters();
// 0 removable, 1 fixed, -1 no such drive.
int drive_is_fixed(char letter);
// 1 network drive, 0 local, -1 no such drive.
int drive_is_remote(char letter);
int diskette_count();
char current_drive();
// The current directory of a drive (0: the current one) into a 64-byte buffer; 0 or the DOS error.
int current_dir(char letter, char* buffer);
// The DOS version as DOS function 30h reports it.
struct DosVersion {
    uint8_t major;
    uint8_t minor;  // hundredths: 30 in 3.30
};
DosVersion dos_version();
// The DOS version as text, "3.30" (a static buffer).
const char* os_version();
// 0 ready, 1 read-only, 2 BIOS status 02h, 3 read failed or invalid network drive, 4 no such drive.
int drive_ready(char letter);
// The DTA must lie in PC memory (a DosLocal or the heap). 0 or the DOS error.
int find_first(const char* path, FindData* dta, uint8_t attributes);
int find_next(FindData* dta);
// Normal files matching `path` (wildcards allowed).
int file_count(const char* path);
// 0 valid, 1 valid with wildcards, 2 no such drive, 3 directory name too long,
// 4 no such directory, 5 name too long, 6 extension too long. Trims trailing blanks.
int path_check(char* path);
// Opens with sharing mode "deny none", retrying a busy file; none on failure.
DosFile* open_shared(const char* name, const char* mode);
