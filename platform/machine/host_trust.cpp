#include "platform/machine/host_trust.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace vpc {

namespace {

namespace fs = std::filesystem;

std::string user_name(uid_t uid) {
    if (const passwd* pw = ::getpwuid(uid)) return pw->pw_name;
    return "with id " + std::to_string(uid);
}

// The user's own group: the primary group that bears the user's name (Debian's user
// private groups), which no one else belongs to.
bool own_group(gid_t gid) {
    const passwd* pw = ::getpwuid(::geteuid());
    const group* gr = ::getgrgid(gid);
    return pw && gr && pw->pw_gid == gid && std::string(gr->gr_name) == pw->pw_name && (!gr->gr_mem || !gr->gr_mem[0]);
}

std::string mode_text(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%03o", unsigned(mode & 07777));
    return text;
}

// Why another user can change what lies at `p` itself; empty when no one can.
std::string writable_by_others(const fs::path& p, const struct stat& st) {
    const bool others = (st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && !own_group(st.st_gid));
    // A sticky folder lets others add entries but not touch the user's.
    if (!others || (S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX))) return "";
    return p.string() + " can be written by other users (mode " + mode_text(st.st_mode) + ")";
}

std::string not_own(const fs::path& p, const struct stat& st) {
    if (st.st_uid == ::geteuid()) return "";
    return p.string() + " belongs to user " + user_name(st.st_uid) + ", not to you (" + user_name(::geteuid()) + ")";
}

// The host's root and the folders of its system, with what lies below them.
bool system_folder(const fs::path& canonical) {
    if (canonical == "/") return true;
    for (const char* dir : {"/bin", "/boot", "/dev", "/etc", "/lib", "/lib32", "/lib64", "/libx32", "/proc", "/run",
                            "/sbin", "/sys", "/usr"}) {
        const fs::path d(dir);
        auto [end, _] = std::mismatch(d.begin(), d.end(), canonical.begin(), canonical.end());
        if (end == d.end()) return true;
    }
    return false;
}

std::string refused_folder(const fs::path& dir) {
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(dir, ec);
    if (!ec && system_folder(canonical)) return dir.string() + " is the host's root or one of its system folders";
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return "";  // a missing folder the PC reports itself
    if (std::string why = not_own(dir, st); !why.empty()) return why;
    return writable_by_others(dir, st);
}

}  // namespace

std::string distrust(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return "";
    if (std::string why = not_own(p, st); !why.empty()) return why;
    if (S_ISLNK(st.st_mode) && ::stat(p.c_str(), &st) == 0)
        if (std::string why = not_own(p, st); !why.empty()) return why;
    if (std::string why = writable_by_others(p, st); !why.empty()) return why;
    const fs::path parent = fs::absolute(p).parent_path();
    struct stat pst {};
    if (::stat(parent.c_str(), &pst) != 0) return "";
    // The folder's owner can replace what lies in it; root owns the shared ones (/tmp).
    if (pst.st_uid != 0)
        if (std::string why = not_own(parent, pst); !why.empty()) return why;
    return writable_by_others(parent, pst);
}

std::string refused_drive_folder(const MachineConfig& c) {
    for (const DriveConfig& d : c.drives) {
        if (d.allow_system_folder) continue;
        std::vector<fs::path> dirs;
        if (!d.dir.empty()) dirs.push_back(d.dir);
        for (const Diskette& disk : d.disks) dirs.push_back(disk.dir);
        for (const fs::path& dir : dirs)
            if (std::string why = refused_folder(dir); !why.empty())
                return std::string("drive ") + d.letter + ": " + why +
                       "; the PC uses only your own folders for its drives (allow this one with "
                       "'allow_system_folder = true' in [drives." +
                       d.letter + "])";
    }
    return "";
}

}  // namespace vpc
