// The diskette BIOS (INT 13h): reads and writes answer as the inserted diskette's
// state says. The diskettes hold no sector images: a read gives zeros and a write
// keeps nothing, which is all a readiness test can see.
#include <cstring>

#include "platform/kernel/dos.h"

namespace vpc {

namespace {
constexpr uint8_t kBadCommand = 0x01, kAddressMark = 0x02, kWriteProtect = 0x03, kTimeout = 0x80;
}

void Dos::interrupt_13(Regs& r) {
    m_.clock.poll();
    auto finish = [&](uint8_t status) {
        disk_status_ = status;
        r.ah = status;
        r.carry = status != 0;
    };
    switch (r.ah) {
    case 0x00: finish(r.dl < units_.size() ? 0 : kBadCommand); return;
    case 0x01:
        r.al = disk_status_;
        finish(0);
        return;
    case 0x02:
    case 0x03: {
        const auto state = r.dl < 0x80 ? unit_state(r.dl) : std::nullopt;
        const uint8_t count = r.al;
        r.al = 0;
        if (!state) return finish(r.dl < 0x80 ? kTimeout : kBadCommand);
        switch (*state) {
        case DisketteState::Empty: return finish(kTimeout);
        case DisketteState::Unreadable: return finish(kAddressMark);
        case DisketteState::Protected:
            if (r.ah == 0x03) return finish(kWriteProtect);
            break;
        case DisketteState::Ready: break;
        }
        if (r.ah == 0x02) {
            const uint32_t at = linear(r.es, r.bx);
            const uint32_t bytes = std::min<uint32_t>(count * 512u, kMemorySize - at);
            std::memset(m_.memory.at(at), 0, bytes);
        }
        r.al = count;
        return finish(0);
    }
    default: break;
    }
    m_.report_unimplemented(0x13, r);
    finish(kBadCommand);
}

}  // namespace vpc
