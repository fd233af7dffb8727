#include "platform/shell/inherited_handler.h"

#include <map>
#include <vector>

#include "platform/kernel/dos_calls.h"

namespace vpc::shell {

namespace {
struct InheritedEntry {
    FarPtr entry{};
    std::vector<Program*> owners;  // the programs the command processors run in, innermost last
};

// The entries by vector; the innermost command processor running decides.
struct InheritedEntries : Component {
    std::map<uint8_t, InheritedEntry> by_vector;
};

InheritedEntry& entry_for(Machine& m, uint8_t vector, InheritedAction action) {
    InheritedEntries* all = m.find<InheritedEntries>();
    if (!all) all = &m.add<InheritedEntries>();
    auto [it, added] = all->by_vector.try_emplace(vector);
    InheritedEntry& e = it->second;
    if (added)
        e.entry = m.install_handler(vector, [&m, &e, action](Regs& r) {
            const Program* owner = e.owners.empty() ? nullptr : e.owners.back();
            action(r, m.current_program() == owner);
        });
    return e;
}

void set_psp_vector(Machine& m, uint16_t psp, uint16_t field, FarPtr v) {
    if (psp == 0) return;
    m.memory.write16(linear(psp, field), v.off);
    m.memory.write16(linear(psp, field + 2), v.seg);
}
}  // namespace

InheritedHandler::InheritedHandler(Machine& m, uint8_t vector, uint16_t psp_field, InheritedAction action)
    : m_(m), vector_(vector), psp_field_(psp_field), previous_(m.vector(vector)), psp_(dos_psp()) {
    InheritedEntry& e = entry_for(m, vector, action);
    e.owners.push_back(m.current_program());
    m.set_vector(vector, e.entry);
    set_psp_vector(m, psp_, psp_field_, e.entry);
}

InheritedHandler::~InheritedHandler() {
    m_.find<InheritedEntries>()->by_vector[vector_].owners.pop_back();
    m_.set_vector(vector_, previous_);
    set_psp_vector(m_, psp_, psp_field_, previous_);
}

}  // namespace vpc::shell
