// The ZIP archive of a package, read through libzip from a caller's source: opened once,
// its entries listed, each entry inflated in pieces of a fixed size. Nothing here needs
// a PC, so the archive side of the package runner can be driven on bare bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

struct zip;

namespace vpc::shell {

// Where an archive's bytes come from.
class PackageSource {
public:
    virtual ~PackageSource() = default;
    virtual uint64_t size() const = 0;
    // Reads up to `n` bytes at `offset` into `buffer`; false on a read error.
    virtual bool read_at(uint64_t offset, void* buffer, std::size_t n, std::size_t& done) = 0;
};

struct PackageEntry {
    std::string name;   // as the archive holds it (code page 437)
    uint64_t size = 0;  // inflated
    bool has_time = false;
    time_t time = 0;
};

class PackageArchive {
public:
    static constexpr std::size_t kPiece = 32 * 1024;

    // The archive in `source` from byte `base` on (a stub before it that the archiver
    // did not account for); none when there is no readable archive there. The source
    // must outlive the archive.
    static std::unique_ptr<PackageArchive> open(PackageSource& source, uint64_t base);
    ~PackageArchive();

    uint64_t count() const;
    // False when the archive holds no usable name or size for the entry.
    bool entry(uint64_t index, PackageEntry& out) const;

    enum class Read { Complete, Damaged, Stopped };
    // Inflates the entry, handing over each piece (at most kPiece bytes) to `take`, which
    // returns false to stop. Damaged: the data does not inflate, its check sum fails, or
    // it is longer or shorter than `size` (the archive's word for it); reading stops at
    // `size`, so a lying entry never delivers more.
    Read read(uint64_t index, uint64_t size, const std::function<bool(const char*, std::size_t)>& take);

private:
    explicit PackageArchive(zip* z);
    zip* zip_;
    std::unique_ptr<char[]> piece_;
};

}  // namespace vpc::shell
