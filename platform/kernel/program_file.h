// Real program files as DOS 3.3 loads them: an .EXE by its MZ header, a .COM as its image.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vpc {

// What DOS loads an .EXE by.
struct ExeHeader {
    uint32_t image_offset = 0;                               // where the load module starts in the file
    uint32_t image_size = 0;                                 // its bytes
    uint16_t min_alloc = 0, max_alloc = 0;                   // paragraphs wanted beyond it
    uint16_t ss = 0, sp = 0, cs = 0, ip = 0;                 // segments relative to the load module's
    std::vector<std::pair<uint16_t, uint16_t>> relocations;  // offset, segment of each word to fix
};

// DOS loads an .EXE that asks for no memory beyond its load module, at least or at most,
// at the top of the largest block.
inline bool loads_high(const ExeHeader& h) { return h.min_alloc == 0 && h.max_alloc == 0; }

// The largest .COM image: a segment less the PSP and the stack's word.
constexpr uint32_t kMaxComImage = 0xFF00;

// The header of an .EXE file: none when the file has no MZ signature (nor ZM); `broken`
// when it has one but its header or relocation table lies beyond the file.
std::optional<ExeHeader> exe_header(const std::vector<uint8_t>& file, bool& broken);

}  // namespace vpc
