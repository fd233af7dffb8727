// The PC's memory: 1 MiB by segment:offset (plus the 64 KiB that FFFF:FFFF reaches),
// the layout the platform gives it, and the allocator for conventional memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace vpc {

constexpr uint32_t kMemorySize = 0x110000;

// Where things live in the first megabyte.
constexpr uint32_t kBiosData = 0x00400;    // 0040:0000
constexpr uint32_t kDosTables = 0x00600;   // 0060:0000, DOS's own tables (country information)
constexpr uint32_t kArenaStart = 0x08000;  // 0800:0000, program images and heaps
constexpr uint32_t kArenaEnd = 0x90000;    // 9000:0000
constexpr uint32_t kStackStart = 0x90000;  // 9000:0000, the PC stack for local blocks
constexpr uint32_t kStackEnd = 0xA0000;
constexpr uint16_t kMonoSegment = 0xB000;
constexpr uint16_t kColourSegment = 0xB800;
constexpr uint16_t kRomSegment = 0xF000;

constexpr uint32_t linear(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 4) + off; }

struct Memory {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kMemorySize, 0);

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

// First-fit allocator of conventional memory in paragraphs, with coalescing. Given the
// memory it hands out, it marks free memory as untouchable for the sanitizer.
class Arena {
public:
    Arena(uint32_t start, uint32_t end, uint8_t* memory = nullptr);
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    // Linear address of a block of at least `bytes` (paragraph-aligned), or 0.
    uint32_t allocate(std::size_t bytes);
    void release(uint32_t addr);
    // Grows or shrinks the block at `addr` where it lies; false when what follows it is
    // taken (or it is no block).
    [[nodiscard]] bool resize(uint32_t addr, std::size_t bytes);
    std::size_t free_bytes() const;
    // The largest block allocate could hand out now; what the block at `addr` could grow to.
    std::size_t largest_free() const;
    std::size_t room_at(uint32_t addr) const;

private:
    std::map<uint32_t, uint32_t> free_;  // start -> size
    std::map<uint32_t, uint32_t> used_;
    uint32_t start_, end_;
    uint8_t* memory_;
};

}  // namespace vpc
