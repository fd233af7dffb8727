#include "platform/cpu/cpu.h"

#include <x86emu.h>

#include <cstdio>
#include <string>

namespace vpc {

namespace {
// Instructions between two looks at the timer, the input and the timeout.
constexpr uint64_t kSlice = 20000;
// On the virtual clock each instruction takes a microsecond of PC time.
constexpr uint64_t kInstructionUs = 1;
// The stack a program's handler runs on when the machine calls it outside the program.
constexpr uint32_t kHandlerStack = 2048;

const char* fault_name(uint8_t n) {
    switch (n) {
    case 0x00: return "a division overflowed";
    case 0x01: return "a single-step trap";
    case 0x04: return "an overflow trap (INTO)";
    case 0x05: return "a BOUND range fault";
    case 0x0C: return "a stack segment overrun";
    case 0x0D: return "a general protection fault";
    default: return "a processor fault";
    }
}
}  // namespace

struct Cpu::Core {
    Cpu& cpu;
    Machine& m;
    x86emu_t* emu;
    std::exception_ptr pending;  // a machine exception, carried past the library's frames
    bool calling = false;        // runs a handler for the machine, until the return stub
    bool returned = false;
    const Program* program = nullptr;  // whose code it runs
    bool jumped = false;  // the machine's handler running now was reached by a jump: its IRET frame is on the stack
    uint64_t entry_tsc = UINT64_MAX;  // when a handler was last run at its entry address

    Core(Cpu& c, Machine& machine) : cpu(c), m(machine), emu(x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RWX)) {}
    ~Core() { x86emu_done(emu); }
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    static Core& of(x86emu_t* e) { return *static_cast<Core*>(e->_private); }
    uint32_t at() const { return emu->x86.R_CS_BASE + emu->x86.R_EIP; }

    Regs regs() const {
        Regs r{};
        r.ax = emu->x86.R_AX;
        r.bx = emu->x86.R_BX;
        r.cx = emu->x86.R_CX;
        r.dx = emu->x86.R_DX;
        r.si = emu->x86.R_SI;
        r.di = emu->x86.R_DI;
        r.bp = emu->x86.R_BP;
        r.ds = emu->x86.R_DS;
        r.es = emu->x86.R_ES;
        r.carry = emu->x86.R_FLG & F_CF;
        r.zero = emu->x86.R_FLG & F_ZF;
        return r;
    }
    void set_regs(const Regs& r) {
        emu->x86.R_AX = r.ax;
        emu->x86.R_BX = r.bx;
        emu->x86.R_CX = r.cx;
        emu->x86.R_DX = r.dx;
        emu->x86.R_SI = r.si;
        emu->x86.R_DI = r.di;
        emu->x86.R_BP = r.bp;
        if (emu->x86.R_DS != r.ds) x86emu_set_seg_register(emu, emu->x86.R_DS_SEL, r.ds);
        if (emu->x86.R_ES != r.es) x86emu_set_seg_register(emu, emu->x86.R_ES_SEL, r.es);
        emu->x86.R_FLG = (emu->x86.R_FLG & ~uint32_t(F_CF | F_ZF)) | (r.carry ? F_CF : 0) | (r.zero ? F_ZF : 0);
    }
    void push(uint16_t v) {
        emu->x86.R_SP = uint16_t(emu->x86.R_SP - 2);
        m.memory.write16(emu->x86.R_SS_BASE + emu->x86.R_SP, v);
    }
    std::string where() const {
        char text[16];
        std::snprintf(text, sizeof text, "%04X:%04X", emu->x86.R_CS, unsigned(emu->x86.R_IP));
        return text;
    }
    // Stops the run on a machine exception, which goes on once the library has returned.
    void stop_with(std::exception_ptr e) {
        pending = std::move(e);
        x86emu_stop(emu);
    }
};

