// The PC's memory: 1 MiB by segment:offset (plus the 64 KiB that FFFF:FFFF reaches),
// and the layout the platform gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace vpc {

constexpr uint32_t kMemorySize = 0x110000;

// Where things live in the first megabyte.
constexpr uint32_t kBiosData = 0x00400;     // 0040:0000
constexpr uint32_t kDosTables = 0x00600;    // 0060:0000, DOS's own tables (country information)
constexpr uint32_t kListOfLists = 0x00902;  // 0090:0002, DOS's variables (INT 21h 52h)
// Conventional memory, DOS's chain of memory control blocks: its first block is DOS's,
// the PC stack for the programs' local blocks; program images and heaps follow.
constexpr uint32_t kArenaStart = 0x08000;  // 0800:0000, the first control block
constexpr uint32_t kStackStart = 0x08010;  // 0801:0000
constexpr uint32_t kStackEnd = 0x18010;
constexpr uint32_t kMemoryTop = 0xA0000;  // A000:0000
constexpr uint16_t kMonoSegment = 0xB000;
constexpr uint16_t kColourSegment = 0xB800;
constexpr uint16_t kRomSegment = 0xF000;

constexpr uint32_t linear(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 4) + off; }

// An allocator of zeroed memory whose pages the host gives as they are first touched:
// calloc of a large block maps fresh pages, zero already, and elements made without a
// value are left as they are instead of being written with zeros again. A PC's memory
// then costs only the pages its programs use (a start-up touches few).
template <class T>
struct ZeroedPages {
    using value_type = T;
    ZeroedPages() = default;
    template <class U>
    ZeroedPages(const ZeroedPages<U>&) {}
    T* allocate(std::size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) { std::free(p); }
    template <class U>
    void construct(U*) {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const ZeroedPages<U>&) const {
        return true;
    }
};

struct Memory {
    std::vector<uint8_t, ZeroedPages<uint8_t>> bytes = std::vector<uint8_t, ZeroedPages<uint8_t>>(kMemorySize);

    uint8_t* at(uint32_t addr) { return bytes.data() + addr; }
    uint8_t* at(uint16_t seg, uint16_t off) { return at(linear(seg, off)); }
    uint8_t read8(uint32_t addr) const { return bytes[addr]; }
    uint16_t read16(uint32_t addr) const { return uint16_t(bytes[addr] | bytes[addr + 1] << 8); }
    void write8(uint32_t addr, uint8_t v) { bytes[addr] = v; }
    void write16(uint32_t addr, uint16_t v) {
        bytes[addr] = uint8_t(v);
        bytes[addr + 1] = uint8_t(v >> 8);
    }
    // Linear address of a host pointer into this memory, or -1 when it points elsewhere.
    long linear_of(const void* p) const {
        const auto* b = static_cast<const uint8_t*>(p);
        if (b < bytes.data() || b >= bytes.data() + bytes.size()) return -1;
        return long(b - bytes.data());
    }
};

}  // namespace vpc
