#include "platform/shell/package.h"

#include <zip.h>

#include <memory>

#include "platform/dos/dos.h"
#include "platform/seam/cp437.h"
#include "platform/shell/console.h"
#include "platform/shell/commands.h"
#include "platform/shell/doscall.h"
#include "platform/shell/shell.h"

namespace vpc::shell {

namespace {

constexpr char kEndOfCentralDirectory[] = "PK\x05\x06";
constexpr char kLocalHeader[] = "PK\x03\x04";

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

Archive open_at(const std::string& content, std::size_t offset) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(content.data() + offset, content.size() - offset, 0, &error);
    zip_error_fini(&error);
    if (!src) return nullptr;
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
    if (!z) zip_source_free(src);
    return Archive(z);
}

// The archive, read where its offsets hold: from the file's start (a stub the archiver
// accounted for) or from its first local header (a stub put in front of it).
Archive open_archive(const std::string& content) {
    if (Archive z = open_at(content, 0)) return z;
    const std::size_t first = content.find(std::string(kLocalHeader, 4));
    if (first == std::string::npos || first == 0) return nullptr;
    return open_at(content, first);
}

// The entry's path below the target as DOS parts, or false when it would leave it
// (absolute, with a drive, with "..") or is empty.
bool entry_parts(const std::string& name, std::vector<std::string>& parts, bool& is_dir) {
    parts.clear();
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
    std::string cur;
    for (char c : name + "/") {
        if (c != '/' && c != '\\') {
            cur += c;
            continue;
        }
        if (cur == "..") return false;
        if (!cur.empty() && cur != ".") parts.push_back(upper(cur));
        cur.clear();
    }
    is_dir = name.back() == '/' || name.back() == '\\';
    return !parts.empty();
}

// Creates each missing directory of `dir` ("C:\ZEB\SUB").
void make_dirs(const std::string& dir) {
    for (std::size_t i = 3; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '\\') dos_mkdir(dir.substr(0, i));
}

bool read_entry(zip_t* z, zip_uint64_t index, std::string& data) {
    zip_file_t* f = zip_fopen_index(z, index, 0);
    if (!f) return false;
    data.clear();
    char buf[8192];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) data.append(buf, std::size_t(n));
    zip_fclose(f);
    return n == 0;
}

}  // namespace

bool is_package(const std::string& content) {
    return content.find(std::string(kLocalHeader, 4)) != std::string::npos ||
           content.find(std::string(kEndOfCentralDirectory, 4)) != std::string::npos;
}

int run_package(Shell& shell, const std::string& name, const std::string& content,
                const std::vector<std::string>& args) {
    std::string target = ".";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string a = upper(args[i]);
        if (a == "-O" && i + 1 < args.size()) target = args[++i];
        else if (a.size() > 2 && a.compare(0, 2, "-O") == 0) target = args[i].substr(2);
    }
    std::string dir;
    if (const int e = shell.full_path(target, dir)) {
        put_line(dos_error_text(e));
        return 1;
    }
    Archive z = open_archive(content);
    if (!z) {
        put_line("Das Archiv " + name + " ist beschädigt"_cp);
        return 2;
    }
    make_dirs(dir);
    int status = 0;
    const zip_int64_t count = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        const std::string entry = raw ? raw : "";
        std::vector<std::string> parts;
        bool is_dir = false;
        if (!entry_parts(entry, parts, is_dir)) {
            put_line("Eintrag außerhalb des Zielverzeichnisses abgelehnt: "_cp + entry);
            status = 1;
            continue;
        }
        std::string path = dir;
        for (const auto& p : parts) path += (path.back() == '\\' ? "" : "\\") + p;
        if (is_dir) {
            make_dirs(path);
            continue;
        }
        make_dirs(path.substr(0, path.rfind('\\')));
        std::string data;
        if (!read_entry(z.get(), zip_uint64_t(i), data)) {
            put_line("Das Archiv " + name + " ist beschädigt: "_cp + entry);
            status = 2;
            continue;
        }
        int h = -1;
        if (const int e = dos_create(path, h)) {
            put_line(std::string(create_error_text(e, path)) + " - " + path);
            status = std::max(status, 1);
            continue;
        }
        std::size_t done = 0;
        const int e = dos_write(h, data.data(), data.size(), done);
        // The file gets the date and time the archive holds for it.
        zip_stat_t st;
        if (!e && zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME)) {
            uint16_t time = 0, date = 0;
            dos_stamp(st.mtime, time, date);
            dos_set_file_time(h, time, date);
        }
        dos_close(h);
        if (e || done < data.size()) {
            put_line(std::string(e ? dos_error_text(e) : "Nicht genügend Speicherplatz auf dem Datenträger"_cp) +
                     " - " + path);
            dos_delete(path);
            status = std::max(status, 1);
            continue;
        }
        put_line("  Entpacke: " + path);
    }
    return status;
}

}  // namespace vpc::shell
