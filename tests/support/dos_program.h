// A test's body run as a DOS program on a virtual PC booted with a virtual clock.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/machine/boot.h"

namespace dos_program {

// Boots a PC of this description with a virtual clock; a wait that never ends fails fast.
inline std::unique_ptr<vpc::Machine> boot(const vpc::MachineConfig& config = {}) {
    auto m = vpc::boot(config, true);
    m->timeout_us = 60ull * 1000000;
    return m;
}

// Runs `body` on `m` as a program started as `start`; returns its exit status.
inline int run(vpc::Machine& m, std::function<int()> body, const std::string& start) {
    return m.run_program([&body](int, char**) { return body(); }, start, {});
}

}  // namespace dos_program
