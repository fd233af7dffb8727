// Functions 48h, 49h and 4Ah on DOS's chain of memory control blocks, for the running
// program (the owner of what it allocates), and 52h's list that leads programs to the
// chain. A program's blocks from 48h count as heap, against the memory the faults leave
// it, as the C runtime's do.
#include <algorithm>

#include "platform/kernel/dos.h"
#include "platform/kernel/internal/crt_state.h"

namespace vpc {

using namespace dos_error;

namespace {
uint16_t error_of(ChainResult r) {
    switch (r) {
    case ChainResult::done: return 0;
    case ChainResult::broken: return kArenaDestroyed;
    case ChainResult::too_small: return kInsufficientMemory;
    case ChainResult::no_block: return kInvalidBlock;
    }
    return kArenaDestroyed;
}

// Paragraphs the faults still leave a program whose heap holds `heap_bytes`.
uint16_t heap_room(const Crt& crt, uint32_t heap_bytes) {
    const uint64_t limit = crt.heap_limit();
    return uint16_t(std::min<uint64_t>(limit > heap_bytes ? (limit - heap_bytes) / 16 : 0, 0xFFFF));
}
}  // namespace

uint16_t Dos::allocate_memory(uint16_t paragraphs, uint16_t& segment, uint16_t& largest) {
    Crt& crt = *m_.find<Crt>();
    Crt::Running& r = crt.running();
    const uint16_t room = heap_room(crt, r.heap_bytes);
    if (crt.next_allocation_fails()) {
        largest = 0;
        return kInsufficientMemory;
    }
    const uint16_t set = program_handles_.empty() ? 0 : program_handles_.back().current;
    const uint16_t owner = set ? set : m_.memory_owner();
    const uint16_t e =
        paragraphs > room ? kInsufficientMemory : error_of(m_.arena.allocate(paragraphs, owner, segment, largest));
    if (e == kInsufficientMemory) largest = std::min<uint16_t>(uint16_t(m_.arena.largest_free() / 16), room);
    if (e) return e;
    r.blocks[uint32_t(segment) << 4] = uint32_t(paragraphs) * 16;
    r.heap_bytes += uint32_t(paragraphs) * 16;
    return 0;
}

uint16_t Dos::free_memory(uint16_t segment) {
    const uint16_t e = error_of(m_.arena.release(segment));
    Crt::Running& r = m_.find<Crt>()->running();
    if (auto block = r.blocks.find(uint32_t(segment) << 4); !e && block != r.blocks.end()) {
        r.heap_bytes -= block->second;
        r.blocks.erase(block);
    }
    return e;
}

uint16_t Dos::resize_memory(uint16_t segment, uint16_t paragraphs, uint16_t& largest) {
    Crt& crt = *m_.find<Crt>();
    Crt::Running& r = crt.running();
    auto block = r.blocks.find(uint32_t(segment) << 4);
    if (block == r.blocks.end()) return error_of(m_.arena.resize(segment, paragraphs, largest));
    // A heap block grows no further than the faults allow.
    const uint32_t others = r.heap_bytes - block->second;
    const uint16_t room = heap_room(crt, others);
    uint16_t e = error_of(m_.arena.resize(segment, std::min(paragraphs, room), largest));
    if (e == kInsufficientMemory || (!e && paragraphs > room)) {
        if (!e) largest = room;
        e = kInsufficientMemory;
    }
    if (e && e != kInsufficientMemory) return e;
    block->second = uint32_t(e ? largest : paragraphs) * 16;
    r.heap_bytes = others + block->second;
    return e;
}

uint16_t Dos::current_psp() const {
    if (program_handles_.empty()) return 0;
    const Running& r = program_handles_.back();
    return r.current ? r.current : r.psp;
}

void Dos::set_current_psp(uint16_t psp) {
    if (!program_handles_.empty()) program_handles_.back().current = psp;
}

void Dos::write_list_of_lists() {
    const uint32_t at = kListOfLists;
    m_.memory.write16(at - 2, m_.arena.first());
    for (const uint32_t list : {0x00u, 0x04u, 0x08u, 0x0Cu, 0x12u, 0x16u, 0x1Au}) {
        m_.memory.write16(at + list, 0xFFFF);
        m_.memory.write16(at + list + 2, 0xFFFF);
    }
    m_.memory.write16(at + 0x10, 512);
    m_.memory.write16(at + 0x1E, 0);
    uint8_t drives = 0;
    for (int n = 0; n < 26; ++n) drives = uint8_t(drives + (drive_exists(n) ? 1 : 0));
    m_.memory.write8(at + 0x20, drives);
    m_.memory.write8(at + 0x21, uint8_t(last_drive()));
    // The NUL device's header: the end of the device chain, a character device.
    const uint32_t nul = at + 0x22;
    m_.memory.write16(nul, 0xFFFF);
    m_.memory.write16(nul + 2, 0xFFFF);
    m_.memory.write16(nul + 4, 0x8004);
    const char name[] = "NUL     ";
    for (int i = 0; i < 8; ++i) m_.memory.write8(nul + 10 + uint32_t(i), uint8_t(name[i]));
    m_.memory.write8(at + 0x34, 0);
}

}  // namespace vpc
