// Drives of a virtual PC over host folders, and the host files below them: the fresh
// folder of one test, the usual pair of a diskette drive A: and a fixed drive C:,
// writing and reading whole files, and what the host's file stamps can tell.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine/config.h"

namespace host_drives {

namespace fs = std::filesystem;

// Drive A: a diskette drive with a ready disk over root/a; drive C: fixed over root/c.
inline std::vector<vpc::DriveConfig> diskette_a_fixed_c(const fs::path& root) {
    vpc::DriveConfig a;
    a.letter = 'A';
    a.type = vpc::DriveType::Diskette;
    a.disks.push_back(vpc::Diskette{root / "a", vpc::DisketteState::Ready});
    vpc::DriveConfig c;
    c.letter = 'C';
    c.type = vpc::DriveType::Fixed;
    c.dir = root / "c";
    return {a, c};
}

// Writes `content` to host file `p`, creating its folders.
inline void put(const fs::path& p, const std::string& content) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

// The whole content of host file `p` (empty when it cannot be read).
inline std::string get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// DOS sees a change on the host by the stamps of the file's folder. A host whose stamps
// count whole seconds (emscripten's) hides a change made within the same second as the
// look before; true there, judged by the stamps of the host file `p` and its folder.
inline bool stamps_in_whole_seconds(const fs::path& p) {
    struct stat file {};
    struct stat folder {};
    return ::stat(p.c_str(), &file) == 0 && ::stat(p.parent_path().c_str(), &folder) == 0 &&
           file.st_mtim.tv_nsec == 0 && folder.st_mtim.tv_nsec == 0;
}

}  // namespace host_drives
