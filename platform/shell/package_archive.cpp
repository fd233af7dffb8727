#include "platform/shell/internal/package_archive.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace vpc::shell {

namespace {

using Stream = PackageSource::Stream;

constexpr std::size_t kEndRecord = 22;   // the end of central directory record
constexpr std::size_t kEndLocator = 20;  // the ZIP64 end record's locator before it
constexpr std::size_t kEnd64Record = 56;
constexpr std::size_t kCentralHeader = 46;
constexpr std::size_t kLocalHeader = 30;
constexpr uint16_t kStored = 0, kDeflated = 8;
constexpr uint16_t kEncrypted = 1;
constexpr uint16_t kZip64Extra = 0x0001;
constexpr uint32_t kSaturated32 = 0xFFFFFFFF;
constexpr uint16_t kSaturated16 = 0xFFFF;

uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const unsigned char* p) { return le16(p) | uint32_t(le16(p + 2)) << 16; }
uint64_t le64(const unsigned char* p) { return le32(p) | uint64_t(le32(p + 4)) << 32; }
bool signature(const unsigned char* p, char a, char b) { return p[0] == 'P' && p[1] == 'K' && p[2] == a && p[3] == b; }

}  // namespace

bool PackageArchive::read_exact(Stream stream, uint64_t offset, void* to, std::size_t n) {
    auto* out = static_cast<char*>(to);
    while (n) {
        const char* data = nullptr;
        std::size_t got = 0;
        if (!source_.read(stream, base_ + offset, n, data, got) || got == 0) return false;
        std::memcpy(out, data, got);
        out += got;
        offset += got;
        n -= got;
    }
    return true;
}

std::unique_ptr<PackageArchive> PackageArchive::open(PackageSource& source) {
    const uint64_t size = source.size();
    if (size < kEndRecord) return nullptr;
    // The end record lies within the last 64 KiB and its comment: the last signature
    // whose record fits is it.
    const std::size_t tail_size = std::size_t(std::min<uint64_t>(size, kEndRecord + 0xFFFF));
    std::vector<unsigned char> tail(tail_size);
    PackageArchive probe(source, 0, 0, 0, 0);
    if (!probe.read_exact(Stream::Directory, size - tail_size, tail.data(), tail_size)) return nullptr;
    std::size_t end = tail_size - kEndRecord + 1;
    bool found = false;
    while (!found && end-- > 0)
        found = signature(&tail[end], 5, 6) && end + kEndRecord + le16(&tail[end + 20]) <= tail_size;
    if (!found) return nullptr;
    const unsigned char* e = &tail[end];
    const uint64_t end_at = size - tail_size + end;
    if (le16(e + 4) != 0 || le16(e + 6) != 0 || le16(e + 8) != le16(e + 10)) return nullptr;  // more than one disk
    uint64_t count = le16(e + 10), directory_size = le32(e + 12), directory = le32(e + 16);
    // Where the central directory ends in the source: at the end record, or at the
    // ZIP64 end record when the locator before the end record names one.
    uint64_t directory_end = end_at;
    if (count == kSaturated16 || directory_size == kSaturated32 || directory == kSaturated32) {
        unsigned char locator[kEndLocator], record[kEnd64Record];
        if (end_at >= kEndLocator + kEnd64Record &&
            probe.read_exact(Stream::Directory, end_at - kEndLocator, locator, sizeof locator) &&
            signature(locator, 6, 7)) {
            // Right before the locator, or where the locator says (it holds no more).
            directory_end = end_at - kEndLocator - kEnd64Record;
            if (!probe.read_exact(Stream::Directory, directory_end, record, sizeof record) ||
                !signature(record, 6, 6)) {
                directory_end = le64(locator + 8);
                if (!probe.read_exact(Stream::Directory, directory_end, record, sizeof record) ||
                    !signature(record, 6, 6))
                    return nullptr;
            }
            if (le32(record + 16) != 0 || le32(record + 20) != 0 || le64(record + 24) != le64(record + 32))
                return nullptr;
            count = le64(record + 32);
            directory_size = le64(record + 40);
            directory = le64(record + 48);
        }
    }
    if (directory_size > directory_end || count > directory_size / kCentralHeader) return nullptr;
    // The offsets count from the source's start, or from where they must for the
    // directory to end where it does (a stub put in front of the archive).
    const uint64_t actual = directory_end - directory_size;
    if (directory > actual) return nullptr;
    for (const uint64_t base : {actual - directory, uint64_t(0)}) {
        unsigned char first[4];
        if (count == 0 || (probe.read_exact(Stream::Directory, base + directory, first, 4) && signature(first, 1, 2)))
            return std::unique_ptr<PackageArchive>(new PackageArchive(source, base, directory, directory_size, count));
    }
    return nullptr;
}

PackageArchive::PackageArchive(PackageSource& source, uint64_t base, uint64_t directory, uint64_t directory_size,
                               uint64_t count)
    : source_(source), base_(base), directory_(directory), directory_size_(directory_size), count_(count) {}

PackageArchive::~PackageArchive() {
    if (z_ready_) inflateEnd(&z_);
}

