// Where the entries of a package go: each entry name becomes a DOS path below the target
// directory, cut to 8.3 and upper-cased as DOS does. Refused are entries that would leave
// the target, that name a device or no valid DOS name, and an entry whose DOS path an
// earlier entry already took (as a file, or as a directory when it is a file, and back).
#pragma once

#include <map>
#include <string>

namespace vpc::shell {

class PackageNames {
public:
    // `target`: the fully qualified, upper-case target directory ("C:\ZEB").
    explicit PackageNames(std::string target) : target_(std::move(target)) {}

    struct Place {
        std::string path;  // "C:\ZEB\DATEN\MUSTER.NAM"
        bool is_dir = false;
    };
    // The entry's place, or false with the message that refuses it (code page 437).
    bool place(const std::string& entry, Place& out, std::string& refusal);

private:
    // Takes `path` for `entry` as a file or a directory; false with the entry that holds it.
    bool take(const std::string& path, bool is_dir, const std::string& entry, std::string& holder);

    std::string target_;
    struct Taken {
        std::string entry;
        bool is_dir;
    };
    std::map<std::string, Taken> taken_;
};

}  // namespace vpc::shell
