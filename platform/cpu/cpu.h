// The PC's processor for real DOS programs: an x86 core (libx86emu) running real-mode
// machine code on the machine's memory. INT n reaches the machine's handlers with the
// core's registers, other vectors are taken as the 8086 takes them, IN and OUT reach
// the machine's ports, and the timer's interrupt arrives between slices of code.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "platform/pc/machine.h"

namespace vpc {

// The registers a program starts with (or goes on with).
struct CpuStart {
    uint16_t cs = 0, ip = 0, ss = 0, sp = 0, ds = 0, es = 0;
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0;
    uint16_t flags = 0x0202;  // interrupts on
};

class Cpu : public Component {
public:
    explicit Cpu(Machine& m);
    ~Cpu() override;
    Cpu(const Cpu&) = delete;
    Cpu& operator=(const Cpu&) = delete;

    // Runs machine code from `start` until a handler of the machine ends the program or
    // the run (its ProgramExit or MachineHalt goes on from here). HLT, an invalid opcode
    // or a fault without a handler end the run with 126 and the reason.
    [[noreturn]] void run(const CpuStart& start);
    // Runs the program's handler at `entry` for interrupt n with these registers, until
    // it returns (IRET, or RETF that leaves the flags), on the running program's stack.
    void call(uint8_t n, FarPtr entry, Regs& r);

    // The running program's machine code whose interrupt the machine handles now, as it
    // goes on once the handler returns; none when the program's own code made no call
    // (a registered program's, or a handler the machine called).
    std::optional<CpuStart> interrupted() const;
    // That code goes on at `to` instead, with the flags of `state`.
    void continue_interrupted_at(const CpuStart& state, FarPtr to);

    // Instructions run since the machine started.
    uint64_t instructions() const;
    // The linear address a handler the machine calls returns to.
    uint32_t return_stub() const { return return_stub_; }

    struct Core;

private:
    Core& core_at(std::size_t depth);
    // Runs the core in slices until its handler returns or an exception ends it.
    void run_core(Core& c);
    // Between slices: the timer's interrupt, once each time the tick count moves on.
    void timer_tick(Core& c);
    // Native code let time pass: a program's timer hook runs once for each tick that
    // passed, unless the running program is inside DOS or the interrupt runs already.
    void native_ticks();

    Machine& m_;
    std::vector<std::unique_ptr<Core>> cores_;  // one for each nested run, kept for reuse
    std::size_t depth_ = 0;                     // cores in use
    uint32_t return_stub_ = 0;
    uint32_t last_tick_ = 0;     // the tick count at the timer's last interrupt
    bool native_timer_ = false;  // native code runs the timer's interrupt now
};

Cpu& install_cpu(Machine& m);

}  // namespace vpc
