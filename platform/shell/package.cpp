#include "platform/shell/internal/package.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <set>

#include "platform/kernel/dos.h"
#include "platform/kernel/dos_calls.h"
#include "platform/seam/cp437.h"
#include "platform/shell/internal/commands.h"
#include "platform/shell/internal/console.h"
#include "platform/shell/internal/package_archive.h"
#include "platform/shell/internal/package_cleanup.h"
#include "platform/shell/internal/package_names.h"
#include "platform/shell/shell.h"

namespace vpc::shell {

namespace {

constexpr char kEndOfCentralDirectory[] = "PK\x05\x06";
constexpr char kLocalHeader[] = "PK\x03\x04";
// The largest file DOS can hold: its length is 32 bits.
constexpr uint64_t kLargestFile = 0xFFFFFFFFull;

const char* no_room() { return "Nicht genügend Speicherplatz auf dem Datenträger"_cp; }

// The package file, read through the DOS. Small reads (libzip reads every header
// by itself) are served from one buffer of a fixed size, filled by the piece.
class DosFile : public PackageSource {
public:
    DosFile() : buffer_(std::make_unique<char[]>(kBuffer)) {}
    int open(const std::string& path) {
        if (const int e = dos_open(path, 0, handle_)) return e;
        uint32_t end = 0;
        if (const int e = dos_seek(handle_, 2, 0, end)) return e;
        size_ = end;
        return dos_seek(handle_, 0, 0, position_);
    }
    // Not in a destructor: a DOS call while the machine stops a program must not throw
    // out of one.
    void close() {
        if (handle_ >= 0) dos_close(handle_);
        handle_ = -1;
    }
    uint64_t size() const override { return size_; }
    bool read_at(uint64_t offset, void* buffer, std::size_t n, std::size_t& done) override {
        done = 0;
        if (offset >= size_) return offset == size_;
        n = std::size_t(std::min<uint64_t>(n, size_ - offset));
        if (n >= kBuffer) return read_file(offset, buffer, n, done);
        if (offset < held_at_ || offset + n > held_at_ + held_) {
            held_ = 0;
            if (!read_file(offset, buffer_.get(), kBuffer, held_)) return false;
            held_at_ = offset;
        }
        done = std::size_t(std::min<uint64_t>(n, held_at_ + held_ - offset));
        std::memcpy(buffer, buffer_.get() + (offset - held_at_), done);
        return true;
    }

private:
    static constexpr std::size_t kBuffer = 64 * 1024;
    bool read_file(uint64_t offset, void* buffer, std::size_t n, std::size_t& done) {
        if (offset != position_ && dos_seek(handle_, 0, int32_t(uint32_t(offset)), position_)) return false;
        const int e = dos_read(handle_, buffer, n, done);
        position_ += uint32_t(done);
        return e == 0;
    }

    int handle_ = -1;
    uint64_t size_ = 0;  // at most 4 GiB - 1: DOS file sizes are 32 bits
    uint32_t position_ = 0;
    std::unique_ptr<char[]> buffer_;
    uint64_t held_at_ = 0;
    std::size_t held_ = 0;
};

// The offset of the first of `signatures` (each four bytes) in the file, read in pieces;
// none when it holds none.
std::optional<uint64_t> find_signature(PackageSource& file, std::initializer_list<const char*> signatures) {
    constexpr std::size_t kOverlap = 3;
    char piece[8192];
    uint64_t at = 0;
    std::size_t kept = 0;
    for (;;) {
        std::size_t done = 0;
        if (!file.read_at(at + kept, piece + kept, sizeof piece - kept, done) || done == 0) return std::nullopt;
        const std::size_t n = kept + done;
        for (std::size_t i = 0; i + 4 <= n; ++i)
            for (const char* s : signatures)
                if (std::memcmp(piece + i, s, 4) == 0) return at + i;
        kept = std::min(kOverlap, n);
        std::memmove(piece, piece + n - kept, kept);
        at += n - kept;
    }
}

// The archive, read where its offsets hold: from the file's start (a stub the archiver
// accounted for) or from its first local header (a stub put in front of it).
std::unique_ptr<PackageArchive> open_archive(DosFile& file) {
    if (auto a = PackageArchive::open(file, 0)) return a;
    const auto first = find_signature(file, {kLocalHeader});
    if (!first || *first == 0) return nullptr;
    return PackageArchive::open(file, *first);
}

std::string parent_of(const std::string& path) {
    const std::size_t slash = path.rfind('\\');
    return slash == 2 ? path.substr(0, 3) : path.substr(0, slash);
}

// One extraction: the files written so far under temporary names, the directories it
// made, and what the signal handler must remove.
class Extraction {
public:
    Extraction(Machine& m, std::string name, std::string dir) : m_(m), name_(std::move(name)), dir_(std::move(dir)) {}

