// Runs a piece of the system's code as a DOS program on a freshly booted virtual PC.
#pragma once

#include <functional>
#include <memory>

#include "platform/machine/boot.h"
#include "support/dos_program.h"

namespace pc_test {

using dos_program::boot;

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
