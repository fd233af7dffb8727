// The FCB calls of DOS 1 and 2 that DOS 3.3 still serves: open, close, find, delete,
// sequential and random records, create, rename, size and random blocks. The FCB keeps the
// record size, the file size, the date and time and the record pointers as DOS keeps
// them; its reserved bytes hold the number of the open file (or of a search) in DOS.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/kernel/dos.h"
#include "platform/kernel/internal/host_errors.h"
#include "platform/kernel/internal/open_file.h"

namespace vpc {

using namespace dos_error;

namespace {
// Offsets in an FCB (after an extended FCB's seven bytes).
constexpr std::size_t kDrive = 0x00, kName = 0x01, kBlock = 0x0C, kRecordSize = 0x0E, kFileSize = 0x10, kDate = 0x14,
                      kTime = 0x16, kReserved = 0x18, kRecord = 0x20, kRandom = 0x21, kNewName = 0x11;
constexpr uint8_t kOk = 0x00, kFailed = 0xFF, kEnd = 0x01, kPartial = 0x03, kDiskFull = 0x01;

uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) { return uint32_t(get16(p)) | uint32_t(get16(p + 2)) << 16; }
void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, uint16_t(v));
    put16(p + 2, uint16_t(v >> 16));
}

// "NAME.EXT" of the 8 + 3 blank-padded fields.
std::string name_of(const uint8_t* fields) {
    std::string base(reinterpret_cast<const char*>(fields), 8), ext(reinterpret_cast<const char*>(fields + 8), 3);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    return ext.empty() ? base : base + "." + ext;
}

uint32_t record_size(const uint8_t* fcb) {
    const uint16_t size = get16(fcb + kRecordSize);
    return size ? size : 128;
}
// The random record field: four bytes for records below 64 bytes, three above.
uint32_t random_record(const uint8_t* fcb) {
    const uint32_t r = get32(fcb + kRandom);
    return record_size(fcb) < 64 ? r : r & 0xFFFFFF;
}
void set_random_record(uint8_t* fcb, uint32_t r) {
    if (record_size(fcb) < 64)
        put32(fcb + kRandom, r);
    else
        put32(fcb + kRandom, (get32(fcb + kRandom) & 0xFF000000) | (r & 0xFFFFFF));
}
uint32_t current_record(const uint8_t* fcb) { return uint32_t(get16(fcb + kBlock)) * 128 + fcb[kRecord]; }
void set_current_record(uint8_t* fcb, uint32_t r) {
    put16(fcb + kBlock, uint16_t(r / 128));
    fcb[kRecord] = uint8_t(r % 128);
}
}  // namespace

Dos::FcbRef Dos::fcb_at(FarPtr p) {
    uint8_t* at = m_.memory.at(linear(p.seg, p.off));
    // An extended FCB: FFh, five reserved bytes, the attribute, then the FCB.
    if (at[0] == 0xFF) return FcbRef{at + 7, at[6], true};
    return FcbRef{at, 0, false};
}

uint16_t Dos::fcb_path(const uint8_t* fcb, std::string& path) const {
    const int drive = fcb[kDrive] ? fcb[kDrive] - 1 : current_drive_;
    if (!drive_exists(drive)) return kInvalidDrive;
    path = std::string(1, char('A' + drive)) + ":" + name_of(fcb + kName);
    return 0;
}

std::shared_ptr<Dos::OpenFile> Dos::fcb_file(const uint8_t* fcb) {
    const auto it = fcb_files_.find(get32(fcb + kReserved));
    return it == fcb_files_.end() ? nullptr : it->second;
}

// What an opened FCB tells: its drive, record size 80h, block 0, the size, date and time.
void Dos::fcb_opened(uint8_t* fcb, std::shared_ptr<OpenFile> f) {
    fcb[kDrive] = uint8_t(f->drive + 1);
    put16(fcb + kBlock, 0);
    put16(fcb + kRecordSize, 128);
    struct stat st {};
    const bool known = ::fstat(f->fd.get(), &st) == 0;
    put32(fcb + kFileSize, known ? uint32_t(st.st_size) : 0);
    uint16_t time = 0, date = 0;
    if (known) dos_stamp(st.st_mtime, time, date);
    put16(fcb + kDate, date);
    put16(fcb + kTime, time);
    const uint32_t id = next_fcb_++;
    std::memset(fcb + kReserved, 0, 8);
    put32(fcb + kReserved, id);
    fcb_files_[id] = std::move(f);
}

