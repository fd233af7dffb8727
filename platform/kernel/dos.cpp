#include "platform/kernel/dos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/kernel/country.h"
#include "platform/kernel/internal/host_calls.h"
#include "platform/kernel/internal/host_errors.h"
#include "platform/kernel/internal/open_file.h"

namespace vpc {

using namespace dos_error;

namespace {
SharedFd open_root(const std::filesystem::path& dir, Machine& m) {
    SharedFd fd(Fd(::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)));
    if (!fd) m.report_once("drive folder " + dir.string() + " cannot be opened");
    return fd;
}

// The file system a drive's folder lies on.
dev_t device_of(const SharedFd& root) {
    struct stat st {};
    return root && ::fstat(root.get(), &st) == 0 ? st.st_dev : 0;
}

// 65535 clusters of 32 KiB: the most a disk's size can say in function 36h.
constexpr uint64_t kLargestDisk = 0xFFFFull * 64 * 512;

// The longest current directory: function 47h reports it in 64 bytes with its NUL.
constexpr std::size_t kMaxCurrentDir = 63;

bool fits_as_current(const DosPath& p) { return p.dir_text().size() - 3 <= kMaxCurrentDir; }

// A block device's header for INT 24h's BP:SI: no next driver, a block device's attribute
// word, the strategy and interrupt entries (the RETF after the header), its units and
// seven reserved bytes.
FarPtr place_block_device_header(Machine& m) {
    constexpr uint8_t kEntry = 18;
    const uint8_t units = uint8_t(m.config().drives.size());
    return m.place_in_rom(
        {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, kEntry, 0x00, kEntry, 0x00, units, 0, 0, 0, 0, 0, 0, 0, 0xCB});
}

// The last directory of a path that ends in "\" becomes its name.
void name_last_dir(DosPath& p) {
    if (p.name.empty() && !p.dirs.empty()) {
        p.name = p.dirs.back();
        p.dirs.pop_back();
    }
}
}  // namespace

Dos::Dos(Machine& m, const DosConfig& config, const std::string& start)
    : environment(config.environment.begin(), config.environment.end()),
      config_(config),
      m_(m),
      country_(config.country) {
    write_country_tables(m.memory);
    critical_device_ = place_block_device_header(m);
    const auto& drives = m.config().drives;
    // Physical diskette units first, in the order of their letters.
    std::map<char, int> unit_of;
    for (const auto& d : drives) {
        if (d.type != DriveType::Diskette || d.same_as) continue;
        Unit u;
        for (const auto& disk : d.disks) {
            SharedFd root = open_root(disk.dir, m);
            const dev_t device = device_of(root);
            u.disks.push_back(Disk{std::move(root), disk.state, disk.dir.string(), device, {}});
        }
        if (u.disks.empty()) u.disks.push_back(Disk{SharedFd(), DisketteState::Empty, "", 0, {}});
        for (const auto& f : kDisketteFormats)
            if (f.kib == d.capacity_kib) u.format = f;
        unit_of[d.letter] = int(units_.size());
        units_.push_back(std::move(u));
    }
    for (const auto& d : drives) {
        const int n = d.letter - 'A';
        if (n < 0 || n >= 26) continue;
        Drive drive;
        drive.type = d.type;
        drive.valid = d.valid;
        if (d.type == DriveType::Diskette) {
            auto it = unit_of.find(d.same_as ? *d.same_as : d.letter);
            if (it == unit_of.end()) {
                m.report_once(std::string("diskette drive ") + d.letter + ": names no physical drive");
                continue;
            }
            drive.unit = it->second;
        } else {
            SharedFd root = open_root(d.dir, m);
            const dev_t device = device_of(root);
            drive.fixed = Disk{std::move(root), DisketteState::Ready, d.dir.string(), device, {}};
        }
        drives_[n] = std::move(drive);
    }
    // DOS starts on the drive of the start program, else on C:, else on the first drive.
    const int start_drive = path_drive(start, -1);
    if (start_drive >= 0 && drive_exists(start_drive))
        current_drive_ = start_drive;
    else if (drive_exists(2))
        current_drive_ = 2;
    else
        for (int n = 25; n >= 0; --n)
            if (drive_exists(n)) current_drive_ = n;

    init_standard_handles();
    write_list_of_lists();
    m.on_program_start.push_back([this](Program& p) { program_started(p); });
    m.on_program_end.push_back([this](Program& p) { program_ended(p); });
}

