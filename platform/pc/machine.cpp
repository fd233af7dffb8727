#include "platform/pc/machine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/pc/poison.h"

namespace vpc {

namespace {
thread_local Machine* g_bound = nullptr;

// The layout of every program's data image, fixed once the code is linked.
struct DataBlock {
    std::size_t offset;
    std::size_t size;
    seam_detail::DataInit init;
};
struct DataLayout {
    std::size_t size = 0;
    std::vector<DataBlock> blocks;
};
DataLayout& data_layout() {
    static DataLayout layout;
    return layout;
}
}  // namespace

std::size_t next_component_slot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

Machine::Machine(PcConfig config, bool virtual_time)
    : clock(virtual_time, config.clock_hundredths), config_(std::move(config)) {
    // The model byte at F000:FFFE.
    memory.write8(linear(kRomSegment, 0xFFFE), config_.model);
    // The PC stack is DOS's block at the chain's start; under the sanitizer it is
    // untouchable but for the blocks pushed on it.
    if (arena.allocate_bytes(kStackEnd - kStackStart, kDosOwner) != kStackStart) {
        std::fprintf(stderr, "virtual PC: the PC stack is not the first memory block\n");
        std::abort();
    }
    poison(memory.at(kStackStart), kStackEnd - kStackStart);
}

Machine::~Machine() {
    unpoison(memory.at(kStackStart), kStackEnd - kStackStart);
    // Components may refer to each other; release in reverse order of installation.
    while (!components_.empty()) {
        std::replace(slots_.begin(), slots_.end(), components_.back().get(), static_cast<Component*>(nullptr));
        components_.pop_back();
    }
}

FarPtr Machine::vector(uint8_t n) const { return FarPtr{memory.read16(n * 4u + 2), memory.read16(n * 4u)}; }

void Machine::set_vector(uint8_t n, FarPtr entry) {
    memory.write16(n * 4u, entry.off);
    memory.write16(n * 4u + 2, entry.seg);
}

FarPtr Machine::place_in_rom(const std::vector<uint8_t>& code) {
    const FarPtr entry{kRomSegment, rom_next_};
    rom_next_ = uint16_t(rom_next_ + ((code.size() + 15) & ~std::size_t(15)) + 16);
    std::memcpy(memory.at(entry.seg, entry.off), code.data(), code.size());
    return entry;
}

FarPtr Machine::install_handler(uint8_t n, InterruptHandler h, const std::vector<uint8_t>& code) {
    const FarPtr entry = place_in_rom(code);
    install_handler_at(n, entry, std::move(h), code);
    return entry;
}

void Machine::install_handler_at(uint8_t n, FarPtr entry, InterruptHandler h, const std::vector<uint8_t>& code) {
    std::memcpy(memory.at(entry.seg, entry.off), code.data(), code.size());
    const uint32_t address = linear(entry.seg, entry.off);
    handlers_[address] = std::move(h);
    entries_[address >> 6] |= uint64_t(1) << (address & 63);
    set_vector(n, entry);
}

bool Machine::timer_hooked() const {
    const FarPtr timer = vector(0x08);
    if (!handler_entry(linear(timer.seg, timer.off))) return timer.seg || timer.off;
    const FarPtr user = vector(0x1C);
    return !handler_entry(linear(user.seg, user.off)) && (user.seg || user.off);
}

void Machine::run_handler_at(uint32_t address, Regs& r) {
    activity();
    handlers_.at(address)(r);
}

void Machine::interrupt(uint8_t n, Regs& r) {
    activity();
    const FarPtr v = vector(n);
    if (v.seg == 0 && v.off == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "interrupt %02Xh through a null vector", n);
        report_once(text);
        return;
    }
    auto it = handlers_.find(linear(v.seg, v.off));
    if (it == handlers_.end() && program_handler) {
        program_handler(n, v, r);
        return;
    }
    if (it == handlers_.end()) {
        char text[80];
        std::snprintf(text, sizeof text, "interrupt %02Xh: no handler at %04X:%04X", n, v.seg, v.off);
        report_once(text);
        return;
    }
    it->second(r);
}

void Machine::map_port(uint16_t port, std::function<uint8_t()> read, std::function<void(uint8_t)> write) {
    ports_[port] = Port{std::move(read), std::move(write)};
}

uint8_t Machine::in(uint16_t port) {
    activity();
    auto it = ports_.find(port);
    if (it == ports_.end() || !it->second.read) {
        char text[48];
        std::snprintf(text, sizeof text, "read of unassigned port %04Xh", port);
        report_once(text);
        return 0xFF;
    }
    return it->second.read();
}

void Machine::out(uint16_t port, uint8_t value) {
    activity();
    auto it = ports_.find(port);
    if (it == ports_.end() || !it->second.write) return;
    it->second.write(value);
}

