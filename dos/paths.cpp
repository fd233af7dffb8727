#include "dos/paths.h"

#include <cstdio>
#include <cstring>

#include "dos/drives.h"
#include "dos/text.h"
#include "platform/seam/pc.h"

namespace {

// Room for a directory path of 64 characters, a name and the separators.
constexpr int kPathRoom = 80;

bool append(char* buffer, const char* text) {
    if (std::strlen(buffer) + std::strlen(text) >= std::size_t(kPathRoom)) return false;
    std::strcat(buffer, text);
    return true;
}

// Adds the matches of dir + name to the output, then searches every subdirectory.
// `dir` ends with "\".
int search_dir(const char* dir, const char* name, char* output, int size) {
    int count = 0;
    const int dir_len = int(std::strlen(dir));
    char pattern[kPathRoom] = "";
    if (append(pattern, dir) && append(pattern, name)) {
        DosLocal<FindData> dta;
        for (int found = find_first(pattern, dta.get(), 0); found == 0; found = find_next(dta.get())) {
            const int name_len = int(std::strlen(dta->name));
            if (int(std::strlen(output)) + dir_len + name_len + 2 >= size) break;
            std::strncat(output, dir, std::size_t(dir_len - 1));
            std::strcat(output, "\\");
            std::strcat(output, dta->name);
            std::strcat(output, "|");
            ++count;
        }
    }

    char all[kPathRoom] = "";
    if (!append(all, dir) || !append(all, "*")) return count;
    DosLocal<FindData> dta;
    bool first = true;
    for (int found = find_first(all, dta.get(), 0x18); found == 0; found = find_next(dta.get())) {
        if (!first && int(std::strlen(output)) >= size) break;
        first = false;
        if (dta->name[0] == '.') continue;
        char sub[kPathRoom] = "";
        if (append(sub, dir) && append(sub, dta->name) && append(sub, "\\"))
            count += search_dir(sub, name, output, size);
    }
    return count;
}

}  // namespace

int find_files(const char* pattern, char* output, int size) {
    output[0] = '\0';
    char dir[kPathRoom];
    const char* rest = pattern;
    dir[0] = current_drive();
    if (pattern[0] && pattern[1] == ':') {
        dir[0] = char_upper(pattern[0]);
        rest = pattern + 2;
    }
    dir[1] = ':';
    dir[2] = '\0';
    const char* first = std::strchr(rest, '\\');
    const char* last = std::strrchr(rest, '\\');
    const char* name = last ? last + 1 : rest;
    if (first && first != last) {
        const std::size_t n = std::size_t(last - first + 1);
        if (n + 3 > sizeof dir) return 0;
        std::strncat(dir, first, n);
    } else {
        std::strcat(dir, "\\");
    }
    return search_dir(dir, name, output, size);
}

int full_path(char* dest, const char* source, int keep_name, int size) {
    char path[160] = "";
    // Trailing blanks are no part of the path.
    char typed[128];
    std::snprintf(typed, sizeof typed, "%s", source);
    text_rtrim(typed);
    source = typed;
    char letter = current_drive();
    if (source[0] && source[1] == ':') {
        letter = char_upper(source[0]);
        source += 2;
    }
    path[0] = letter;
    path[1] = ':';
    path[2] = '\\';
    if (source[0] == '\\') {
        std::strncat(path, source + 1, sizeof path - 4);
    } else {
        char cwd[64] = "";
        current_dir(letter, cwd);
        std::strcat(path, cwd);
        if (cwd[0]) std::strcat(path, "\\");
        std::strncat(path, source, sizeof path - 1 - std::strlen(path));
    }

    // Parent steps: "\..\" goes with the directory before it. A dot typed as the
    // drive letter begins none.
    for (;;) {
        char* dot = std::strchr(path, '.');
        if (!dot || dot == path || dot[-1] != '\\' || dot[1] != '.' || dot[2] != '\\') break;
        char* step = dot - 1;  // the "\" before ".."
        char* start = step;
        if (step > path + 2) {
            while (start[-1] != '\\') --start;
            --start;  // the "\" before the directory name
        }
        if (step == path + 2)
            std::memmove(step + 1, dot + 3, std::strlen(dot + 3) + 1);  // at the root: "..\" only
        else
            std::memmove(start, dot + 2, std::strlen(dot + 2) + 1);
    }

    const int code = path_check(path);
    if (!keep_name) {
        char* last = std::strrchr(path, '\\');
        if (last) {
            if (last == path + 2)
                last[1] = '\0';
            else
                *last = '\0';
        }
    }
    if (size < 1) return code;
    std::strncpy(dest, path, std::size_t(size - 1));
    dest[size - 1] = '\0';
    for (char* p = dest; *p; ++p) *p = char_upper(*p);
    return code;
}

int make_dirs(const char* path) {
    const char* levels = path;
    if (levels[0] == '\\')
        levels += 1;
    else if (levels[0] && levels[1] == ':' && levels[2] == '\\')
        levels += 3;
    const std::size_t prefix = std::size_t(levels - path);

    char sofar[kPathRoom];
    for (const char* p = levels; *p;) {
        const char* end = std::strchr(p, '\\');
        const std::size_t len = end ? std::size_t(end - p) : std::strlen(p);
        if (end && len > 8) return 1;
        const std::size_t upto = prefix + std::size_t(p - levels) + len;
        if (len > 0) {
            if (upto >= sizeof sofar) return -1;
            std::memcpy(sofar, path, upto);
            sofar[upto] = '\0';
            DosLocal<FindData> dta;
            if (find_first(sofar, dta.get(), 0x10) != 0 && rt_mkdir(sofar) != 0) return -1;
        }
        if (!end) break;
        p = end + 1;
    }
    return 0;
}
