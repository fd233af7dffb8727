// INT 21h 29h: a file name parsed into the drive, name and extension of an FCB, as DOS
// does it for programs and for the two FCBs of a program's PSP.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vpc {

// AL's bits for 29h.
constexpr uint8_t kParseSkipSeparators = 0x01;  // a separator before the name is skipped
constexpr uint8_t kParseKeepDrive = 0x02;       // the drive byte stays unless a drive is given
constexpr uint8_t kParseKeepName = 0x04;        // the name stays unless one is given
constexpr uint8_t kParseKeepExtension = 0x08;   // the extension stays unless one is given

struct FcbParse {
    uint8_t al = 0;        // 00h, 01h with wildcards, FFh for a drive that does not exist
    std::size_t used = 0;  // the characters taken, up to the one that ended the name
};

// Parses the text (`n` characters, the parse stops at a terminator before) into the
// FCB's bytes 0 to 11: blanks and Tabs are skipped, then with kParseSkipSeparators one of
// ": . ; , = +" and the blanks after it; "X:" names a drive (1 = A); the name and the
// extension are upper-cased and blank-filled, '*' filling the rest of its field with '?'.
FcbParse parse_fcb_name(const uint8_t* text, std::size_t n, uint8_t flags, uint8_t* fcb,
                        const std::function<bool(int drive)>& drive_exists);

}  // namespace vpc