Dos::~Dos() = default;

bool Dos::drive_exists(int drive) const { return drive >= 0 && drive < 26 && drives_[drive].has_value(); }

void Dos::select_drive(int drive) {
    if (drive_exists(drive)) current_drive_ = drive;
}

int Dos::last_drive() const {
    int last = 5;
    for (int n = 0; n < 26; ++n)
        if (drives_[n]) last = std::max(last, n + 1);
    return last;
}

Dos::Disk* Dos::disk_of(int drive) { return const_cast<Disk*>(static_cast<const Dos*>(this)->disk_of(drive)); }

const Dos::Disk* Dos::disk_of(int drive) const {
    if (!drive_exists(drive)) return nullptr;
    const Drive& d = *drives_[drive];
    if (d.unit < 0) return &d.fixed;
    const Unit& u = units_[d.unit];
    return &u.disks[u.inserted];
}

uint16_t Dos::medium(int drive, bool write) const {
    const Disk* disk = disk_of(drive);
    if (!disk) return kPathNotFound;
    if (drives_[drive]->unit >= 0) units_[drives_[drive]->unit].used = true;
    uint16_t error = 0;
    switch (disk->state) {
    case DisketteState::Empty: error = kNotReady; break;
    case DisketteState::Unreadable: error = kGeneralFailure; break;
    case DisketteState::Protected:
        if (write) error = kWriteProtected;
        break;
    case DisketteState::Ready: break;
    }
    if (error) {
        critical_ = CriticalError{drive, error, write};
        return error;
    }
    if (!disk->root) return kPathNotFound;
    if (drives_[drive]->unit >= 0) units_[drives_[drive]->unit].last_letter = drive;
    return 0;
}

bool Dos::full(int drive) const {
    const Drive& d = *drives_[drive];
    for (char f : config_.faults.full) {
        const int n = dos_upper(uint8_t(f)) - 'A';
        if (n == drive) return true;
        // A diskette drive is full when any of its letters is named.
        if (d.unit >= 0 && drive_exists(n) && drives_[n]->unit == d.unit) return true;
    }
    return false;
}

uint16_t Dos::parse(const std::string& path, DosPath& out) const {
    uint16_t error = 0;
    const int drive = path_drive(path, current_drive_);
    static const std::vector<std::string> kRoot;
    auto p = parse_dos_path(path, current_drive_, drive_exists(drive) ? drives_[drive]->cwd : kRoot, error);
    if (!p) return error;
    if (!drive_exists(p->drive)) return kPathNotFound;
    out = std::move(*p);
    return 0;
}

bool Dos::locked(const DosPath& p) const {
    const std::string text = p.text();
    for (const auto& l : config_.faults.locked) {
        uint16_t error = 0;
        auto lp = parse_dos_path(l, 2, {}, error);
        if (lp && lp->text() == text) return true;
    }
    return false;
}

const HostEntry* Dos::lookup(const SharedFd& dir, const std::string& name) {
    const Listing* l = listings_.get(dir);
    return l ? l->find(name) : nullptr;
}

std::string Dos::folder_key(const DosPath& p, std::size_t depth) const {
    // Letters of one diskette unit share their folders.
    const Drive& d = *drives_[p.drive];
    std::string key = d.unit >= 0 ? "unit" + std::to_string(d.unit) : std::string(1, char('A' + p.drive));
    for (std::size_t i = 0; i < depth; ++i) key += "\\" + p.dirs[i];
    return key;
}

