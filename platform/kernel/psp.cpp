// The program segment prefix and the environment block DOS builds for each program it starts.
#include "platform/kernel/psp.h"

#include <algorithm>
#include <cstring>

namespace vpc {

bool environment_variables(const Memory& mem, uint16_t segment, std::vector<std::string>& variables) {
    variables.clear();
    const uint32_t base = uint32_t(segment) << 4;
    std::string text;
    for (uint32_t i = 0; i < kMaxEnvironment && base + i < kMemorySize; ++i) {
        const uint8_t c = mem.read8(base + i);
        if (c) {
            text += char(c);
            continue;
        }
        if (text.empty()) return true;
        variables.push_back(std::move(text));
        text.clear();
    }
    return false;
}

std::vector<uint8_t> environment_block(const std::vector<std::string>& variables, const std::string& program_path) {
    std::vector<uint8_t> block;
    for (const auto& v : variables) {
        block.insert(block.end(), v.begin(), v.end());
        block.push_back(0);
    }
    // A block without variables still starts with the empty string that ends them.
    if (variables.empty()) block.push_back(0);
    block.push_back(0);
    block.push_back(0x01);
    block.push_back(0x00);
    block.insert(block.end(), program_path.begin(), program_path.end());
    block.push_back(0);
    return block;
}

void fill_psp(Memory& mem, uint16_t segment, const PspFields& f) {
    const uint32_t psp = uint32_t(segment) << 4;
    std::memset(mem.at(psp), 0, 256);
    mem.write8(psp + 0x00, 0xCD);  // INT 20h
    mem.write8(psp + 0x01, 0x20);
    mem.write16(psp + 0x02, 0xA000);  // the segment after the program's memory
    for (std::size_t n = 0; n < f.vectors.size(); ++n) {
        mem.write16(uint32_t(psp + 0x0A + 4 * n), f.vectors[n].off);
        mem.write16(uint32_t(psp + 0x0C + 4 * n), f.vectors[n].seg);
    }
    mem.write16(psp + 0x16, f.parent);
    mem.write16(psp + 0x2C, f.environment);
    mem.write8(psp + 0x50, 0xCD);  // INT 21h, RETF
    mem.write8(psp + 0x51, 0x21);
    mem.write8(psp + 0x52, 0xCB);
    std::copy(f.fcbs[0].begin(), f.fcbs[0].end(), mem.at(psp + 0x5C));
    std::copy(f.fcbs[1].begin(), f.fcbs[1].end(), mem.at(psp + 0x6C));
    // The command tail: its length, the text, and a CR that the length does not count.
    const std::size_t n = std::min<std::size_t>(f.tail.size(), 126);
    mem.write8(psp + 0x80, uint8_t(n));
    std::memcpy(mem.at(psp + 0x81), f.tail.data(), n);
    mem.write8(uint32_t(psp + 0x81 + n), '\r');
}

}  // namespace vpc
