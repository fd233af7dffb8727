#include "platform/kernel/internal/fcb_name.h"

#include <cstring>

#include "platform/kernel/names.h"

namespace vpc {

namespace {
bool is_blank(uint8_t c) { return c == ' ' || c == '\t'; }
bool is_separator(uint8_t c) { return std::strchr(":.;,=+", c) != nullptr && c; }
// What ends a name: control characters, blanks and the characters DOS does not allow.
bool ends_name(uint8_t c) { return c <= 0x20 || std::strchr("./\"\\[]:|<>+=;,", c) != nullptr; }
}  // namespace

FcbParse parse_fcb_name(const uint8_t* text, std::size_t n, uint8_t flags, uint8_t* fcb,
                        const std::function<bool(int drive)>& drive_exists) {
    FcbParse r;
    std::size_t i = 0;
    auto at = [&](std::size_t k) -> uint8_t { return k < n ? text[k] : 0; };
    while (is_blank(at(i))) ++i;
    if ((flags & kParseSkipSeparators) && is_separator(at(i))) {
        ++i;
        while (is_blank(at(i))) ++i;
    }
    if (at(i) && at(i + 1) == ':') {
        const uint8_t letter = dos_upper(at(i));
        const int drive = letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
        if (drive < 0 || !drive_exists(drive)) r.al = 0xFF;
        fcb[0] = uint8_t(drive + 1);
        i += 2;
    } else if (!(flags & kParseKeepDrive)) {
        fcb[0] = 0;
    }
    bool wild = false;
    // One field: up to `width` characters of the name (what is beyond is passed over).
    auto field = [&](uint8_t* out, std::size_t width, bool keep) {
        const bool given = !ends_name(at(i)) || at(i) == '*';
        if (!given) {
            if (!keep) std::memset(out, ' ', width);
            return;
        }
        std::size_t k = 0;
        for (; !ends_name(at(i)) && at(i) != '*'; ++i)
            if (k < width) {
                const uint8_t c = dos_upper(at(i));
                wild |= c == '?';
                out[k++] = c;
            }
        if (at(i) == '*') {
            wild = true;
            for (; k < width; ++k) out[k] = '?';
            while (!ends_name(at(i))) ++i;
        }
        for (; k < width; ++k) out[k] = ' ';
    };
    field(fcb + 1, 8, flags & kParseKeepName);
    if (at(i) == '.') {
        ++i;
        field(fcb + 9, 3, flags & kParseKeepExtension);
    } else if (!(flags & kParseKeepExtension)) {
        std::memset(fcb + 9, ' ', 3);
    }
    if (r.al != 0xFF && wild) r.al = 0x01;
    r.used = i;
    return r;
}

}  // namespace vpc
