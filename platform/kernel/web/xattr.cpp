// The browser's file system keeps no extended attributes: the DOS attributes that the
// drives keep in "user.dos.attributes" (attributes.cpp) lie instead in a file of each
// folder, ".zb-attributes", one line "NAME<TAB>VALUE" an entry. Its name is no DOS
// name, so DOS never lists it; the folder keeps it in IndexedDB with its files.
// An entry's attributes go with it as a host's go with the file: the C library's calls
// that remove or rename an entry drop them or carry them to the new name, whoever makes
// the call (DOS, the package runner, the demo's "anew"), so a new file of an old name
// starts with none.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

constexpr const char* kFile = ".zb-attributes";

// The folder and the name of the entry at `path` (links followed: the drives reach
// entries as /proc/self/fd/N/NAME); false when there is none.
bool entry_of(const char* path, std::string& folder, std::string& name) {
    char real[PATH_MAX];
    if (!::realpath(path, real)) return false;
    const std::string p = real;
    const auto slash = p.rfind('/');
    if (slash == std::string::npos || slash + 1 == p.size()) return false;
    folder = slash == 0 ? "/" : p.substr(0, slash);
    name = p.substr(slash + 1);
    return true;
}

// "NAME\tATTRIBUTE-NAME" -> value, of the folder's file.
using Table = std::map<std::string, std::string>;

Table read_table(const std::string& folder) {
    Table t;
    std::ifstream in(folder + "/" + kFile);
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.rfind('\t');
        if (tab != std::string::npos) t[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return t;
}

// emscripten's own calls, which the C library's unlink, rmdir, remove and rename below
// stand in front of: 0 or -errno.
extern "C" long __syscall_unlinkat(long dir, long path, long flags);
extern "C" long __syscall_renameat(long from_dir, long from, long to_dir, long to);

int result_of(long r) {
    if (r >= 0) return 0;
    errno = int(-r);
    return -1;
}
int remove_at(int dir, const char* path, int flags) {
    return result_of(__syscall_unlinkat(dir, reinterpret_cast<long>(path), flags));
}

// An empty table stays as an empty file, which rmdir removes with its folder: a walk
// that removes a folder's entries one by one (std::filesystem::remove_all) would
// otherwise meet a file that went by itself.
int write_table(const std::string& folder, const Table& t) {
    const std::string path = folder + "/" + kFile;
    std::ostringstream text;
    for (const auto& [key, value] : t) text << key << '\t' << value << '\n';
    std::ofstream out(path, std::ios::trunc);
    out << text.str();
    if (!out) {
        errno = EIO;
        return -1;
    }
    return 0;
}

std::string key_of(const std::string& name, const char* attribute) { return name + '\t' + attribute; }

ssize_t get(const char* path, const char* attribute, void* value, size_t size) {
    std::string folder, name;
    if (!entry_of(path, folder, name)) return -1;
    const Table t = read_table(folder);
    const auto it = t.find(key_of(name, attribute));
    if (it == t.end()) {
        errno = ENODATA;
        return -1;
    }
    if (size == 0) return ssize_t(it->second.size());
    if (it->second.size() > size) {
        errno = ERANGE;
        return -1;
    }
    std::memcpy(value, it->second.data(), it->second.size());
    return ssize_t(it->second.size());
}

// The folder (its real path) and the last name of `path` as `dir` reaches it, that name
// not followed; false when there is none.
bool entry_at(int dir, const char* path, std::string& folder, std::string& name) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const auto slash = p.rfind('/');
    std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (parent[0] != '/' && dir != AT_FDCWD) parent = "/proc/self/fd/" + std::to_string(dir) + "/" + parent;
    char real[PATH_MAX];
    if (!::realpath(parent.c_str(), real)) return false;
    folder = real;
    return !name.empty() && name != "." && name != ".." && name != kFile;
}

// Takes the attributes of `name` out of the table: "ATTRIBUTE-NAME" -> value.
Table take(Table& t, const std::string& name) {
    Table taken;
    const std::string prefix = name + '\t';
    for (auto it = t.lower_bound(prefix); it != t.end() && it->first.starts_with(prefix);) {
        taken[it->first.substr(prefix.size())] = it->second;
        it = t.erase(it);
    }
    return taken;
}

