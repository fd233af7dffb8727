#include "platform/machine/config.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/kernel/country.h"
#include "platform/seam/cp437.h"

namespace vpc {

namespace {

// In double quotes TOML reads a backslash as the start of an escape ("\t" a tab), so a DOS
// path there is lost or refused.
const char* const kSingleQuotesHint = "write DOS paths in single quotes ('C:\\ZEB\\ZBUPDATE.EXE')";

// The edits (insert, delete, replace, swap two neighbours) that make `a` into `b`,
// regardless of case.
std::size_t edit_distance(const std::string& a, const std::string& b) {
    auto same = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    };
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] =
                std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The known key that `key` is most likely a typing error of, or none.
std::optional<std::string> closest_key(const std::string& key, std::initializer_list<const char*> known) {
    const std::size_t allowed = key.size() <= 4 ? 1 : 2;
    std::optional<std::string> best;
    std::size_t best_distance = allowed + 1;
    for (const char* k : known)
        if (const std::size_t d = edit_distance(key, k); d < best_distance) {
            best = k;
            best_distance = d;
        }
    return best;
}

// Reads one description; the first problem found ends the reading.
class Reader {
public:
    Reader(std::string name, std::filesystem::path base) : name_(std::move(name)), base_(std::move(base)) {}

    const std::string& error() const { return error_; }

    bool fail(const toml::source_region& where, const std::string& problem) {
        if (error_.empty()) error_ = name_ + ":" + std::to_string(where.begin.line) + ": " + problem;
        return false;
    }
    bool fail(const toml::node& n, const std::string& problem) { return fail(n.source(), problem); }

    // An error for the first key of `t` that is none of `known`, naming the known key it
    // is most likely a typing error of.
    bool only_known(const toml::table& t, const std::string& where, std::initializer_list<const char*> known) {
        for (auto&& [k, v] : t) {
            const std::string key(k.str());
            if (std::any_of(known.begin(), known.end(), [&](const char* name) { return key == name; })) continue;
            const auto close = closest_key(key, known);
            return fail(k.source(), "unknown key '" + key + "'" + (where.empty() ? "" : " in " + where) +
                                        (close ? "; did you mean '" + *close + "'?" : ""));
        }
        return true;
    }
    // Checks that every key of `t` is one of `known`, then calls `on_key` for each.
    bool keys(const toml::table& t, const std::string& where, std::initializer_list<const char*> known,
              const std::function<bool(const std::string&, const toml::node&)>& on_key) {
        if (!only_known(t, where, known)) return false;
        for (auto&& [k, v] : t)
            if (!on_key(std::string(k.str()), v)) return false;
        return true;
    }

