// Host folders under a drive: directory handles opened strictly beneath the drive's
// folder, and each folder's entries in the DOS name view.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/kernel/names.h"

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

// A host file descriptor that several may hold: it is closed when the last of them lets go.
class SharedFd {
public:
    SharedFd() = default;
    explicit SharedFd(Fd fd) : fd_(std::make_shared<const Fd>(std::move(fd))) {}
    int get() const { return fd_ ? fd_->get() : -1; }
    explicit operator bool() const { return fd_ && *fd_; }
    // The same descriptor (not merely the same number: one held is never given again).
    bool operator==(const SharedFd& o) const { return fd_ == o.fd_; }

private:
    std::shared_ptr<const Fd> fd_;
};

// Opens `relative` (host names joined by '/', "" for the folder itself) beneath the
// folder `root`: no "..", symbolic link or absolute path may lead out of it, whatever
// happens to the folders meanwhile. errno is set on failure.
Fd open_beneath(int root, const std::string& relative, int flags, mode_t mode = 0);

// What root makes in a folder of another user's goes to that user, as if the user had
// made it: a run as root leaves no files of root's among a user's. `owner` and `group`
// are the folder's (as its listing holds them).
void give_to_folder_owner(int dir, const std::string& name, uid_t owner, gid_t group);

// An upper-case 8.3 name ("NAME.EXT") held in place: a listing keeps one for each
// entry of a folder, whatever its number.
class ShortName {
public:
    ShortName() = default;
    ShortName(const std::string& name) : size_(uint8_t(std::min(name.size(), sizeof text_))) {
        std::memcpy(text_, name.data(), size_);
    }
    std::string_view view() const { return {text_, size_}; }
    operator std::string() const { return std::string(view()); }
    bool operator==(std::string_view other) const { return view() == other; }

private:
    char text_[12] = {};
    uint8_t size_ = 0;
};

// One entry of a folder as DOS sees it.
struct HostEntry {
    ShortName dos;     // upper-case 8.3 name
    std::string host;  // the host's name
    bool dir = false;
    FcbName fcb{};  // the padded form of `dos`, for matching (the listing fills it in)
    // What find first reports of the file, once looked at; DOS forgets it when it
    // changes the file.
    struct Stat {
        off_t size;
        time_t mtime;
        mode_t mode;
        uint8_t attributes;  // as DOS sees them (platform/kernel/attributes.h)
    };
    std::optional<Stat> stat{};
};

// The folder a handle refers to on the host.
using FolderId = std::pair<dev_t, ino_t>;

// The entries of a folder, sorted by DOS name; of host names that give the same DOS
// name the smallest (bytewise) is the one DOS sees. Symbolic links and special files
// are not shown.
struct Listing {
    std::vector<HostEntry> entries;
    FolderId folder{};  // the folder listed
    uid_t owner = 0;    // the folder's owner and group, as they were when it was last looked at
    gid_t group = 0;
    time_t mtime = 0;  // the folder's modification time when it was last looked at
    // Changes whenever the listing is read anew or changed: while it stays the same, each
    // name still leads to the file it led to.
    uint64_t version = 0;
    const HostEntry* find(const std::string& dos) const;
    HostEntry* find(const std::string& dos);
    // Adds an entry, true; or false when one of the same DOS name is there (it stays,
    // with its stat forgotten). Drops one.
    bool insert(HostEntry e);
    void erase(const std::string& dos);
};

class ListingCache;

// A folder in use (that of an open file or of a search in progress): its listing stays
// cached while the hold lasts.
class ListingHold {
public:
    ListingHold() = default;
    ListingHold(ListingCache& cache, FolderId id);
    ~ListingHold();
    ListingHold(ListingHold&& o) noexcept : cache_(std::exchange(o.cache_, nullptr)), id_(o.id_) {}
    ListingHold& operator=(ListingHold&& o) noexcept;
    ListingHold(const ListingHold&) = delete;
    ListingHold& operator=(const ListingHold&) = delete;
    FolderId folder() const { return id_; }

private:
    ListingCache* cache_ = nullptr;
    FolderId id_{};
};

