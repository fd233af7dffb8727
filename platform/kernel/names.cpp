#include "platform/kernel/names.h"

#include <array>
#include <cstring>
#include <string_view>

#include "platform/kernel/country.h"
#include "platform/pc/utf8.h"
#include "platform/seam/cp437.h"

namespace vpc {

namespace {
constexpr uint16_t kPathNotFound = 0x03;
// DOS keeps a directory path to 64 characters.
constexpr std::size_t kMaxDirText = 64;

// Cuts a part to the 8.3 fields; false when it has more than one dot or bad characters.
bool cut_to_83(const std::string& part, std::string& out, bool& wild) {
    const auto dot = part.find('.');
    if (dot != std::string::npos && part.find('.', dot + 1) != std::string::npos) return false;
    std::string base = part.substr(0, dot), ext = dot == std::string::npos ? "" : part.substr(dot + 1);
    if (base.empty()) return false;
    for (std::string* field : {&base, &ext})
        for (char& ch : *field) {
            const auto c = uint8_t(ch);
            if (c == '*' || c == '?') {
                wild = true;
                continue;
            }
            if (!dos_name_char(c)) return false;
            ch = char(dos_upper(c));
        }
    if (base.size() > 8) base.resize(8);
    if (ext.size() > 3) ext.resize(3);
    out = ext.empty() ? base : base + "." + ext;
    return true;
}
}  // namespace

uint8_t dos_upper(uint8_t c) { return file_name_upper(c); }

bool dos_name_char(uint8_t c) {
    if (c <= 0x20 || c == 0x7F) return false;
    return std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

namespace {
// dos_name_char of every character, looked up: a listing asks it of every name's
// every character.
struct NameChars {
    std::array<bool, 256> allowed{};
    NameChars() {
        for (int c = 0; c < 256; ++c) allowed[std::size_t(c)] = dos_name_char(uint8_t(c));
    }
};
const NameChars kNameChars;
}  // namespace

bool valid_dos_name(const std::string& name) {
    const auto dot = name.find('.');
    const std::size_t base = dot == std::string::npos ? name.size() : dot;
    const std::size_t ext = dot == std::string::npos ? 0 : name.size() - dot - 1;
    if (base < 1 || base > 8 || ext > 3 || (dot != std::string::npos && ext == 0)) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (i != dot && !kNameChars.allowed[uint8_t(name[i])]) return false;
    return true;
}

std::optional<std::string> dos_name_of_host(const std::string& host) {
    std::string dos;
    std::size_t i = 0;
    while (i < host.size()) {
        if (dos.size() == 12) return std::nullopt;
        int b = uint8_t(host[i]);
        if (b < 0x80) {
            ++i;  // ASCII is the code page's own
        } else {
            const long c = cp437::decode_utf8(host.data(), host.size(), i);
            b = c < 0 ? -1 : cp437::from_unicode(char32_t(c));
            if (b < 0x80 && b != c) return std::nullopt;  // not in the code page, or a symbol
        }
        if (b < 0x20) return std::nullopt;
        dos += char(dos_upper(uint8_t(b)));
    }
    // A file named after a device cannot be named through DOS: the name opens the device.
    if (!valid_dos_name(dos) || is_device_name(dos)) return std::nullopt;
    return dos;
}

std::string host_name_of_dos(const std::string& dos) {
    std::string host;
    for (char ch : dos) {
        const auto b = uint8_t(ch);
        append_utf8(host, b < 0x80 ? char32_t(b) : cp437::kGlyph[b]);
    }
    return host;
}

FcbName fcb_form(const std::string& name) {
    FcbName f;
    f.fill(' ');
    if (name == "." || name == "..") {
        for (std::size_t i = 0; i < name.size(); ++i) f[i] = '.';
        return f;
    }
    const std::string_view whole(name);
    const auto dot = whole.find('.');
    auto fill = [&](std::string_view part, std::size_t at, std::size_t width) {
        for (std::size_t i = 0; i < part.size() && i < width; ++i) {
            if (part[i] == '*') {
                for (std::size_t k = i; k < width; ++k) f[at + k] = '?';
                return;
            }
            f[at + i] = part[i];
        }
    };
    fill(whole.substr(0, dot), 0, 8);
    if (dot != std::string_view::npos) fill(whole.substr(dot + 1), 8, 3);
    return f;
}

bool fcb_match(const FcbName& pattern, const FcbName& name) {
    for (std::size_t i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

std::string DosPath::dir_text() const {
    std::string t{char('A' + drive), ':', '\\'};
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        if (i) t += '\\';
        t += dirs[i];
    }
    return t;
}

std::string DosPath::text() const {
    std::string t = dir_text();
    if (!name.empty()) {
        if (!dirs.empty()) t += '\\';
        t += name;
    }
    return t;
}

int path_drive(const std::string& path, int current_drive) {
    if (path.size() >= 2 && path[1] == ':') {
        const auto c = dos_upper(uint8_t(path[0]));
        return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
    }
    return current_drive;
}

std::optional<DosPath> parse_dos_path(const std::string& path, int current_drive, const std::vector<std::string>& cwd,
                                      uint16_t& error) {
    error = kPathNotFound;
    if (path.empty() || path.size() > 127) return std::nullopt;
    DosPath p;
    p.drive = path_drive(path, current_drive);
    if (p.drive < 0) return std::nullopt;
    std::size_t i = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    auto sep = [](char c) { return c == '\\' || c == '/'; };
    if (i < path.size() && sep(path[i])) {
        ++i;
    } else {
        p.dirs = cwd;
    }
    std::vector<std::string> parts;
    std::string part;
    for (; i <= path.size(); ++i) {
        if (i == path.size() || sep(path[i])) {
            parts.push_back(part);
            part.clear();
        } else {
            part += path[i];
        }
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const bool last = k + 1 == parts.size();
        const std::string& s = parts[k];
        if (s.empty()) {
            if (last) break;  // a trailing separator names the directory itself
            return std::nullopt;
        }
        if (s == ".") continue;
        if (s == "..") {
            if (p.dirs.empty()) return std::nullopt;
            p.dirs.pop_back();
            continue;
        }
        std::string name;
        bool wild = false;
        if (!cut_to_83(s, name, wild)) return std::nullopt;
        if (last) {
            p.name = name;
            p.wildcards = wild;
        } else {
            if (wild) return std::nullopt;
            p.dirs.push_back(name);
        }
    }
    if (p.dir_text().size() - 3 > kMaxDirText) return std::nullopt;
    error = 0;
    return p;
}

bool is_device_name(const std::string& name) {
    const std::string_view base = std::string_view(name).substr(0, name.find('.'));
    static constexpr std::string_view kDevices[] = {"CON",  "NUL",  "PRN",  "AUX",  "COM1", "COM2",
                                                    "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
    for (const std::string_view d : kDevices)
        if (base == d) return true;
    return false;
}

}  // namespace vpc
