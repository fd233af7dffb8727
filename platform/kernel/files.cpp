// Files, handles and sharing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/kernel/attributes.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/internal/host_errors.h"
#include "platform/kernel/internal/open_file.h"

namespace vpc {

using namespace dos_error;

Dos::Handles& Dos::handles() { return program_handles_.empty() ? base_handles_ : program_handles_.back().handles; }

uint32_t Dos::open_handles() {
    uint32_t open = 0;
    const Handles& h = handles();
    for (std::size_t i = 0; i < h.size(); ++i)
        if (h[i]) open |= uint32_t(1) << i;
    return open;
}

uint16_t Dos::install_handle(std::shared_ptr<OpenFile> f, uint16_t& handle) {
    Handles& h = handles();
    for (std::size_t i = 0; i < h.size(); ++i) {
        if (h[i]) continue;
        h[i] = std::move(f);
        handle = uint16_t(i);
        return 0;
    }
    return kTooManyFiles;
}

std::shared_ptr<Dos::OpenFile> Dos::file_of(uint16_t handle) {
    Handles& h = handles();
    if (handle >= h.size()) return nullptr;
    return h[handle];
}

void Dos::init_standard_handles() {
    // 0 to 2 the console (input, output, errors), 3 AUX and 4 PRN without a device.
    auto con = std::make_shared<OpenFile>();
    con->kind = OpenFile::Console;
    con->access = 2;
    con->share = 0x40;
    base_handles_[0] = base_handles_[1] = base_handles_[2] = con;
    auto none = std::make_shared<OpenFile>();
    none->kind = OpenFile::Null;
    none->access = 2;
    none->share = 0x40;
    base_handles_[3] = base_handles_[4] = none;
}

namespace {
// Whether an open with `access`/`share` may coexist with one that holds `held_access`/`held_share`.
bool compatible(uint8_t access, uint8_t share, uint8_t held_access, uint8_t held_share) {
    auto reads = [](uint8_t a) { return a == 0 || a == 2; };
    auto writes = [](uint8_t a) { return a == 1 || a == 2; };
    // Compatibility mode goes with compatibility mode only, or with read-only opens
    // that let others read.
    if (share == 0 || held_share == 0) {
        if (share == 0 && held_share == 0) return true;
        const uint8_t other = share == 0 ? held_share : share;
        return access == 0 && held_access == 0 && (other == 0x20 || other == 0x40);
    }
    auto denies = [&](uint8_t s, bool r, bool w) {
        switch (s) {
        case 0x10: return r || w;
        case 0x20: return w;
        case 0x30: return r;
        default: return false;
        }
    };
    return !denies(held_share, reads(access), writes(access)) &&
           !denies(share, reads(held_access), writes(held_access));
}
}  // namespace

uint16_t Dos::sharing_allows(const std::string& dos_path, uint8_t access, uint8_t share) {
    auto check = [&](const Handles& h) {
        for (const auto& f : h) {
            if (!f || f->kind != OpenFile::Disk || f->dos_path != dos_path) continue;
            if (access == 0xFF) return false;  // deleting or renaming an open file
            if (!compatible(access, share, f->access, f->share)) return false;
        }
        return true;
    };
    if (!check(base_handles_)) return kSharingViolation;
    for (const auto& r : program_handles_)
        if (!check(r.handles)) return kSharingViolation;
    return 0;
}

uint16_t Dos::open(const std::string& path, uint8_t mode, uint16_t& handle) {
    std::shared_ptr<OpenFile> f;
    if (uint16_t e = open_file(path, mode, f)) return e;
    return install_handle(std::move(f), handle);
}

uint16_t Dos::open_file(const std::string& path, uint8_t mode, std::shared_ptr<OpenFile>& opened) {
    const uint8_t access = mode & 0x07, share = mode & 0x70;
    if (access > 2 || share > 0x40) return kInvalidAccess;
    DosPath p;
    if (uint16_t e = parse(path, p)) return e;
    if (p.name.empty()) return kAccessDenied;
    if (p.wildcards) return kFileNotFound;
    auto f = std::make_shared<OpenFile>();
    f->access = access;
    f->share = share;
    f->private_to_program = mode & 0x80;
    if (is_device_name(p.name)) {
        f->kind = p.name.substr(0, 3) == "CON" ? OpenFile::Console : OpenFile::Null;
        opened = std::move(f);
        return 0;
    }
    if (uint16_t e = medium(p.drive, false)) return e;
    SharedFd dir;
    if (uint16_t e = host_dir(p, dir)) return e;
    const Listing* listing = dir ? listings_.get(dir) : nullptr;
    const HostEntry* e = listing ? listing->find(p.name) : nullptr;
    if (!e) return kFileNotFound;
    if (e->dir || locked(p)) return kAccessDenied;
    f->dos_path = p.text();
    if (uint16_t s = sharing_allows(f->dos_path, access, share)) return s;
    ClosedFile& last = last_closed_;
    if (access == 0 && last.fd && last.folder == listing->folder && last.version == listing->version &&
        last.host == e->host) {
        f->fd = std::move(last.fd);
    } else {
        const int flags = access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
        f->fd = Fd(::openat(dir.get(), e->host.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!f->fd) return dos_error_of(errno);
        // A file to be read that find first has looked at since its folder was listed is
        // not looked at again (a copy opens each file it found).
        struct stat st {};
        if (access == 0 && e->stat) {
            st.st_mode = e->stat->mode;
            st.st_size = e->stat->size;
        } else if (::fstat(f->fd.get(), &st) != 0) {
            return dos_error_of(errno);
        }
        if (!S_ISREG(st.st_mode) || st.st_size > off_t(kMaxFileSize)) return kAccessDenied;
        // DOS itself keeps a read-only file from being written, whoever runs the PC.
        if (access != 0 && !(st.st_mode & S_IWUSR)) return kAccessDenied;
    }
    f->drive = p.drive;
    f->host = e->host;
    f->version = listing->version;
    f->folder = listings_.hold(*listing);
    opened = std::move(f);
    return 0;
}

namespace {
// Opens the file a create writes, emptied. A name its folder's listing does not hold is
// made anew, so that what is opened is a new file (`made`) that needs no look; a name
// that is there, or that the host holds for what DOS does not show or has made since the
// listing, is opened as it is.
Fd open_to_create(int dir, const std::string& host, mode_t perm, bool listed, bool& made) {
    constexpr int kFlags = O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    made = false;
    if (!listed) {
        Fd fd(::openat(dir, host.c_str(), kFlags | O_EXCL, perm));
        if (fd || errno != EEXIST) {
            made = bool(fd);
            return fd;
        }
    }
    return Fd(::openat(dir, host.c_str(), kFlags, perm));
}
}  // namespace

uint16_t Dos::create(const std::string& path, uint8_t attributes, uint16_t& handle) {
    std::shared_ptr<OpenFile> f;
    if (uint16_t e = create_file(path, attributes, f)) return e;
    return install_handle(std::move(f), handle);
}

uint16_t Dos::create_file(const std::string& path, uint8_t attributes, std::shared_ptr<OpenFile>& created) {
    DosPath p;
    if (uint16_t e = parse(path, p)) return e;
    if (p.name.empty() || p.wildcards) return kPathNotFound;
    if (attributes & (kAttrVolume | kAttrDirectory)) return kAccessDenied;
    auto f = std::make_shared<OpenFile>();
    f->access = 2;
    if (is_device_name(p.name)) {
        f->kind = p.name.substr(0, 3) == "CON" ? OpenFile::Console : OpenFile::Null;
        created = std::move(f);
        return 0;
    }
    if (uint16_t e = medium(p.drive, true)) return e;
    SharedFd dir;
    if (uint16_t e = host_dir(p, dir)) return e;
    if (!dir) return kPathNotFound;
    const Listing* listing = listings_.get(dir);
    if (!listing) return kPathNotFound;
    const HostEntry* e = listing->find(p.name);
    if ((e && e->dir) || locked(p) || full(p.drive)) return kAccessDenied;
    f->dos_path = p.text();
    if (sharing_allows(f->dos_path, 2, 0)) return kAccessDenied;
    const std::string host = e ? e->host : host_name_of_dos(p.name);
    const mode_t perm = (attributes & kAttrReadOnly) ? 0444 : 0666;
    if (e) {
        struct stat st {};
        if (::fstatat(dir.get(), host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return dos_error_of(errno);
        if (!(st.st_mode & S_IWUSR)) return kAccessDenied;  // a read-only file is not replaced
    }
    bool made = false;
    f->fd = open_to_create(dir.get(), host, perm, e != nullptr, made);
    if (!f->fd) return dos_error_of(errno, HostTarget::New);
    // What was there before is looked at: it may be no file. What the run kept of a file
    // goes, as a new one may have the inode of one deleted.
    if (!made || !run_attributes_.letters.empty()) {
        struct stat st {};
        if (::fstat(f->fd.get(), &st) != 0) return dos_error_of(errno, HostTarget::New);
        if (!S_ISREG(st.st_mode)) return kAccessDenied;
        run_attributes_.forget(st);
    }
    if (!e) give_to_folder_owner(dir.get(), host, listing->owner, listing->group);
    // The file takes the attributes asked for (an existing one loses those it had).
    const uint8_t kept = attributes & (kAttrReadOnly | kAttrHidden | kAttrSystem);
    if (e || kept)
        if (const uint16_t a = store_attributes(p.drive, dir.get(), host, uint8_t(kept | kAttrArchive))) {
            // A file this call made goes again: the call failed.
            if (!e) {
                ::unlinkat(dir.get(), host.c_str(), 0);
                listings_.removed(dir.get(), p.name);
            }
            return a;
        }
    f->written = f->changed = true;
    f->drive = p.drive;
    f->folder = listings_.hold(*listing);
    listings_.added(dir.get(), HostEntry{p.name, host, false});
    created = std::move(f);
    return 0;
}

uint16_t Dos::entry(const std::string& path, bool write, SharedFd& dir, std::string& host, std::string& dos_path) {
    DosPath p;
    if (uint16_t e = parse(path, p)) return e;
    if (p.name.empty() && p.dirs.empty()) return kFileNotFound;  // the root has no entry
    if (p.name.empty()) {
        p.name = p.dirs.back();
        p.dirs.pop_back();
    }
    if (p.wildcards || is_device_name(p.name)) return kFileNotFound;
    if (uint16_t e = medium(p.drive, write)) return e;
    if (uint16_t e = host_dir(p, dir)) return e;
    const HostEntry* e = lookup(dir, p.name);
    if (!e) return kFileNotFound;
    if (write && locked(p)) return kAccessDenied;
    host = e->host;
    dos_path = p.text();
    return 0;
}

uint16_t Dos::attributes(const std::string& path, uint8_t& attributes) {
    SharedFd dir;
    std::string host, dos_path;
    if (uint16_t e = entry(path, false, dir, host, dos_path)) return e;
    struct stat st {};
    if (::fstatat(dir.get(), host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return dos_error_of(errno);
    attributes = host_attributes(dir.get(), host, st, run_attributes_);
    return 0;
}

uint16_t Dos::set_attributes(const std::string& path, uint16_t attributes) {
    // The volume and directory bits are not DOS's to change here.
    if (attributes & ~uint16_t(kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive)) return kAccessDenied;
    SharedFd dir;
    std::string host, dos_path;
    if (uint16_t e = entry(path, true, dir, host, dos_path)) return e;
    const uint16_t e = store_attributes(dos_path[0] - 'A', dir.get(), host, uint8_t(attributes));
    if (const Listing* l = listings_.get(dir)) file_changed(l->folder, dos_path);
    return e;
}

uint16_t Dos::store_attributes(int drive, int dir, const std::string& host, uint8_t attributes) {
    bool for_the_run = false;
    const uint16_t e = set_host_attributes(dir, host, attributes, run_attributes_, for_the_run);
    if (for_the_run)
        m_.report_once(std::string("drive ") + char('A' + drive) +
                       ": its host file system keeps no hidden, system or archive attributes; they last for this run");
    return e;
}

uint16_t Dos::close(uint16_t handle) {
    const auto f = file_of(handle);
    if (!f) return kInvalidHandle;
    if (f->kind == OpenFile::Disk && f->changed) file_changed(f->folder.folder(), f->dos_path);
    handles()[handle].reset();
    // The last handle of a file only read: its host file is kept for the next open.
    if (f.use_count() == 1 && f->kind == OpenFile::Disk && f->access == 0 && !f->changed && f->version)
        last_closed_ = ClosedFile{f->folder.folder(), f->version, f->host, std::move(f->fd)};
    // Its locks go with the last handle of the open file.
    if (f.use_count() == 1) std::erase_if(locks_, [&](const Lock& l) { return l.owner == f.get(); });
    return 0;
}

uint16_t Dos::read(uint16_t handle, uint8_t* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    const auto f = file_of(handle);
    if (!f) return kInvalidHandle;
    return read_file(f, buffer, count, done);
}

uint16_t Dos::read_file(const std::shared_ptr<OpenFile>& f, uint8_t* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    if (f->access == 1) return kAccessDenied;
    switch (f->kind) {
    case OpenFile::Console:
        done = uint16_t(f->raw ? console_read_raw(buffer, count) : console_read(buffer, count));
        return 0;
    case OpenFile::Null: return 0;
    case OpenFile::Disk: break;
    }
    if (uint16_t e = medium(f->drive, false)) return e;
    if (region_locked(*f, count)) return kLockViolation;
    // A file that grew beyond what DOS can hold ends, to DOS, at its largest size.
    const std::size_t want = std::min<uint32_t>(count, kMaxFileSize - f->position);
    const ssize_t n = ::pread(f->fd.get(), buffer, want, off_t(f->position));
    if (n < 0) return dos_error_of(errno);
    done = uint16_t(n);
    f->position += uint32_t(n);
    m_.note_transfer(std::size_t(n));
    return 0;
}

uint16_t Dos::write(uint16_t handle, const uint8_t* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    const auto f = file_of(handle);
    if (!f) return kInvalidHandle;
    // What goes to the console is told apart by its handle: standard error or output.
    console_handle_ = handle == 2 ? 2 : 1;
    const uint16_t e = write_file(f, buffer, count, done);
    console_handle_ = 1;
    return e;
}

uint16_t Dos::write_file(const std::shared_ptr<OpenFile>& f, const uint8_t* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    if (f->access == 0) return kAccessDenied;
    switch (f->kind) {
    case OpenFile::Console:
        // Output to the console looks for Ctrl+C, as DOS's console device does.
        check_break_on_output();
        console_write(buffer, count);
        done = count;
        return 0;
    case OpenFile::Null: done = count; return 0;
    case OpenFile::Disk: break;
    }
    if (uint16_t e = medium(f->drive, true)) return e;
    if (region_locked(*f, count)) return kLockViolation;
    f->written_since_open = true;
    // Only a full drive or a diskette needs the file's present size (a write keeps
    // within it, or within the diskette's room).
    const bool full_drive = full(f->drive);
    const bool diskette = drives_[f->drive]->unit >= 0;
    uint32_t size = 0;
    if (full_drive || diskette) {
        struct stat st {};
        if (::fstat(f->fd.get(), &st) != 0) return dos_error_of(errno);
        size = uint32_t(std::min<off_t>(st.st_size, kMaxFileSize));
    }
    f->changed = true;
    if (!f->written) {
        mark_archive(f->fd.get(), run_attributes_);
        f->written = true;
    }
    if (count == 0) {
        // A write of nothing sets the file's length to the position.
        if (full_drive && f->position > size) return 0;
        if (::ftruncate(f->fd.get(), off_t(f->position)) != 0) return write_ends_short(errno) ? 0 : dos_error_of(errno);
        return 0;
    }
    // A full drive stores nothing beyond the file's present end.
    uint32_t n = std::min<uint32_t>(count, kMaxFileSize - f->position);
    if (full_drive) n = f->position >= size ? 0 : std::min<uint32_t>(n, size - f->position);
    if (diskette) n = diskette_fits(f->drive, size, f->position, n);
    if (n) {
        // A disk that fills up keeps what fitted: a short count, no error, as on DOS.
        const ssize_t w = ::pwrite(f->fd.get(), buffer, n, off_t(f->position));
        if (w < 0 && !write_ends_short(errno)) return dos_error_of(errno);
        n = w < 0 ? 0 : uint32_t(w);
    }
    f->position += n;
    done = uint16_t(n);
    m_.note_transfer(n);
    return 0;
}

uint16_t Dos::seek(uint16_t handle, int32_t offset, uint8_t method, uint32_t& position) {
    auto f = file_of(handle);
    if (!f) return kInvalidHandle;
    if (method > 2) return kInvalidFunction;
    if (f->kind != OpenFile::Disk) {
        position = 0;
        return 0;
    }
    uint32_t base = 0;
    if (method == 1) base = f->position;
    if (method == 2) {
        struct stat st {};
        if (::fstat(f->fd.get(), &st) != 0) return dos_error_of(errno);
        base = uint32_t(std::min<off_t>(st.st_size, kMaxFileSize));
    }
    f->position = base + uint32_t(offset);  // DOS lets the position wrap
    position = f->position;
    return 0;
}

uint16_t Dos::duplicate(uint16_t handle, uint16_t& copy) {
    auto f = file_of(handle);
    if (!f) return kInvalidHandle;
    return install_handle(f, copy);
}

uint16_t Dos::force_duplicate(uint16_t handle, uint16_t target) {
    auto f = file_of(handle);
    if (!f || target >= handles().size()) return kInvalidHandle;
    handles()[target] = f;
    return 0;
}

uint16_t Dos::handle_info(uint16_t handle, uint16_t& info) {
    auto f = file_of(handle);
    if (!f) return kInvalidHandle;
    switch (f->kind) {
    case OpenFile::Console: info = f->raw ? 0x80F3 : 0x80D3; break;  // device, console input and output
    case OpenFile::Null: info = 0x8084; break;                       // device, NUL
    case OpenFile::Disk: info = uint16_t((f->drive & 0x3F) | (f->written_since_open ? 0 : 0x40)); break;
    }
    return 0;
}

uint16_t Dos::file_time(uint16_t handle, uint16_t& time, uint16_t& date) {
    auto f = file_of(handle);
    if (!f) return kInvalidHandle;
    if (f->kind != OpenFile::Disk) return kInvalidFunction;
    struct stat st {};
    if (::fstat(f->fd.get(), &st) != 0) return dos_error_of(errno);
    dos_stamp(st.st_mtime, time, date);
    return 0;
}

uint16_t Dos::set_file_time(uint16_t handle, uint16_t time, uint16_t date) {
    auto f = file_of(handle);
    if (!f) return kInvalidHandle;
    if (f->kind != OpenFile::Disk) return kInvalidFunction;
    if (uint16_t e = medium(f->drive, true)) return e;
    const timespec times[2] = {{0, UTIME_OMIT}, {host_time(time, date), 0}};
    if (::futimens(f->fd.get(), times) != 0) return dos_error_of(errno);
    f->changed = true;
    return 0;
}

}  // namespace vpc
