// Runs a piece of the system's code as a DOS program on a freshly booted virtual PC.
#pragma once

#include <functional>
#include <memory>

#include "platform/machine/boot.h"

namespace pc_test {

inline std::function<void()>& program_body() {
    static std::function<void()> body;
    return body;
}

inline int body_program(int, char**) {
    program_body()();
    return 0;
}

// Boots a PC of this description with a virtual clock.
inline std::unique_ptr<vpc::Machine> boot(const vpc::MachineConfig& config = {}) {
    auto m = vpc::boot(config, true);
    m->timeout_us = 60ull * 1000000;  // a wait that never ends fails fast
    return m;
}

// Runs `body` as a program on `m`; returns its exit status.
inline int run(vpc::Machine& m, std::function<void()> body) {
    program_body() = std::move(body);
    const int status = m.run_program(body_program, "A:\\TEST.EXE", {});
    program_body() = nullptr;
    return status;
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