void Machine::report_once(const std::string& message) {
    if (!reported_.insert(message).second) return;
    reports_.push_back(message);
    std::fprintf(stderr, "%s: %s\n", reporter.c_str(), message.c_str());
}

void Machine::report_unimplemented(uint8_t number, const Regs& r, bool with_al) {
    char text[64];
    if (with_al)
        std::snprintf(text, sizeof text, "INT %02Xh function %02X%02Xh is not implemented", number, r.ah, r.al);
    else
        std::snprintf(text, sizeof text, "INT %02Xh function %02Xh is not implemented", number, r.ah);
    report_once(text);
}

void Machine::unimplemented(uint8_t number, Regs& r, bool with_al) {
    report_unimplemented(number, r, with_al);
    r.ax = 1;
    r.carry = true;
}

void Machine::wait_for_key() {
    // Only a wait that stops the program needs the screen shown at once; keys that have
    // arrived (a paste) are typed at the display's frame rate, not a frame each.
    if (display) display->refresh(*this, !(input && input->key_arrived()));
    clock.mark_key_wait();
    if (!input) {
        report_once("the program waits for a key, but the machine has no keyboard input");
        halt(125);
    }
    input->wait_for_key(*this);
    time_passed();
    clock.mark_key_wait();
    calls_since_key_wait_ = 0;
    next_call_check_ = 0;
}

void Machine::poll_input() {
    if (input) input->poll(*this);
    time_passed();
}

void Machine::activity() {
    ++activities_;
    if (display) display->refresh(*this, false);
    note_call();
    if (!halting_ && clock.is_virtual() && clock.us_since_key_wait() > timeout_us) halt(124);
}

void Machine::check_calls() {
    // Looked at every few thousand calls: cheap enough for the seam's every access.
    constexpr uint64_t kCallsBetweenChecks = 4096;
    next_call_check_ = calls_since_key_wait_ + kCallsBetweenChecks;
    if (display) display->refresh(*this, false);
    if (halting_) return;
    if (input) input->watch(*this);
    if (clock.is_virtual() && calls_since_key_wait_ > timeout_us) halt(124);
}

void Machine::halt(int status, std::string reason) {
    halting_ = true;
    throw MachineHalt{status, std::move(reason)};
}

int Machine::run_program(ProgramMain main, const std::string& dos_path, const std::vector<std::string>& args,
                         ProgramStart start) {
    auto program = std::make_unique<Program>();
    program->path = dos_path;
    program->args = args;
    program->start = std::move(start);
    Program& running = *program;
    program->dos_depth = dos_calls;
    programs_running_.push_back(std::move(program));
    MachineBinding bind(*this);
    // A nested program's stack starts behind an untouchable gap.
    const uint32_t stack_mark = stack_top;
    stack_top += uint32_t(kRedzone);

    int status = 0;
    auto finish = [&] {
        poison(memory.at(stack_mark), stack_top - stack_mark);
        stack_top = stack_mark;
        // A hook that ends the run itself (a halt while files are flushed) stops only
        // its own work: the other hooks, the release and the pop still happen.
        for (auto it = on_program_end.rbegin(); it != on_program_end.rend(); ++it) {
            try {
                (*it)(running);
            } catch (const MachineHalt&) {
            } catch (const ProgramExit&) {
            }
        }
        if (running.owner && !running.resident) arena.release_owned(running.owner);
        programs_running_.pop_back();
        if (programs_running_.empty()) halting_ = false;  // the run is over: the machine may run again
    };
    try {
        for (auto& hook : on_program_start) hook(running);
        char** argv = nullptr;
        std::vector<std::string> argv_text{dos_path};
        if (!running.start.machine_code) {
            argv = load_data_image(running, argv_text);
            if (!argv) {
                report_once("not enough conventional memory to load " + dos_path);
                finish();
                return 8;  // DOS: insufficient memory
            }
        }
        status = main(int(argv_text.size()), argv);
    } catch (const ProgramExit& e) {
        status = e.status;
    } catch (...) {
        finish();
        throw;
    }
    running.status = status & 0xFF;
    finish();
    return status & 0xFF;
}

