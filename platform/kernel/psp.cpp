// The program segment prefix DOS builds for each program it starts.
#include "platform/kernel/dos.h"

namespace vpc {

void Dos::write_psp(uint32_t psp, const Program& p, uint16_t parent, const std::array<FarPtr, 3>& vectors) {
    Memory& mem = m_.memory;
    mem.write8(psp + 0x00, 0xCD);  // INT 20h
    mem.write8(psp + 0x01, 0x20);
    mem.write16(psp + 0x02, 0xA000);  // the segment after the program's memory
    for (std::size_t n = 0; n < vectors.size(); ++n) {
        mem.write16(uint32_t(psp + 0x0A + 4 * n), vectors[n].off);
        mem.write16(uint32_t(psp + 0x0C + 4 * n), vectors[n].seg);
    }
    mem.write16(psp + 0x16, parent);
    mem.write8(psp + 0x50, 0xCD);  // INT 21h, RETF
    mem.write8(psp + 0x51, 0x21);
    mem.write8(psp + 0x52, 0xCB);
    // The command tail: what followed the program's name, with its leading blank and a CR.
    std::string tail;
    for (const auto& a : p.args) tail += " " + a;
    if (tail.size() > 126) tail.resize(126);
    mem.write8(psp + 0x80, uint8_t(tail.size()));
    for (std::size_t i = 0; i < tail.size(); ++i) mem.write8(uint32_t(psp + 0x81 + i), uint8_t(tail[i]));
    mem.write8(uint32_t(psp + 0x81 + tail.size()), '\r');
}

}  // namespace vpc
