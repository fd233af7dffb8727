#include "platform/shell/internal/package_names.h"

#include <string_view>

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

// The path's hash without its lowest bit, never 0 (an empty slot).
uint64_t key_of(const std::string& path) {
    const uint64_t h = std::hash<std::string_view>{}(path) << 1;
    return h ? h : 2;
}

}  // namespace

bool entry_place(const std::string& target, const std::string& entry, PackagePlace& out, std::string& refusal) {
    std::vector<std::string> parts;
    bool is_dir = false;
    if (!entry_parts(entry, parts, is_dir)) {
        refusal = "Eintrag außerhalb des Zielverzeichnisses abgelehnt: "_cp + entry;
        return false;
    }
    std::string text = target;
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
    return true;
}

bool PackageNames::holds(uint32_t at, const std::string& path, std::string& name) const {
    PackagePlace place;
    std::string refusal;
    if (!name_at_(at, name) || !entry_place(target_, name, place, refusal)) return false;
    return place.path.compare(0, path.size(), path) == 0 &&
           (place.path.size() == path.size() || place.path[path.size()] == '\\');
}

void PackageNames::grow() {
    std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (!s.low && !s.high) continue;
        std::size_t i = (uint64_t(s.high) << 32 | s.low) >> 1 & mask;
        while (slots_[i].low || slots_[i].high) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

bool PackageNames::take(const std::string& path, bool is_dir, uint32_t at, std::string& holder) {
    // At most four in five slots used: the run of slots to look through stays short.
    if ((used_ + 1) * 5 > slots_.size() * 4) grow();
    const uint64_t key = key_of(path);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = key >> 1 & mask;
    for (; slots_[i].low || slots_[i].high; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        const uint64_t held = uint64_t(s.high) << 32 | s.low;
        if ((held | 1) != (key | 1) || !holds(s.at, path, holder)) continue;
        return is_dir && (held & 1);
    }
    const uint64_t stored = key | (is_dir ? 1 : 0);
    slots_[i] = {uint32_t(stored), uint32_t(stored >> 32), at};
    ++used_;
    return true;
}

bool PackageNames::place(const std::string& entry, uint32_t at, PackagePlace& out, std::string& refusal) {
    if (!entry_place(target_, entry, out, refusal)) return false;
    // The directories on the way are taken as directories; an entry whose way or place
    // another entry holds is refused whole.
    std::string holder;
    bool ok = true;
    for (std::size_t slash = out.path.find('\\', target_.size()); ok && slash != std::string::npos;
         slash = out.path.find('\\', slash + 1))
        if (slash > target_.size()) ok = take(out.path.substr(0, slash), true, at, holder);
    if (ok) ok = take(out.path, out.is_dir, at, holder);
    if (!ok) {
        refusal = "Eintrag abgelehnt: " + entry + " ergibt denselben DOS-Namen wie " + holder + " (" + out.path + ")";
        return false;
    }
    return true;
}

}  // namespace vpc::shell
