#include "platform/bios/equipment.h"

#include <cstring>

namespace vpc {

namespace {
constexpr uint32_t kEquipment = kBiosData + 0x10;
constexpr uint32_t kMemoryKiB = kBiosData + 0x13;
constexpr uint32_t kKeyboardFlags3 = kBiosData + 0x96;
// The configuration table lies at a fixed place in ROM, near the model byte.
constexpr FarPtr kConfigTable{kRomSegment, 0xE6F5};
}  // namespace

uint16_t equipment_word(const PcConfig& config) {
    int diskettes = 0;
    for (const auto& d : config.drives)
        if (d.type == DriveType::Diskette && !d.same_as) ++diskettes;
    uint16_t word = config.video == VideoAdapter::Mono ? 0x0030 : 0x0020;
    if (diskettes > 0) word |= uint16_t(0x0001 | ((diskettes - 1) & 3) << 6);
    return word;
}

Equipment::Equipment(Machine& m) : m_(m) {
    m_.memory.write16(kEquipment, equipment_word(m.config()));
    m_.memory.write16(kMemoryKiB, 640);
    m_.memory.write8(kKeyboardFlags3, m.config().keyboard == KeyboardKind::Enhanced ? 0x10 : 0x00);
    // Length 8, model, submodel, BIOS revision, feature bytes (cascaded interrupt
    // controllers, real-time clock, keyboard intercept).
    const uint8_t table[10] = {8, 0, m.config().model, 0x00, 0x01, 0x70, 0, 0, 0, 0};
    std::memcpy(m_.memory.at(kConfigTable.seg, kConfigTable.off), table, sizeof table);
    table_ = kConfigTable;
}

void Equipment::interrupt_11(Regs& r) { r.ax = m_.memory.read16(kEquipment); }

void Equipment::interrupt_15(Regs& r) {
    if (r.ah == 0xC0) {
        if (m_.config().keyboard == KeyboardKind::Enhanced) {
            r.ah = 0;
            r.carry = false;
            r.es = table_.seg;
            r.bx = table_.off;
        } else {
            r.ah = 0x86;  // a BIOS without the function
            r.carry = true;
        }
        return;
    }
    m_.unimplemented(0x15, r);
}

Equipment& install_equipment(Machine& m) {
    Equipment& e = m.add<Equipment>(m);
    m.install_handler(0x11, [&e](Regs& r) { e.interrupt_11(r); });
    m.install_handler(0x15, [&e](Regs& r) { e.interrupt_15(r); });
    return e;
}

}  // namespace vpc
