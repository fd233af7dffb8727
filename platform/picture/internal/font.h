// The VGA's character generator: the glyphs of code page 437, eight pixels wide, one
// byte a scan line (bit 7 the leftmost pixel). The table is made at build time from the
// console fonts of the console-data package: default8x16 for 16-line cells, and the top
// eight lines of default8x9 (the 8 × 8 font with its bottom line repeated) for 8-line cells.
#pragma once

#include <cstdint>

namespace vpc {

extern const uint8_t kVgaFont16[256][16];
extern const uint8_t kVgaFont8[256][8];

}  // namespace vpc
