// DOS file attributes kept on the host files, where a user of the host sees them: the
// read-only attribute of a file is its missing owner write permission (`ls -l`); hidden,
// system and archive, and a directory's read-only attribute, are the letters R, H, S, A
// (as ATTRIB shows them) of the extended attribute "user.dos.attributes"
// (`getfattr -n user.dos.attributes`). Without it a file has the archive attribute, a
// directory none. A file system without user.* extended attributes (ramfs, some network
// and FAT mounts) keeps the mode bits; the letters are then kept for the run only.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace vpc {

// The letters of files whose file system cannot store them, by device and inode.
struct RunAttributes {
    std::map<std::pair<dev_t, ino_t>, uint8_t> letters;
    // The file is gone (or new): what was kept of it goes.
    void forget(const struct stat& st) { letters.erase({st.st_dev, st.st_ino}); }
};

// The attributes of the entry `host` of the open folder `dir`, whose status is `st`
// (directories with 10h).
uint8_t host_attributes(int dir, const std::string& host, const struct stat& st, const RunAttributes& run);
// Gives the entry `host` of `dir` the attributes (01h, 02h, 04h and 20h; a directory
// keeps 10h), all of them or none: 0, or the DOS error of the host's refusal.
// `for_the_run`: the letters went to `run`, as the file system cannot keep them.
[[nodiscard]] uint16_t set_host_attributes(int dir, const std::string& host, uint8_t attributes, RunAttributes& run,
                                           bool& for_the_run);
// The open file `fd` was written: it gets the archive attribute, as DOS gives it.
void mark_archive(int fd, RunAttributes& run);

}  // namespace vpc