void drop(const std::string& folder, const std::string& name) {
    Table t = read_table(folder);
    if (!take(t, name).empty()) write_table(folder, t);
}

// A folder that holds nothing but its attributes file (entries of names that are gone)
// loses that file, so that it can be removed.
void empty_of_attributes(int dir, const char* path) {
    std::string folder, name;
    if (!entry_at(dir, path, folder, name)) return;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::path(folder) / name;
    auto it = std::filesystem::directory_iterator(self, ec);
    if (ec || it == std::filesystem::directory_iterator() || it->path().filename() != kFile) return;
    if (++it == std::filesystem::directory_iterator()) remove_at(AT_FDCWD, (self / kFile).c_str(), 0);
}

int unlink_entry(int dir, const char* path, int flags) {
    std::string folder, name;
    const bool known = entry_at(dir, path, folder, name);
    if (flags & AT_REMOVEDIR) empty_of_attributes(dir, path);
    if (remove_at(dir, path, flags) != 0) return -1;
    if (known) drop(folder, name);
    return 0;
}

int rename_entry(int from_dir, const char* from, int to_dir, const char* to) {
    std::string from_folder, from_name, to_folder, to_name;
    const bool known = entry_at(from_dir, from, from_folder, from_name) && entry_at(to_dir, to, to_folder, to_name);
    // emscripten's rename over an entry keeps the replaced one among its names, where a
    // lookup finds it again once the new one goes: the replaced one is removed first.
    struct stat a {
    }, b{};
    if (::fstatat(from_dir, from, &a, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::fstatat(to_dir, to, &b, AT_SYMLINK_NOFOLLOW) == 0 && a.st_ino != b.st_ino &&
        S_ISDIR(a.st_mode) == S_ISDIR(b.st_mode) &&
        unlink_entry(to_dir, to, S_ISDIR(b.st_mode) ? AT_REMOVEDIR : 0) != 0)
        return -1;
    if (result_of(__syscall_renameat(from_dir, reinterpret_cast<long>(from), to_dir, reinterpret_cast<long>(to))) != 0)
        return -1;
    if (!known || (from_folder == to_folder && from_name == to_name)) return 0;
    Table source = read_table(from_folder);
    const Table moved = take(source, from_name);
    Table target = from_folder == to_folder ? source : read_table(to_folder);
    const bool replaced = !take(target, to_name).empty();
    if (moved.empty() && !replaced) return 0;
    for (const auto& [attribute, value] : moved) target[key_of(to_name, attribute.c_str())] = value;
    if (from_folder != to_folder) write_table(from_folder, source);
    write_table(to_folder, target);
    return 0;
}

}  // namespace

extern "C" {

int unlinkat(int dir, const char* path, int flags) { return unlink_entry(dir, path, flags); }
int unlink(const char* path) { return unlink_entry(AT_FDCWD, path, 0); }
int rmdir(const char* path) { return unlink_entry(AT_FDCWD, path, AT_REMOVEDIR); }
int remove(const char* path) {
    if (unlink_entry(AT_FDCWD, path, 0) == 0) return 0;
    return errno == EISDIR ? unlink_entry(AT_FDCWD, path, AT_REMOVEDIR) : -1;
}
int renameat(int from_dir, const char* from, int to_dir, const char* to) {
    return rename_entry(from_dir, from, to_dir, to);
}
int rename(const char* from, const char* to) { return rename_entry(AT_FDCWD, from, AT_FDCWD, to); }

ssize_t getxattr(const char* path, const char* attribute, void* value, size_t size) {
    return get(path, attribute, value, size);
}

ssize_t lgetxattr(const char* path, const char* attribute, void* value, size_t size) {
    return get(path, attribute, value, size);
}

int setxattr(const char* path, const char* attribute, const void* value, size_t size, int) {
    std::string folder, name;
    if (!entry_of(path, folder, name)) return -1;
    Table t = read_table(folder);
    t[key_of(name, attribute)] = std::string(static_cast<const char*>(value), size);
    return write_table(folder, t);
}

int removexattr(const char* path, const char* attribute) {
    std::string folder, name;
    if (!entry_of(path, folder, name)) return -1;
    Table t = read_table(folder);
    if (t.erase(key_of(name, attribute)) == 0) {
        errno = ENODATA;
        return -1;
    }
    return write_table(folder, t);
}

}  // extern "C"
