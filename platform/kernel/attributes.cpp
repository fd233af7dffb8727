#include "platform/kernel/attributes.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/dos.h"
#include "platform/kernel/host_errors.h"
#include "platform/kernel/hostdir.h"

namespace vpc {

namespace {
constexpr const char* kXattr = "user.dos.attributes";
constexpr struct {
    char letter;
    uint8_t bit;
} kLetters[] = {{'R', kAttrReadOnly}, {'H', kAttrHidden}, {'S', kAttrSystem}, {'A', kAttrArchive}};
constexpr uint8_t kKept = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// The path by which the *xattr calls reach an entry of an open folder, or the open
// object itself (empty name), without following a link at the end.
std::string proc_path(int fd, const std::string& name) {
    std::string p = "/proc/self/fd/" + std::to_string(fd);
    return name.empty() ? p : p + "/" + name;
}

// The letters of the extended attribute: -1 when there is none.
int stored_bits(const std::string& path, bool follow) {
    char text[16];
    const ssize_t n = follow ? ::getxattr(path.c_str(), kXattr, text, sizeof text)
                             : ::lgetxattr(path.c_str(), kXattr, text, sizeof text);
    if (n < 0) return -1;
    int bits = 0;
    for (ssize_t i = 0; i < n; ++i)
        for (const auto& l : kLetters)
            if (text[i] == l.letter) bits |= l.bit;
    return bits;
}

std::string letters_of(uint8_t bits) {
    std::string s;
    for (const auto& l : kLetters)
        if (bits & l.bit) s += l.letter;
    return s;
}
}  // namespace

uint8_t host_attributes(int dir, const std::string& host, mode_t mode) {
    const bool is_dir = S_ISDIR(mode);
    const int stored = stored_bits(proc_path(dir, host), false);
    uint8_t bits = stored >= 0 ? uint8_t(stored) : is_dir ? 0 : kAttrArchive;
    if (is_dir) return uint8_t(bits | kAttrDirectory);
    bits &= uint8_t(~kAttrReadOnly);
    if (!(mode & S_IWUSR)) bits |= kAttrReadOnly;
    return bits;
}

uint16_t set_host_attributes(int dir, const std::string& host, uint8_t attributes) {
    // The entry itself, never a link put in its place; changed through /proc, which
    // reaches the very object opened.
    Fd f(::openat(dir, host.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!f || ::fstat(f.get(), &st) != 0) return dos_error_of(errno);
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return dos_error_of(ENOENT);
    const bool is_dir = S_ISDIR(st.st_mode);
    const std::string self = proc_path(f.get(), "");
    attributes &= kKept;
    if (!is_dir) {
        const mode_t mode = (attributes & kAttrReadOnly) ? st.st_mode & ~mode_t(0222) : st.st_mode | S_IWUSR;
        if (mode != st.st_mode && ::chmod(self.c_str(), mode & 07777) != 0) return dos_error_of(errno);
    }
    // The letters go where the mode bits cannot say it; the plain state needs none.
    const uint8_t stored = is_dir ? attributes : uint8_t(attributes & ~kAttrReadOnly);
    const uint8_t plain = is_dir ? 0 : kAttrArchive;
    if (stored == plain) {
        if (::removexattr(self.c_str(), kXattr) != 0 && errno != ENODATA && errno != ENOTSUP)
            return dos_error_of(errno);
        return 0;
    }
    const std::string text = letters_of(stored);
    if (::setxattr(self.c_str(), kXattr, text.data(), text.size(), 0) != 0) return dos_error_of(errno);
    return 0;
}

void mark_archive(int fd) {
    const std::string self = proc_path(fd, "");
    const int stored = stored_bits(self, true);
    if (stored < 0 || (stored & kAttrArchive)) return;
    const std::string text = letters_of(uint8_t(stored | kAttrArchive));
    ::setxattr(self.c_str(), kXattr, text.data(), text.size(), 0);
}

}  // namespace vpc
