// Host folders under a drive: directory handles opened strictly beneath the drive's
// folder, and each folder's entries in the DOS name view.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vpc {

// An owned host file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd();
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Opens `relative` (host names joined by '/', "" for the folder itself) beneath the
// folder `root`: no "..", symbolic link or absolute path may lead out of it, whatever
// happens to the folders meanwhile. errno is set on failure.
Fd open_beneath(int root, const std::string& relative, int flags, mode_t mode = 0);

// One entry of a folder as DOS sees it.
struct HostEntry {
    std::string dos;   // upper-case 8.3 name
    std::string host;  // the host's name
    bool dir = false;
};

// The entries of a folder, sorted by DOS name; of host names that give the same DOS
// name the smallest (bytewise) is the one DOS sees. Symbolic links and special files
// are not shown.
struct Listing {
    std::vector<HostEntry> entries;
    const HostEntry* find(const std::string& dos) const;
};

// Listings of folders, reused while a folder is unchanged.
class ListingCache {
public:
    // The listing of the open folder `dir`; none when it cannot be read.
    const Listing* get(int dir);
    void clear() { cache_.clear(); }

private:
    struct Cached {
        int64_t mtime_ns, ctime_ns;
        Listing listing;
    };
    std::map<std::pair<dev_t, ino_t>, Cached> cache_;
};

}  // namespace vpc
