// The virtual PC: memory, interrupt vectors and their handlers, ports, the clock,
// the services installed on it (components), the programs that run on it, and the
// input and display backends that connect it to a person or a script.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/pc/arena.h"
#include "platform/pc/clock.h"
#include "platform/pc/description.h"
#include "platform/pc/memory.h"
#include "platform/seam/pc.h"

namespace vpc {

class Machine;

// A number for each component type, the same on every machine.
std::size_t next_component_slot();
template <class T>
std::size_t component_slot() {
    static const std::size_t slot = next_component_slot();
    return slot;
}

// Thrown by program exit: unwinds to the launcher of that program.
struct ProgramExit {
    int status;
};
// Thrown when the whole run ends (timeout, Ctrl+F9, a key script that ran out, a fault
// of the PC such as a stack overflow, whose `reason` the launcher shows).
struct MachineHalt {
    int status;
    std::string reason;
};

// A DOS program's main(): a function, or a closure that carries its own context.
using ProgramMain = std::function<int(int argc, char** argv)>;
using InterruptHandler = std::function<void(Regs&)>;

// A service installed on the machine (video BIOS, keyboard, DOS, the emulator ...).
class Component {
public:
    virtual ~Component() = default;
};

// Where keys come from: a terminal or a key script.
class KeyInput {
public:
    virtual ~KeyInput() = default;
    // The program waits for a key: put one into the keyboard buffer, or end the run.
    virtual void wait_for_key(Machine& m) = 0;
    // The program polls the keyboard: deliver what has arrived, never wait.
    virtual void poll(Machine&) {}
    // The program calls into the PC: look for a key that ends the run, deliver nothing.
    virtual void watch(Machine&) {}
    // A key has arrived already: waiting for one goes on at once (a paste, keys typed ahead).
    virtual bool key_arrived() const { return false; }
};

// Where the screen goes: a terminal, or nothing in a headless run.
class Display {
public:
    virtual ~Display() = default;
    // Shows video memory. `now`: the program waits or ends, so show it whatever the frame rate.
    virtual void refresh(Machine& m, bool now) = 0;
    // The speaker started a tone.
    virtual void bell() {}
};

// What the starter of a program hands DOS besides its arguments.
struct ProgramStart {
    std::optional<std::string> tail;  // the command tail as typed; none: a blank before each argument
    uint16_t environment = 0;         // the environment block to copy (segment); 0: the command processor's
    // 4B00h's two FCBs for PSP:5Ch and 6Ch; none: DOS parses the tail's first two names.
    std::optional<std::array<std::array<uint8_t, 16>, 2>> fcbs;
    // A program file's machine code: it has no data image and no argv in PC memory.
    bool machine_code = false;
    // 4B01h: DOS loads the program, fills this parameter block's SS:SP and CS:IP, and
    // the caller runs it.
    std::optional<FarPtr> load_only;
};

// One running DOS program.
struct Program {
    std::string path;  // the DOS path it was started as
    ProgramStart start;
    uint32_t data = 0;              // linear address of its data image
    std::vector<std::string> args;  // argv[1..]
    // The owner of its memory blocks, which are freed when it ends: its PSP (DOS sets it),
    // else the segment of its data image.
    uint16_t owner = 0;
    bool resident = false;  // it ended keeping its memory
    int dos_depth = 0;      // the machine's DOS calls in progress as it started
    int status = 0;         // its exit status, once it has ended
};

class Machine {
public:
    Machine(PcConfig config, bool virtual_time);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    const PcConfig& config() const { return config_; }

    Memory memory;
    Clock clock;
    Arena arena{memory, kArenaStart >> 4, kMemoryTop >> 4};
    // The owner of the memory blocks allocated now: the running program's, else DOS.
    uint16_t memory_owner() {
        const Program* p = current_program();
        return p && p->owner ? p->owner : kDosOwner;
    }

    // --- interrupts
    FarPtr vector(uint8_t n) const;
    void set_vector(uint8_t n, FarPtr entry);
    // Places `code` in ROM, points vector n at it and runs `h` when it is called.
    FarPtr install_handler(uint8_t n, InterruptHandler h, const std::vector<uint8_t>& code = {0xCF});
    // The same at a fixed entry address (for handlers whose code bytes are inspected).
    void install_handler_at(uint8_t n, FarPtr entry, InterruptHandler h, const std::vector<uint8_t>& code);
    // Places `code` in ROM, in a paragraph of its own, and returns its address.
    FarPtr place_in_rom(const std::vector<uint8_t>& code);
    void interrupt(uint8_t n, Regs& r);
    // Whether a handler of the machine starts at this linear address (machine code that
    // jumps there, a hook that chains to an old vector, reaches it), and running it.
    bool handler_entry(uint32_t address) const {
        return address < kMemorySize && (entries_[address >> 6] >> (address & 63) & 1);
    }
    void run_handler_at(uint32_t address, Regs& r);
    // Runs the machine code of a program that interrupt n's vector points at, until it
    // returns (installed by the CPU); without it such a call is reported and skipped.
    std::function<void(uint8_t n, FarPtr entry, Regs& r)> program_handler;
    // Whether a program hooked the timer: the vector of 08h, or that of 1Ch which the
    // BIOS's 08h handler calls, points at a program's code.
    bool timer_hooked() const;
    // Native code let PC time pass (a wait for a key, a look at the clock): a program's
    // timer hook gets the ticks that passed (installed by the CPU).
    void time_passed() {
        if (timer_ticks) timer_ticks();
    }
    std::function<void()> timer_ticks;
    // DOS calls in progress (counted by DOS): the running program is inside DOS (DOS's
    // InDOS flag) while there are more than as it started.
    int dos_calls = 0;
    bool in_dos() {
        const Program* p = current_program();
        return p && dos_calls > p->dos_depth;
    }