uint8_t Dos::fcb_open(FcbRef r) {
    std::string path;
    if (fcb_path(r.fcb, path)) return kFailed;
    std::shared_ptr<OpenFile> f;
    // Read and write where the file allows it, else read only (a read-only file).
    if (open_file(path, 0x02, f) && open_file(path, 0x00, f)) return kFailed;
    if (f->kind != OpenFile::Disk) return kFailed;
    fcb_opened(r.fcb, std::move(f));
    return kOk;
}

uint8_t Dos::fcb_create(FcbRef r) {
    std::string path;
    if (fcb_path(r.fcb, path)) return kFailed;
    // An extended FCB of attribute 08h names the volume label.
    if (r.extended && (r.attributes & kAttrVolume)) {
        std::string label(reinterpret_cast<const char*>(r.fcb + kName), 11);
        while (!label.empty() && label.back() == ' ') label.pop_back();
        for (char& c : label) c = char(dos_upper(uint8_t(c)));
        return label.empty() || set_volume_label(path[0] - 'A', label) ? kFailed : kOk;
    }
    std::shared_ptr<OpenFile> f;
    if (create_file(path, r.extended ? r.attributes : 0, f) || f->kind != OpenFile::Disk) return kFailed;
    fcb_opened(r.fcb, std::move(f));
    return kOk;
}

uint8_t Dos::fcb_close(FcbRef r) {
    const auto it = fcb_files_.find(get32(r.fcb + kReserved));
    if (it == fcb_files_.end()) return kFailed;
    file_changed(it->second->folder.folder(), it->second->dos_path);
    fcb_files_.erase(it);
    return kOk;
}

uint8_t Dos::fcb_transfer(FcbRef r, uint32_t record, uint32_t count, bool write, uint32_t& records) {
    records = 0;
    const auto f = fcb_file(r.fcb);
    if (!f) return kEnd;
    const uint32_t size = record_size(r.fcb);
    uint8_t* dta = m_.memory.at(linear(dta_.seg, dta_.off));
    // The transfer area ends at the end of its segment.
    const uint32_t room = std::min<uint32_t>(0x10000 - dta_.off, 0xFFFF);
    const uint32_t fit = std::min<uint32_t>(count, room / size);
    if (fit < count && fit == 0) return 0x02;
    f->position = record * size;
    uint16_t done = 0;
    const uint32_t bytes = fit * size;
    const uint16_t e = write ? write_file(f, dta, uint16_t(bytes), done) : read_file(f, dta, uint16_t(bytes), done);
    if (write) {
        records = done / size;
        const uint32_t end = record * size + done;
        if (end > get32(r.fcb + kFileSize)) put32(r.fcb + kFileSize, end);
        return e || done < bytes ? kDiskFull : kOk;
    }
    if (e || done == 0) return kEnd;
    records = (done + size - 1) / size;
    if (done % size) {
        // A partial last record is filled with zeros.
        std::memset(dta + done, 0, size - done % size);
        return kPartial;
    }
    if (done < bytes) return kEnd;
    return fit < count ? 0x02 : kOk;
}

uint8_t Dos::fcb_sequential(FcbRef r, bool write) {
    const uint32_t record = current_record(r.fcb);
    uint32_t records = 0;
    const uint8_t al = fcb_transfer(r, record, 1, write, records);
    if (records) set_current_record(r.fcb, record + 1);
    return al;
}

uint8_t Dos::fcb_random(FcbRef r, bool write) {
    const uint32_t record = random_record(r.fcb);
    set_current_record(r.fcb, record);
    uint32_t records = 0;
    return fcb_transfer(r, record, 1, write, records);
}

uint8_t Dos::fcb_random_block(FcbRef r, bool write, uint16_t& cx) {
    const uint32_t record = random_record(r.fcb);
    if (write && cx == 0) {
        // No records: the file's size is set to the random record's start.
        const auto f = fcb_file(r.fcb);
        if (!f) return kFailed;
        f->position = record * record_size(r.fcb);
        uint16_t done = 0;
        if (write_file(f, nullptr, 0, done)) return kDiskFull;
        put32(r.fcb + kFileSize, f->position);
        return kOk;
    }
    uint32_t records = 0;
    const uint8_t al = fcb_transfer(r, record, cx, write, records);
    cx = uint16_t(records);
    set_random_record(r.fcb, record + records);
    set_current_record(r.fcb, record + records);
    return al;
}

uint8_t Dos::fcb_size(FcbRef r) {
    std::string path;
    if (fcb_path(r.fcb, path)) return kFailed;
    std::shared_ptr<OpenFile> f;
    if (open_file(path, 0x00, f) || f->kind != OpenFile::Disk) return kFailed;
    struct stat st {};
    if (::fstat(f->fd.get(), &st) != 0) return kFailed;
    const uint32_t size = record_size(r.fcb);
    set_random_record(r.fcb, uint32_t((uint64_t(st.st_size) + size - 1) / size));
    return kOk;
}

