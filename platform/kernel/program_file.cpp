// Loading and running a real program file: its memory block, the PSP at its start, the
// image, and the registers DOS 3.3 starts it with, on the PC's processor.
#include "platform/kernel/program_file.h"

#include <algorithm>
#include <memory>

#include "platform/cpu/cpu.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/internal/crt_state.h"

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

uint16_t Dos::exec_file(const DosPath& p, const std::vector<std::string>& args, ProgramStart start, int& status) {
    Cpu* cpu = m_.find<Cpu>();
    uint16_t handle = 0;
    if (const uint16_t e = open(p.text(), 0x00, handle)) return e;
    auto file = std::make_shared<std::vector<uint8_t>>();
    uint8_t chunk[4096];
    for (uint16_t done = 0; read(handle, chunk, sizeof chunk, done) == 0 && done;)
        file->insert(file->end(), chunk, chunk + done);
    close(handle);

    bool broken = false;
    const std::optional<ExeHeader> exe = exe_header(*file, broken);
    const std::string& name = p.name;
    const bool com = !exe && name.size() > 4 && name.compare(name.size() - 4, 4, ".COM") == 0;
    // Only an MZ header or a .COM's name makes a program: a text file is never run.
    if (broken || (!exe && !com) || !cpu) return kBadFormat;
    // Paragraphs the program needs at least and would take at most, with its PSP.
    uint32_t need = 0, want = 0;
    if (exe) {
        const uint32_t module = 0x10 + (exe->image_size + 15) / 16;
        need = module + exe->min_alloc;
        want = module + exe->max_alloc;
    } else {
        if (file->size() > kMaxComImage) return kInsufficientMemory;
        need = (0x100 + uint32_t(file->size()) + kComStack + 15) / 16;
        want = 0xFFFF;  // a .COM takes the largest block there is
    }
    if (need > m_.arena.largest_free() / 16) return kInsufficientMemory;

    const std::string path = p.text();
    auto run = [this, cpu, file, exe, need, want, path](int, char**) -> int {
        // The largest block once the program's PSP and environment have their own.
        const uint32_t room = uint32_t(m_.arena.largest_free() / 16);
        if (room < need) {
            m_.report_once("not enough conventional memory to load " + path);
            return kInsufficientMemory;
        }
        const uint32_t paragraphs = std::min({room, want, uint32_t(0xFFFF)});
        const uint32_t block = m_.arena.allocate(paragraphs * 16);
        Program& program = *m_.current_program();
        program.owned.push_back(block);
        // The block is the program's own memory block: 49h and 4Ah work on it.
        Crt::Running& crt = m_.find<Crt>()->running();
        crt.blocks[block] = paragraphs * 16;
        crt.heap_bytes += paragraphs * 16;
        const uint16_t psp = uint16_t(block >> 4);
        place_psp(psp, uint16_t(psp + paragraphs));

        CpuStart s;
        s.ds = s.es = psp;
        if (exe) {
            const uint16_t load = uint16_t(psp + 0x10);
            std::copy_n(file->begin() + exe->image_offset, exe->image_size, m_.memory.at(uint32_t(load) << 4));
            for (const auto& [off, seg] : exe->relocations) {
                const uint32_t at = linear(uint16_t(load + seg), off);
                m_.memory.write16(at, uint16_t(m_.memory.read16(at) + load));
            }
            s.cs = uint16_t(load + exe->cs);
            s.ip = exe->ip;
            s.ss = uint16_t(load + exe->ss);
            s.sp = exe->sp;
        } else {
            std::copy(file->begin(), file->end(), m_.memory.at(block + 0x100));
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
        cpu->run(s);
    };
    status = m_.run_program(run, path, args, std::move(start));
    return 0;
}

void Dos::place_psp(uint16_t segment, uint16_t top) {
    Running& r = program_handles_.back();
    std::copy_n(m_.memory.at(uint32_t(r.psp) << 4), 256, m_.memory.at(uint32_t(segment) << 4));
    m_.memory.write16((uint32_t(segment) << 4) + 0x02, top);
    r.psp = segment;
    dta_ = FarPtr{segment, 0x80};
}

void Dos::end_resident(uint16_t paragraphs, uint8_t code) {
    // DOS keeps at least the PSP's first 60h bytes.
    const uint32_t bytes = std::max<uint32_t>(paragraphs, 6) * 16;
    if (!program_handles_.empty()) {
        const uint32_t block = uint32_t(program_handles_.back().psp) << 4;
        Crt::Running& crt = m_.find<Crt>()->running();
        if (auto it = crt.blocks.find(block); it != crt.blocks.end()) {
            // Shrinking a block in place never fails.
            static_cast<void>(m_.arena.resize(block, std::min(bytes, it->second)));
            crt.heap_bytes -= it->second;
            crt.blocks.erase(it);
            if (Program* p = m_.current_program()) std::erase(p->owned, block);
        }
    }
    ended_resident_ = true;
    throw ProgramExit{code};
}

}  // namespace vpc