    // --- ports
    void map_port(uint16_t port, std::function<uint8_t()> read, std::function<void(uint8_t)> write);
    uint8_t in(uint16_t port);
    void out(uint16_t port, uint8_t value);

    // --- diagnostics: each distinct message once on stderr (and kept for tests), after
    // the name of who reports ("zbupdate: ...")
    std::string reporter = "virtual PC";
    void report_once(const std::string& message);
    // A function of interrupt `number` that this machine does not implement (AH, with AL
    // when `with_al`): reported once.
    void report_unimplemented(uint8_t number, const Regs& r, bool with_al = false);
    // ... and answered as the BIOS services answer it: carry set, AX 1.
    void unimplemented(uint8_t number, Regs& r, bool with_al = false);
    const std::vector<std::string>& reports() const { return reports_; }

    // --- components: at most one of each type, found by its type's slot
    template <class T, class... A>
    T& add(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *owned;
        const std::size_t slot = component_slot<T>();
        if (slots_.size() <= slot) slots_.resize(slot + 1, nullptr);
        slots_[slot] = &ref;
        components_.push_back(std::move(owned));
        return ref;
    }
    // The installed component of type T, or none.
    template <class T>
    T* find() const {
        const std::size_t slot = component_slot<T>();
        return slot < slots_.size() ? static_cast<T*>(slots_[slot]) : nullptr;
    }

    // --- input and display (owned by the runner; none on a bare machine)
    KeyInput* input = nullptr;
    Display* display = nullptr;
    // PC time a headless run may go on without waiting for a key; each call into the
    // PC counts as a microsecond too, so that a program spinning without looking at the
    // clock meets it as well.
    uint64_t timeout_us = 600ull * 1000000;
    // Key-script actions by name ({Swap:A} calls "Swap" with "A"), registered by the
    // services they act on; they run when the program next waits for a key.
    std::map<std::string, std::function<void(const std::string& argument)>> script_actions;
    // The program blocks for a key (called by the keyboard service).
    void wait_for_key();
    void poll_input();
    // Every interrupt, port access and clock poll: keeps the display, the input's watch
    // and the timeout going.
    void activity();
    // How many there have been: a service tells from it whether a program did anything
    // else since it last asked.
    uint64_t activities() const { return activities_; }
    // Every access of the program to the PC through the seam (its data, PC memory): a
    // loop of the program's own that never waits still meets the timeout and Ctrl+F9.
    void note_call() {
        if (++calls_since_key_wait_ >= next_call_check_) check_calls();
    }
    // DOS moved `bytes` of a file: they take the PC time of a call for every 16 bytes (a
    // disk of 16 MB/s), so that a long copy meets the timeout and Ctrl+F9 as a loop does.
    void note_transfer(std::size_t bytes) {
        calls_since_key_wait_ += bytes / 16;
        if (calls_since_key_wait_ >= next_call_check_) check_calls();
    }
    // A slice of a program's own machine code has run: the display, the input's watch and
    // the timeout are looked at, as after every few thousand calls.
    void code_ran() {
        ++activities_;
        check_calls();
    }

    // --- programs
    // DOS file names (upper case, "ZBUPDATE.EXE") of the system's programs.
    std::map<std::string, ProgramMain> programs;
    // Starts a program on this machine and returns its exit status (low eight bits).
    int run_program(ProgramMain main, const std::string& dos_path, const std::vector<std::string>& args,
                    ProgramStart start = {});
    Program* current_program() { return programs_running_.empty() ? nullptr : programs_running_.back().get(); }
    // Called when a program starts (after its data exists) and when it ends.
    std::vector<std::function<void(Program&)>> on_program_start;
    std::vector<std::function<void(Program&)>> on_program_end;
    // Ends the run. While the programs unwind (their end-of-program hooks flush and close
    // files), the timeout no longer fires, so every hook runs and every block is released.
    [[noreturn]] void halt(int status, std::string reason = {});
    bool halting() const { return halting_; }

    // --- the PC stack for a program's local blocks
    uint32_t stack_top = kStackStart;

private:
    void check_calls();
    // Builds the running program's data image and its argv (with the program's name in
    // `argv_text` first); none when memory runs out.
    char** load_data_image(Program& running, std::vector<std::string>& argv_text);
    uint64_t calls_since_key_wait_ = 0;
    uint64_t next_call_check_ = 0;
    PcConfig config_;
    uint64_t activities_ = 0;
    std::map<uint32_t, InterruptHandler> handlers_;  // by linear entry address
    // A bit for each entry address.
    std::vector<uint64_t, ZeroedPages<uint64_t>> entries_ =
        std::vector<uint64_t, ZeroedPages<uint64_t>>(kMemorySize / 64);
    uint16_t rom_next_ = 0x0100;  // next free offset in F000h
    struct Port {
        std::function<uint8_t()> read;
        std::function<void(uint8_t)> write;
    };
    std::map<uint16_t, Port> ports_;
    std::vector<std::string> reports_;
    std::set<std::string> reported_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Component*> slots_;  // by component_slot<T>()
    bool halting_ = false;
    std::vector<std::unique_ptr<Program>> programs_running_;
};

// The machine that the system's code reaches through the seam, for a scope.
class MachineBinding {
public:
    explicit MachineBinding(Machine& m);
    ~MachineBinding();
    MachineBinding(const MachineBinding&) = delete;
    MachineBinding& operator=(const MachineBinding&) = delete;

private:
    Machine* previous_;
};

// The bound machine; ends the process with a message when none is bound.
Machine& current_machine();

}  // namespace vpc
