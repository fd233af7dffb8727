#include "platform/pc/memory.h"

#include <iterator>

#include "platform/pc/poison.h"

namespace vpc {

Arena::Arena(uint32_t start, uint32_t end, uint8_t* memory) : start_(start), end_(end), memory_(memory) {
    free_[start] = end - start;
    if (memory_) poison(memory_ + start, end - start);
}

Arena::~Arena() {
    if (memory_) unpoison(memory_ + start_, end_ - start_);
}

uint32_t Arena::allocate(std::size_t bytes) {
    const uint32_t size = uint32_t((bytes + 15) & ~std::size_t(15)) + (bytes == 0 ? 16 : 0);
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        if (it->second < size) continue;
        const uint32_t addr = it->first;
        const uint32_t rest = it->second - size;
        free_.erase(it);
        if (rest) free_[addr + size] = rest;
        used_[addr] = size;
        if (memory_) unpoison(memory_ + addr, size);
        return addr;
    }
    return 0;
}

void Arena::release(uint32_t addr) {
    auto used = used_.find(addr);
    if (used == used_.end()) return;
    uint32_t start = addr, size = used->second;
    used_.erase(used);
    if (memory_) poison(memory_ + start, size);
    auto next = free_.lower_bound(start);
    if (next != free_.end() && next->first == start + size) {
        size += next->second;
        next = free_.erase(next);
    }
    if (next != free_.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == start) {
            prev->second += size;
            return;
        }
    }
    free_[start] = size;
}

std::size_t Arena::free_bytes() const {
    std::size_t n = 0;
    for (const auto& [start, size] : free_) n += size;
    return n;
}

}  // namespace vpc
