#include "platform/kernel/dos_calls.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vpc {

using namespace dos_error;

namespace {
constexpr std::size_t kChunk = 4096;

// An ASCIIZ path in PC memory for DS:DX; DOS paths are short, longer ones are cut.
struct PathBlock {
    DosLocal<char[260]> text;
    explicit PathBlock(const std::string& s) {
        const std::size_t n = std::min(s.size(), sizeof(char[260]) - 1);
        std::memcpy(text.get(), s.data(), n);
    }
    FarPtr far() const { return text.far(); }
};

int call(Regs& r) {
    r.carry = false;
    int86(0x21, r);
    return r.carry ? (r.ax ? r.ax : 1) : 0;
}

// 3Fh or 40h (`function`) on the buffer at `at`.
int transfer_at(uint8_t function, int handle, FarPtr at, uint16_t size, uint16_t& done) {
    Regs r{};
    r.ah = function;
    r.bx = uint16_t(handle);
    r.cx = size;
    r.ds = at.seg;
    r.dx = at.off;
    const int e = call(r);
    done = e ? 0 : r.ax;
    return e;
}

}  // namespace

int dos_open(const std::string& path, uint8_t mode, int& handle) {
    PathBlock p(path);
    Regs r{};
    r.ah = 0x3D;
    r.al = mode;
    r.ds = p.far().seg;
    r.dx = p.far().off;
    const int e = call(r);
    if (!e) handle = r.ax;
    return e;
}

int dos_create(const std::string& path, int& handle) {
    PathBlock p(path);
    Regs r{};
    r.ah = 0x3C;
    r.ds = p.far().seg;
    r.dx = p.far().off;
    const int e = call(r);
    if (!e) handle = r.ax;
    return e;
}

int dos_close(int handle) {
    Regs r{};
    r.ah = 0x3E;
    r.bx = uint16_t(handle);
    return call(r);
}

int dos_read_at(int handle, FarPtr at, uint16_t size, uint16_t& done) {
    return transfer_at(0x3F, handle, at, size, done);
}

int dos_write_at(int handle, FarPtr at, uint16_t size, uint16_t& done) {
    return transfer_at(0x40, handle, at, size, done);
}

int dos_read(int handle, void* buffer, std::size_t size, std::size_t& done) {
    done = 0;
    DosLocal<uint8_t[kChunk]> block;
    while (done < size) {
        const auto n = uint16_t(std::min(kChunk, size - done));
        uint16_t got = 0;
        if (const int e = dos_read_at(handle, block.far(), n, got)) return e;
        std::memcpy(static_cast<uint8_t*>(buffer) + done, block.get(), got);
        done += got;
        if (got < n) break;
    }
    return 0;
}

int dos_write(int handle, const void* buffer, std::size_t size, std::size_t& done) {
    done = 0;
    DosLocal<uint8_t[kChunk]> block;
    while (done < size) {
        const auto n = uint16_t(std::min(kChunk, size - done));
        std::memcpy(block.get(), static_cast<const uint8_t*>(buffer) + done, n);
        uint16_t put = 0;
        if (const int e = dos_write_at(handle, block.far(), n, put)) return e;
        done += put;
        if (put < n) break;
    }
    return 0;
}

int dos_seek_end(int handle) {
    Regs r{};
    r.ax = 0x4202;
    r.bx = uint16_t(handle);
    return call(r);
}

int dos_seek(int handle, uint8_t method, int32_t offset, uint32_t& position) {
    Regs r{};
    r.ah = 0x42;
    r.al = method;
    r.bx = uint16_t(handle);
    r.cx = uint16_t(uint32_t(offset) >> 16);
    r.dx = uint16_t(offset);
    const int e = call(r);
    if (!e) position = uint32_t(r.dx) << 16 | r.ax;
    return e;
}

int dos_set_file_time(int handle, uint16_t time, uint16_t date) {
    Regs r{};
    r.ax = 0x5701;
    r.bx = uint16_t(handle);
    r.cx = time;
    r.dx = date;
    return call(r);
}

int dos_handle_info(int handle, uint16_t& info) {
    Regs r{};
    r.ax = 0x4400;
    r.bx = uint16_t(handle);
    const int e = call(r);
    if (!e) info = r.dx;
    return e;
}

int dos_dup(int handle, int& copy) {
    Regs r{};
    r.ah = 0x45;
    r.bx = uint16_t(handle);
    const int e = call(r);
    if (!e) copy = r.ax;
    return e;
}

