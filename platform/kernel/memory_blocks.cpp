// Functions 48h, 49h and 4Ah: memory blocks of the running program, taken from its heap,
// so that they count against the same memory and are released when it ends.
#include <algorithm>

#include "platform/kernel/dos.h"
#include "platform/kernel/internal/crt_state.h"

namespace vpc {

using namespace dos_error;

namespace {
// The memory the faults still leave the program beyond what its heap holds.
uint64_t heap_room(const Dos& dos, uint32_t heap_bytes) {
    const auto& kib = dos.config().faults.memory_kib;
    if (!kib) return UINT64_MAX;
    const uint64_t limit = *kib * 1024ull;
    return limit > heap_bytes ? limit - heap_bytes : 0;
}

uint16_t paragraphs_of(uint64_t bytes) { return uint16_t(std::min<uint64_t>(bytes / 16, 0xFFFF)); }
}  // namespace

uint16_t Dos::allocate_memory(uint16_t paragraphs, uint16_t& segment, uint16_t& largest) {
    Crt::Running& r = m_.find<Crt>()->running();
    if (void* p = rt_malloc(std::size_t(paragraphs) * 16)) {
        segment = uint16_t(m_.memory.linear_of(p) >> 4);
        return 0;
    }
    largest = paragraphs_of(std::min<uint64_t>(m_.arena.largest_free(), heap_room(*this, r.heap_bytes)));
    return kInsufficientMemory;
}

uint16_t Dos::free_memory(uint16_t segment) {
    const uint32_t addr = uint32_t(segment) << 4;
    // A program may give back its environment block (resident programs do).
    if (!program_handles_.empty() && segment && program_handles_.back().environment == segment) {
        Running& r = program_handles_.back();
        auto& owned = r.program->owned;
        owned.erase(std::remove(owned.begin(), owned.end(), addr), owned.end());
        m_.arena.release(addr);
        r.environment = 0;
        return 0;
    }
    if (!m_.find<Crt>()->running().blocks.count(addr)) return kInvalidBlock;
    rt_free(m_.memory.at(addr));
    return 0;
}

uint16_t Dos::resize_memory(uint16_t segment, uint16_t paragraphs, uint16_t& largest) {
    Crt::Running& r = m_.find<Crt>()->running();
    const uint32_t addr = uint32_t(segment) << 4;
    auto block = r.blocks.find(addr);
    if (block == r.blocks.end()) return kInvalidBlock;
    const uint32_t bytes = std::max<uint32_t>(paragraphs, 1) * 16;
    const uint32_t others = r.heap_bytes - block->second;
    if (bytes > heap_room(*this, others) || !m_.arena.resize(addr, bytes)) {
        largest = paragraphs_of(std::min<uint64_t>(m_.arena.room_at(addr), heap_room(*this, others)));
        return kInsufficientMemory;
    }
    r.heap_bytes = others + bytes;
    block->second = bytes;
    return 0;
}

}  // namespace vpc