char** Machine::load_data_image(Program& running, std::vector<std::string>& argv_text) {
    // The data image, value-initialised block by block. Without DOS there is no PSP: the
    // image's block stands for it as the owner of the program's blocks.
    const DataLayout& layout = data_layout();
    running.data = arena.allocate_bytes((layout.size ? layout.size : 16) + kRedzone, memory_owner());
    if (!running.data) return nullptr;
    if (!running.owner) {
        running.owner = uint16_t(running.data >> 4);
        arena.set_owner(running.owner, running.owner);
    }
    std::memset(memory.at(running.data), 0, layout.size);
    for (const auto& blk : layout.blocks) blk.init(memory.at(running.data + blk.offset));
    // Under the sanitizer the gaps between the blocks are untouchable.
    for (std::size_t i = 0; kRedzone && i < layout.blocks.size(); ++i) {
        const std::size_t end = layout.blocks[i].offset + layout.blocks[i].size;
        const std::size_t next = i + 1 < layout.blocks.size() ? layout.blocks[i + 1].offset : layout.size + kRedzone;
        poison(memory.at(running.data + uint32_t(end)), next - end);
    }

    // argv in PC memory, as the program's startup code would build it from the PSP.
    argv_text.insert(argv_text.end(), running.args.begin(), running.args.end());
    std::size_t bytes = (argv_text.size() + 1) * sizeof(char*);
    for (const auto& a : argv_text) bytes += a.size() + 1;
    const uint32_t argv_block = arena.allocate_bytes(bytes, running.owner);
    if (!argv_block) return nullptr;
    auto** argv = reinterpret_cast<char**>(memory.at(argv_block));
    char* text = reinterpret_cast<char*>(memory.at(argv_block)) + (argv_text.size() + 1) * sizeof(char*);
    for (std::size_t i = 0; i < argv_text.size(); ++i) {
        std::memcpy(text, argv_text[i].c_str(), argv_text[i].size() + 1);
        argv[i] = text;
        text += argv_text[i].size() + 1;
    }
    argv[argv_text.size()] = nullptr;
    return argv;
}

MachineBinding::MachineBinding(Machine& m) : previous_(g_bound) { g_bound = &m; }
MachineBinding::~MachineBinding() { g_bound = previous_; }

Machine& current_machine() {
    if (!g_bound) {
        std::fprintf(stderr, "virtual PC: the system's code ran without a machine\n");
        std::abort();
    }
    return *g_bound;
}

}  // namespace vpc

// ---------------------------------------------------------------------------
// The seam: what the system's code reaches of the machine.

using vpc::current_machine;

namespace {
// The bound machine, for a call of the program into it.
vpc::Machine& called() {
    vpc::Machine& m = current_machine();
    m.note_call();
    return m;
}
}  // namespace

void int86(uint8_t number, Regs& r) { current_machine().interrupt(number, r); }

uint8_t* far_ptr(FarPtr a) { return called().memory.at(a.seg, a.off); }

FarPtr far_address(const void* p) {
    const long addr = current_machine().memory.linear_of(p);
    if (addr < 0 || addr >= 0x100000) {
        std::fprintf(stderr, "virtual PC: a block outside PC memory was handed to the PC\n");
        std::abort();
    }
    // Normalised: the offset within its paragraph.
    return FarPtr{uint16_t(addr >> 4), uint16_t(addr & 0xF)};
}

uint8_t peek_byte(uint16_t seg, uint16_t off) { return called().memory.read8(vpc::linear(seg, off)); }
uint16_t peek_word(uint16_t seg, uint16_t off) { return called().memory.read16(vpc::linear(seg, off)); }
void poke_byte(uint16_t seg, uint16_t off, uint8_t v) { called().memory.write8(vpc::linear(seg, off), v); }
void poke_word(uint16_t seg, uint16_t off, uint16_t v) { called().memory.write16(vpc::linear(seg, off), v); }

uint8_t port_in(uint16_t port) { return current_machine().in(port); }
void port_out(uint16_t port, uint8_t value) { current_machine().out(port, value); }

namespace seam_detail {

std::size_t register_data(std::size_t size, std::size_t align, DataInit init) {
    auto& layout = vpc::data_layout();
    const std::size_t gap = layout.blocks.empty() ? 0 : vpc::kRedzone;
    const std::size_t offset = (layout.size + gap + align - 1) / align * align;
    layout.size = offset + size;
    layout.blocks.push_back({offset, size, init});
    return offset;
}

void* program_data(std::size_t offset) {
    vpc::Machine& m = called();
    vpc::Program* p = m.current_program();
    if (!p) {
        std::fprintf(stderr, "virtual PC: program data used outside a running program\n");
        std::abort();
    }
    return m.memory.at(p->data + uint32_t(offset));
}

void* stack_push(std::size_t size) {
    vpc::Machine& m = current_machine();
    // Under the sanitizer an untouchable gap follows each block.
    const uint32_t bytes = uint32_t((size + 15) & ~std::size_t(15)) + uint32_t(vpc::kRedzone);
    if (m.stack_top + bytes > vpc::kStackEnd) m.halt(126, "the program overflowed the PC's stack");
    void* p = m.memory.at(m.stack_top);
    vpc::unpoison(p, size);
    std::memset(p, 0, size);
    m.stack_top += bytes;
    return p;
}

void stack_pop(void* block, std::size_t) {
    vpc::Machine& m = current_machine();
    const long addr = m.memory.linear_of(block);
    if (addr >= long(vpc::kStackStart) && addr < long(m.stack_top)) {
        vpc::poison(block, m.stack_top - uint32_t(addr));
        m.stack_top = uint32_t(addr);
    }
}

}  // namespace seam_detail
