// The ZIP archive of a package, read from a caller's source in pieces: the central
// directory one entry at a time (nothing of it is kept, so memory is the same for any
// number of entries), each entry inflated through the caller's buffer. Stored and
// deflated entries; ZIP64 sizes and end records. Nothing here needs a PC, so the archive
// side of the package runner can be driven on bare bytes.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vpc::shell {

// Where an archive's bytes come from: two streams of reading, one that walks the
// central directory and one that reads the entries' data, so that neither makes the
// other read its piece again.
class PackageSource {
public:
    enum class Stream { Directory, Data };
    virtual ~PackageSource() = default;
    virtual uint64_t size() const = 0;
    // Up to `n` bytes from `offset` on, in the stream's own buffer (valid until the
    // stream's next read): at least one while any are left, fewer where the buffer
    // ends. False on a read error.
    virtual bool read(Stream stream, uint64_t offset, std::size_t n, const char*& data, std::size_t& got) = 0;
};

struct PackageEntry {
    std::string name;     // as the archive holds it (code page 437)
    uint64_t size = 0;    // inflated
    uint64_t packed = 0;  // as stored
    uint64_t local = 0;   // its local header, from the archive's start
    uint32_t crc = 0;
    uint16_t flags = 0, method = 0;
    uint16_t time = 0, date = 0;  // DOS's form
};

class PackageArchive {
public:
    // The archive that ends `source`, wherever its offsets count from (a stub in front
    // of it that the archiver did not account for); none when there is no readable end
    // record. The source must outlive the archive.
    static std::unique_ptr<PackageArchive> open(PackageSource& source);
    ~PackageArchive();
    PackageArchive(const PackageArchive&) = delete;
    PackageArchive& operator=(const PackageArchive&) = delete;

    uint64_t count() const { return count_; }

    // A place in the central directory: `at` counts from its start, `index` is the
    // number of entries before it.
    struct Cursor {
        uint64_t at = 0;
        uint64_t index = 0;
    };
    // Reads the entry at `c` and moves `c` to the next; false when all are read or the
    // directory is damaged there.
    bool next(Cursor& c, PackageEntry& out);
    // Whether every entry of the directory reads, each with its data inside the archive.
    bool whole();

    enum class Read { Complete, Damaged, Stopped };
    // Inflates the entry into `out` (`room` bytes), handing over each filled piece (its
    // length) to `take`, which returns false to stop. Damaged: its local header is not
    // there, it is encrypted or packed in another way, its data does not inflate, its
    // check sum fails, or it is longer or shorter than its size; reading stops at the
    // size, so a lying entry never delivers more.
    Read read(const PackageEntry& e, char* out, std::size_t room, const std::function<bool(std::size_t)>& take);

private:
    PackageArchive(PackageSource& source, uint64_t base, uint64_t directory, uint64_t directory_size, uint64_t count);
    // Exactly `n` bytes at `offset` (from the archive's start) into `to`.
    bool read_exact(PackageSource::Stream stream, uint64_t offset, void* to, std::size_t n);
    Read inflate_entry(const PackageEntry& e, uint64_t data, char* out, std::size_t room,
                       const std::function<bool(std::size_t)>& take);
    Read copy_entry(const PackageEntry& e, uint64_t data, char* out, std::size_t room,
                    const std::function<bool(std::size_t)>& take);

    PackageSource& source_;
    uint64_t base_;            // where the archive's offsets count from in the source
    uint64_t directory_;       // the central directory, from the archive's start
    uint64_t directory_size_;  // its length
    uint64_t count_;
    z_stream z_{};
    bool z_ready_ = false;
};

}  // namespace vpc::shell
