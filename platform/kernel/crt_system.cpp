// The C runtime's heap, environment, command processor and exit.
#include <cstring>

#include "platform/kernel/dos.h"
#include "platform/kernel/dos_calls.h"
#include "platform/kernel/internal/crt_state.h"
#include "platform/kernel/psp.h"
#include "platform/pc/poison.h"

namespace {
using vpc::Crt;

Crt& crt() { return *vpc::current_machine().find<Crt>(); }

void* allocate(std::size_t size) {
    Crt& c = crt();
    vpc::Machine& m = c.machine();
    if (c.next_allocation_fails() || size > 0xFFFF0) return nullptr;
    // Requests count in paragraphs, as the heap hands them out.
    const uint32_t bytes = uint32_t((std::max<std::size_t>(size, 1) + 15) & ~std::size_t(15));
    Crt::Running& r = c.running();
    if (r.heap_bytes + bytes > c.heap_limit()) return nullptr;
    const uint32_t addr = m.arena.allocate_bytes(bytes + vpc::kRedzone, m.memory_owner());
    if (!addr) return nullptr;
    // Under the sanitizer the bytes after the request are untouchable (a redzone).
    vpc::poison(m.memory.at(addr) + size, bytes + vpc::kRedzone - size);
    r.blocks[addr] = bytes;
    r.heap_bytes += bytes;
    return m.memory.at(addr);
}
}  // namespace

namespace vpc {

bool Crt::next_allocation_fails() {
    const auto& fail = m_.find<Dos>()->config().faults.fail_alloc;
    return std::find(fail.begin(), fail.end(), ++allocations) != fail.end();
}

uint64_t Crt::heap_limit() const {
    const auto& kib = m_.find<Dos>()->config().faults.memory_kib;
    return kib ? *kib * 1024ull : UINT64_MAX;
}

}  // namespace vpc

void* rt_malloc(std::size_t size) { return allocate(size); }

void* rt_calloc(std::size_t count, std::size_t size) {
    if (size && count > std::size_t(-1) / size) return nullptr;
    void* p = allocate(count * size);
    if (p) std::memset(p, 0, count * size);
    return p;
}

void rt_free(void* p) {
    if (!p) return;
    Crt& c = crt();
    vpc::Machine& m = c.machine();
    const long addr = m.memory.linear_of(p);
    Crt::Running& r = c.running();
    auto it = addr < 0 ? r.blocks.end() : r.blocks.find(uint32_t(addr));
    if (it == r.blocks.end()) {
        m.report_once("rt_free of a block the program's heap did not hand out");
        return;
    }
    r.heap_bytes -= it->second;
    r.blocks.erase(it);
    m.arena.release_at(uint32_t(addr));
}

namespace {

// The value of `key` in the environment block at `segment`, where the program reads it;
// nullptr when the block has no such variable or no end within DOS's limit.
const char* environment_value(vpc::Memory& mem, uint16_t segment, const std::string& key) {
    const uint32_t start = vpc::linear(segment, 0);
    uint32_t at = start;
    while (at - start < vpc::kMaxEnvironment && mem.bytes[at] != 0) {
        const char* entry = reinterpret_cast<const char*>(mem.at(at));
        const std::size_t length = strnlen(entry, vpc::kMaxEnvironment - (at - start));
        if (length > key.size() && entry[key.size()] == '=' && std::memcmp(entry, key.data(), key.size()) == 0)
            return entry + key.size() + 1;
        at += uint32_t(length) + 1;
    }
    return nullptr;
}

}  // namespace

// A program reads its own environment block (PSP:2Ch), which its parent may have chosen
// with 4B00h; without one, DOS's variables, copied into PC memory for the program.
const char* rt_getenv(const char* name) {
    if (!name) return nullptr;
    Crt& c = crt();
    vpc::Machine& m = c.machine();
    vpc::Dos* dos = m.find<vpc::Dos>();
    if (!dos) return nullptr;
    std::string key;
    for (const char* p = name; *p; ++p) key += char(vpc::dos_upper(uint8_t(*p)));
    if (const uint16_t psp = vpc::dos_psp())
        if (const uint16_t env = m.memory.read16(vpc::linear(psp, 0x2C))) return environment_value(m.memory, env, key);
    const std::string* value = dos->variable(key);
    if (!value) return nullptr;
    Crt::Running& r = c.running();
    const std::string entry = key + "=" + *value;
    auto& slot = r.env[entry];
    if (!slot) {
        slot = m.arena.allocate_bytes(value->size() + 1, m.memory_owner());
        if (!slot) return nullptr;
        std::memcpy(m.memory.at(slot), value->c_str(), value->size() + 1);
    }
    return reinterpret_cast<const char*>(m.memory.at(slot));
}

// The command processor is the program COMSPEC names, started as a child program with
// "/C command", as DOS's C runtimes do; a COMSPEC that names no program the machine can
// start means there is no command processor.
int rt_system(const char* command) {
    vpc::Machine& m = vpc::current_machine();
    vpc::Dos* dos = m.find<vpc::Dos>();
    std::string comspec;
    if (dos)
        if (const std::string* value = dos->variable("COMSPEC")) comspec = *value;
    const bool found = static_cast<bool>(vpc::program_for_path(m, comspec));
    if (!command) return found ? 1 : 0;
    if (!found) return -1;
    crt().flush_streams();
    // The command processor starts as DOS starts a program (4Bh); its code comes from 4Dh.
    if (vpc::dos_exec(comspec, std::string(" /C ") + command, uint16_t(0))) return -1;
    return vpc::dos_last_exit() & 0xFF;
}

void rt_exit(int status) {
    crt().close_streams(true);
    throw vpc::ProgramExit{status};
}
