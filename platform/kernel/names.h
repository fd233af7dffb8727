// DOS names: the 8.3 upper-case view of host file names, the padded 8 + 3 form that
// wildcards match against, and the splitting of a DOS path into drive and parts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vpc {

// Upper case of file names as DOS makes it: the file-name upper-case table (65h 04h).
uint8_t dos_upper(uint8_t c);
// A character DOS allows in a file name (wildcards excluded).
bool dos_name_char(uint8_t c);
// "NAME.EXT" with 1-8 and 0-3 valid characters (already upper case).
bool valid_dos_name(const std::string& name);

// The DOS name under which a host file name is visible, or none (not 8.3, not in code
// page 437, a device's name with any extension). Host names are UTF-8.
std::optional<std::string> dos_name_of_host(const std::string& host);
// The host name (UTF-8) of a DOS name in code page 437.
std::string host_name_of_dos(const std::string& dos);

// The padded 8 + 3 form: "ZB*.NAM" gives "ZB??????NAM", "X" gives "X          ".
using FcbName = std::array<char, 11>;
FcbName fcb_form(const std::string& name);
// Matches as DOS does: each '?' of the pattern matches any character, padding included.
bool fcb_match(const FcbName& pattern, const FcbName& name);

struct DosPath {
    int drive = 0;                  // 0 = A
    std::vector<std::string> dirs;  // directories below the root, canonical
    std::string name;               // the last part (may hold wildcards); empty for a directory
    bool wildcards = false;
    std::string text() const;      // "C:\DIR\NAME"
    std::string dir_text() const;  // "C:\DIR"
};

// Splits `path` (code page 437) against the drive's current directory `cwd`: '/' or
// '\' separate, "." stays, ".." goes up (above the root: none), names are cut to 8.3
// and upper-cased as DOS does. `drive` is the current drive unless the path names one.
// None, with `error` set (03h path not found, 02h bad last name), when the path is not
// a DOS path.
[[nodiscard]] std::optional<DosPath> parse_dos_path(const std::string& path, int current_drive,
                                                    const std::vector<std::string>& cwd, uint16_t& error);
// The drive a path names ("C:..."), else `current_drive`.
int path_drive(const std::string& path, int current_drive);

// "CON", "NUL", "PRN", "AUX", "COM1".."COM4", "LPT1".."LPT3", "CLOCK$" (any extension).
bool is_device_name(const std::string& name);

}  // namespace vpc