namespace {

// Memory is the machine's own; ports are the machine's. What a program's code reads or
// writes of memory is its own business, free blocks too: the sanitizer does not watch it.
__attribute__((no_sanitize("address"))) unsigned on_access(x86emu_t* e, u32 addr, u32* val, unsigned type) {
    Cpu::Core& c = Cpu::Core::of(e);
    const unsigned size = type & 0xFF;
    const unsigned bytes = size == X86EMU_MEMIO_16 ? 2 : size == X86EMU_MEMIO_32 ? 4 : 1;
    uint8_t* mem = c.m.memory.bytes.data();
    switch (type & ~0xFFu) {
    case X86EMU_MEMIO_R:
    case X86EMU_MEMIO_X: {
        uint32_t v = 0;
        for (unsigned i = 0; i < bytes; ++i) v |= uint32_t(addr + i < kMemorySize ? mem[addr + i] : 0xFF) << (8 * i);
        *val = v;
        return 0;
    }
    case X86EMU_MEMIO_W:
        for (unsigned i = 0; i < bytes; ++i)
            if (addr + i < kMemorySize) mem[addr + i] = uint8_t(*val >> (8 * i));
        return 0;
    case X86EMU_MEMIO_I:
        try {
            uint32_t v = 0;
            for (unsigned i = 0; i < bytes; ++i) v |= uint32_t(c.m.in(uint16_t(addr + i))) << (8 * i);
            *val = v;
        } catch (...) {
            *val = 0xFFFFFFFF;
            c.stop_with(std::current_exception());
        }
        return 0;
    case X86EMU_MEMIO_O:
        try {
            for (unsigned i = 0; i < bytes; ++i) c.m.out(uint16_t(addr + i), uint8_t(*val >> (8 * i)));
        } catch (...) {
            c.stop_with(std::current_exception());
        }
        return 0;
    default: return 0;
    }
}

// INT n: the machine's handler with the core's registers, or the program's own code as
// the 8086 reaches it through the vector.
int on_interrupt(x86emu_t* e, u8 n, unsigned type) {
    Cpu::Core& c = Cpu::Core::of(e);
    if (c.pending) {
        x86emu_stop(e);
        return 1;
    }
    try {
        const FarPtr v = c.m.vector(n);
        const bool machine = c.m.handler_entry(linear(v.seg, v.off));
        if (type & INTR_TYPE_FAULT) {
            if (n == 0x06) {
                // The faulting instruction's address, which the core keeps as it decodes.
                const uint32_t at = linear(e->x86.saved_cs, uint16_t(e->x86.saved_eip));
                char text[96];
                std::snprintf(text, sizeof text, "the program ran an invalid opcode (%02Xh %02Xh) at %04X:%04X",
                              c.m.memory.read8(at), c.m.memory.read8(at + 1), e->x86.saved_cs,
                              unsigned(uint16_t(e->x86.saved_eip)));
                c.m.halt(126, text);
            }
            if (machine || (v.seg == 0 && v.off == 0))
                c.m.halt(126, std::string("the program met ") + fault_name(n) + " at " + c.where());
            return 0;
        }
        if (!machine && (v.seg || v.off)) return 0;
        c.m.arena.restart_search();
        Regs r = c.regs();
        c.m.interrupt(n, r);
        c.set_regs(r);
    } catch (...) {
        c.stop_with(std::current_exception());
    }
    return 1;
}

// Before each instruction: a jump to a handler's entry (a hook chaining to the vector it
// replaced) runs that handler, whose carry and zero go into the flags the IRET there
// pops; the return stub ends a handler the machine called.
int on_instruction(x86emu_t* e) {
    Cpu::Core& c = Cpu::Core::of(e);
    const uint32_t at = c.at();
    if (c.calling && at == c.cpu.return_stub()) {
        c.returned = true;
        return 1;
    }
    if (!c.m.handler_entry(at)) return 0;
    // A slice that ended here comes back to the same instruction: the handler has run.
    if (c.entry_tsc == e->x86.R_TSC) return 0;
    c.entry_tsc = e->x86.R_TSC;
    try {
        // The handler starts from the flags of the frame, those of the INT (or PUSHF) that
        // made it, not from what the hook's own code left in them: a function that sets
        // no carry gives the caller's back, as the IRET of DOS does.
        const uint32_t flags = e->x86.R_SS_BASE + uint16_t(e->x86.R_SP + 4);
        const uint16_t old = c.m.memory.read16(flags);
        Regs r = c.regs();
        r.carry = old & F_CF;
        r.zero = old & F_ZF;
        c.jumped = true;
        c.m.arena.restart_search();
        c.m.run_handler_at(at, r);
        c.jumped = false;
        c.set_regs(r);
        c.m.memory.write16(flags, uint16_t((old & ~(F_CF | F_ZF)) | (r.carry ? F_CF : 0) | (r.zero ? F_ZF : 0)));
    } catch (...) {
        c.jumped = false;
        c.stop_with(std::current_exception());
        return 1;
    }
    return 0;
}

}  // namespace

Cpu::Cpu(Machine& m) : m_(m) {
    // A handler the machine calls returns to this stub, which stops its core.
    const FarPtr stub = m_.place_in_rom({0x90});
    return_stub_ = linear(stub.seg, stub.off);
    m_.program_handler = [this](uint8_t n, FarPtr entry, Regs& r) { call(n, entry, r); };
    m_.timer_ticks = [this] { native_ticks(); };
    last_tick_ = m_.clock.ticks_since_midnight();
}

