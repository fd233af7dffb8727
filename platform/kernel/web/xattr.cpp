// The browser's file system keeps no extended attributes: the DOS attributes that the
// drives keep in "user.dos.attributes" (attributes.cpp) lie instead in a file of each
// folder, ".zb-attributes", one line "NAME<TAB>VALUE" an entry. Its name is no DOS
// name, so DOS never lists it; the folder keeps it in IndexedDB with its files.
#include <sys/xattr.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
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

int write_table(const std::string& folder, const Table& t) {
    const std::string path = folder + "/" + kFile;
    if (t.empty()) {
        std::remove(path.c_str());
        return 0;
    }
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

}  // namespace

extern "C" {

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
