#include "platform/kernel/attributes.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/kernel/dos.h"
#include "platform/kernel/hostdir.h"
#include "platform/kernel/internal/host_calls.h"
#include "platform/kernel/internal/host_errors.h"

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

std::optional<uint8_t> bits_of(const char* text, ssize_t n) {
    if (n < 0) return std::nullopt;
    uint8_t bits = 0;
    for (ssize_t i = 0; i < n; ++i)
        for (const auto& l : kLetters)
            if (text[i] == l.letter) bits |= l.bit;
    return bits;
}

// The letters of the extended attribute: none when there is none, or when the file
// system has no such attributes (`unsupported`).
std::optional<uint8_t> stored_bits(const std::string& path, bool follow, bool* unsupported = nullptr) {
    char text[16];
    const ssize_t n = follow ? ::getxattr(path.c_str(), kXattr, text, sizeof text)
                             : ::lgetxattr(path.c_str(), kXattr, text, sizeof text);
    if (unsupported) *unsupported = n < 0 && errno == ENOTSUP;
    return bits_of(text, n);
}

// Those of the entry `host` of the open folder `dir`: by one call where the kernel has
// it, else through the entry's path below /proc (a walk through the folder's link).
std::optional<uint8_t> stored_bits_at(int dir, const std::string& host) {
    char text[16];
    const long n = read_attribute_at(dir, host.c_str(), kXattr, text, sizeof text);
    if (n < 0 && errno == ENOSYS) return stored_bits(proc_path(dir, host), false);
    return bits_of(text, n);
}

std::string letters_of(uint8_t bits) {
    std::string s;
    for (const auto& l : kLetters)
        if (bits & l.bit) s += l.letter;
    return s;
}

// Stores the letters (`plain`: none are needed): 0 or errno.
int store_letters(const std::string& self, std::optional<uint8_t> bits) {
    if (!bits) return ::removexattr(self.c_str(), kXattr) == 0 || errno == ENODATA ? 0 : errno;
    const std::string text = letters_of(*bits);
    return ::setxattr(self.c_str(), kXattr, text.data(), text.size(), 0) == 0 ? 0 : errno;
}

std::optional<uint8_t> run_letters(const RunAttributes& run, const struct stat& st) {
    const auto it = run.letters.find({st.st_dev, st.st_ino});
    if (it == run.letters.end()) return std::nullopt;
    return it->second;
}
}  // namespace

uint8_t host_attributes(int dir, const std::string& host, const struct stat& st, const RunAttributes& run) {
    const bool is_dir = S_ISDIR(st.st_mode);
    std::optional<uint8_t> stored = stored_bits_at(dir, host);
    if (!stored) stored = run_letters(run, st);
    uint8_t bits = stored ? *stored : is_dir ? 0 : kAttrArchive;
    if (is_dir) return uint8_t(bits | kAttrDirectory);
    bits &= uint8_t(~kAttrReadOnly);
    if (!(st.st_mode & S_IWUSR)) bits |= kAttrReadOnly;
    return bits;
}

uint16_t set_host_attributes(int dir, const std::string& host, uint8_t attributes, RunAttributes& run,
                             bool& for_the_run) {
    for_the_run = false;
    // The entry itself, never a link put in its place; changed through /proc, which
    // reaches the very object opened.
    Fd f(::openat(dir, host.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!f || ::fstat(f.get(), &st) != 0) return dos_error_of(errno);
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return dos_error_of(ENOENT);
    const bool is_dir = S_ISDIR(st.st_mode);
    const std::string self = proc_path(f.get(), "");
    attributes &= kKept;
    const mode_t mode = st.st_mode & 07777;
    mode_t wanted = mode;
    if (!is_dir) wanted = (attributes & kAttrReadOnly) ? mode & ~mode_t(0222) : mode | S_IWUSR;
    // The letters go where the mode bits cannot say it; the plain state needs none.
    const uint8_t bits = is_dir ? attributes : uint8_t(attributes & ~kAttrReadOnly);
    const std::optional<uint8_t> letters = bits == (is_dir ? 0 : kAttrArchive) ? std::nullopt : std::optional(bits);
    bool unsupported = false;
    const std::optional<uint8_t> had = stored_bits(self, true, &unsupported);
    // The owner may always change the mode, but the letters only of a file it may write:
    // a read-only file is writable while they change, and gets its mode last. Whatever
    // step the host refuses, what was done before it is undone.
    const bool change_letters = !unsupported && had != letters;
    const bool opened = change_letters && !is_dir && !(mode & S_IWUSR);
    if (opened && ::chmod(self.c_str(), mode | S_IWUSR) != 0) return dos_error_of(errno);
    int error = change_letters ? store_letters(self, letters) : 0;
    if (error == ENOTSUP) {
        unsupported = true;
        error = 0;
    }
    if (error == 0 && wanted != (opened ? mode | S_IWUSR : mode) && ::chmod(self.c_str(), wanted) != 0) {
        error = errno;
        if (change_letters && !unsupported) store_letters(self, had);
    }
    if (error != 0) {
        if (opened) ::chmod(self.c_str(), mode);
        return dos_error_of(error);
    }
    if (unsupported) {
        for_the_run = letters.has_value();
        if (letters)
            run.letters[{st.st_dev, st.st_ino}] = *letters;
        else
            run.forget(st);
    }
    return 0;
}

void mark_archive(int fd, RunAttributes& run) {
    const std::string self = proc_path(fd, "");
    bool unsupported = false;
    const std::optional<uint8_t> stored = stored_bits(self, true, &unsupported);
    if (unsupported) {
        struct stat st {};
        if (::fstat(fd, &st) != 0) return;
        const auto it = run.letters.find({st.st_dev, st.st_ino});
        if (it != run.letters.end()) it->second |= kAttrArchive;
        return;
    }
    if (!stored || (*stored & kAttrArchive)) return;
    const std::string text = letters_of(uint8_t(*stored | kAttrArchive));
    ::setxattr(self.c_str(), kXattr, text.data(), text.size(), 0);
}

}  // namespace vpc