Cpu::~Cpu() {
    m_.program_handler = nullptr;
    m_.timer_ticks = nullptr;
}

Cpu::Core& Cpu::core_at(std::size_t depth) {
    while (cores_.size() <= depth) {
        auto core = std::make_unique<Core>(*this, m_);
        x86emu_t* e = core->emu;
        e->_private = core.get();
        x86emu_set_memio_handler(e, on_access);
        x86emu_set_intr_handler(e, on_interrupt);
        x86emu_set_code_handler(e, on_instruction);
        cores_.push_back(std::move(core));
    }
    Core& c = *cores_[depth];
    c.pending = nullptr;
    c.calling = false;
    c.returned = false;
    c.jumped = false;
    c.program = m_.current_program();
    c.entry_tsc = UINT64_MAX;
    return c;
}

namespace {
// The cores in use, given back when a run ends however it ends.
struct InUse {
    std::size_t& depth;
    explicit InUse(std::size_t& d) : depth(d) { ++depth; }
    ~InUse() { --depth; }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;
};
}  // namespace

void Cpu::run_core(Core& c) {
    x86emu_t* e = c.emu;
    for (;;) {
        const uint64_t begin = e->x86.R_TSC;
        e->max_instr = begin + kSlice;
        x86emu_run(e, X86EMU_RUN_MAX_INSTR);
        if (c.pending) {
            const std::exception_ptr p = c.pending;
            c.pending = nullptr;
            std::rethrow_exception(p);
        }
        if (c.returned) return;
        m_.clock.advance_us((e->x86.R_TSC - begin) * kInstructionUs);
        if (e->x86.mode & _MODE_HALTED) {
            e->x86.mode &= ~uint32_t(_MODE_HALTED);
            // With interrupts off nothing wakes the processor; with them on the next
            // timer tick does.
            if (!(e->x86.R_FLG & F_IF) || (m_.vector(0x08).seg == 0 && m_.vector(0x08).off == 0))
                m_.halt(126, "the program halted the processor (HLT) at " + c.where());
            m_.clock.pass_until_us(m_.clock.next_tick_us());
        }
        m_.code_ran();
        timer_tick(c);
    }
}

void Cpu::native_ticks() {
    const uint32_t ticks = m_.clock.ticks_since_midnight();
    if (ticks == last_tick_ || native_timer_) return;
    if (!m_.timer_hooked()) {
        last_tick_ = ticks;
        return;
    }
    // Machine code that turned interrupts off, or a program inside DOS, whose native
    // code is not re-entrant, gets the ticks later.
    if ((depth_ && !(cores_[depth_ - 1]->emu->x86.R_FLG & F_IF)) || m_.in_dos()) return;
    uint32_t passed = (ticks + kTicksPerDay - last_tick_) % kTicksPerDay;
    // More than an hour at once is the clock set, not time that passed.
    if (passed > kTicksPerDay / 24) passed = 1;
    last_tick_ = ticks;
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running(native_timer_);
    for (; passed; --passed) {
        Regs r = depth_ ? cores_[depth_ - 1]->regs() : Regs{};
        m_.interrupt(0x08, r);
    }
}

void Cpu::timer_tick(Core& c) {
    const uint32_t ticks = m_.clock.ticks_since_midnight();
    if (ticks == last_tick_ || native_timer_ || !(c.emu->x86.R_FLG & F_IF) || m_.in_dos()) return;
    last_tick_ = ticks;
    const FarPtr v = m_.vector(0x08);
    if (v.seg == 0 && v.off == 0) return;
    if (m_.handler_entry(linear(v.seg, v.off))) {
        m_.arena.restart_search();
        Regs r = c.regs();
        m_.interrupt(0x08, r);
        return;
    }
    x86emu_intr_raise(c.emu, 0x08, INTR_TYPE_SOFT, 0);
}

void Cpu::run(const CpuStart& s) {
    Core& c = core_at(depth_);
    const InUse in_use(depth_);
    x86emu_t* e = c.emu;
    x86emu_set_seg_register(e, e->x86.R_CS_SEL, s.cs);
    x86emu_set_seg_register(e, e->x86.R_SS_SEL, s.ss);
    x86emu_set_seg_register(e, e->x86.R_DS_SEL, s.ds);
    x86emu_set_seg_register(e, e->x86.R_ES_SEL, s.es);
    e->x86.R_EIP = s.ip;
    e->x86.R_ESP = s.sp;
    e->x86.R_EAX = s.ax;
    e->x86.R_EBX = s.bx;
    e->x86.R_ECX = s.cx;
    e->x86.R_EDX = s.dx;
    e->x86.R_ESI = s.si;
    e->x86.R_EDI = s.di;
    e->x86.R_EBP = s.bp;
    e->x86.R_FLG = F_ALWAYS_ON | s.flags;
    e->x86.mode = 0;
    run_core(c);
    m_.halt(126, "the program's code returned to the machine at " + c.where());
}

