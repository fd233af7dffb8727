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

// The body that `body_program` runs: set it before starting the program.
inline std::function<int()>& program_body() {
    static std::function<int()> body;
    return body;
}

inline int body_program(int, char**) { return program_body()(); }

// Runs `body` on `m` as a program started as `start`; returns its exit status.
inline int run(vpc::Machine& m, std::function<int()> body, const std::string& start) {
    program_body() = std::move(body);
    const int status = m.run_program(body_program, start, {});
    program_body() = nullptr;
    return status;
}

}  // namespace dos_program
