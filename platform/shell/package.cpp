#include "platform/shell/internal/package.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <utility>

#include "platform/kernel/dos.h"
#include "platform/kernel/dos_calls.h"
#include "platform/seam/cp437.h"
#include "platform/shell/internal/commands.h"
#include "platform/shell/internal/console.h"
#include "platform/shell/internal/package_archive.h"
#include "platform/shell/internal/package_names.h"
#include "platform/shell/internal/package_signals.h"
#include "platform/shell/shell.h"

namespace vpc::shell {

namespace {

constexpr char kEndOfCentralDirectory[] = "PK\x05\x06";
constexpr char kLocalHeader[] = "PK\x03\x04";
// The largest file DOS can hold: its length is 32 bits.
constexpr uint64_t kLargestFile = 0xFFFFFFFFull;

const char* no_room() { return "Nicht genügend Speicherplatz auf dem Datenträger"_cp; }

// The package file, read through the DOS straight into two windows in PC memory, one
// for the walk through the central directory and one for the entries' data: each
// serves the reads that fall into what it holds and is filled again by the piece.
class DosFile : public PackageSource {
public:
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
    bool read(Stream stream, uint64_t offset, std::size_t n, const char*& data, std::size_t& got) override {
        got = 0;
        if (offset >= size_) return offset == size_;
        Window& w = stream == Stream::Data ? data_ : directory_;
        if (offset < w.at || offset >= w.at + w.held) {
            w.held = 0;
            if (offset != position_ && dos_seek(handle_, 0, int32_t(uint32_t(offset)), position_)) return false;
            uint16_t done = 0;
            if (dos_read_at(handle_, w.far, w.size, done)) return false;
            position_ += done;
            w.at = offset;
            w.held = done;
        }
        data = w.bytes + (offset - w.at);
        got = std::size_t(std::min<uint64_t>(n, w.at + w.held - offset));
        return true;
    }

private:
    static constexpr uint16_t kData = 16 * 1024, kDirectory = 2 * 1024;
    struct Window {
        FarPtr far;
        const char* bytes;
        uint16_t size;
        uint64_t at = 0;
        std::size_t held = 0;
    };
    int handle_ = -1;
    uint64_t size_ = 0;  // at most 4 GiB - 1: DOS file sizes are 32 bits
    uint32_t position_ = 0;
    DosLocal<uint8_t[kData]> data_block_;
    DosLocal<uint8_t[kDirectory]> directory_block_;
    Window data_{data_block_.far(), reinterpret_cast<const char*>(*data_block_.get()), kData};
    Window directory_{directory_block_.far(), reinterpret_cast<const char*>(*directory_block_.get()), kDirectory};
};

// Whether the file holds one of `signatures` (each four bytes), read in pieces.
bool holds_signature(PackageSource& file, std::initializer_list<const char*> signatures) {
    constexpr std::size_t kOverlap = 3;
    char piece[8192];
    uint64_t at = 0;
    std::size_t kept = 0;
    for (;;) {
        std::size_t n = kept;
        while (n < sizeof piece) {
            const char* data = nullptr;
            std::size_t got = 0;
            if (!file.read(PackageSource::Stream::Data, at + n, sizeof piece - n, data, got) || got == 0) break;
            std::memcpy(piece + n, data, got);
            n += got;
        }
        if (n == kept) return false;
        for (std::size_t i = 0; i + 4 <= n; ++i)
            for (const char* s : signatures)
                if (std::memcmp(piece + i, s, 4) == 0) return true;
        kept = std::min(kOverlap, n);
        std::memmove(piece, piece + n - kept, kept);
        at += n - kept;
    }
}

std::string parent_of(const std::string& path) {
    const std::size_t slash = path.rfind('\\');
    return slash == 2 ? path.substr(0, 3) : path.substr(0, slash);
}

// The temporary name `number` in the folder of `path`.
std::string temp_beside(const std::string& path, uint32_t number) {
    const std::string folder = parent_of(path);
    char name[16];
    std::snprintf(name, sizeof name, "ZB%06X.$$$", number & 0xFFFFFF);
    return folder + (folder.back() == '\\' ? "" : "\\") + name;
}

// One extraction. Nothing is kept for each entry but a bit (written or not) and, for a
// file that replaces one, the number of its temporary name: the places come from the
// central directory again, in a walk over it that puts the files in place or removes
// them.
class Extraction {
public:
    Extraction(std::string name, std::string dir) : name_(std::move(name)), dir_(std::move(dir)) {}

    int run(const std::string& path);
    // Removes what an unfinished extraction left (the files written, not yet in their
    // place, and the directories it made) and closes the package.
    void finish();

private:
    // A file written beside the one it replaces, under a temporary name.
    struct Replacement {
        uint64_t index;  // the entry's
        uint32_t temp;
    };