    int run(const std::string& path);
    // Removes what an unfinished extraction left (temporary files, directories it made)
    // and closes the package.
    void finish();

private:
    // A file written completely, not yet in its place: under `temp` when a file was
    // there, else in its place already (`temp` empty).
    struct Pending {
        std::string temp, path;
        std::size_t slot;
        const std::string& written() const { return temp.empty() ? path : temp; }
    };

    int write_all(PackageArchive& archive);
    int write_file(PackageArchive& archive, uint64_t index, const PackageEntry& entry, const std::string& path);
    int write_entry(PackageArchive& archive, uint64_t index, const PackageEntry& entry, int handle,
                    const std::string& path);
    int put_in_place();
    // Creates each missing directory of `dir` ("C:\ZEB\SUB").
    void make_dirs(const std::string& dir);
    // Where the file for `path` is written: a name in its folder that no file has when
    // a file is there, else `path` itself. 0, or the DOS error that keeps the file there
    // from being replaced (read-only, a directory).
    int writing_name(const std::string& path, std::string& temp);
    void drop(const Pending& p);

    Machine& m_;
    std::string name_, dir_;
    DosFile file_;
    PackageCleanup cleanup_;
    std::vector<Pending> pending_;
    std::set<std::string> known_dirs_;
    std::vector<std::string> made_dirs_;
    unsigned next_temp_ = 0;
    bool written_ = false;      // every file written: from here on they replace what is there
    int refused_ = 0;           // 1 when some entry was refused
    std::size_t in_place_ = 0;  // pending files dealt with (put in place or dropped)
};

void Extraction::make_dirs(const std::string& dir) {
    for (std::size_t i = 3; i <= dir.size(); ++i) {
        if (i != dir.size() && dir[i] != '\\') continue;
        const std::string part = dir.substr(0, i);
        if (!known_dirs_.insert(part).second) continue;
        if (dos_mkdir(part) == 0) made_dirs_.push_back(part);
    }
}

int Extraction::writing_name(const std::string& path, std::string& temp) {
    temp.clear();
    int h = -1;
    const int there = dos_open(path, 2, h);
    if (there == kFileNotFound) return 0;
    if (there) return there;
    dos_close(h);
    const std::string folder = parent_of(path);
    for (int tries = 0; tries < 1000; ++tries) {
        char name[16];
        std::snprintf(name, sizeof name, "ZB%06X.$$$", next_temp_++ & 0xFFFFFF);
        temp = folder + (folder.back() == '\\' ? "" : "\\") + name;
        const int taken = dos_open(temp, 0, h);
        if (taken == kFileNotFound) return 0;
        if (!taken) dos_close(h);
    }
    return kAccessDenied;
}

void Extraction::drop(const Pending& p) {
    dos_delete(p.written());
    cleanup_.release(p.slot);
}

int Extraction::run(const std::string& path) {
    if (const int e = file_.open(path)) {
        put_line(dos_error_text(e));
        return 1;
    }
    std::unique_ptr<PackageArchive> archive = open_archive(file_);
    if (!archive) {
        put_line("Das Archiv " + name_ + " ist beschädigt"_cp);
        return 2;
    }
    if (const int status = write_all(*archive)) return status;
    // Everything is read: the package may be one of the files it replaces.
    archive.reset();
    file_.close();
    return std::max(refused_, put_in_place());
}

int Extraction::write_all(PackageArchive& archive) {
    make_dirs(dir_);
    PackageNames names(dir_);
    const uint64_t count = archive.count();
    for (uint64_t i = 0; i < count; ++i) {
        PackageEntry entry;
        if (!archive.entry(i, entry)) {
            put_line("Das Archiv " + name_ + " ist beschädigt"_cp);
            return 2;
        }
        PackageNames::Place place;
        std::string refusal;
        if (!names.place(entry.name, place, refusal)) {
            put_line(refusal);
            refused_ = 1;
            continue;
        }
        if (place.is_dir) {
            make_dirs(place.path);
            continue;
        }
        make_dirs(parent_of(place.path));
        if (const int status = write_file(archive, i, entry, place.path)) return status;
    }
    written_ = true;
    return 0;
}

int Extraction::write_file(PackageArchive& archive, uint64_t index, const PackageEntry& entry,
                           const std::string& path) {
    // Refused before anything is written: more than the drive has room for, or than a
    // DOS file can hold.
    uint64_t free = 0;
    if (entry.size > kLargestFile || (dos_free_space(path[0] - 'A' + 1, free) && entry.size > free)) {
        put_line(std::string(no_room()) + " - " + path);
        return 1;
    }
    Pending p;
    p.path = path;
    int h = -1;
    if (const int e = writing_name(path, p.temp)) {
        put_line(std::string(dos_error_text(e)) + " - " + path);
        return 1;
    }
    if (const int e = dos_create(p.written(), h)) {
        put_line(std::string(create_error_text(e, path)) + " - " + path);
        return 1;
    }
    std::string host;
    Dos* dos = m_.find<Dos>();
    p.slot = cleanup_.add(dos && dos->host_path(p.written(), host) == 0 ? host : "");
    const int status = write_entry(archive, index, entry, h, path);
    dos_close(h);
    if (status) {
        drop(p);
        return status;
    }
    pending_.push_back(std::move(p));
    return 0;
}

int Extraction::write_entry(PackageArchive& archive, uint64_t index, const PackageEntry& entry, int handle,
                            const std::string& path) {
    int error = 0;
    bool short_write = false;
    // Each piece goes to DOS in one write of up to a whole block.
    CopyBlock block;
    const auto read = archive.read(index, entry.size, [&](const char* piece, std::size_t n) {
        for (std::size_t at = 0; at < n && !error && !short_write; at += CopyBlock::kSize) {
            const std::size_t part = std::min(CopyBlock::kSize, n - at);
            std::memcpy(block.data(), piece + at, part);
            std::size_t done = 0;
            error = dos_write(handle, block, part, done);
            short_write = !error && done < part;
        }
        return !error && !short_write;
    });
    if (error || short_write) {
        put_line(std::string(short_write ? no_room() : create_error_text(error, path)) + " - " + path);
        return 1;
    }
    if (read != PackageArchive::Read::Complete) {
        put_line("Das Archiv " + name_ + " ist beschädigt: "_cp + entry.name);
        return 2;
    }
    // The file gets the date and time the archive holds for it.
    if (entry.has_time) {
        uint16_t time = 0, date = 0;
        dos_stamp(entry.time, time, date);
        dos_set_file_time(handle, time, date);
    }
    return 0;
}

int Extraction::put_in_place() {
    int status = 0;
    for (; in_place_ < pending_.size(); ++in_place_) {
        const Pending& p = pending_[in_place_];
        int e = 0;
        if (!p.temp.empty()) {
            // Complete from here on: a signal between the two calls leaves the new file
            // under its temporary name rather than neither file.
            cleanup_.release(p.slot);
            e = dos_delete(p.path);
            if (e == kFileNotFound) e = 0;
            if (!e) e = dos_rename(p.temp, p.path);
        }
        if (e) {
            put_line(std::string(dos_error_text(e)) + " - " + p.path);
            drop(p);
            status = 1;
            continue;
        }
        cleanup_.release(p.slot);
        put_line("  Entpacke: " + p.path);
    }
    return status;
}

void Extraction::finish() {
    for (; in_place_ < pending_.size(); ++in_place_) drop(pending_[in_place_]);
    if (!written_)
        for (auto it = made_dirs_.rbegin(); it != made_dirs_.rend(); ++it) dos_rmdir(*it);
    file_.close();
}

}  // namespace

bool is_package(const std::string& path) {
    DosFile file;
    const bool found = file.open(path) == 0 && find_signature(file, {kLocalHeader, kEndOfCentralDirectory});
    file.close();
    return found;
}

int run_package(Shell& shell, const std::string& name, const std::string& path, const std::vector<std::string>& args) {
    std::string target = ".";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string a = upper(args[i]);
        if (a == "-O" && i + 1 < args.size())
            target = args[++i];
        else if (a.size() > 2 && a.compare(0, 2, "-O") == 0)
            target = args[i].substr(2);
    }
    std::string dir;
    if (const int e = shell.full_path(target, dir)) {
        put_line(dos_error_text(e));
        return 1;
    }
    int status = 0;
    try {
        Extraction x(shell.machine(), name, dir);
        try {
            status = x.run(path);
        } catch (const std::bad_alloc&) {
            put_line("Nicht genügend Speicher"_cp);
            status = 8;
        }
        x.finish();
    } catch (const std::bad_alloc&) {
        status = 8;
    }
    return status;
}

}  // namespace vpc::shell
