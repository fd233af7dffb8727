#include "platform/shell/break_handler.h"

#include <vector>

#include "platform/kernel/dos_calls.h"

namespace vpc::shell {

namespace {
// One entry in ROM for every command processor of the machine; the innermost one
// running decides.
struct BreakEntry : Component {
    FarPtr entry{};
    std::vector<Program*> owners;  // the programs the command processors run in, innermost last
};

BreakEntry& break_entry(Machine& m) {
    if (BreakEntry* e = m.find<BreakEntry>()) return *e;
    BreakEntry& e = m.add<BreakEntry>();
    e.entry = m.install_handler(0x23, [&m, &e](Regs& r) {
        const Program* owner = e.owners.empty() ? nullptr : e.owners.back();
        if (m.current_program() != owner) {
            r.carry = true;  // a program it started: DOS ends it
            return;
        }
        throw CommandBroken{};
    });
    return e;
}

void set_psp_vector(Machine& m, uint16_t psp, FarPtr v) {
    if (psp == 0) return;
    m.memory.write16(linear(psp, 0x0E), v.off);
    m.memory.write16(linear(psp, 0x10), v.seg);
}
}  // namespace

BreakHandler::BreakHandler(Machine& m) : m_(m), previous_(m.vector(0x23)), psp_(dos_psp()) {
    BreakEntry& e = break_entry(m);
    e.owners.push_back(m.current_program());
    m.set_vector(0x23, e.entry);
    set_psp_vector(m, psp_, e.entry);
}

BreakHandler::~BreakHandler() {
    BreakEntry& e = break_entry(m_);
    e.owners.pop_back();
    m_.set_vector(0x23, previous_);
    set_psp_vector(m_, psp_, previous_);
}

}  // namespace vpc::shell
