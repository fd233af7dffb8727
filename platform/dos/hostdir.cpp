#include "platform/dos/hostdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/names.h"

namespace vpc {

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

Fd& Fd::operator=(Fd&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
}

namespace {
// Without openat2: one component at a time, never following a link. Every name comes
// from a listing (no '/', never "..").
Fd open_by_steps(int root, const std::string& relative, int flags, mode_t mode) {
    Fd dir(::openat(root, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    std::size_t start = 0;
    while (dir) {
        const auto slash = relative.find('/', start);
        const std::string name = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (name.empty() || name == "." || name == "..") {
            errno = EACCES;
            return Fd();
        }
        if (slash == std::string::npos)
            return Fd(::openat(dir.get(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode));
        dir = Fd(::openat(dir.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        start = slash + 1;
    }
    return Fd();
}

int64_t ns(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }
}  // namespace

Fd open_beneath(int root, const std::string& relative, int flags, mode_t mode) {
    static bool have_openat2 = true;
    if (have_openat2) {
        open_how how{};
        how.flags = uint64_t(flags | O_CLOEXEC | O_NOFOLLOW);
        how.mode = (flags & O_CREAT) ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const char* path = relative.empty() ? "." : relative.c_str();
        const long fd = ::syscall(SYS_openat2, root, path, &how, sizeof how);
        if (fd >= 0 || errno != ENOSYS) return Fd(int(fd));
        have_openat2 = false;
    }
    if (relative.empty()) return Fd(::openat(root, ".", flags | O_CLOEXEC, mode));
    return open_by_steps(root, relative, flags, mode);
}

const HostEntry* Listing::find(const std::string& dos) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), dos,
                               [](const HostEntry& e, const std::string& n) { return e.dos < n; });
    return it != entries.end() && it->dos == dos ? &*it : nullptr;
}

const Listing* ListingCache::get(int dir) {
    struct stat st {};
    if (::fstat(dir, &st) != 0) return nullptr;
    const auto key = std::make_pair(st.st_dev, st.st_ino);
    auto it = cache_.find(key);
    if (it != cache_.end() && it->second.mtime_ns == ns(st.st_mtim) && it->second.ctime_ns == ns(st.st_ctim))
        return &it->second.listing;

    const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return nullptr;
    }
    Listing listing;
    while (const dirent* e = ::readdir(d)) {
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            struct stat es {};
            if (::fstatat(fd, e->d_name, &es, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISDIR(es.st_mode) ? DT_DIR : S_ISREG(es.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type != DT_DIR && type != DT_REG) continue;
        auto dos = dos_name_of_host(e->d_name);
        if (!dos) continue;
        listing.entries.push_back(HostEntry{*dos, e->d_name, type == DT_DIR});
    }
    ::closedir(d);
    std::sort(listing.entries.begin(), listing.entries.end(), [](const HostEntry& a, const HostEntry& b) {
        return a.dos != b.dos ? a.dos < b.dos : a.host < b.host;
    });
    listing.entries.erase(std::unique(listing.entries.begin(), listing.entries.end(),
                                      [](const HostEntry& a, const HostEntry& b) { return a.dos == b.dos; }),
                          listing.entries.end());
    auto& slot = cache_[key];
    slot = Cached{ns(st.st_mtim), ns(st.st_ctim), std::move(listing)};
    return &slot.listing;
}

}  // namespace vpc
