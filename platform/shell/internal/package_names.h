// Where the entries of a package go: each entry name becomes a DOS path below the target
// directory, cut to 8.3 and upper-cased as DOS does. Refused are entries that would leave
// the target, that name a device or no valid DOS name, and an entry whose DOS path an
// earlier entry already took (as a file, or as a directory when it is a file, and back).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vpc::shell {

struct PackagePlace {
    std::string path;  // "C:\ZEB\DATEN\MUSTER.NAM"
    bool is_dir = false;
};

// The entry's place below `target` (the fully qualified, upper-case target directory,
// "C:\ZEB") as far as the entry alone decides it, or false with the message that
// refuses it (code page 437).
bool entry_place(const std::string& target, const std::string& entry, PackagePlace& out, std::string& refusal);

// The paths the entries took so far. Each is kept as a hash and where its entry lies in
// the central directory (a few bytes for each); an earlier entry whose hash matches is
// read again from there, for its name and to be sure it is the same path.
class PackageNames {
public:
    // `name_at` gives the name of the entry at that place of the central directory.
    PackageNames(std::string target, std::function<bool(uint32_t at, std::string& name)> name_at)
        : target_(std::move(target)), name_at_(std::move(name_at)) {}

    // The place of the entry that lies at `at` in the central directory, or false with
    // the message that refuses it.
    bool place(const std::string& entry, uint32_t at, PackagePlace& out, std::string& refusal);

private:
    struct Slot {
        uint32_t low = 0, high = 0;  // the path's hash shifted left by one, the low bit set for a directory
        uint32_t at = 0;             // the entry that took it
    };
    // Takes `path` for the entry at `at` as a file or a directory; false with the name
    // of the entry that holds it.
    bool take(const std::string& path, bool is_dir, uint32_t at, std::string& holder);
    // Whether the entry at `at` took `path` (as its place or on its way).
    bool holds(uint32_t at, const std::string& path, std::string& name) const;
    void grow();

    std::string target_;
    std::function<bool(uint32_t, std::string&)> name_at_;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

}  // namespace vpc::shell
