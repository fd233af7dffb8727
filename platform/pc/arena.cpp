#include "platform/pc/arena.h"

#include <algorithm>

#include "platform/pc/poison.h"

namespace vpc {

namespace {
constexpr uint8_t kMiddle = 'M', kLast = 'Z';

bool valid(uint8_t type) { return type == kMiddle || type == kLast; }

// Contents of blocks, by their control block's segment and size.
uint8_t* body(Memory& m, uint32_t mcb) { return m.at((mcb + 1) << 4); }
}  // namespace

Arena::Arena(Memory& memory, uint16_t first, uint16_t top) : memory_(memory), first_(first), top_(top), search_(first) {
    create(first, {kLast, kFreeOwner, uint16_t(top - first - 1)});
    poison(body(memory_, first), (uint32_t(top) - first - 1) << 4);
}

Arena::~Arena() { unpoison(memory_.at(uint32_t(first_) << 4), (uint32_t(top_) - first_) << 4); }

// Programs write what they like, into free memory too: a control block may lie anywhere.
__attribute__((no_sanitize("address"))) Arena::Header Arena::header(uint32_t mcb) const {
    const uint8_t* p = memory_.bytes.data() + (mcb << 4);
    return {p[0], uint16_t(p[1] | p[2] << 8), uint16_t(p[3] | p[4] << 8)};
}

__attribute__((no_sanitize("address"))) void Arena::put(uint32_t mcb, const Header& h) {
    uint8_t* p = memory_.bytes.data() + (mcb << 4);
    p[0] = h.type;
    p[1] = uint8_t(h.owner);
    p[2] = uint8_t(h.owner >> 8);
    p[3] = uint8_t(h.size);
    p[4] = uint8_t(h.size >> 8);
}

void Arena::create(uint32_t mcb, const Header& h) {
    uint8_t* p = memory_.at(mcb << 4);
    unpoison(p, 16);
    std::fill(p, p + 16, uint8_t(0));
    put(mcb, h);
}

ChainResult Arena::merge_following(uint32_t mcb, Header& h, bool chained) {
    while (h.type == kMiddle) {
        const uint32_t next = mcb + 1 + h.size;
        if (next >= top_) return ChainResult::broken;
        const Header n = header(next);
        if (!valid(n.type)) return ChainResult::broken;
        if (n.owner != kFreeOwner) break;
        h.size = uint16_t(h.size + 1 + n.size);
        h.type = n.type;
        put(mcb, h);
        if (chained) poison(memory_.at(next << 4), 16);
    }
    return ChainResult::done;
}

void Arena::split(uint32_t mcb, Header& h, uint16_t paragraphs) {
    if (h.size <= paragraphs) return;
    const uint32_t rest = mcb + 1 + paragraphs;
    create(rest, {h.type, kFreeOwner, uint16_t(h.size - paragraphs - 1)});
    poison(body(memory_, rest), uint32_t(h.size - paragraphs - 1) << 4);
    h.type = kMiddle;
    h.size = paragraphs;
    put(mcb, h);
}

bool Arena::in_chain(uint32_t mcb) const {
    for (uint32_t at = first_; at < top_;) {
        const Header h = header(at);
        if (!valid(h.type)) return false;
        if (at == mcb) return true;
        if (h.type == kLast) return false;
        at += 1 + h.size;
    }
    return false;
}

uint16_t Arena::take(uint32_t mcb, Header h, uint16_t paragraphs, uint16_t owner) {
    if (fit_ == Fit::last && h.size > paragraphs) {
        // The free block keeps its start; the new block is its end.
        const uint32_t high = mcb + h.size - paragraphs;
        create(high, {h.type, owner, paragraphs});
        h.type = kMiddle;
        h.size = uint16_t(h.size - paragraphs - 1);
        put(mcb, h);
        unpoison(body(memory_, high), uint32_t(paragraphs) << 4);
        return uint16_t(high + 1);
    }
    split(mcb, h, paragraphs);
    h.owner = owner;
    put(mcb, h);
    unpoison(body(memory_, mcb), uint32_t(h.size) << 4);
    return uint16_t(mcb + 1);
}

ChainResult Arena::allocate(uint16_t paragraphs, uint16_t owner, uint16_t& segment, uint16_t& largest) {
    largest = 0;
    uint32_t first_free = 0;  // the first free block the search passes
    uint32_t chosen = 0;      // the block best or last fit takes, so far
    Header chosen_h{};
    for (uint32_t at = search_;;) {
        if (at >= top_) return ChainResult::broken;
        Header h = header(at);
        if (!valid(h.type)) return ChainResult::broken;
        if (h.owner == kFreeOwner) {
            if (merge_following(at, h, true) == ChainResult::broken) return ChainResult::broken;
            if (!first_free) first_free = at;
            if (h.size >= paragraphs) {
                if (fit_ == Fit::first) {
                    segment = take(at, h, paragraphs, owner);
                    search_ = first_free;
                    return ChainResult::done;
                }
                if (!chosen || fit_ == Fit::last || h.size < chosen_h.size) chosen = at, chosen_h = h;
            }
            largest = std::max(largest, h.size);
        }
        if (h.type == kLast) {
            search_ = first_free ? first_free : at;
            if (!chosen) return ChainResult::too_small;
            segment = take(chosen, chosen_h, paragraphs, owner);
            return ChainResult::done;
        }
        at += 1 + h.size;
    }
}

void Arena::freed(uint32_t mcb) { search_ = std::min(search_, mcb); }

ChainResult Arena::release(uint16_t segment) {
    const uint32_t mcb = uint16_t(segment - 1);
    Header h = header(mcb);
    if (!valid(h.type)) return ChainResult::no_block;
    const bool was_free = h.owner == kFreeOwner;
    h.owner = kFreeOwner;
    put(mcb, h);
    // What the sanitizer marks follows the chain, not a control block a program made up.
    if (!was_free && in_chain(mcb)) {
        poison(body(memory_, mcb), uint32_t(h.size) << 4);
        freed(mcb);
    }
    return ChainResult::done;
}

ChainResult Arena::resize(uint16_t segment, uint16_t paragraphs, uint16_t& largest) {
    const uint32_t mcb = uint16_t(segment - 1);
    Header h = header(mcb);
    if (!valid(h.type)) return ChainResult::no_block;
    // What the sanitizer marks follows the chain, not a control block a program made up.
    const bool chained = in_chain(mcb);
    const ChainResult merged = merge_following(mcb, h, chained);
    if (merged != ChainResult::done) return merged;
    if (chained) freed(mcb);  // the search may not start inside what the block takes in
    if (chained && h.owner != kFreeOwner) unpoison(body(memory_, mcb), uint32_t(h.size) << 4);
    if (h.size < paragraphs) {
        largest = h.size;
        return ChainResult::too_small;
    }
    split(mcb, h, paragraphs);
    return ChainResult::done;
}

void Arena::release_owned(uint16_t owner) {
    for (uint32_t at = first_; at < top_;) {
        Header h = header(at);
        if (!valid(h.type)) return;
        if (h.owner == owner) {
            h.owner = kFreeOwner;
            put(at, h);
            poison(body(memory_, at), uint32_t(h.size) << 4);
            freed(at);
        }
        if (h.type == kLast) return;
        at += 1 + h.size;
    }
}

void Arena::set_owner(uint16_t segment, uint16_t owner) {
    const uint32_t mcb = uint16_t(segment - 1);
    Header h = header(mcb);
    h.owner = owner;
    put(mcb, h);
}

uint32_t Arena::allocate_bytes(std::size_t bytes, uint16_t owner) {
    const std::size_t paragraphs = std::max<std::size_t>((bytes + 15) / 16, 1);
    if (paragraphs > 0xFFFF) return 0;
    uint16_t segment = 0, largest = 0;
    if (allocate(uint16_t(paragraphs), owner, segment, largest) != ChainResult::done) return 0;
    return uint32_t(segment) << 4;
}

void Arena::release_at(uint32_t address) {
    const uint32_t mcb = (address >> 4) - 1;
    Header h = header(mcb);
    if (!valid(h.type) || h.owner == kFreeOwner) return;
    h.owner = kFreeOwner;
    put(mcb, h);
    poison(body(memory_, mcb), uint32_t(h.size) << 4);
    freed(mcb);
}

template <class F>
void Arena::for_each_free_run(F&& f) const {
    uint32_t run = 0;
    bool in_run = false;
    for (uint32_t at = first_; at < top_;) {
        const Header h = header(at);
        if (!valid(h.type)) break;
        if (h.owner == kFreeOwner) {
            run = in_run ? run + 1 + h.size : h.size;
            in_run = true;
        } else if (in_run) {
            f(run);
            in_run = false;
        }
        if (h.type == kLast) break;
        at += 1 + h.size;
    }
    if (in_run) f(run);
}

std::size_t Arena::largest_free() const {
    uint32_t most = 0;
    for_each_free_run([&](uint32_t paragraphs) { most = std::max(most, paragraphs); });
    return std::size_t(most) * 16;
}

std::size_t Arena::free_bytes() const {
    std::size_t n = 0;
    for_each_free_run([&](uint32_t paragraphs) { n += std::size_t(paragraphs) * 16; });
    return n;
}

}  // namespace vpc