uint8_t Dos::fcb_find(FcbRef r, bool first) {
    std::array<uint8_t, 43> found{};
    if (first) {
        std::string path;
        if (fcb_path(r.fcb, path)) return kFailed;
        if (find_first(path, r.extended ? r.attributes : 0, found.data())) return kFailed;
        // The search goes on from the FCB it started with.
        std::memcpy(r.fcb + kReserved, found.data() + 1, 4);
    } else {
        std::memcpy(found.data() + 1, r.fcb + kReserved, 4);
        if (find_next(found.data())) return kFailed;
        found[0] = r.fcb[kDrive] ? r.fcb[kDrive] : uint8_t(current_drive_ + 1);
    }
    if (first) r.fcb[kDrive] = found[0];
    // The transfer area gets an unopened FCB of the match, extended when the search was:
    // the drive, then the directory entry (name, attribute, time, date, size).
    uint8_t* dta = m_.memory.at(linear(dta_.seg, dta_.off));
    if (r.extended) {
        std::memset(dta, 0, 7);
        dta[0] = 0xFF;
        dta[6] = found[21];
        dta += 7;
    }
    std::memset(dta, 0, 33);
    dta[0] = found[0];
    const std::string name(reinterpret_cast<const char*>(found.data() + 30));
    const FcbName form = fcb_form(name);
    std::memcpy(dta + 1, form.data(), form.size());
    dta[1 + 0x0B] = found[21];
    std::memcpy(dta + 1 + 0x16, found.data() + 22, 4);  // time, date
    std::memcpy(dta + 1 + 0x1C, found.data() + 26, 4);  // size
    return kOk;
}

// The names in the FCB's directory that match its name (with '?'), for delete and rename.
std::vector<std::string> Dos::fcb_matches(FcbRef r, std::string& dir) {
    std::vector<std::string> names;
    std::string path;
    if (fcb_path(r.fcb, path)) return names;
    dir = path.substr(0, 2);
    std::array<uint8_t, 43> found{};
    for (uint16_t e = find_first(path, r.extended ? r.attributes : 0, found.data()); !e; e = find_next(found.data()))
        names.emplace_back(reinterpret_cast<const char*>(found.data() + 30));
    return names;
}

uint8_t Dos::fcb_delete(FcbRef r) {
    if (r.extended && (r.attributes & kAttrVolume)) {
        std::string dir;
        if (fcb_matches(r, dir).empty()) return kFailed;
        return set_volume_label(dir[0] - 'A', "") ? kFailed : kOk;
    }
    std::string dir;
    bool any = false;
    for (const auto& name : fcb_matches(r, dir)) any |= remove_file(dir + name) == 0;
    return any ? kOk : kFailed;
}

uint8_t Dos::fcb_rename(FcbRef r) {
    std::string dir;
    bool any = false;
    for (const auto& name : fcb_matches(r, dir)) {
        // A '?' of the new name keeps the old name's character there.
        const FcbName old_form = fcb_form(name);
        uint8_t target[11];
        for (std::size_t i = 0; i < 11; ++i) {
            const uint8_t c = r.fcb[kNewName + i];
            target[i] = c == '?' ? uint8_t(old_form[i]) : dos_upper(c);
        }
        if (rename(dir + name, dir + name_of(target))) return kFailed;
        any = true;
    }
    return any ? kOk : kFailed;
}

void Dos::fcb_function(Regs& r) {
    const FcbRef f = fcb_at(FarPtr{r.ds, r.dx});
    switch (r.ah) {
    case 0x0F: r.al = fcb_open(f); return;
    case 0x10: r.al = fcb_close(f); return;
    case 0x11: r.al = fcb_find(f, true); return;
    case 0x12: r.al = fcb_find(f, false); return;
    case 0x13: r.al = fcb_delete(f); return;
    case 0x14: r.al = fcb_sequential(f, false); return;
    case 0x15: r.al = fcb_sequential(f, true); return;
    case 0x16: r.al = fcb_create(f); return;
    case 0x17: r.al = fcb_rename(f); return;
    case 0x21: r.al = fcb_random(f, false); return;
    case 0x22: r.al = fcb_random(f, true); return;
    case 0x23: r.al = fcb_size(f); return;
    case 0x24: set_random_record(f.fcb, current_record(f.fcb)); return;
    case 0x27: r.al = fcb_random_block(f, false, r.cx); return;
    case 0x28: r.al = fcb_random_block(f, true, r.cx); return;
    default: return;
    }
}

}  // namespace vpc
