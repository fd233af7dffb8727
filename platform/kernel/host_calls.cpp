#include "platform/kernel/internal/host_calls.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace vpc {

int open_resolved_beneath(int root, const char* path, int flags, mode_t mode) {
    open_how how{};
    how.flags = uint64_t(flags);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, root, path, &how, sizeof how));
}

long read_folder_records(int fd, char* buffer, std::size_t size) { return ::syscall(SYS_getdents64, fd, buffer, size); }

int rename_no_replace(int from_dir, const char* from, int to_dir, const char* to) {
    return ::renameat2(from_dir, from, to_dir, to, RENAME_NOREPLACE);
}

long read_attribute_at(int dir, const char* name, const char* attribute, void* value, std::size_t size) {
    // Linux 6.13's call, by its number where the C library's headers are older (the
    // numbers from 424 on are the same on every architecture).
#ifdef SYS_getxattrat
    constexpr long kGetxattrat = SYS_getxattrat;
#else
    constexpr long kGetxattrat = 464;
#endif
    struct {
        uint64_t value;
        uint32_t size, flags;
    } args{uint64_t(reinterpret_cast<uintptr_t>(value)), uint32_t(size), 0};
    static std::atomic<bool> have{true};
    if (!have) {
        errno = ENOSYS;
        return -1;
    }
    const long n = ::syscall(kGetxattrat, dir, name, AT_SYMLINK_NOFOLLOW, attribute, &args, sizeof args);
    if (n < 0 && errno == ENOSYS) have = false;
    // A filter of the calls a container allows may refuse one it does not know.
    if (n < 0 && errno == EPERM) errno = ENOSYS;
    return n;
}

}  // namespace vpc