// Listings of recently used folders, reused while a folder is unchanged. Changes made
// through DOS are applied to the cached listing of their own folder; changes from
// elsewhere show in the folder's modification stamps. Once the entries held pass
// `max_bytes` the least recently used listings go, but never one of a folder in use nor
// the two newest (a copy goes back and forth between its source and its target): the
// budget bounds only the others. A listing that goes is let go of when the next one is
// read or changed, not when its hold ends.
class ListingCache {
public:
    explicit ListingCache(std::size_t max_bytes = std::size_t(4) << 20) : max_bytes_(max_bytes) {}
    // The listing of the open folder `dir`; none when it cannot be read. Valid until
    // the next call of get.
    Listing* get(const SharedFd& dir);
    // A DOS call starts and ends: within it a folder is looked at on the host once (the
    // call's own changes reach the listing through `added` and `removed`). Calls nest (a
    // program started by one makes its own): each start and each end looks anew, and so
    // does what runs outside a call.
    void call_started();
    void call_ended();
    // An entry was created (or truncated) in `dir`, or removed from it, through DOS.
    void added(int dir, HostEntry e);
    void removed(int dir, const std::string& dos);
    // DOS changed the file of the entry (its size, time or mode) in the folder: what find
    // first knew of it goes. No host call: a listing that is no longer current is read
    // anew anyway.
    void changed(FolderId folder, const std::string& dos);
    // Marks the open folder `dir`, or the folder of a listing got, in use for as long
    // as the hold lives (no hold when the folder cannot be looked at).
    ListingHold hold(int dir);
    ListingHold hold(const Listing& listing) { return ListingHold(*this, listing.folder); }
    void clear();
    void set_max_bytes(std::size_t max_bytes);
    std::size_t bytes() const { return bytes_; }
    // How many times a folder's entries were read from the host.
    std::size_t reads() const { return reads_; }

private:
    friend class ListingHold;
    struct Cached {
        FolderId id;
        int64_t mtime_ns, ctime_ns;
        Listing listing;
        std::size_t bytes;
    };
    using Lru = std::list<Cached>;
    // The cached listing of the folder with this stat while it is current, or none.
    Lru::iterator current(const struct stat& st);
    Listing* read(int dir, const struct stat& st);
    template <class Change>
    void apply(int dir, Change change);
    void evict();
    void release(FolderId id);

    static constexpr std::size_t kNewestKept = 2;
    std::size_t max_bytes_;
    std::size_t bytes_ = 0;
    std::size_t reads_ = 0;
    uint64_t versions_ = 0;
    Lru lru_;  // most recently used first
    std::map<FolderId, Lru::iterator> index_;
    std::map<FolderId, std::size_t> in_use_;  // the holds of each folder
    // The folders looked at in the DOS call that runs, their handles held until it ends.
    bool in_call_ = false;
    std::vector<std::pair<SharedFd, FolderId>> looked_at_;
};

// Directory handles of recently used folders by a key of the caller's (drive and DOS
// directory path), at most `max` of them, each with the folder it was opened on. The
// caller checks a kept handle against what its path names now before using it; DOS
// forgets them all when it removes or renames a folder. A handle handed out stays open
// for its holder when it is forgotten here.
class FolderHandles {
public:
    explicit FolderHandles(std::size_t max = 64) : max_(max) {}
    struct Kept {
        SharedFd fd;
        FolderId id;
        std::string host;  // its name in the folder above
    };
    // The handle kept for `key`, or none.
    const Kept* find(const std::string& key);
    void put(const std::string& key, Kept kept);
    void clear();

private:
    std::size_t max_;
    std::list<std::pair<std::string, Kept>> lru_;  // most recently used first
    std::map<std::string, std::list<std::pair<std::string, Kept>>::iterator> index_;
};

}  // namespace vpc