    std::optional<std::string> string(const toml::node& n, const std::string& key) {
        if (!n.is_string()) {
            fail(n, "'" + key + "' must be a string");
            return std::nullopt;
        }
        return n.as_string()->get();
    }
    // A string as the PC stores it, in code page 437.
    std::optional<std::string> pc_string(const toml::node& n, const std::string& key) {
        auto s = string(n, key);
        if (!s) return std::nullopt;
        std::string out;
        std::size_t i = 0;
        while (i < s->size()) {
            const long c = cp437::decode_utf8(s->data(), s->size(), i);
            const int b = c <= 0 ? -1 : cp437::from_unicode(char32_t(c));
            if (b < 0) {
                fail(n, "'" + key + "' holds a character outside code page 437");
                return std::nullopt;
            }
            out += char(b);
        }
        return out;
    }
    // A DOS path or a DOS text: no control characters, which in double quotes come from
    // backslashes read as escapes.
    std::optional<std::string> dos_string(const toml::node& n, const std::string& key) {
        auto s = pc_string(n, key);
        if (s && std::any_of(s->begin(), s->end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
            fail(n, "'" + key + "' holds a control character; " + kSingleQuotesHint);
            return std::nullopt;
        }
        return s;
    }
    std::optional<int64_t> integer(const toml::node& n, const std::string& key, int64_t lo, int64_t hi) {
        const auto v = n.value_exact<int64_t>();
        if (!v || *v < lo || *v > hi) {
            fail(n, "'" + key + "' must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
            return std::nullopt;
        }
        return v;
    }
    std::optional<bool> boolean(const toml::node& n, const std::string& key) {
        const auto v = n.value_exact<bool>();
        if (!v) fail(n, "'" + key + "' must be true or false");
        return v;
    }
    template <class E>
    std::optional<E> choice(const toml::node& n, const std::string& key,
                            std::initializer_list<std::pair<const char*, E>> values) {
        auto s = string(n, key);
        if (!s) return std::nullopt;
        std::string names;
        for (const auto& [text, value] : values) {
            if (*s == text) return value;
            names += names.empty() ? text : std::string(" | ") + text;
        }
        fail(n, "'" + key + "' must be one of " + names + ", not '" + *s + "'");
        return std::nullopt;
    }
    const toml::array* array(const toml::node& n, const std::string& key) {
        if (!n.is_array()) fail(n, "'" + key + "' must be a list");
        return n.as_array();
    }
    const toml::table* table(const toml::node& n, const std::string& key) {
        if (!n.is_table()) fail(n, "'" + key + "' must be a table");
        return n.as_table();
    }
    // A drive letter, or the letter of a host session (`what`: "session letter").
    std::optional<char> letter(const toml::node& n, const std::string& key, const char* what = "drive letter") {
        auto s = string(n, key);
        if (!s) return std::nullopt;
        if (s->size() != 1 || !std::isalpha(static_cast<unsigned char>((*s)[0]))) {
            fail(n, "'" + key + "' must be a " + what + ", not '" + *s + "'");
            return std::nullopt;
        }
        return char(std::toupper(static_cast<unsigned char>((*s)[0])));
    }
    std::optional<std::filesystem::path> path(const toml::node& n, const std::string& key) {
        auto s = string(n, key);
        if (!s) return std::nullopt;
        if (s->empty()) {
            fail(n, "'" + key + "' must name a folder or file");
            return std::nullopt;
        }
        return (base_ / *s).lexically_normal();
    }

    bool top(const toml::table& t, MachineConfig& c);

private:
    bool drives(const toml::table& t, MachineConfig& c);
    bool drive(char drive_letter, const toml::table& t, DriveConfig& d);
    bool faults(const toml::table& t, FaultsConfig& f);
    bool environment(const toml::table& t, MachineConfig& c);
    bool emulator(const toml::table& t, EmulatorConfig& e);
    bool session(const toml::table& t, HostSessionConfig& s);
    // A list of `count` whole numbers (none: any length), each within lo..hi.
    std::optional<std::vector<int64_t>> numbers(const toml::node& n, const std::string& key, std::size_t count,
                                                int64_t lo, int64_t hi);

    std::string name_;
    std::filesystem::path base_;
    std::string error_;
};

std::optional<uint32_t> parse_clock(const std::string& s) {
    unsigned h = 0, m = 0, sec = 0, hs = 0;
    char tail = 0;
    const int n = std::sscanf(s.c_str(), "%2u:%2u:%2u.%2u%c", &h, &m, &sec, &hs, &tail);
    const bool shape = (n == 4 && s.size() == 11) || (n == 3 && s.size() == 8);
    if (!shape || h > 23 || m > 59 || sec > 59) return std::nullopt;
    return uint32_t(h * 360000 + m * 6000 + sec * 100 + hs);
}

bool Reader::top(const toml::table& t, MachineConfig& c) {
    const auto known = {"start", "dos",    "clock",  "video",       "rows",     "keyboard",
                        "model", "drives", "faults", "environment", "emulator", "country"};
    return keys(t, "", known, [&](const std::string& key, const toml::node& v) {
        if (key == "start") {
            auto s = dos_string(v, key);
            if (s && s->empty()) return fail(v, "'start' must name the program's DOS path");
            if (s) c.start = *s;
            return bool(s);
        }
        if (key == "dos") {
            auto s = string(v, key);
            if (!s) return false;
            unsigned major = 0, minor = 0;
            char tail = 0;
            if (s->size() != 4 || std::sscanf(s->c_str(), "%1u.%2u%c", &major, &minor, &tail) != 2 || major < 2)
                return fail(v, "'dos' must be a DOS version as M.NN (\"3.30\"), not '" + *s + "'");
            c.dos_major = int(major);
            c.dos_minor = int(minor);
            return true;
        }
        if (key == "clock") {
            auto s = string(v, key);
            if (!s) return false;
            auto h = parse_clock(*s);
            if (!h) return fail(v, "'clock' must be a time of day as HH:MM:SS.hh, not '" + *s + "'");
            c.clock_hundredths = *h;
            return true;
        }
        if (key == "video") {
            auto a = choice<VideoAdapter>(v, key, {{"colour", VideoAdapter::Colour}, {"mono", VideoAdapter::Mono}});
            if (a) c.video = *a;
            return bool(a);
        }
        if (key == "rows") {
            const auto r = v.value_exact<int64_t>();
            if (!r || (*r != 25 && *r != 43 && *r != 50)) return fail(v, "'rows' must be 25, 43 or 50");
            c.rows = int(*r);
            return true;
        }
        if (key == "keyboard") {
            auto k = choice<KeyboardKind>(v, key,
                                          {{"enhanced", KeyboardKind::Enhanced}, {"standard", KeyboardKind::Standard}});
            if (k) c.keyboard = *k;
            return bool(k);
        }
        if (key == "model") {
            auto m = integer(v, key, 0, 0xFF);
            if (m) c.model = uint8_t(*m);
            return bool(m);
        }
        if (key == "country") {
            auto n = integer(v, key, 1, 999);
            if (n && !find_country(uint16_t(*n)))
                return fail(v, "'country' must be a country code DOS knows: 1, 33, 44 or 49");
            if (n) c.country = uint16_t(*n);
            return bool(n);
        }
        if (key == "drives") {
            auto* d = table(v, key);
            return d && drives(*d, c);
        }
        if (key == "faults") {
            auto* f = table(v, key);
            return f && faults(*f, c.faults);
        }
        if (key == "environment") {
            auto* e = table(v, key);
            return e && environment(*e, c);
        }
        auto* e = table(v, key);  // emulator
        if (!e) return false;
        c.emulator.emplace();
        return emulator(*e, *c.emulator);
    });
}

bool Reader::drives(const toml::table& t, MachineConfig& c) {
    for (auto&& [k, v] : t) {
        const std::string key(k.str());
        if (key.size() != 1 || !std::isalpha(static_cast<unsigned char>(key[0])))
            return fail(k.source(), "'drives." + key + "': a drive is named by its letter");
        const char l = char(std::toupper(static_cast<unsigned char>(key[0])));
        for (const auto& d : c.drives)
            if (d.letter == l) return fail(k.source(), std::string("drive ") + l + " is described twice");
        auto* dt = table(v, "drives." + key);
        if (!dt) return false;
        DriveConfig d;
        d.letter = l;
        if (!drive(l, *dt, d)) return false;
        c.drives.push_back(std::move(d));
    }
    std::sort(c.drives.begin(), c.drives.end(), [](const auto& x, const auto& y) { return x.letter < y.letter; });
    // A drive that is another letter of a physical diskette drive names one.
    for (auto&& [k, v] : t) {
        const char l = char(std::toupper(static_cast<unsigned char>(k.str()[0])));
        for (const auto& d : c.drives) {
            if (d.letter != l || !d.same_as) continue;
            bool found = false;
            for (const auto& o : c.drives)
                found |= o.letter == *d.same_as && o.type == DriveType::Diskette && !o.same_as && o.letter != l;
            if (!found)
                return fail(v.as_table()->get("same_as")->source(),
                            std::string("'same_as' must name another diskette drive, not ") + *d.same_as);
        }
    }
    return true;
}

bool Reader::drive(char drive_letter, const toml::table& t, DriveConfig& d) {
    const std::string where = std::string("drives.") + drive_letter;
    const auto known = {"type", "state", "dir", "valid", "same_as", "disks", "allow_system_folder", "capacity"};
    if (!only_known(t, where, known)) return false;
    const toml::node* type = t.get("type");
    if (!type) return fail(t.source(), "'" + where + "' needs a 'type' (diskette, fixed or network)");
    auto kind = choice<DriveType>(
        *type, "type",
        {{"diskette", DriveType::Diskette}, {"fixed", DriveType::Fixed}, {"network", DriveType::Network}});
    if (!kind) return false;
    d.type = *kind;
    auto state_of = [&](const toml::node& n) {
        return choice<DisketteState>(n, "state",
                                     {{"ready", DisketteState::Ready},
                                      {"empty", DisketteState::Empty},
                                      {"protected", DisketteState::Protected},
                                      {"unreadable", DisketteState::Unreadable}});
    };
    if (const toml::node* s = t.get("state"); s && d.type == DriveType::Diskette) {
        auto st = state_of(*s);
        if (!st) return false;
        d.state = *st;
    }
    const bool diskette = d.type == DriveType::Diskette;
    auto only = [&](const std::string& key, const toml::node& v, bool allowed) -> bool {
        if (!allowed)
            return fail(v, "'" + key + "' does not belong to a " + std::string(type->as_string()->get()) + " drive");
        return true;
    };
    bool ok = keys(t, where, known, [&](const std::string& key, const toml::node& v) {
        if (key == "type") return true;
        if (key == "state") return only(key, v, diskette);
        if (key == "dir") {
            if (!only(key, v, !diskette)) return false;
            auto p = path(v, key);
            if (p) d.dir = *p;
            return bool(p);
        }
        if (key == "capacity") {
            if (!only(key, v, diskette && !t.get("same_as"))) return false;
            const auto kib = v.value<int64_t>();
            for (const auto& f : kDisketteFormats)
                if (kib && *kib == f.kib) {
                    d.capacity_kib = f.kib;
                    return true;
                }
            return fail(v, "'capacity' is a diskette's size in KB: 360, 720, 1200 or 1440");
        }
        if (key == "allow_system_folder") {
            auto b = boolean(v, key);
            if (b) d.allow_system_folder = *b;
            return bool(b);
        }
        if (key == "valid") {
            if (!only(key, v, d.type == DriveType::Network)) return false;
            auto b = boolean(v, key);
            if (b) d.valid = *b;
            return bool(b);
        }
        if (key == "same_as") {
            if (!only(key, v, diskette)) return false;
            auto l = letter(v, key);
            if (l) d.same_as = *l;
            return bool(l);
        }
        if (!only("disks", v, diskette)) return false;
        auto* a = array(v, key);
        if (!a) return false;
        for (const toml::node& item : *a) {
            Diskette disk;
            disk.state = d.state;
            if (item.is_table()) {
                bool have_dir = false;
                if (!keys(*item.as_table(), "a diskette", {"dir", "state"},
                          [&](const std::string& k2, const toml::node& v2) {
                              if (k2 == "dir") {
                                  auto p = path(v2, k2);
                                  if (p) disk.dir = *p;
                                  have_dir = bool(p);
                                  return have_dir;
                              }
                              auto st = state_of(v2);
                              if (st) disk.state = *st;
                              return bool(st);
                          }))
                    return false;
                if (!have_dir) return fail(item, "a diskette needs its 'dir'");
            } else {
                auto p = path(item, "disks");
                if (!p) return false;
                disk.dir = *p;
            }
            d.disks.push_back(std::move(disk));
        }
        return true;
    });
    if (!ok) return false;
    if (!diskette && d.dir.empty()) return fail(t.source(), "'" + where + "' needs its 'dir'");
    if (d.same_as && !d.disks.empty())
        return fail(t.source(), "'" + where + "' with 'same_as' has no disks of its own");
    return true;
}

bool Reader::faults(const toml::table& t, FaultsConfig& f) {
    return keys(t, "faults", {"memory", "fail_alloc", "locked", "full"},
                [&](const std::string& key, const toml::node& v) {
                    if (key == "memory") {
                        auto m = integer(v, key, 0, 1024);
                        if (m) f.memory_kib = uint32_t(*m);
                        return bool(m);
                    }
                    if (key == "fail_alloc") {
                        auto n = numbers(v, key, 0, 1, 1000000000);
                        if (!n) return false;
                        for (auto x : *n) f.fail_alloc.push_back(uint32_t(x));
                        return true;
                    }
                    auto* a = array(v, key);  // locked, full
                    if (!a) return false;
                    for (const toml::node& item : *a) {
                        if (key == "locked") {
                            auto s = dos_string(item, key);
                            if (!s) return false;
                            f.locked.push_back(*s);
                        } else {
                            auto l = letter(item, key);
                            if (!l) return false;
                            f.full.push_back(*l);
                        }
                    }
                    return true;
                });
}

bool Reader::environment(const toml::table& t, MachineConfig& c) {
    for (auto&& [k, v] : t) {
        const std::string name(k.str());
        if (name.empty() || name.find('=') != std::string::npos)
            return fail(k.source(), "'" + name + "' is not a name for the DOS environment");
        auto s = dos_string(v, name);
        if (!s) return false;
        c.environment[name] = *s;
    }
    return true;
}

std::optional<std::vector<int64_t>> Reader::numbers(const toml::node& n, const std::string& key, std::size_t count,
                                                    int64_t lo, int64_t hi) {
    auto* a = array(n, key);
    if (!a) return std::nullopt;
    if (count && a->size() != count) {
        fail(n, "'" + key + "' must be a list of " + std::to_string(count) + " numbers");
        return std::nullopt;
    }
    std::vector<int64_t> out;
    for (const toml::node& item : *a) {
        auto x = integer(item, key, lo, hi);
        if (!x) return std::nullopt;
        out.push_back(*x);
    }
    return out;
}

bool Reader::emulator(const toml::table& t, EmulatorConfig& e) {
    const auto known = {"interface", "answers", "missing_gates", "sessions", "files", "transfer"};
    return keys(t, "emulator", known, [&](const std::string& key, const toml::node& v) {
        if (key == "interface") {
            auto i = choice<EmulatorInterface>(v, key,
                                               {{"none", EmulatorInterface::None},
                                                {"session-7F", EmulatorInterface::Session7F},
                                                {"session-44", EmulatorInterface::Session44},
                                                {"native", EmulatorInterface::Native},
                                                {"session-7F+native", EmulatorInterface::Session7FNative}});
            if (i) e.interface = *i;
            return bool(i);
        }
        if (key == "answers") {
            auto b = boolean(v, key);
            if (b) e.answers = *b;
            return bool(b);
        }
        if (key == "missing_gates") {
            auto* a = array(v, key);
            if (!a) return false;
            for (const toml::node& item : *a) {
                auto g = string(item, key);
                if (!g) return false;
                e.missing_gates.push_back(*g);
            }
            return true;
        }
        if (key == "sessions") {
            auto* a = v.as_array();
            if (!a || !a->is_array_of_tables()) return fail(v, "'sessions' must be written as [[emulator.sessions]]");
            for (const toml::node& item : *a) {
                HostSessionConfig s;
                if (!session(*item.as_table(), s)) return false;
                for (const auto& o : e.sessions)
                    if (o.letter == s.letter)
                        return fail(item, std::string("session ") + s.letter + " is described twice");
                e.sessions.push_back(std::move(s));
            }
            return true;
        }
        if (key == "files") {
            auto* f = table(v, key);
            if (!f) return false;
            for (auto&& [k, p] : *f) {
                auto host = path(p, std::string(k.str()));
                if (!host) return false;
                e.files[std::string(k.str())] = *host;
            }
            return true;
        }
        auto* tr = table(v, key);  // transfer
        if (!tr) return false;
        return keys(*tr, "emulator.transfer", {"result"}, [&](const std::string&, const toml::node& r) {
            auto one = [&](const toml::node& n) {
                return choice<TransferResult>(n, "result",
                                              {{"ok", TransferResult::Ok},
                                               {"fails", TransferResult::Fails},
                                               {"partial", TransferResult::Partial}});
            };
            e.transfer.clear();
            if (auto* list = r.as_array()) {
                if (list->empty()) return fail(r, "'result' must not be an empty list");
                for (const toml::node& n : *list) {
                    auto x = one(n);
                    if (!x) return false;
                    e.transfer.push_back(*x);
                }
                return true;
            }
            auto x = one(r);
            if (x) e.transfer.push_back(*x);
            return bool(x);
        });
    });
}

bool Reader::session(const toml::table& t, HostSessionConfig& s) {
    const toml::node* screen_node = nullptr;
    const toml::node* cursor_node = nullptr;
    const toml::node* fields_node = nullptr;
    const auto known = {"letter", "size", "screen", "cursor", "fields", "status", "oia", "ready_after"};
    bool ok = keys(t, "emulator.sessions", known, [&](const std::string& key, const toml::node& v) {
        if (key == "letter") {
            auto l = letter(v, key, "session letter");
            if (l) s.letter = *l;
            return bool(l);
        }
        if (key == "size") {
            auto n = numbers(v, key, 2, 1, 255);
            if (n) {
                s.rows = int((*n)[0]);
                s.cols = int((*n)[1]);
            }
            return bool(n);
        }
        if (key == "screen") return bool(screen_node = &v);
        if (key == "cursor") return bool(cursor_node = &v);
        if (key == "fields") return bool(fields_node = &v);
        if (key == "status") {
            auto st = choice<SessionStatus>(v, key,
                                            {{"ready", SessionStatus::Ready},
                                             {"busy", SessionStatus::Busy},
                                             {"inhibited", SessionStatus::Inhibited},
                                             {"not-connected", SessionStatus::NotConnected}});
            if (st) s.status = *st;
            return bool(st);
        }
        if (key == "oia") {
            auto n = numbers(v, key, 5, 0, 255);
            if (!n) return false;
            s.oia.emplace();
            for (auto x : *n) s.oia->push_back(uint8_t(x));
            return true;
        }
        auto n = integer(v, key, 0, 0x7FFFFFFF);  // ready_after
        if (n) s.ready_after = uint32_t(*n);
        return bool(n);
    });
    if (!ok) return false;
    // Checked against the size, whatever the order of the keys.
    if (screen_node) {
        auto* a = array(*screen_node, "screen");
        if (!a) return false;
        if (int(a->size()) > s.rows) return fail(*screen_node, "'screen' has more rows than the session");
        for (const toml::node& row : *a) {
            auto text = pc_string(row, "screen");
            if (!text) return false;
            if (int(text->size()) > s.cols) return fail(row, "a 'screen' row is longer than the session is wide");
            s.screen.push_back(*text);
        }
    }
    if (cursor_node) {
        auto n = numbers(*cursor_node, "cursor", 2, 0, 254);
        if (!n) return false;
        if ((*n)[0] >= s.rows || (*n)[1] >= s.cols) return fail(*cursor_node, "'cursor' lies outside the session");
        s.cursor_row = int((*n)[0]);
        s.cursor_col = int((*n)[1]);
    }
    if (fields_node) {
        auto* a = array(*fields_node, "fields");
        if (!a) return false;
        for (const toml::node& f : *a) {
            auto n = numbers(f, "fields", 3, 0, 255 * 255);
            if (!n) return false;
            if ((*n)[0] >= s.rows || (*n)[1] >= s.cols || (*n)[2] < 1)
                return fail(f, "a field (row, column, length) lies outside the session");
            s.fields.push_back({int((*n)[0]), int((*n)[1]), int((*n)[2])});
        }
    }
    return true;
}

// The line of the first character outside ASCII that lies neither in a string nor in a
// comment, where TOML allows none, or 0. toml++ 3.3's test of such a character for Unicode
// white space reaches undefined behaviour (an unreachable branch), so the text is refused
// before it is parsed.
std::size_t line_of_bare_non_ascii(std::string_view text) {
    std::size_t line = 1, i = 0;
    const auto at = [&](std::string_view s) { return text.substr(i, s.size()) == s; };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '#') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '"' || c == '\'') {
            const bool multi = at(c == '"' ? "\"\"\"" : "'''");
            const std::string_view close = text.substr(i, multi ? 3 : 1);
            i += close.size();
            while (i < text.size() && !at(close) && (multi || text[i] != '\n')) {
                if (text[i] == '\n') ++line;
                if (c == '"' && text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n') ++i;
                ++i;
            }
            // A multi-line string's content may end in one or two of its quotes.
            for (int q = 0; q < (multi ? 5 : 1) && i < text.size() && text[i] == c; ++q) ++i;
        } else {
            if (c == '\n') ++line;
            if (static_cast<unsigned char>(c) >= 0x80) return line;
            ++i;
        }
    }
    return 0;
}

}  // namespace

