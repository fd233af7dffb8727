#include "platform/kernel/hostdir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/kernel/internal/host_calls.h"
#include "platform/kernel/names.h"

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
        const char* path = relative.empty() ? "." : relative.c_str();
        const int fd = open_resolved_beneath(root, path, flags | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0 || errno != ENOSYS) return Fd(fd);
        have_openat2 = false;
    }
    if (relative.empty()) return Fd(::openat(root, ".", flags | O_CLOEXEC, mode));
    return open_by_steps(root, relative, flags, mode);
}

void give_to_folder_owner(int dir, const std::string& name, uid_t owner, gid_t group) {
    static const bool as_root = ::geteuid() == 0;
    if (!as_root || owner == 0) return;
    // Where the host does not allow it, the entry stays root's.
    if (::fchownat(dir, name.c_str(), owner, group, AT_SYMLINK_NOFOLLOW) != 0) return;
}

namespace {
bool by_dos(const HostEntry& e, std::string_view n) { return e.dos.view() < n; }

// What an entry holds of the host's memory.
// What an entry holds of the host's memory besides its own size.
std::size_t heap_of(const HostEntry& e) {
    auto heap = [](const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; };
    return heap(e.host);
}

std::size_t bytes_of(const Listing& l) {
    std::size_t n = sizeof(Listing) + l.entries.capacity() * sizeof(HostEntry);
    for (const HostEntry& e : l.entries) n += heap_of(e);
    return n;
}

// Puts the entries in the order that `order` gives (order[k]: the entry for place k),
// following each cycle of places, so that every entry moves once; `order` is used up.
void arrange(std::vector<HostEntry>& entries, std::vector<uint32_t>& order) {
    for (uint32_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        HostEntry held = std::move(entries[start]);
        uint32_t at = start;
        while (order[at] != start) {
            const uint32_t from = order[at];
            entries[at] = std::move(entries[from]);
            order[at] = at;
            at = from;
        }
        entries[at] = std::move(held);
        order[at] = at;
    }
}

Listing read_listing(int dir) {
    Listing listing;
    const Fd fd(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return listing;
    std::vector<HostEntry> found;  // in the folder's order
    alignas(8) char buffer[32768];
    for (;;) {
        const long n = read_folder_records(fd.get(), buffer, sizeof buffer);
        if (n <= 0) break;
        // Room for the records of the first piece: most folders come in one.
        if (found.empty()) found.reserve(std::size_t(n) / 24);
        for (long at = 0; at < n;) {
            // getdents64 fills in the records that glibc knows as dirent64.
            const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
            at += e->d_reclen;
            unsigned char type = e->d_type;
            if (type == DT_UNKNOWN) {
                struct stat es {};
                if (::fstatat(fd.get(), e->d_name, &es, AT_SYMLINK_NOFOLLOW) != 0) continue;
                type = S_ISDIR(es.st_mode) ? DT_DIR : S_ISREG(es.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type != DT_DIR && type != DT_REG) continue;
            auto dos = dos_name_of_host(e->d_name);
            if (!dos) continue;
            found.push_back(HostEntry{std::move(*dos), e->d_name, type == DT_DIR});
        }
    }
    // Sorted by their places, then each moved once to its own.
    std::vector<uint32_t> order(found.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = found[a].dos.view().compare(found[b].dos.view());
        return c != 0 ? c < 0 : found[a].host < found[b].host;
    });
    arrange(found, order);
    found.erase(std::unique(found.begin(), found.end(),
                            [](const HostEntry& a, const HostEntry& b) { return a.dos == b.dos.view(); }),
                found.end());
    for (HostEntry& e : found) e.fcb = fcb_form(e.dos);
    listing.entries = std::move(found);
    return listing;
}
}  // namespace

const HostEntry* Listing::find(const std::string& dos) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), dos, by_dos);
    return it != entries.end() && it->dos == dos ? &*it : nullptr;
}

HostEntry* Listing::find(const std::string& dos) {
    return const_cast<HostEntry*>(static_cast<const Listing*>(this)->find(dos));
}

bool Listing::insert(HostEntry e) {
    auto it = std::lower_bound(entries.begin(), entries.end(), e.dos.view(), by_dos);
    if (it != entries.end() && it->dos == e.dos.view()) {
        it->stat.reset();
        return false;
    }
    e.fcb = fcb_form(e.dos);
    entries.insert(it, std::move(e));
    return true;
}

void Listing::erase(const std::string& dos) {
    auto it = std::lower_bound(entries.begin(), entries.end(), dos, by_dos);
    if (it != entries.end() && it->dos == dos) entries.erase(it);
}

ListingCache::Lru::iterator ListingCache::current(const struct stat& st) {
    auto found = index_.find(FolderId{st.st_dev, st.st_ino});
    if (found == index_.end()) return lru_.end();
    auto it = found->second;
    if (it->mtime_ns == ns(st.st_mtim) && it->ctime_ns == ns(st.st_ctim)) {
        lru_.splice(lru_.begin(), lru_, it);
        return it;
    }
    bytes_ -= it->bytes;
    index_.erase(found);
    lru_.erase(it);
    return lru_.end();
}

