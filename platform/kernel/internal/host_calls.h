// The Linux calls beyond POSIX that the drives make, in one place: a browser's C library
// has none of them, and the web build puts its own in their stead (web/host_calls.cpp).
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace vpc {

// openat2(2) resolving strictly beneath `root`, through no link of any kind: a file
// descriptor, or -1 with errno (ENOSYS where the kernel has no openat2).
int open_resolved_beneath(int root, const char* path, int flags, mode_t mode);
// getdents64(2): the next records of the open folder `fd` (struct dirent64), their
// bytes; 0 at the end, -1 with errno.
long read_folder_records(int fd, char* buffer, std::size_t size);
// renameat2(2) with RENAME_NOREPLACE: 0, or -1 with errno (EEXIST when `to` exists).
int rename_no_replace(int from_dir, const char* from, int to_dir, const char* to);
// getxattrat(2) of the entry `name` of the open folder `dir`, not following a link at
// the end: the value's length, or -1 with errno (ENOSYS where the kernel has no
// getxattrat or the call is not allowed: the caller reaches the entry through /proc).
long read_attribute_at(int dir, const char* name, const char* attribute, void* value, std::size_t size);

}  // namespace vpc
