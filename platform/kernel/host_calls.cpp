#include "platform/kernel/internal/host_calls.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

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

}  // namespace vpc