int dos_force_dup(int handle, int target) {
    Regs r{};
    r.ah = 0x46;
    r.bx = uint16_t(handle);
    r.cx = uint16_t(target);
    return call(r);
}

namespace {
int path_call(uint8_t function, const std::string& path) {
    PathBlock p(path);
    Regs r{};
    r.ah = function;
    r.ds = p.far().seg;
    r.dx = p.far().off;
    return call(r);
}
}  // namespace

int dos_delete(const std::string& path) { return path_call(0x41, path); }
int dos_mkdir(const std::string& path) { return path_call(0x39, path); }
int dos_rmdir(const std::string& path) { return path_call(0x3A, path); }
int dos_chdir(const std::string& path) { return path_call(0x3B, path); }

int dos_rename(const std::string& from, const std::string& to) {
    PathBlock a(from), b(to);
    Regs r{};
    r.ah = 0x56;
    r.ds = a.far().seg;
    r.dx = a.far().off;
    r.es = b.far().seg;
    r.di = b.far().off;
    return call(r);
}

int dos_getcwd(int drive, std::string& dir) {
    DosLocal<char[80]> buf;
    Regs r{};
    r.ah = 0x47;
    r.dl = uint8_t(drive);
    r.ds = buf.far().seg;
    r.si = buf.far().off;
    const int e = call(r);
    if (!e) dir.assign(*buf, strnlen(*buf, 79));
    return e;
}

int dos_truename(const std::string& path, std::string& canonical) {
    PathBlock p(path);
    DosLocal<char[128]> buf;
    Regs r{};
    r.ah = 0x60;
    r.ds = p.far().seg;
    r.si = p.far().off;
    r.es = buf.far().seg;
    r.di = buf.far().off;
    const int e = call(r);
    if (!e) canonical.assign(*buf, strnlen(*buf, 127));
    return e;
}

int dos_redirection(int index, std::string& local, std::string& network) {
    DosLocal<char[16]> l;
    DosLocal<char[128]> n;
    Regs r{};
    r.ax = 0x5F02;
    r.bx = uint16_t(index);
    r.ds = l.far().seg;
    r.si = l.far().off;
    r.es = n.far().seg;
    r.di = n.far().off;
    const int e = call(r);
    if (e) return e;
    local.assign(*l, strnlen(*l, 15));
    network.assign(*n, strnlen(*n, 127));
    return 0;
}

bool dos_key_waiting() {
    Regs r{};
    r.ah = 0x0B;
    call(r);
    return r.al != 0;
}

int dos_exec(const std::string& path, const std::string& tail, const std::vector<std::string>& variables) {
    // The environment as a block of DOS memory: each variable and its 00h, a further 00h.
    std::string env;
    for (const auto& v : variables) env += v + '\0';
    env += '\0';
    if (env.size() == 1) env += '\0';
    Regs a{};
    a.ah = 0x48;
    a.bx = uint16_t((env.size() + 15) / 16);
    if (const int e = call(a)) return e;
    const uint16_t segment = a.ax;
    for (std::size_t i = 0; i < env.size(); ++i) poke_byte(segment, uint16_t(i), uint8_t(env[i]));
    const int e = dos_exec(path, tail, segment);
    Regs f{};
    f.ah = 0x49;
    f.es = segment;
    call(f);
    return e;
}

int dos_exec(const std::string& path, const std::string& tail, uint16_t environment) {
    // The tail: its length, at most 126 characters, and a CR.
    DosLocal<char[128]> text;
    const std::size_t n = std::min<std::size_t>(tail.size(), 126);
    (*text)[0] = char(n);
    std::memcpy(*text + 1, tail.data(), n);
    (*text)[n + 1] = '\r';
    DosLocal<uint16_t[7]> block;  // the FCB pointers 0: DOS makes the FCBs from the tail
    (*block)[0] = environment;
    (*block)[1] = text.far().off;
    (*block)[2] = text.far().seg;
    PathBlock p(path);
    Regs r{};
    r.ax = 0x4B00;
    r.ds = p.far().seg;
    r.dx = p.far().off;
    r.es = block.far().seg;
    r.bx = block.far().off;
    return call(r);
}

int dos_last_exit() {
    Regs r{};
    r.ah = 0x4D;
    return call(r) ? 0 : r.ax;
}

