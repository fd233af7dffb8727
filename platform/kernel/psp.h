// The blocks DOS builds for a program it starts: the environment block (PSP:2Ch) and the
// program segment prefix, as DOS 3.3 lays them out. A loader of program files builds
// them with these functions too.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/memory.h"
#include "platform/seam/pc.h"

namespace vpc {

// DOS 3.3 keeps an environment below 32 KiB.
constexpr std::size_t kMaxEnvironment = 32768;

// The variables of the environment block at `segment` ("NAME=value", in the block's order);
// false when no empty string ends them within kMaxEnvironment bytes.
bool environment_variables(const Memory& mem, uint16_t segment, std::vector<std::string>& variables);

// An environment block's bytes: each variable with its 00h, a further 00h, the word 0001h
// and the program's full path with its 00h.
std::vector<uint8_t> environment_block(const std::vector<std::string>& variables, const std::string& program_path);

// An FCB as the PSP holds it at 5Ch and 6Ch: the drive, the name and extension.
using PspFcb = std::array<uint8_t, 16>;
// The FCB of no name: the current drive, name and extension blank.
constexpr PspFcb kNoFcb = {0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 0, 0, 0};

// What the PSP of a program says.
struct PspFields {
    uint16_t parent = 0;                            // the parent's PSP segment
    uint16_t environment = 0;                       // the environment block's segment
    std::string tail;                               // the command tail, without its CR (at most 126 characters kept)
    std::array<FarPtr, 3> vectors{};                // INT 22h to 24h as the parent had them
    std::array<PspFcb, 2> fcbs = {kNoFcb, kNoFcb};  // at 5Ch and 6Ch
};

// Writes the 256 bytes of the PSP at `segment`.
void fill_psp(Memory& mem, uint16_t segment, const PspFields& f);

}  // namespace vpc
