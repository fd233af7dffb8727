// Parts of the PC's memory that no program may touch, marked for AddressSanitizer:
// the PC's memory is one host array, so an overrun from one program block into the
// next, into free memory or the PC stack's unused part, would otherwise go unseen. Without the sanitizer the
// marks cost nothing and the heap and data image keep their exact sizes.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define ZB_POISON_PC_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZB_POISON_PC_MEMORY 1
#endif
#endif

#ifdef ZB_POISON_PC_MEMORY
#include <sanitizer/asan_interface.h>
#endif

namespace vpc {

#ifdef ZB_POISON_PC_MEMORY
// Untouchable bytes after every heap block, between the blocks of a data image, after
// every block on the PC stack and before each program's part of it.
constexpr std::size_t kRedzone = 16;
inline void poison(const void* p, std::size_t bytes) { ASAN_POISON_MEMORY_REGION(p, bytes); }
inline void unpoison(const void* p, std::size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(p, bytes); }
#else
constexpr std::size_t kRedzone = 0;
inline void poison(const void*, std::size_t) {}
inline void unpoison(const void*, std::size_t) {}
#endif

}  // namespace vpc
