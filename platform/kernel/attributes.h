// DOS file attributes kept on the host files, where a user of the host sees them: the
// read-only attribute of a file is its missing owner write permission (`ls -l`); hidden,
// system and archive, and a directory's read-only attribute, are the letters R, H, S, A
// (as ATTRIB shows them) of the extended attribute "user.dos.attributes"
// (`getfattr -n user.dos.attributes`). Without it a file has the archive attribute, a
// directory none.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace vpc {

// The attributes of the entry `host` of the open folder `dir`, whose mode is `mode`
// (directories with 10h).
uint8_t host_attributes(int dir, const std::string& host, mode_t mode);
// Gives the entry `host` of `dir` the attributes (01h, 02h, 04h and 20h; a directory
// keeps 10h): 0, or the DOS error of the host's refusal.
uint16_t set_host_attributes(int dir, const std::string& host, uint8_t attributes);
// The open file `fd` was written: it gets the archive attribute, as DOS gives it.
void mark_archive(int fd);

}  // namespace vpc