    int write_all();
    int write_file(uint64_t index, const PackageEntry& entry, const std::string& path);
    int write_entry(const PackageEntry& entry, int handle, const std::string& path);
    int put_in_place(const std::string& package);
    // Deletes the file there and puts the new one in its place.
    static int replace(const std::string& temp, const std::string& path);
    // Creates each missing directory of `dir` ("C:\ZEB\SUB").
    void make_dirs(const std::string& dir);
    // Whether a file is there that the new one replaces (written under a temporary
    // name that no file in its folder has then). 0, or the DOS error that keeps the file
    // there from being replaced (read-only, a directory).
    int writing_name(const std::string& path, bool& replaces, uint32_t& temp);
    // Calls `each` with the place of every entry written from `from` on and the
    // temporary name it lies under (empty: in its place).
    template <class Each>
    void walk_written(uint64_t from, Each each);
    void damaged() const { put_line("Das Archiv " + name_ + " ist beschädigt"_cp); }

    PackageSignals signals_;  // first: it raises a signal caught only once all is done
    std::string name_, dir_;
    DosFile file_;
    // Each inflated piece, written from here in one DOS call. With the package's windows
    // it takes as much of the 64 KiB PC stack as COPY's block does.
    static constexpr uint16_t kPiece = 16 * 1024;
    DosLocal<uint8_t[kPiece]> piece_;
    std::unique_ptr<PackageArchive> archive_;
    std::vector<bool> written_;  // of each entry: its file written
    std::vector<Replacement> replacements_;
    std::set<std::string> known_dirs_;
    std::vector<std::string> made_dirs_;
    uint32_t next_temp_ = 0;
    std::string writing_;  // the file being written, if any
    int writing_handle_ = -1;
    std::string self_temp_;     // the package's own replacement, put in place once it is closed
    bool written_all_ = false;  // every file written: from here on they replace what is there
    int refused_ = 0;           // 1 when some entry was refused
    uint64_t placed_ = 0;       // the entries dealt with (put in place or dropped)
};

void Extraction::make_dirs(const std::string& dir) {
    for (std::size_t i = 3; i <= dir.size(); ++i) {
        if (i != dir.size() && dir[i] != '\\') continue;
        const std::string part = dir.substr(0, i);
        if (!known_dirs_.insert(part).second) continue;
        if (dos_mkdir(part) == 0) made_dirs_.push_back(part);
    }
}

int Extraction::writing_name(const std::string& path, bool& replaces, uint32_t& temp) {
    replaces = false;
    int h = -1;
    const int there = dos_open(path, 2, h);
    if (there == kFileNotFound) return 0;
    if (there) return there;
    dos_close(h);
    replaces = true;
    for (int tries = 0; tries < 1000; ++tries) {
        temp = next_temp_++;
        const int taken = dos_open(temp_beside(path, temp), 0, h);
        if (taken == kFileNotFound) return 0;
        if (!taken) dos_close(h);
    }
    return kAccessDenied;
}

template <class Each>
void Extraction::walk_written(uint64_t from, Each each) {
    PackageArchive::Cursor c;
    PackageEntry entry;
    auto r = std::lower_bound(replacements_.begin(), replacements_.end(), from,
                              [](const Replacement& a, uint64_t i) { return a.index < i; });
    while (c.index < written_.size() && archive_->next(c, entry)) {
        const uint64_t index = c.index - 1;
        PackagePlace place;
        std::string refusal;
        if (index < from || !written_[index] || !entry_place(dir_, entry.name, place, refusal)) continue;
        const bool replaces = r != replacements_.end() && r->index == index;
        each(index, place.path, replaces ? temp_beside(place.path, (r++)->temp) : std::string());
    }
}

int Extraction::run(const std::string& path) {
    if (const int e = file_.open(path)) {
        put_line(dos_error_text(e));
        return 1;
    }
    archive_ = PackageArchive::open(file_);
    if (!archive_ || !archive_->whole()) {
        damaged();
        return 2;
    }
    if (const int status = write_all()) return status;
    return std::max(refused_, put_in_place(path));
}

int Extraction::write_all() {
    make_dirs(dir_);
    PackageNames names(dir_, [this](uint32_t at, std::string& name) {
        PackageArchive::Cursor c{at, 0};
        PackageEntry e;
        if (!archive_->next(c, e)) return false;
        name = std::move(e.name);
        return true;
    });
    written_.assign(archive_->count(), false);
    PackageArchive::Cursor c;
    PackageEntry entry;
    while (c.index < archive_->count()) {
        if (signals_.caught()) return 1;
        // The directory of a package read through the DOS is shorter than 4 GiB.
        const auto at = uint32_t(c.at);
        if (!archive_->next(c, entry)) {
            damaged();
            return 2;
        }
        PackagePlace place;
        std::string refusal;
        if (!names.place(entry.name, at, place, refusal)) {
            put_line(refusal);
            refused_ = 1;
            continue;
        }
        if (place.is_dir) {
            make_dirs(place.path);
            continue;
        }
        make_dirs(parent_of(place.path));
        if (const int status = write_file(c.index - 1, entry, place.path)) return status;
    }
    written_all_ = true;
    return 0;
}

int Extraction::write_file(uint64_t index, const PackageEntry& entry, const std::string& path) {
    // Refused before anything is written: more than the drive has room for, or than a
    // DOS file can hold.
    uint64_t free = 0;
    if (entry.size > kLargestFile || (dos_free_space(path[0] - 'A' + 1, free) && entry.size > free)) {
        put_line(std::string(no_room()) + " - " + path);
        return 1;
    }
    bool replaces = false;
    uint32_t temp = 0;
    if (const int e = writing_name(path, replaces, temp)) {
        put_line(std::string(dos_error_text(e)) + " - " + path);
        return 1;
    }
    writing_ = replaces ? temp_beside(path, temp) : path;
    if (const int e = dos_create(writing_, writing_handle_)) {
        writing_.clear();
        put_line(std::string(create_error_text(e, path)) + " - " + path);
        return 1;
    }
    const int status = write_entry(entry, writing_handle_, path);
    dos_close(std::exchange(writing_handle_, -1));
    if (status) {
        dos_delete(writing_);
        writing_.clear();
        return status;
    }
    writing_.clear();
    if (replaces) replacements_.push_back({index, temp});
    written_[index] = true;
    return 0;
}

int Extraction::write_entry(const PackageEntry& entry, int handle, const std::string& path) {
    int error = 0;
    bool short_write = false;
    const auto read = archive_->read(entry, reinterpret_cast<char*>(*piece_.get()), kPiece, [&](std::size_t n) {
        if (signals_.caught()) return false;
        uint16_t done = 0;
        error = dos_write_at(handle, piece_.far(), uint16_t(n), done);
        short_write = !error && done < n;
        return !error && !short_write;
    });
    if (error || short_write) {
        put_line(std::string(short_write ? no_room() : create_error_text(error, path)) + " - " + path);
        return 1;
    }
    if (read == PackageArchive::Read::Stopped) return 1;
    if (read != PackageArchive::Read::Complete) {
        put_line("Das Archiv " + name_ + " ist beschädigt: "_cp + entry.name);
        return 2;
    }
    // The file gets the date and time the archive holds for it.
    dos_set_file_time(handle, entry.time, entry.date);
    return 0;
}

int Extraction::replace(const std::string& temp, const std::string& path) {
    int e = dos_delete(path);
    if (e == kFileNotFound) e = 0;
    if (!e) e = dos_rename(temp, path);
    return e;
}

int Extraction::put_in_place(const std::string& package) {
    // The package may be one of the files it replaces: that one goes once it is closed.
    std::string self, self_path;
    int status = 0;
    if (dos_truename(package, self)) self.clear();
    bool stopped = false;
    walk_written(0, [&](uint64_t index, const std::string& path, const std::string& temp) {
        if (stopped || (stopped = signals_.caught())) return;
        std::string canonical;
        if (!temp.empty() && !self.empty() && dos_truename(path, canonical) == 0 && canonical == self) {
            self_temp_ = temp;
            self_path = path;
            placed_ = index + 1;
            return;
        }
        const int e = temp.empty() ? 0 : replace(temp, path);
        placed_ = index + 1;
        if (e) {
            dos_delete(temp);
            put_line(std::string(dos_error_text(e)) + " - " + path);
            status = 1;
            return;
        }
        put_line("  Entpacke: " + path);
    });
    if (stopped) return 1;
    placed_ = written_.size();
    archive_.reset();
    file_.close();
    if (self_temp_.empty()) return status;
    if (signals_.caught()) return 1;
    const int e = replace(self_temp_, self_path);
    if (e) {
        dos_delete(self_temp_);
        put_line(std::string(dos_error_text(e)) + " - " + self_path);
        status = 1;
    } else {
        put_line("  Entpacke: " + self_path);
    }
    self_temp_.clear();
    return status;
}

void Extraction::finish() {
    if (writing_handle_ >= 0) dos_close(std::exchange(writing_handle_, -1));
    if (!writing_.empty()) dos_delete(writing_);
    writing_.clear();
    if (archive_ && placed_ < written_.size())
        walk_written(placed_, [](uint64_t, const std::string& path, const std::string& temp) {
            dos_delete(temp.empty() ? path : temp);
        });
    if (!self_temp_.empty()) dos_delete(self_temp_);
    self_temp_.clear();
    if (!written_all_)
        for (auto it = made_dirs_.rbegin(); it != made_dirs_.rend(); ++it) dos_rmdir(*it);
    archive_.reset();
    file_.close();
}

}  // namespace

bool is_package(const std::string& path) {
    DosFile file;
    const bool found = file.open(path) == 0 && holds_signature(file, {kLocalHeader, kEndOfCentralDirectory});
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
        Extraction x(name, dir);
        try {
            status = x.run(path);
        } catch (const std::bad_alloc&) {
            put_line("Nicht genügend Speicher"_cp);
            status = 8;
        } catch (...) {
            // Ctrl+C at the console, or the machine that stops: the drive as it was.
            x.finish();
            throw;
        }
        x.finish();
    } catch (const std::bad_alloc&) {
        status = 8;
    }
    return status;
}

}  // namespace vpc::shell
