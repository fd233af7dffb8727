// Find first and find next. The matches of a search are taken from one listing of the
// folder at find first; find next only hands out the next of them.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <span>

#include "platform/kernel/attributes.h"
#include "platform/kernel/dos.h"

namespace vpc {

using namespace dos_error;

namespace {
// Searches kept for find next; the oldest go first beyond this.
constexpr std::size_t kMaxSearches = 4096;

// The transfer area: 21 reserved bytes (drive, search number), then the match.
constexpr std::size_t kDtaDrive = 0, kDtaSearch = 1, kDtaAttr = 21, kDtaTime = 22, kDtaDate = 24, kDtaSize = 26,
                      kDtaName = 30;

FoundEntry entry_of(const std::string& name, const HostEntry::Stat& st) {
    FoundEntry f;
    f.name = name;
    f.attributes = st.attributes;
    f.size = (st.attributes & kAttrDirectory) ? 0 : uint32_t(std::min<off_t>(st.size, kMaxFileSize));
    dos_stamp(st.mtime, f.time, f.date);
    return f;
}

HostEntry::Stat stat_of(const struct stat& st, uint8_t attributes) {
    return HostEntry::Stat{.size = st.st_size, .mtime = st.st_mtime, .mode = st.st_mode, .attributes = attributes};
}

// The host's local time's offset from UTC at `t`, in seconds.
long utc_offset(time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void fill_dta(uint8_t* dta, const FoundEntry& f) {
    dta[kDtaAttr] = f.attributes;
    put16(dta + kDtaTime, f.time);
    put16(dta + kDtaDate, f.date);
    put16(dta + kDtaSize, uint16_t(f.size));
    put16(dta + kDtaSize + 2, uint16_t(f.size >> 16));
    std::memset(dta + kDtaName, 0, 13);
    std::memcpy(dta + kDtaName, f.name.data(), std::min<std::size_t>(f.name.size(), 12));
}
}  // namespace

void dos_stamp(time_t t, uint16_t& time, uint16_t& date) {
    std::tm tm{};
    localtime_r(&t, &tm);
    const int year = std::clamp(tm.tm_year + 1900 - 1980, 0, 127);
    date = uint16_t(year << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
    time = uint16_t(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
}

time_t host_time(uint16_t time, uint16_t date) {
    std::tm tm{};
    tm.tm_year = 80 + (date >> 9);
    tm.tm_mon = ((date >> 5) & 0x0F) - 1;
    tm.tm_mday = date & 0x1F;
    tm.tm_hour = time >> 11;
    tm.tm_min = (time >> 5) & 0x3F;
    tm.tm_sec = (time & 0x1F) * 2;
    // The host's local time, read with the offset from UTC in force before a change of
    // offset near it, or after the change when the time lies only there; a time that a
    // change skips is taken with the offset before it, as mktime takes them. localtime_r
    // reads the host's time zone once; mktime would look at its file on every call.
    const time_t as_utc = timegm(&tm);
    const long before = utc_offset(as_utc - 86400), after = utc_offset(as_utc + 86400);
    const time_t t = as_utc - before;
    if (utc_offset(t) == before) return t;
    const time_t later = as_utc - after;
    return utc_offset(later) == after ? later : t;
}

uint16_t Dos::find_first(const std::string& pattern, uint8_t attributes, uint8_t* dta) {
    DosPath p;
    if (uint16_t e = parse(pattern, p)) return e;
    if (uint16_t e = medium(p.drive, false)) return e;
    if (p.name.empty()) return kFileNotFound;
    SharedFd dir;
    if (uint16_t e = host_dir(p, dir)) return e;
    if (!dir) return kPathNotFound;

    Search s;
    // A search for the volume label alone finds the label, if the medium has one.
    if (attributes == kAttrVolume) {
        std::string label;
        if (uint16_t e = volume_label(p.drive, label)) return e;
        FcbName form;
        form.fill(' ');
        std::copy(label.begin(), label.end(), form.begin());
        if (!label.empty() && fcb_match(fcb_form(p.name), form)) {
            FoundEntry f;
            f.name = label.size() > 8 ? label.substr(0, 8) + "." + label.substr(8) : label;
            f.attributes = kAttrVolume;
            s.found.push_back(f);
        }
    } else {
        const FcbName want = fcb_form(p.name);
        const bool dirs = attributes & kAttrDirectory;
        Listing* listing = listings_.get(dir);
        if (listing) s.folder = listings_.hold(*listing);
        // "." and ".." of a directory below the root, with the folder's own time.
        if (dirs && !p.dirs.empty() && listing)
            for (const char* dot : {".", ".."})
                if (fcb_match(want, fcb_form(dot)))
                    s.found.push_back(entry_of(
                        dot, HostEntry::Stat{
                                 .size = 0, .mtime = listing->mtime, .mode = S_IFDIR, .attributes = kAttrDirectory}));
        // The stats come from the listing; a file is looked at on the host once.
        // A name without wildcards is looked up, not matched against every entry.
        struct stat st {};
        HostEntry* named = listing && !p.wildcards ? listing->find(p.name) : nullptr;
        const std::span<HostEntry> candidates = !listing      ? std::span<HostEntry>()
                                                : p.wildcards ? std::span<HostEntry>(listing->entries)
                                                : named       ? std::span<HostEntry>(named, 1)
                                                              : std::span<HostEntry>();
        for (HostEntry& e : candidates) {
            if ((e.dir && !dirs) || !fcb_match(want, e.fcb)) continue;
            if (!e.stat) {
                if (::fstatat(dir.get(), e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
                e.stat = stat_of(st, host_attributes(dir.get(), e.host, st, run_attributes_));
            }
            // Hidden and system entries only for a search that asks for them.
            if (e.stat->attributes & ~attributes & (kAttrHidden | kAttrSystem)) continue;
            s.found.push_back(entry_of(e.dos, *e.stat));
        }
    }
    if (s.found.empty()) return kNoMoreFiles;

    fill_dta(dta, s.found[0]);
    s.next = 1;
    dta[kDtaDrive] = uint8_t(p.drive + 1);
    const uint32_t id = next_search_++;
    std::memcpy(dta + kDtaSearch, &id, sizeof id);
    if (s.found.size() > 1) {
        if (searches_.size() >= kMaxSearches) searches_.erase(searches_.begin());
        searches_[id] = std::move(s);
    }
    return 0;
}

uint16_t Dos::find_next(uint8_t* dta) {
    uint32_t id = 0;
    std::memcpy(&id, dta + kDtaSearch, sizeof id);
    auto it = searches_.find(id);
    if (it == searches_.end()) return kNoMoreFiles;
    Search& s = it->second;
    fill_dta(dta, s.found[s.next++]);
    if (s.next == s.found.size()) searches_.erase(it);
    return 0;
}

}  // namespace vpc