bool PackageArchive::next(Cursor& c, PackageEntry& out) {
    if (c.index >= count_ || directory_size_ - c.at < kCentralHeader) return false;
    unsigned char h[kCentralHeader];
    if (!read_exact(Stream::Directory, directory_ + c.at, h, sizeof h) || !signature(h, 1, 2)) return false;
    const uint16_t name = le16(h + 28), extra = le16(h + 30), comment = le16(h + 32);
    const uint64_t length = kCentralHeader + name + extra + comment;
    if (directory_size_ - c.at < length) return false;
    out.flags = le16(h + 8);
    out.method = le16(h + 10);
    out.time = le16(h + 12);
    out.date = le16(h + 14);
    out.crc = le32(h + 16);
    out.packed = le32(h + 20);
    out.size = le32(h + 24);
    out.local = le32(h + 42);
    out.name.resize(name);
    if (!read_exact(Stream::Directory, directory_ + c.at + kCentralHeader, out.name.data(), name)) return false;
    // Sizes and offset that do not fit in 32 bits are in the ZIP64 extra field, in this
    // order, each only when its own field is saturated.
    if (out.size == kSaturated32 || out.packed == kSaturated32 || out.local == kSaturated32) {
        std::vector<unsigned char> x(extra);
        if (!read_exact(Stream::Directory, directory_ + c.at + kCentralHeader + name, x.data(), extra)) return false;
        std::size_t at = 0;
        while (at + 4 <= extra && le16(&x[at]) != kZip64Extra) at += 4 + le16(&x[at + 2]);
        if (at + 4 > extra) return false;
        const std::size_t field_end = std::min<std::size_t>(extra, at + 4 + le16(&x[at + 2]));
        at += 4;
        for (uint64_t* field : {&out.size, &out.packed, &out.local}) {
            if (*field != kSaturated32) continue;
            if (at + 8 > field_end) return false;
            *field = le64(&x[at]);
            at += 8;
        }
    }
    if (out.local >= directory_ || out.packed > directory_ - out.local) return false;
    c.at += length;
    ++c.index;
    return true;
}

bool PackageArchive::whole() {
    PackageEntry e;
    Cursor c;
    while (next(c, e)) {
    }
    return c.index == count_;
}

PackageArchive::Read PackageArchive::read(const PackageEntry& e, char* out, std::size_t room,
                                          const std::function<bool(std::size_t)>& take) {
    unsigned char h[kLocalHeader];
    if (e.flags & kEncrypted || directory_ - e.local < kLocalHeader ||
        !read_exact(Stream::Data, e.local, h, sizeof h) || !signature(h, 3, 4))
        return Read::Damaged;
    const uint64_t data = e.local + kLocalHeader + le16(h + 26) + le16(h + 28);
    if (data > directory_ || directory_ - data < e.packed) return Read::Damaged;
    if (e.method == kStored) return copy_entry(e, data, out, room, take);
    if (e.method == kDeflated) return inflate_entry(e, data, out, room, take);
    return Read::Damaged;
}

PackageArchive::Read PackageArchive::copy_entry(const PackageEntry& e, uint64_t data, char* out, std::size_t room,
                                                const std::function<bool(std::size_t)>& take) {
    if (e.packed != e.size) return Read::Damaged;
    uLong crc = crc32(0, nullptr, 0);
    for (uint64_t done = 0; done < e.size;) {
        const std::size_t n = std::size_t(std::min<uint64_t>(room, e.size - done));
        if (!read_exact(Stream::Data, data + done, out, n)) return Read::Damaged;
        crc = crc32(crc, reinterpret_cast<const Bytef*>(out), uInt(n));
        done += n;
        if (!take(n)) return Read::Stopped;
    }
    return crc == e.crc ? Read::Complete : Read::Damaged;
}

PackageArchive::Read PackageArchive::inflate_entry(const PackageEntry& e, uint64_t data, char* out, std::size_t room,
                                                   const std::function<bool(std::size_t)>& take) {
    if (!z_ready_) {
        if (inflateInit2(&z_, -MAX_WBITS) != Z_OK) return Read::Damaged;
        z_ready_ = true;
    } else if (inflateReset(&z_) != Z_OK) {
        return Read::Damaged;
    }
    z_.avail_in = 0;
    uLong crc = crc32(0, nullptr, 0);
    uint64_t read = 0, done = 0;
    std::size_t filled = 0;
    for (;;) {
        if (z_.avail_in == 0 && read < e.packed) {
            const char* in = nullptr;
            std::size_t got = 0;
            const std::size_t want = std::size_t(std::min<uint64_t>(e.packed - read, UINT32_MAX));
            if (!source_.read(Stream::Data, base_ + data + read, want, in, got) || got == 0) return Read::Damaged;
            z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in));
            z_.avail_in = uInt(got);
            read += got;
        }
        // Room up to the size the archive gives; past it one spare byte shows an entry
        // longer than it says.
        const std::size_t space = std::size_t(std::min<uint64_t>(room - filled, e.size - done - filled));
        Bytef spare;
        z_.next_out = space ? reinterpret_cast<Bytef*>(out + filled) : &spare;
        z_.avail_out = space ? uInt(space) : 1;
        const int r = inflate(&z_, Z_NO_FLUSH);
        if (!space && z_.avail_out == 0) return Read::Damaged;
        if (space) filled += space - z_.avail_out;
        if (r != Z_OK && r != Z_STREAM_END && !(r == Z_BUF_ERROR && z_.avail_in == 0 && read < e.packed))
            return Read::Damaged;
        if (filled == room || (r == Z_STREAM_END && filled)) {
            crc = crc32(crc, reinterpret_cast<const Bytef*>(out), uInt(filled));
            done += filled;
            const std::size_t n = std::exchange(filled, 0);
            if (!take(n)) return Read::Stopped;
        }
        if (r == Z_STREAM_END) break;
    }
    return done == e.size && crc == e.crc ? Read::Complete : Read::Damaged;
}

}  // namespace vpc::shell
