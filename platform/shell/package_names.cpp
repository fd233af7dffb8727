#include "platform/shell/internal/package_names.h"

#include <vector>

#include "platform/kernel/names.h"
#include "platform/seam/cp437.h"

namespace vpc::shell {

namespace {

// The entry's parts below the target, or false when it would leave it (absolute, with a
// drive, with "..") or is empty.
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
        if (!cur.empty() && cur != ".") parts.push_back(cur);
        cur.clear();
    }
    is_dir = name.back() == '/' || name.back() == '\\';
    return !parts.empty();
}

}  // namespace

bool PackageNames::take(const std::string& path, bool is_dir, const std::string& entry, std::string& holder) {
    const auto [it, added] = taken_.try_emplace(path, Taken{entry, is_dir});
    if (added || (is_dir && it->second.is_dir)) return true;
    holder = it->second.entry;
    return false;
}

bool PackageNames::place(const std::string& entry, Place& out, std::string& refusal) {
    std::vector<std::string> parts;
    bool is_dir = false;
    if (!entry_parts(entry, parts, is_dir)) {
        refusal = "Eintrag außerhalb des Zielverzeichnisses abgelehnt: "_cp + entry;
        return false;
    }
    std::string text = target_;
    for (const auto& p : parts) text += (text.back() == '\\' ? "" : "\\") + p;
    uint16_t error = 0;
    const auto p = parse_dos_path(text, 0, {}, error);
    if (!p || p->wildcards || p->name.empty()) {
        refusal = "Eintrag mit ungültigem Namen abgelehnt: "_cp + entry;
        return false;
    }
    bool device = is_device_name(p->name);
    for (const auto& d : p->dirs) device = device || is_device_name(d);
    if (device) {
        refusal = "Eintrag mit Gerätenamen abgelehnt: "_cp + entry;
        return false;
    }
    out.path = p->text();
    out.is_dir = is_dir;
    // The directories on the way are taken as directories; an entry whose way or place
    // another entry holds is refused whole.
    std::string holder;
    DosPath way = *p;
    way.name.clear();
    const std::size_t own = target_.size();
    bool ok = true;
    for (std::size_t n = 0; ok && n < p->dirs.size(); ++n) {
        way.dirs.assign(p->dirs.begin(), p->dirs.begin() + long(n) + 1);
        const std::string dir = way.dir_text();
        if (dir.size() > own) ok = take(dir, true, entry, holder);
    }
    if (ok) ok = take(out.path, is_dir, entry, holder);
    if (!ok) {
        refusal = "Eintrag abgelehnt: " + entry + " ergibt denselben DOS-Namen wie " + holder + " (" + out.path + ")";
        return false;
    }
    return true;
}

}  // namespace vpc::shell
