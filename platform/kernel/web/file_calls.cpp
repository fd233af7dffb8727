// The C library's file calls where emscripten's file system differs from Linux in what
// the drives rely on.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

// emscripten's own calls, which the C library's stand in front of: the result or -errno.
extern "C" long __syscall_chmod(long path, long mode);
extern "C" long __syscall_openat(long dir, long path, long flags, ...);

namespace {

constexpr char kFds[] = "/proc/self/fd/";

int result_of(long r) {
    if (r >= 0) return int(r);
    errno = int(-r);
    return -1;
}

}  // namespace

extern "C" {

// /proc/self/fd/N is a link that only readlink follows there. The drives change an
// entry's mode through it (the entry opened, never a link put in its place), so a chmod
// of such a path changes the open object itself, as Linux's does.
int chmod(const char* path, mode_t mode) {
    if (std::strncmp(path, kFds, sizeof kFds - 1) == 0) {
        char* end = nullptr;
        const long fd = std::strtol(path + sizeof kFds - 1, &end, 10);
        if (end != path + sizeof kFds - 1 && *end == '\0') return ::fchmod(int(fd), mode);
    }
    return result_of(__syscall_chmod(reinterpret_cast<long>(path), long(mode)));
}

// A file that the call creates without write permission (a DOS file made read-only) is
// open for writing on Linux; emscripten refuses that: it is made writable and gets its
// mode once open.
int openat(int dir, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, mode_t);
        va_end(ap);
    }
    struct stat st {};
    const bool made_read_only = (flags & O_CREAT) && !(mode & S_IWUSR) && (flags & O_ACCMODE) != O_RDONLY &&
                                ::fstatat(dir, path, &st, AT_SYMLINK_NOFOLLOW) != 0;
    const int fd =
        result_of(__syscall_openat(dir, reinterpret_cast<long>(path), flags, made_read_only ? mode | S_IWUSR : mode));
    if (fd >= 0 && made_read_only) ::fchmod(fd, mode);
    return fd;
}

}  // extern "C"
