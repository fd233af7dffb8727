// Conventional memory as DOS 3.3 keeps it: a chain of memory control blocks in PC memory,
// where programs read it too. Before every block lies its 16-byte control block: 'M' (the
// last one 'Z') at 0, the owner's PSP at 1 (0000h free, 0008h DOS), the size in paragraphs
// at 3. Each block's control block follows the one before it; the last block ends at the
// top of memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pc/memory.h"

namespace vpc {

constexpr uint16_t kFreeOwner = 0x0000;
constexpr uint16_t kDosOwner = 0x0008;

// How a call on the chain went.
enum class ChainResult : uint8_t {
    done,
    broken,     // a control block without its 'M' or 'Z' on the way
    too_small,  // no block is as large as asked
    no_block,   // the segment has no control block in front of it
};

// Which free block 48h takes (58h): the first that is large enough, the smallest that is,
// or the high end of the last that is.
enum class Fit : uint8_t { first = 0, best = 1, last = 2 };

// Under the sanitizer the contents of free blocks are untouchable, control blocks never.
class Arena {
public:
    // One free block from the control block at segment `first` up to `top`.
    Arena(Memory& memory, uint16_t first, uint16_t top);
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    uint16_t first() const { return first_; }

    // 48h: a free block of at least `paragraphs`, chosen by the fit, becomes `owner`'s, cut
    // to that size; free blocks next to each other merge on the way. `largest`: too_small's
    // most.
    [[nodiscard]] ChainResult allocate(uint16_t paragraphs, uint16_t owner, uint16_t& segment, uint16_t& largest);
    // 49h: the block at `segment` becomes free (merged with its neighbours only by later
    // calls), whatever its control block says of its owner.
    [[nodiscard]] ChainResult release(uint16_t segment);
    // 4Ah: the block takes in the free blocks after it and keeps `paragraphs` of them, the
    // rest a free block of its own; where that is too little it keeps all (`largest`).
    [[nodiscard]] ChainResult resize(uint16_t segment, uint16_t paragraphs, uint16_t& largest);
    // A program's end: every block of `owner` becomes free.
    void release_owned(uint16_t owner);
    // Gives the block a new owner, never free (release does that).
    void set_owner(uint16_t segment, uint16_t owner);
    // A program's own code ran and may have written control blocks: the next search for a
    // free block starts at the first again, not where the arena's own calls left it.
    void restart_search() { search_ = first_; }
    Fit fit() const { return fit_; }
    void set_fit(Fit fit) { fit_ = fit; }

    // The PC's own blocks by byte counts and linear addresses: a block of at least
    // `bytes` (0 when there is none), and giving back one it handed out.
    uint32_t allocate_bytes(std::size_t bytes, uint16_t owner);
    void release_at(uint32_t address);
    // Bytes: the largest block allocate could hand out now, and all that is free.
    std::size_t largest_free() const;
    std::size_t free_bytes() const;

private:
    struct Header {
        uint8_t type;
        uint16_t owner, size;
    };
    Header header(uint32_t segment) const;
    void put(uint32_t segment, const Header& h);
    // Writes a control block where there was none.
    void create(uint32_t segment, const Header& h);
    // Takes the free blocks after the one at `segment` (its control block's) into it;
    // `chained`: it is in the chain, so the sanitizer's marks follow.
    ChainResult merge_following(uint32_t segment, Header& h, bool chained);
    // Cuts the block to `paragraphs`, the rest becoming a free block.
    void split(uint32_t segment, Header& h, uint16_t paragraphs);
    // The free block at `mcb` gives `owner` `paragraphs` of it, from its start or (last
    // fit) its end; the segment of what it gave.
    uint16_t take(uint32_t mcb, Header h, uint16_t paragraphs, uint16_t owner);
    bool in_chain(uint32_t segment) const;
    // The control block at `mcb` became free (or took in free blocks): searches start there.
    void freed(uint32_t mcb);
    // Each run of free blocks as the one block it merges into.
    template <class F>
    void for_each_free_run(F&& f) const;

    Memory& memory_;
    uint16_t first_, top_;
    // Where the search for a free block starts: every block before it is in use.
    uint32_t search_;
    Fit fit_ = Fit::first;
};

}  // namespace vpc
