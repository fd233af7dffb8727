// The PC as a DOS program sees it: registers and software interrupts, memory by
// segment:offset, I/O ports, and the program's own data placed in PC memory.
//
// This header and crt.h are all that the system's code includes of the platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

// The registers of a software interrupt call; the 8-bit halves alias the words
// as on the 8086 (low byte first).
struct Regs {
    union {
        uint16_t ax;
        struct {
            uint8_t al, ah;
        };
    };
    union {
        uint16_t bx;
        struct {
            uint8_t bl, bh;
        };
    };
    union {
        uint16_t cx;
        struct {
            uint8_t cl, ch;
        };
    };
    union {
        uint16_t dx;
        struct {
            uint8_t dl, dh;
        };
    };
    uint16_t si;
    uint16_t di;
    uint16_t bp;  // INT 24h's handler gets the device header at BP:SI
    uint16_t ds;
    uint16_t es;
    bool carry;
    bool zero;  // the zero flag: INT 16h 01h/11h clear it when a key waits
};

// Issues software interrupt `number` with the registers in `r` and leaves the
// registers as the handler returned them.
void int86(uint8_t number, Regs& r);

// A segment:offset address.
struct FarPtr {
    uint16_t seg;
    uint16_t off;
};

// Host pointer to the byte at seg:off. Every address of the 1 MiB space (and the
// 64 KiB above it that FFFF:FFFF reaches) is backed, so no seg:off leaves PC memory.
uint8_t* far_ptr(FarPtr address);

// The segment:offset of a pointer into PC memory (the heap, program data, DosLocal
// blocks, video memory). A pointer elsewhere is a programming error and ends the run.
FarPtr far_address(const void* p);

uint8_t peek_byte(uint16_t seg, uint16_t off);
uint16_t peek_word(uint16_t seg, uint16_t off);
void poke_byte(uint16_t seg, uint16_t off, uint8_t value);
void poke_word(uint16_t seg, uint16_t off, uint16_t value);

uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);

namespace seam_detail {
using DataInit = void (*)(void*);
// Registers a block of program data; returns its offset within every program image.
std::size_t register_data(std::size_t size, std::size_t align, DataInit init);
// The block at `offset` of the running program's image.
void* program_data(std::size_t offset);
// Blocks on the PC stack, released in reverse order.
void* stack_push(std::size_t size);
void stack_pop(void* block, std::size_t size);
}  // namespace seam_detail

// A module's state, as a DOS program's data segment holds it: it lives in PC memory
// (so its buffers have segment:offset addresses that interrupt handlers can use) and
// is set up anew, value-initialised, each time a program starts.
template <class T>
class DosData {
    static_assert(std::is_trivially_destructible_v<T>, "program data is never destroyed");

public:
    DosData() : offset_(seam_detail::register_data(sizeof(T), alignof(T), [](void* p) { ::new (p) T{}; })) {}
    T* operator->() const { return static_cast<T*>(seam_detail::program_data(offset_)); }
    T& operator*() const { return *operator->(); }

private:
    std::size_t offset_;
};

// A block on the PC stack for the length of a scope, zero-filled: the local buffers a
// DOS program hands to interrupts (a disk transfer area, a parameter block, a sector).
template <class T>
class DosLocal {
    static_assert(std::is_trivially_destructible_v<T>);

public:
    DosLocal() : p_(place(seam_detail::stack_push(sizeof(T)))) {}
    ~DosLocal() { seam_detail::stack_pop(p_, sizeof(T)); }
    DosLocal(const DosLocal&) = delete;
    DosLocal& operator=(const DosLocal&) = delete;

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    FarPtr far() const { return far_address(p_); }

private:
    static T* place(void* raw) {
        if constexpr (std::is_array_v<T>)
            return static_cast<T*>(raw);  // already zero-filled
        else
            return ::new (raw) T{};
    }
    T* p_;
};
