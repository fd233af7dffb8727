#include "platform/pc/memory.h"

#include <algorithm>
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

bool Arena::resize(uint32_t addr, std::size_t bytes) {
    auto used = used_.find(addr);
    if (used == used_.end()) return false;
    const uint32_t size = uint32_t((bytes + 15) & ~std::size_t(15)) + (bytes == 0 ? 16 : 0);
    const uint32_t old = used->second;
    if (size < old) {
        // The tail becomes a block of its own, released as any block is.
        used->second = size;
        used_[addr + size] = old - size;
        release(addr + size);
        return true;
    }
    if (size == old) return true;
    auto next = free_.find(addr + old);
    if (next == free_.end() || next->second < size - old) return false;
    const uint32_t rest = next->second - (size - old);
    free_.erase(next);
    if (rest) free_[addr + size] = rest;
    used->second = size;
    return true;
}

std::size_t Arena::largest_free() const {
    std::size_t n = 0;
    for (const auto& [start, size] : free_) n = std::max<std::size_t>(n, size);
    return n;
}

std::size_t Arena::room_at(uint32_t addr) const {
    auto used = used_.find(addr);
    if (used == used_.end()) return 0;
    auto next = free_.find(addr + used->second);
    return used->second + (next == free_.end() ? 0 : next->second);
}

std::size_t Arena::free_bytes() const {
    std::size_t n = 0;
    for (const auto& [start, size] : free_) n += size;
    return n;
}

}  // namespace vpc