void Cpu::call(uint8_t, FarPtr entry, Regs& r) {
    uint16_t ss = 0, sp = 0;
    uint32_t flags = F_ALWAYS_ON;
    // Outside a program's code (a registered program called a hooked vector) the handler
    // gets a block of the PC stack, as a local block of the caller.
    struct HandlerStack {
        void* block = nullptr;
        ~HandlerStack() {
            if (block) seam_detail::stack_pop(block, kHandlerStack);
        }
    } own_stack;
    if (depth_) {
        const x86emu_t* outer = cores_[depth_ - 1]->emu;
        ss = outer->x86.R_SS;
        sp = outer->x86.R_SP;
        flags = outer->x86.R_FLG & 0xFFFF;
    } else {
        own_stack.block = seam_detail::stack_push(kHandlerStack);
        const FarPtr base = far_address(own_stack.block);
        ss = base.seg;
        sp = uint16_t(base.off + kHandlerStack);
    }

    Core& c = core_at(depth_);
    const InUse in_use(depth_);
    x86emu_t* e = c.emu;
    x86emu_set_seg_register(e, e->x86.R_SS_SEL, ss);
    e->x86.R_ESP = sp;
    e->x86.R_FLG = flags;
    x86emu_set_seg_register(e, e->x86.R_DS_SEL, r.ds);
    x86emu_set_seg_register(e, e->x86.R_ES_SEL, r.es);
    c.set_regs(r);
    e->x86.mode = 0;
    c.push(uint16_t(e->x86.R_FLG));
    c.push(uint16_t(return_stub_ >> 4));
    c.push(uint16_t(return_stub_ & 0xF));
    // The 8086 clears IF and TF as it enters an interrupt handler.
    e->x86.R_FLG &= ~uint32_t(F_IF | F_TF);
    x86emu_set_seg_register(e, e->x86.R_CS_SEL, entry.seg);
    e->x86.R_EIP = entry.off;
    c.calling = true;
    run_core(c);
    m_.arena.restart_search();
    r = c.regs();
}

std::optional<CpuStart> Cpu::interrupted() const {
    if (!depth_ || cores_[depth_ - 1]->program != m_.current_program()) return std::nullopt;
    const Core& c = *cores_[depth_ - 1];
    const x86emu_t* e = c.emu;
    CpuStart s;
    s.cs = e->x86.R_CS;
    s.ip = e->x86.R_IP;
    s.ss = e->x86.R_SS;
    s.sp = e->x86.R_SP;
    s.ds = e->x86.R_DS;
    s.es = e->x86.R_ES;
    s.ax = e->x86.R_AX;
    s.bx = e->x86.R_BX;
    s.cx = e->x86.R_CX;
    s.dx = e->x86.R_DX;
    s.si = e->x86.R_SI;
    s.di = e->x86.R_DI;
    s.bp = e->x86.R_BP;
    s.flags = uint16_t(e->x86.R_FLG);
    if (c.jumped) {
        // The handler's IRET takes the code back where the frame says.
        const uint32_t frame = e->x86.R_SS_BASE;
        s.ip = m_.memory.read16(frame + s.sp);
        s.cs = m_.memory.read16(frame + uint16_t(s.sp + 2));
        s.flags = m_.memory.read16(frame + uint16_t(s.sp + 4));
        s.sp = uint16_t(s.sp + 6);
    }
    return s;
}

void Cpu::continue_interrupted_at(const CpuStart& state, FarPtr to) {
    Core& c = *cores_[depth_ - 1];
    x86emu_t* e = c.emu;
    if (c.jumped) {
        const uint32_t frame = e->x86.R_SS_BASE;
        m_.memory.write16(frame + uint16_t(state.sp - 6), to.off);
        m_.memory.write16(frame + uint16_t(state.sp - 4), to.seg);
        m_.memory.write16(frame + uint16_t(state.sp - 2), state.flags);
        return;
    }
    x86emu_set_seg_register(e, e->x86.R_CS_SEL, to.seg);
    e->x86.R_EIP = to.off;
    e->x86.R_FLG = F_ALWAYS_ON | state.flags;
}

uint64_t Cpu::instructions() const {
    uint64_t n = 0;
    for (const auto& c : cores_) n += c->emu->x86.R_TSC;
    return n;
}

Cpu& install_cpu(Machine& m) { return m.add<Cpu>(m); }

}  // namespace vpc
