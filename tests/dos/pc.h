// Runs a piece of the system's code as a DOS program on a freshly booted virtual PC.
#pragma once

#include <functional>
#include <memory>

#include "platform/machine/boot.h"
#include "support/dos_program.h"
#include "support/virtual_pc.h"

namespace pc_test {

// The PC of a test: the tests' shared base, booted from `config` when made. It stands for
// its machine (`pc->find<...>()`, `*pc`), so that a test reads as one on the machine itself.
class DosPc : public test_pc::VirtualPc {
public:
    explicit DosPc(const vpc::MachineConfig& description) : VirtualPc("dos") {
        config = description;
        boot();
    }
    vpc::Machine* operator->() const { return m.get(); }
    vpc::Machine& operator*() const { return *m; }
};

// A PC booted from this description with a virtual clock; a wait that never ends fails fast.
inline DosPc boot(const vpc::MachineConfig& config = {}) { return DosPc(config); }

// Runs `body` as a program on `m`; returns its exit status.
inline int run(vpc::Machine& m, std::function<void()> body) {
    return dos_program::run(
        m,
        [&body] {
            body();
            return 0;
        },
        "A:\\TEST.EXE");
}

// Puts `handle` in front of interrupt n: when it returns false, the machine's own
// handler answers the call.
inline void intercept(vpc::Machine& m, uint8_t n, std::function<bool(Regs&)> handle) {
    const FarPtr previous = m.vector(n);
    auto self = std::make_shared<FarPtr>();
    *self = m.install_handler(n, [&m, n, previous, self, handle](Regs& r) {
        if (handle(r)) return;
        m.set_vector(n, previous);
        m.interrupt(n, r);
        m.set_vector(n, *self);
    });
}

}  // namespace pc_test
