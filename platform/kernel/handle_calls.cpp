// The handle calls of DOS 3 beyond open, read and write: temporary and new files (5Ah,
// 5Bh), region locks (5Ch, as with SHARE loaded) and the IOCTL status calls (4401h,
// 4406h, 4407h, 440Ah, 440Eh).
#include <sys/stat.h>

#include <cstdio>

#include "platform/kernel/dos.h"
#include "platform/kernel/internal/open_file.h"

namespace vpc {

using namespace dos_error;

uint16_t Dos::set_handle_info(uint16_t handle, uint16_t info) {
    const auto f = file_of(handle);
    if (!f) return kInvalidHandle;
    // DH must be 0; only a device's word can be set.
    if (info >> 8 || f->kind == OpenFile::Disk) return kInvalidFunction;
    if (f->kind == OpenFile::Console) f->raw = info & 0x20;
    return 0;
}

uint16_t Dos::input_status(uint16_t handle, uint8_t& status) {
    const auto f = file_of(handle);
    if (!f) return kInvalidHandle;
    switch (f->kind) {
    case OpenFile::Console: status = !console_pending_.empty() || input_waiting() ? 0xFF : 0x00; return 0;
    case OpenFile::Null: status = 0x00; return 0;  // NUL is always at its end
    case OpenFile::Disk: break;
    }
    struct stat st {};
    if (::fstat(f->fd.get(), &st) != 0) return kGeneralFailure;
    status = f->position < uint64_t(st.st_size) ? 0xFF : 0x00;
    return 0;
}

uint16_t Dos::output_status(uint16_t handle, uint8_t& status) {
    if (!file_of(handle)) return kInvalidHandle;
    status = 0xFF;
    return 0;
}

uint16_t Dos::handle_remote(uint16_t handle, uint16_t& attributes) {
    const auto f = file_of(handle);
    if (!f) return kInvalidHandle;
    const bool remote = f->kind == OpenFile::Disk && drives_[f->drive] && drives_[f->drive]->type == DriveType::Network;
    attributes = remote ? 0x8000 : 0x0000;
    return 0;
}

uint16_t Dos::logical_drive(int drive, uint8_t& letter) const {
    if (!drive_exists(drive)) return kInvalidDrive;
    letter = 0;
    const int unit = drives_[drive]->unit;
    if (unit < 0) return 0;
    int letters = 0;
    for (const auto& d : drives_) letters += d && d->unit == unit;
    if (letters < 2) return 0;
    int last = units_[unit].last_letter;
    if (last < 0)
        for (int n = 25; n >= 0; --n)
            if (drives_[n] && drives_[n]->unit == unit) last = n;  // the first letter of the unit
    letter = uint8_t(last + 1);
    return 0;
}

uint16_t Dos::create_new(const std::string& path, uint8_t attributes, uint16_t& handle) {
    DosPath p;
    if (uint16_t e = parse(path, p)) return e;
    if (!p.name.empty() && !p.wildcards && !is_device_name(p.name)) {
        if (uint16_t e = medium(p.drive, true)) return e;
        SharedFd dir;
        if (uint16_t e = host_dir(p, dir)) return e;
        if (dir && lookup(dir, p.name)) return kFileExists;
    }
    return create(path, attributes, handle);
}

uint16_t Dos::create_temporary(std::string& dir, uint8_t attributes, uint16_t& handle) {
    std::string base = dir;
    if (!base.empty() && base.back() != '\\' && base.back() != '/' && base.back() != ':') base += '\\';
    // Eight hexadecimal digits from the clock and a count, as DOS makes them from the time.
    for (int tries = 0; tries < 64; ++tries) {
        char name[9];
        const uint32_t seed = uint32_t(m_.clock.time_of_day_hundredths()) * 0x9E37u + ++next_temporary_;
        std::snprintf(name, sizeof name, "%08X", seed);
        const uint16_t e = create_new(base + name, attributes, handle);
        if (e == kFileExists) continue;
        if (!e) dir = base + name;
        return e;
    }
    return kAccessDenied;
}

uint16_t Dos::lock_region(uint16_t handle, uint32_t start, uint32_t length, bool lock) {
    const auto f = file_of(handle);
    if (!f) return kInvalidHandle;
    if (f->kind != OpenFile::Disk) return kInvalidFunction;
    const uint64_t end = uint64_t(start) + length;
    if (!lock) {
        const auto n = std::erase_if(
            locks_, [&](const Lock& l) { return l.owner == f.get() && l.start == start && l.length == length; });
        return n ? 0 : kLockViolation;
    }
    for (const Lock& l : locks_)
        if (l.dos_path == f->dos_path && start < uint64_t(l.start) + l.length && l.start < end) return kLockViolation;
    locks_.push_back(Lock{f.get(), f->dos_path, start, length});
    return 0;
}

bool Dos::region_locked(const OpenFile& f, uint32_t count) const {
    const uint64_t start = f.position, end = start + std::max<uint32_t>(count, 1);
    for (const Lock& l : locks_)
        if (l.owner != &f && l.dos_path == f.dos_path && start < uint64_t(l.start) + l.length && l.start < end)
            return true;
    return false;
}

std::size_t Dos::console_read_raw(uint8_t* buffer, std::size_t n) {
    std::size_t k = 0;
    for (; k < n && !console_pending_.empty(); ++k) {
        buffer[k] = console_pending_.front();
        console_pending_.erase(console_pending_.begin());
    }
    for (; k < n; ++k) buffer[k] = input_char(false);
    return k;
}

}  // namespace vpc
