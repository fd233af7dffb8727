// Loading and running a real program file: its memory block, the PSP at its start, the
// image, and the registers DOS 3.3 starts it with, on the PC's processor.
#include "platform/kernel/program_file.h"

#include <algorithm>
#include <array>

#include "platform/cpu/cpu.h"
#include "platform/kernel/dos.h"

namespace vpc {

using namespace dos_error;

namespace {
uint16_t word_at(const std::vector<uint8_t>& f, std::size_t at) { return uint16_t(f[at] | f[at + 1] << 8); }

// The stack a .COM needs at least beyond its image.
constexpr uint32_t kComStack = 0x100;
}  // namespace

std::optional<ExeHeader> exe_header(const std::vector<uint8_t>& f, bool& broken) {
    broken = false;
    if (f.size() < 2 || !((f[0] == 'M' && f[1] == 'Z') || (f[0] == 'Z' && f[1] == 'M'))) return std::nullopt;
    ExeHeader h;
    if (f.size() < 0x1C) {
        broken = true;
        return h;
    }
    const uint16_t last_page = word_at(f, 0x02), pages = word_at(f, 0x04), count = word_at(f, 0x06);
    const uint32_t header = uint32_t(word_at(f, 0x08)) * 16, table = word_at(f, 0x18);
    const uint32_t file_size = pages * 512u - (last_page ? 512u - (last_page & 0x1FF) : 0);
    h.min_alloc = word_at(f, 0x0A);
    h.max_alloc = word_at(f, 0x0C);
    h.ss = word_at(f, 0x0E);
    h.sp = word_at(f, 0x10);
    h.ip = word_at(f, 0x14);
    h.cs = word_at(f, 0x16);
    if (header > file_size || header > f.size() || table + count * 4u > f.size()) {
        broken = true;
        return h;
    }
    h.image_offset = header;
    // A file shorter than its header says loads what there is, as DOS reads it.
    h.image_size = std::min<uint32_t>(file_size, uint32_t(f.size())) - header;
    for (uint16_t i = 0; i < count; ++i)
        h.relocations.emplace_back(word_at(f, table + 4u * i), word_at(f, table + 4u * i + 2));
    return h;
}

uint16_t Dos::read_program_file(const std::string& path, std::vector<uint8_t>& file) {
    uint16_t handle = 0;
    if (const uint16_t e = open(path, 0x00, handle)) return e;
    uint8_t chunk[4096];
    for (uint16_t done = 0; read(handle, chunk, sizeof chunk, done) == 0 && done;)
        file.insert(file.end(), chunk, chunk + done);
    close(handle);
    return 0;
}

uint16_t Dos::exec_file(const DosPath& p, const std::vector<std::string>& args, ProgramStart start, int& status) {
    Cpu* cpu = m_.find<Cpu>();
    std::vector<uint8_t> file;
    if (const uint16_t e = read_program_file(p.text(), file)) return e;
    bool broken = false;
    const std::optional<ExeHeader> exe = exe_header(file, broken);
    const std::string& name = p.name;
    const bool com = !exe && name.size() > 4 && name.compare(name.size() - 4, 4, ".COM") == 0;
    // Only an MZ header or a .COM's name makes a program: a text file is never run.
    if (broken || (!exe && !com) || !cpu) return kBadFormat;
    // Paragraphs the program needs at least and would take at most, with its PSP.
    ProgramSize size;
    if (exe) {
        const uint32_t module = 0x10 + (exe->image_size + 15) / 16;
        size.need = module + exe->min_alloc;
        // Minimum and maximum 0: the program is loaded high, in all of the largest block.
        size.want = loads_high(*exe) ? 0xFFFF : module + exe->max_alloc;
    } else {
        if (file.size() > kMaxComImage) return kInsufficientMemory;
        size.need = (0x100 + uint32_t(file.size()) + kComStack + 15) / 16;
        size.want = 0xFFFF;  // a .COM takes the largest block there is
    }
    if (size.need > m_.arena.largest_free() / 16) return kInsufficientMemory;
    // The machine code that asked, where it goes on: 4B01h leaves the program loaded for
    // it to run, which only machine code can.
    const std::optional<CpuStart> caller = cpu->interrupted();
    const std::optional<FarPtr> load_only = start.load_only;
    if (load_only && !caller) return kInvalidFunction;
    start.machine_code = true;

    const std::string path = p.text();
    bool loaded = false;
    FarPtr terminate{};  // where a caller goes on once the program it loaded has ended
    auto run = [&](int, char**) -> int {
        CpuStart s;
        if (!load_program(file, exe, size, s)) {
            m_.report_once("not enough conventional memory to load " + path);
            return kInsufficientMemory;
        }
        loaded = true;
        const uint32_t psp = uint32_t(program_handles_.back().psp) << 4;
        // The program ends at the caller's return address (its INT 22h, PSP:0Ah).
        if (caller) {
            m_.memory.write16(psp + 0x0A, caller->ip);
            m_.memory.write16(psp + 0x0C, caller->cs);
        }
        if (!load_only) cpu->run(s);
        // 4B01h: the parameter block gets the program's stack, with AX on it, and its
        // entry; its PSP is the current one, and the caller goes on.
        s.sp = uint16_t(s.sp - 2);
        m_.memory.write16(linear(s.ss, s.sp), s.ax);
        const uint32_t block = linear(load_only->seg, load_only->off);
        m_.memory.write16(block + 0x0E, s.sp);
        m_.memory.write16(block + 0x10, s.ss);
        m_.memory.write16(block + 0x12, s.ip);
        m_.memory.write16(block + 0x14, s.cs);
        CpuStart back = *caller;
        back.ax = 0;
        back.flags &= uint16_t(~0x0001);  // carry clear: it worked
        try {
            cpu->run(back);
        } catch (const ProgramExit&) {
            const uint32_t ended = uint32_t(program_handles_.back().psp) << 4;
            terminate = FarPtr{m_.memory.read16(ended + 0x0C), m_.memory.read16(ended + 0x0A)};
            throw;
        }
    };
    status = m_.run_program(run, path, args, std::move(start));
    if (!load_only) return 0;
    if (!loaded) return kInsufficientMemory;
    cpu->continue_interrupted_at(*caller, terminate);
    return 0;
}

bool Dos::load_program(const std::vector<uint8_t>& file, const std::optional<ExeHeader>& exe, ProgramSize size,
                       CpuStart& s) {
    // The PSP DOS built moves to the start of the program's block, the largest there is:
    // its own block is given back first, so that the program's may begin where it was.
    Running& r = program_handles_.back();
    std::array<uint8_t, 256> psp_bytes{};
    std::copy_n(m_.memory.at(uint32_t(r.psp) << 4), psp_bytes.size(), psp_bytes.begin());
    m_.arena.release_at(uint32_t(r.psp) << 4);
    const uint32_t room = uint32_t(m_.arena.largest_free() / 16);
    uint16_t psp = 0, largest = 0;
    if (room < size.need || m_.arena.allocate(uint16_t(room), kDosOwner, psp, largest) != ChainResult::done)
        return false;
    const uint32_t paragraphs = std::min({room, size.want, uint32_t(0xFFFF)});
    static_cast<void>(m_.arena.resize(psp, uint16_t(paragraphs), largest));  // shrinking never fails
    const uint32_t block = uint32_t(psp) << 4;
    std::copy(psp_bytes.begin(), psp_bytes.end(), m_.memory.at(block));
    m_.memory.write16(block + 0x02, uint16_t(psp + paragraphs));
    r.psp = m_.current_program()->owner = psp;
    m_.arena.set_owner(psp, psp);
    if (r.environment) m_.arena.set_owner(r.environment, psp);
    dta_ = FarPtr{psp, 0x80};

    s.ds = s.es = psp;
    if (exe) {
        // Loaded high, the load module ends where the block does.
        const uint16_t load =
            loads_high(*exe) ? uint16_t(psp + paragraphs - (exe->image_size + 15) / 16) : uint16_t(psp + 0x10);
        std::copy_n(file.begin() + exe->image_offset, exe->image_size, m_.memory.at(uint32_t(load) << 4));
        for (const auto& [off, seg] : exe->relocations) {
            const uint32_t at = linear(uint16_t(load + seg), off);
            m_.memory.write16(at, uint16_t(m_.memory.read16(at) + load));
        }
        s.cs = uint16_t(load + exe->cs);
        s.ip = exe->ip;
        s.ss = uint16_t(load + exe->ss);
        s.sp = exe->sp;
    } else {
        std::copy(file.begin(), file.end(), m_.memory.at(block + 0x100));
        s.cs = s.ss = psp;
        s.ip = 0x100;
        // The stack at the segment's end (or the block's), on a zero word: a RET
        // reaches the INT 20h at PSP:0000.
        s.sp = uint16_t(std::min<uint32_t>(paragraphs * 16, 0x10000) - 2);
        m_.memory.write16(block + s.sp, 0);
    }
    // AL and AH: FFh where the first or second FCB of the PSP names a drive that
    // does not exist. The others as DOS 3.30 leaves them.
    for (int n = 0; n < 2; ++n) {
        const uint8_t drive = m_.memory.read8(block + (n ? 0x6C : 0x5C));
        if (drive && !drive_exists(drive - 1)) s.ax |= uint16_t(0xFF << (8 * n));
    }
    s.cx = 0x00FF;
    s.dx = psp;
    s.si = s.ip;
    s.di = s.sp;
    s.bp = 0x0882;
    return true;
}

uint16_t Dos::load_overlay(const std::string& path, uint16_t segment, uint16_t relocation) {
    std::vector<uint8_t> file;
    if (const uint16_t e = read_program_file(path, file)) return e;
    bool broken = false;
    const std::optional<ExeHeader> exe = exe_header(file, broken);
    if (broken) return kBadFormat;
    const uint32_t at = uint32_t(segment) << 4;
    const uint32_t from = exe ? exe->image_offset : 0;
    const uint32_t size = exe ? exe->image_size : uint32_t(file.size());
    if (at + size > kMemorySize) return kInsufficientMemory;
    std::copy_n(file.begin() + from, size, m_.memory.at(at));
    if (exe)
        for (const auto& [off, seg] : exe->relocations) {
            const uint32_t word = linear(uint16_t(segment + seg), off);
            m_.memory.write16(word, uint16_t(m_.memory.read16(word) + relocation));
        }
    return 0;
}

void Dos::end_resident(uint16_t paragraphs, uint8_t code) {
    // DOS keeps at least the PSP's first 60h bytes, and every other block of the program.
    if (!program_handles_.empty() && program_handles_.back().psp) {
        uint16_t largest = 0;
        static_cast<void>(m_.arena.resize(program_handles_.back().psp, std::max<uint16_t>(paragraphs, 6), largest));
    }
    if (Program* p = m_.current_program()) p->resident = true;
    throw ProgramExit{code};
}

}  // namespace vpc