Listing* ListingCache::get(const SharedFd& dir) {
    if (in_call_)
        for (const auto& [held, id] : looked_at_)
            if (held == dir) {
                auto found = index_.find(id);
                if (found == index_.end()) break;
                lru_.splice(lru_.begin(), lru_, found->second);
                return &found->second->listing;
            }
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0) return nullptr;
    if (in_call_) looked_at_.emplace_back(dir, FolderId{st.st_dev, st.st_ino});
    if (auto it = current(st); it != lru_.end()) return &it->listing;
    return read(dir.get(), st);
}

Listing* ListingCache::read(int dir, const struct stat& st) {
    Listing listing = read_listing(dir);
    listing.folder = FolderId{st.st_dev, st.st_ino};
    listing.owner = st.st_uid;
    listing.group = st.st_gid;
    listing.mtime = st.st_mtime;
    listing.version = ++versions_;
    ++reads_;
    const std::size_t bytes = bytes_of(listing);
    lru_.push_front(Cached{FolderId{st.st_dev, st.st_ino}, ns(st.st_mtim), ns(st.st_ctim), std::move(listing), bytes});
    index_[lru_.front().id] = lru_.begin();
    bytes_ += bytes;
    evict();
    return &lru_.front().listing;
}

void ListingCache::call_started() {
    in_call_ = true;
    looked_at_.clear();
}

void ListingCache::call_ended() {
    in_call_ = false;
    looked_at_.clear();
}

// The services look a folder's listing up just before they change it, so a cached
// listing was current up to the change: it takes the change and the stamps the change
// gave the folder.
template <class Change>
void ListingCache::apply(int dir, Change change) {
    struct stat st {};
    if (::fstat(dir, &st) != 0) return;
    auto found = index_.find(FolderId{st.st_dev, st.st_ino});
    if (found == index_.end()) return;
    Cached& c = *found->second;
    // The listing's size follows the change, without counting every entry again.
    const std::size_t capacity = c.listing.entries.capacity();
    const std::ptrdiff_t heap = change(c.listing);
    c.listing.version = ++versions_;
    c.mtime_ns = ns(st.st_mtim);
    c.ctime_ns = ns(st.st_ctim);
    c.listing.mtime = st.st_mtime;
    const std::size_t bytes =
        std::size_t(std::ptrdiff_t(c.bytes) + heap) + (c.listing.entries.capacity() - capacity) * sizeof(HostEntry);
    bytes_ = bytes_ - c.bytes + bytes;
    c.bytes = bytes;
    evict();
}

void ListingCache::added(int dir, HostEntry e) {
    apply(dir, [&](Listing& l) {
        const std::ptrdiff_t heap = std::ptrdiff_t(heap_of(e));
        return l.insert(std::move(e)) ? heap : 0;
    });
}

void ListingCache::removed(int dir, const std::string& dos) {
    apply(dir, [&](Listing& l) {
        const HostEntry* e = l.find(dos);
        const std::ptrdiff_t heap = e ? std::ptrdiff_t(heap_of(*e)) : 0;
        l.erase(dos);
        return -heap;
    });
}

void ListingCache::changed(FolderId folder, const std::string& dos) {
    const auto found = index_.find(folder);
    if (found == index_.end()) return;
    if (HostEntry* e = found->second->listing.find(dos)) e->stat.reset();
}

void ListingCache::evict() {
    if (bytes_ <= max_bytes_ || lru_.size() <= kNewestKept) return;
    const auto newest = std::next(lru_.begin(), kNewestKept - 1);
    for (auto it = std::prev(lru_.end()); bytes_ > max_bytes_ && it != newest;) {
        const auto older = std::prev(it);
        if (!in_use_.contains(it->id)) {
            bytes_ -= it->bytes;
            index_.erase(it->id);
            lru_.erase(it);
        }
        it = older;
    }
}

void ListingCache::clear() {
    lru_.clear();
    index_.clear();
    bytes_ = 0;
}

void ListingCache::set_max_bytes(std::size_t max_bytes) {
    max_bytes_ = max_bytes;
    evict();
}

ListingHold ListingCache::hold(int dir) {
    struct stat st {};
    if (::fstat(dir, &st) != 0) return ListingHold();
    return ListingHold(*this, FolderId{st.st_dev, st.st_ino});
}

void ListingCache::release(FolderId id) {
    auto it = in_use_.find(id);
    if (it != in_use_.end() && --it->second == 0) in_use_.erase(it);
}

ListingHold::ListingHold(ListingCache& cache, FolderId id) : cache_(&cache), id_(id) { ++cache.in_use_[id]; }

ListingHold::~ListingHold() {
    if (cache_) cache_->release(id_);
}

ListingHold& ListingHold::operator=(ListingHold&& o) noexcept {
    if (this != &o) {
        if (cache_) cache_->release(id_);
        cache_ = std::exchange(o.cache_, nullptr);
        id_ = o.id_;
    }
    return *this;
}

const FolderHandles::Kept* FolderHandles::find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, it->second);
    return &it->second->second;
}

void FolderHandles::put(const std::string& key, Kept kept) {
    if (auto it = index_.find(key); it != index_.end()) {
        lru_.erase(it->second);
        index_.erase(it);
    }
    lru_.emplace_front(key, std::move(kept));
    index_[key] = lru_.begin();
    while (lru_.size() > max_) {
        index_.erase(lru_.back().first);
        lru_.pop_back();
    }
}

void FolderHandles::clear() {
    lru_.clear();
    index_.clear();
}

}  // namespace vpc