uint16_t dos_psp() {
    Regs r{};
    r.ah = 0x62;
    call(r);
    return r.bx;
}

int dos_current_drive() {
    Regs r{};
    r.ah = 0x19;
    call(r);
    return r.al;
}

bool dos_select_drive(int drive) {
    Regs r{};
    r.ah = 0x0E;
    r.dl = uint8_t(drive);
    call(r);
    return dos_current_drive() == drive;
}

void dos_version(int& major, int& minor) {
    Regs r{};
    r.ah = 0x30;
    call(r);
    major = r.al;
    minor = r.ah;
}

std::string dos_time_text() {
    Regs r{};
    r.ah = 0x2C;
    call(r);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u.%02u.%02u,%02u", unsigned(r.ch), unsigned(r.cl), unsigned(r.dh), unsigned(r.dl));
    return buf;
}

void dos_date(int& year, int& month, int& day, int& weekday) {
    Regs r{};
    r.ah = 0x2A;
    call(r);
    year = r.cx;
    month = r.dh;
    day = r.dl;
    weekday = r.al;
}

bool dos_set_date(int year, int month, int day) {
    Regs r{};
    r.ah = 0x2B;
    r.cx = uint16_t(year);
    r.dh = uint8_t(month);
    r.dl = uint8_t(day);
    return call(r) == 0 && r.al == 0;
}

bool dos_set_time(int hour, int minute, int second, int hundredths) {
    Regs r{};
    r.ah = 0x2D;
    r.ch = uint8_t(hour);
    r.cl = uint8_t(minute);
    r.dh = uint8_t(second);
    r.dl = uint8_t(hundredths);
    return call(r) == 0 && r.al == 0;
}

bool dos_free_space(int drive, uint64_t& bytes) {
    Regs r{};
    r.ah = 0x36;
    r.dl = uint8_t(drive);
    call(r);
    if (r.ax == 0xFFFF) return false;
    bytes = uint64_t(r.ax) * r.bx * r.cx;
    return true;
}

int dos_find_all(const std::string& pattern, uint8_t attrs, std::vector<DirEntry>& out) {
    DosLocal<uint8_t[128]> dta;
    Regs r{};
    r.ah = 0x2F;
    call(r);
    const FarPtr saved{r.es, r.bx};
    r = Regs{};
    r.ah = 0x1A;
    r.ds = dta.far().seg;
    r.dx = dta.far().off;
    call(r);

    PathBlock p(pattern);
    r = Regs{};
    r.ah = 0x4E;
    r.cx = attrs;
    r.ds = p.far().seg;
    r.dx = p.far().off;
    int e = call(r);
    while (!e) {
        const uint8_t* d = *dta;
        DirEntry entry;
        entry.attr = d[0x15];
        entry.time = uint16_t(d[0x16] | d[0x17] << 8);
        entry.date = uint16_t(d[0x18] | d[0x19] << 8);
        entry.size = uint32_t(d[0x1A] | d[0x1B] << 8 | d[0x1C] << 16 | uint32_t(d[0x1D]) << 24);
        entry.name.assign(reinterpret_cast<const char*>(d + 0x1E),
                          strnlen(reinterpret_cast<const char*>(d + 0x1E), 13));
        out.push_back(entry);
        r = Regs{};
        r.ah = 0x4F;
        e = call(r);
    }

    r = Regs{};
    r.ah = 0x1A;
    r.ds = saved.seg;
    r.dx = saved.off;
    call(r);
    return e == kNoMoreFiles && !out.empty() ? 0 : e;
}

int dos_read(int handle, CopyBlock& block, std::size_t& done) {
    Regs r{};
    r.ah = 0x3F;
    r.bx = uint16_t(handle);
    r.cx = uint16_t(CopyBlock::kSize);
    r.ds = block.bytes.far().seg;
    r.dx = block.bytes.far().off;
    const int e = call(r);
    done = e ? 0 : r.ax;
    return e;
}

int dos_write(int handle, const CopyBlock& block, std::size_t size, std::size_t& done) {
    Regs r{};
    r.ah = 0x40;
    r.bx = uint16_t(handle);
    r.cx = uint16_t(std::min(size, CopyBlock::kSize));
    r.ds = block.bytes.far().seg;
    r.dx = block.bytes.far().off;
    const int e = call(r);
    done = e ? 0 : r.ax;
    return e;
}

}  // namespace vpc