SharedFd Dos::folder(const DosPath& p, std::size_t depth) {
    // Each step goes from the drive's folder down, and a kept handle is used only while
    // its name there still leads to the folder it was opened on: a folder the host moved
    // away (out of the drive, too) or replaced is not reached through what was kept of
    // it. A folder on another file system (a mount point below the drive's folder) is
    // not the drive's.
    const Disk& disk = *disk_of(p.drive);
    SharedFd fd = disk.root;
    for (std::size_t i = 0; i < depth && fd; ++i) {
        const std::string key = folder_key(p, i + 1);
        struct stat st {};
        const FolderHandles::Kept* kept = folders_.find(key);
        if (kept && ::fstatat(fd.get(), kept->host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            FolderId{st.st_dev, st.st_ino} == kept->id) {
            fd = kept->fd;
            continue;
        }
        const HostEntry* e = lookup(fd, p.dirs[i]);
        if (!e || !e->dir || ::fstatat(fd.get(), e->host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(st.st_mode) || st.st_dev != disk.device)
            return SharedFd();
        const FolderId id{st.st_dev, st.st_ino};
        Fd opened = open_beneath(fd.get(), e->host, O_PATH | O_DIRECTORY);
        // What was opened must be what was looked at, not a folder put there meanwhile.
        if (!opened || ::fstat(opened.get(), &st) != 0 || FolderId{st.st_dev, st.st_ino} != id) return SharedFd();
        fd = SharedFd(std::move(opened));
        folders_.put(key, FolderHandles::Kept{fd, id, e->host});
    }
    return fd;
}

uint16_t Dos::host_dir(const DosPath& p, SharedFd& dir) {
    dir = folder(p, p.dirs.size());
    return dir ? 0 : kPathNotFound;
}

void Dos::file_changed(FolderId folder, const std::string& dos_path) {
    listings_.changed(folder, dos_path.substr(dos_path.rfind('\\') + 1));
}

void Dos::forget_folders() {
    listings_.clear();
    folders_.clear();
    last_closed_ = ClosedFile{};
}

uint16_t Dos::current_dir(int drive, std::string& dir) const {
    if (!drive_exists(drive)) return kInvalidDrive;
    dir.clear();
    for (const auto& d : drives_[drive]->cwd) dir += (dir.empty() ? "" : "\\") + d;
    return 0;
}

uint16_t Dos::change_dir(const std::string& path) {
    DosPath p;
    if (uint16_t e = parse(path, p)) return e;
    if (p.wildcards) return kPathNotFound;
    if (uint16_t e = medium(p.drive, false)) return e;
    if (!p.name.empty()) p.dirs.push_back(p.name);
    p.name.clear();
    if (!fits_as_current(p)) return kPathNotFound;
    SharedFd dir;
    if (uint16_t e = host_dir(p, dir)) return e;
    drives_[p.drive]->cwd = p.dirs;
    return 0;
}

uint16_t Dos::make_dir(const std::string& path) {
    DosPath p;
    if (uint16_t e = parse(path, p)) return e;
    name_last_dir(p);
    if (p.name.empty() || p.wildcards || is_device_name(p.name)) return p.name.empty() ? kPathNotFound : kAccessDenied;
    if (uint16_t e = medium(p.drive, true)) return e;
    SharedFd dir;
    if (uint16_t e = host_dir(p, dir)) return e;
    const Listing* listing = listings_.get(dir);
    if (!listing) return kPathNotFound;
    if (listing->find(p.name) || full(p.drive) || locked(p)) return kAccessDenied;
    const std::string host = host_name_of_dos(p.name);
    if (::mkdirat(dir.get(), host.c_str(), 0777) != 0) return dos_error_of(errno, HostTarget::New);
    give_to_folder_owner(dir.get(), host, listing->owner, listing->group);
    listings_.added(dir.get(), HostEntry{p.name, host, true});
    return 0;
}

uint16_t Dos::remove_dir(const std::string& path) {
    DosPath p;
    if (uint16_t e = parse(path, p)) return e;
    name_last_dir(p);
    if (p.name.empty() || p.wildcards) return kPathNotFound;
    if (uint16_t e = medium(p.drive, true)) return e;
    SharedFd dir;
    if (uint16_t e = host_dir(p, dir)) return e;
    const HostEntry* e = dir ? lookup(dir, p.name) : nullptr;
    if (!e || !e->dir) return kPathNotFound;
    // The current directory of a letter of this drive cannot go.
    std::vector<std::string> target = p.dirs;
    target.push_back(p.name);
    for (int n = 0; n < 26; ++n) {
        if (!drives_[n] || disk_of(n) != disk_of(p.drive)) continue;
        const auto& cwd = drives_[n]->cwd;
        if (cwd.size() >= target.size() && std::equal(target.begin(), target.end(), cwd.begin()))
            return kCurrentDirectory;
    }
    if (::unlinkat(dir.get(), e->host.c_str(), AT_REMOVEDIR) != 0) return dos_error_of(errno, HostTarget::Path);
    listings_.removed(dir.get(), p.name);
    // Handles of the folder and those below it go, whichever letter they were kept for.
    folders_.clear();
    return 0;
}

uint16_t Dos::remove_file(const std::string& path) {
    DosPath p;
    if (uint16_t e = parse(path, p)) return e;
    if (p.name.empty()) return kPathNotFound;
    if (p.wildcards) return kFileNotFound;
    if (is_device_name(p.name)) return kAccessDenied;
    if (uint16_t e = medium(p.drive, true)) return e;
    SharedFd dir;
    if (uint16_t e = host_dir(p, dir)) return e;
    const HostEntry* e = dir ? lookup(dir, p.name) : nullptr;
    if (!e) return kFileNotFound;
    if (e->dir || locked(p) || sharing_allows(p.text(), 0xFF, 0) != 0) return kAccessDenied;
    struct stat st {};
    if (::fstatat(dir.get(), e->host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return dos_error_of(errno);
    if (!(st.st_mode & S_IWUSR)) return kAccessDenied;  // read-only
    if (::unlinkat(dir.get(), e->host.c_str(), 0) != 0) return dos_error_of(errno);
    run_attributes_.forget(st);
    listings_.removed(dir.get(), p.name);
    return 0;
}

uint16_t Dos::rename(const std::string& from, const std::string& to) {
    DosPath a, b;
    if (uint16_t e = parse(from, a)) return e;
    if (uint16_t e = parse(to, b)) return e;
    name_last_dir(a);
    if (a.name.empty() || b.name.empty()) return kPathNotFound;
    if (a.wildcards || b.wildcards) return kFileNotFound;
    if (disk_of(a.drive) != disk_of(b.drive)) return kNotSameDevice;
    if (is_device_name(a.name) || is_device_name(b.name)) return kAccessDenied;
    if (uint16_t e = medium(a.drive, true)) return e;
    SharedFd dir_a, dir_b;
    if (uint16_t e = host_dir(a, dir_a)) return e;
    if (uint16_t e = host_dir(b, dir_b)) return e;
    if (!dir_a || !dir_b) return kPathNotFound;
    const HostEntry* e = lookup(dir_a, a.name);
    if (!e) return kFileNotFound;
    const std::string host_a = e->host, host_b = host_name_of_dos(b.name);
    const bool is_dir = e->dir;
    if (lookup(dir_b, b.name) || locked(a) || locked(b) || sharing_allows(a.text(), 0xFF, 0) != 0) return kAccessDenied;
    // A read-only file keeps its name, as DOS's rename refuses it.
    struct stat st {};
    if (::fstatat(dir_a.get(), host_a.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return dos_error_of(errno);
    if (!is_dir && !(st.st_mode & S_IWUSR)) return kAccessDenied;
    if (rename_no_replace(dir_a.get(), host_a.c_str(), dir_b.get(), host_b.c_str()) != 0)
        return dos_error_of(errno, HostTarget::New);
    listings_.removed(dir_a.get(), a.name);
    listings_.added(dir_b.get(), HostEntry{b.name, host_b, is_dir});
    if (is_dir) folders_.clear();
    return 0;
}

uint16_t Dos::drive_removable(int drive, bool& removable) const {
    if (!drive_exists(drive)) return kInvalidDrive;
    if (drives_[drive]->type == DriveType::Network) return kInvalidFunction;
    removable = drives_[drive]->type == DriveType::Diskette;
    return 0;
}

uint16_t Dos::drive_attributes(int drive, uint16_t& attributes) const {
    if (!drive_exists(drive)) return kInvalidDrive;
    attributes = drives_[drive]->type == DriveType::Network ? 0x1000 : 0x0000;
    return 0;
}

std::string Dos::network_name(int drive) { return "\\\\SERVER\\" + std::string(1, char('A' + drive)); }

bool Dos::redirection(int index, std::string& local, std::string& network, bool& valid) const {
    int i = 0;
    for (int n = 0; n < 26; ++n) {
        if (!drives_[n] || drives_[n]->type != DriveType::Network) continue;
        if (i++ != index) continue;
        local = std::string{char('A' + n), ':'};
        network = network_name(n);
        valid = drives_[n]->valid;
        return true;
    }
    return false;
}

namespace {
// The clusters the files and folders below `dir` take on a diskette (the root's entries
// are in its directory; each folder takes a cluster for its own).
uint32_t clusters_used(const std::string& dir, uint64_t cluster) {
    namespace fs = std::filesystem;
    uint64_t used = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto st = it->symlink_status(ec);
        if (fs::is_directory(st))
            ++used;
        else if (fs::is_regular_file(st))
            used += (it->file_size(ec) + cluster - 1) / cluster;
    }
    return uint32_t(std::min<uint64_t>(used, UINT32_MAX));
}
}  // namespace

uint32_t Dos::diskette_fits(int drive, uint32_t size, uint32_t position, uint32_t n) const {
    DiskSpace s;
    if (drives_[drive]->unit < 0 || disk_space(drive, s) != 0) return n;
    // The file may grow into its last cluster and the free ones.
    const uint64_t cluster = 512u * s.sectors_per_cluster;
    const uint64_t largest = (size + cluster - 1) / cluster * cluster + uint64_t(s.free_clusters) * cluster;
    if (uint64_t(position) + n <= largest) return n;
    return position >= largest ? 0 : uint32_t(largest - position);
}

uint16_t Dos::disk_space(int drive, DiskSpace& space) const {
    if (!drive_exists(drive)) return kInvalidDrive;
    if (uint16_t e = medium(drive, false)) return e;
    struct statvfs st {};
    if (::fstatvfs(disk_of(drive)->root.get(), &st) != 0) return kGeneralFailure;
    if (const int unit = drives_[drive]->unit; unit >= 0) {
        // A diskette has its format's size, less what its files take, and never more
        // room than its host folder has.
        const DisketteFormat& f = units_[unit].format;
        space.bytes_per_sector = 512;
        space.sectors_per_cluster = f.sectors_per_cluster;
        space.total_clusters = f.clusters;
        const uint64_t cluster = 512u * f.sectors_per_cluster;
        const uint32_t used = clusters_used(disk_of(drive)->dir, cluster);
        const uint64_t host_free = st.f_blocks == 0 ? UINT64_MAX : uint64_t(st.f_bavail) * st.f_frsize / cluster;
        space.free_clusters =
            full(drive) ? 0
                        : uint16_t(std::min<uint64_t>(f.clusters - std::min<uint32_t>(used, f.clusters), host_free));
        return 0;
    }
    // The host's sizes in 512-byte sectors, clusters as large as the count needs (up to
    // 32 KiB), counts cut at what 16 bits hold, as DOS reports a large disk.
    // A file system that reports no size (ramfs) has room for what memory holds: it is
    // shown as the largest disk DOS can report, all of it free.
    const bool sized = st.f_blocks != 0;
    const uint64_t total = sized ? uint64_t(st.f_blocks) * st.f_frsize : kLargestDisk;
    const uint64_t free = full(drive) ? 0 : sized ? uint64_t(st.f_bavail) * st.f_frsize : total;
    space.bytes_per_sector = 512;
    space.sectors_per_cluster = 1;
    while (space.sectors_per_cluster < 64 && total / (512u * space.sectors_per_cluster) > 0xFFFF)
        space.sectors_per_cluster *= 2;
    const uint64_t cluster = 512u * space.sectors_per_cluster;
    space.total_clusters = uint16_t(std::min<uint64_t>(total / cluster, 0xFFFF));
    space.free_clusters = uint16_t(std::min<uint64_t>(free / cluster, space.total_clusters));
    return 0;
}

std::optional<DisketteState> Dos::unit_state(int unit) const {
    if (unit < 0 || unit >= int(units_.size())) return std::nullopt;
    const Unit& u = units_[unit];
    return u.disks[u.inserted].state;
}

std::string Dos::inserted_diskette(char letter) const {
    const int n = dos_upper(uint8_t(letter)) - 'A';
    if (!drive_exists(n) || drives_[n]->unit < 0) return {};
    return disk_of(n)->dir;
}

bool Dos::diskette_used(char letter) const {
    const int n = dos_upper(uint8_t(letter)) - 'A';
    return drive_exists(n) && drives_[n]->unit >= 0 && units_[drives_[n]->unit].used;
}

bool Dos::swap_diskette(char letter) {
    const int n = dos_upper(uint8_t(letter)) - 'A';
    if (!drive_exists(n) || drives_[n]->unit < 0) return false;
    const int unit = drives_[n]->unit;
    Unit& u = units_[unit];
    u.inserted = (u.inserted + 1) % u.disks.size();
    u.used = true;
    for (auto& d : drives_)
        if (d && d->unit == unit) d->cwd.clear();
    forget_folders();
    return true;
}

bool Dos::swap_first_diskette() {
    for (int n = 0; n < 26; ++n)
        if (drives_[n] && drives_[n]->unit >= 0 && units_[drives_[n]->unit].disks.size() > 1)
            return swap_diskette(char('A' + n));
    return false;
}

void Dos::program_started(Program& p) {
    forget_folders();
    // The program's handle table inherits its parent's (programs nest).
    Handles inherited = handles();
    for (auto& h : inherited)
        if (h && h->private_to_program) h.reset();
    const uint16_t parent = current_psp();
    program_handles_.push_back(Running{&p, inherited, dta_, {m_.vector(0x22), m_.vector(0x23), m_.vector(0x24)}});
    build_program_blocks(p, program_handles_.back(), parent);
    // The first program starts in the drive and directory of its start path; the ones
    // it starts through the command processor keep the current directory, as on DOS.
    if (program_handles_.size() == 1) {
        DosPath sp;
        if (p.path.size() > 2 && p.path[1] == ':' && parse(p.path, sp) == 0) {
            current_drive_ = sp.drive;
            SharedFd dir;
            if (medium(sp.drive, false) == 0) {
                sp.name.clear();
                if (fits_as_current(sp) && host_dir(sp, dir) == 0) drives_[sp.drive]->cwd = sp.dirs;
            }
        }
    }
}

void Dos::program_ended(Program& p) {
    if (!program_handles_.empty() && program_handles_.back().program == &p) {
        dta_ = program_handles_.back().saved_dta;
        // The handlers the program set for its end, Ctrl+C and critical errors go with it.
        for (uint8_t n = 0; n < 3; ++n) m_.set_vector(uint8_t(0x22 + n), program_handles_.back().saved_vectors[n]);
        program_handles_.pop_back();
    }
    const uint16_t type = ended_by_break_ ? 0x0100 : ended_by_critical_ ? 0x0200 : p.resident ? 0x0300 : 0x0000;
    last_exit_ = uint16_t(type | (p.status & 0xFF));
    ended_by_break_ = false;
    ended_by_critical_ = false;
    // FCBs stay open when their program ends, as on DOS, until the last program has ended.
    if (program_handles_.empty()) {
        searches_.clear();
        fcb_files_.clear();
    }
    forget_folders();
}

}  // namespace vpc
