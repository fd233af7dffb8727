// The browser's file system (emscripten's) has no links that a page did not make, no
// openat2, getdents64 under its own name, or renameat2: the plain calls do their work.
#include "platform/kernel/internal/host_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace vpc {

// open_beneath then opens one name at a time.
int open_resolved_beneath(int, const char*, int, mode_t) {
    errno = ENOSYS;
    return -1;
}

// emscripten gives every record the whole struct dirent (280 bytes); they are packed to
// the size Linux gives them (the name and an 8-byte alignment), which the drives expect.
long read_folder_records(int fd, char* buffer, std::size_t size) {
    const long n = ::getdents(fd, reinterpret_cast<struct dirent*>(buffer), size);
    long packed = 0;
    for (long at = 0; at < n;) {
        auto* e = reinterpret_cast<struct dirent*>(buffer + at);
        at += e->d_reclen;
        const std::size_t length = (offsetof(struct dirent, d_name) + std::strlen(e->d_name) + 8) & ~std::size_t(7);
        e->d_reclen = static_cast<unsigned short>(length);
        std::memmove(buffer + packed, e, length);
        packed += long(length);
    }
    return n < 0 ? n : packed;
}

// The attributes are reached through their paths (web/xattr.cpp).
long read_attribute_at(int, const char*, const char*, void*, std::size_t) {
    errno = ENOSYS;
    return -1;
}

// One program runs at a time in a page, so nothing comes between the look and the rename.
int rename_no_replace(int from_dir, const char* from, int to_dir, const char* to) {
    struct stat st {};
    if (::fstatat(to_dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(from_dir, from, to_dir, to);
}

}  // namespace vpc