std::optional<MachineConfig> parse_machine(const std::string& text, const std::filesystem::path& file,
                                           std::string& error) {
    const std::string name = file.empty() ? std::string("demo machine") : file.string();
    std::error_code ec;
    const std::filesystem::path absolute = file.empty() ? std::filesystem::path() : std::filesystem::absolute(file, ec);
    const std::filesystem::path base = file.empty() ? std::filesystem::current_path(ec) : absolute.parent_path();
    if (const std::size_t line = line_of_bare_non_ascii(text)) {
        error = name + ":" + std::to_string(line) +
                ": a character outside ASCII outside a string (TOML allows them only in quotes and comments)";
        return std::nullopt;
    }
    toml::table t;
    try {
        t = toml::parse(text, name);
    } catch (const toml::parse_error& e) {
        const std::string problem(e.description());
        error = name + ":" + std::to_string(e.source().begin.line) + ": " + problem +
                (problem.find("escape sequence") != std::string::npos ? std::string("; ") + kSingleQuotesHint : "");
        return std::nullopt;
    }
    MachineConfig c;
    c.file = absolute;
    Reader r(name, base);
    if (!r.top(t, c)) {
        error = r.error();
        return std::nullopt;
    }
    return c;
}

std::optional<MachineConfig> load_machine(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) {
        error = file.string() + ": no such file";
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = file.string() + ": not a regular file (a machine description is a TOML file)";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        error = file.string() + ": cannot read the machine description";
        return std::nullopt;
    }
    return parse_machine(text.str(), file, error);
}

}  // namespace vpc
