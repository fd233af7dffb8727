#include "platform/bios/key_names.h"

#include <map>

namespace vpc {

namespace {

// Scan codes of the character keys (US layout, with the German letters where a
// German keyboard has them); `shifted` characters need Shift.
struct CharKey {
    uint8_t scan;
    bool shifted;
};

std::optional<CharKey> char_key(uint8_t ch) {
    static const char* const rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    static const char* const shifted_rows[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
    static const uint8_t first_scan[] = {0x02, 0x10, 0x1E, 0x2B};
    if (ch == ' ') return CharKey{0x39, false};
    for (int r = 0; r < 4; ++r)
        for (int i = 0; rows[r][i]; ++i) {
            if (uint8_t(rows[r][i]) == ch) return CharKey{uint8_t(first_scan[r] + i), false};
            if (uint8_t(shifted_rows[r][i]) == ch) return CharKey{uint8_t(first_scan[r] + i), true};
        }
    switch (ch) {
    case 0x84: return CharKey{0x28, false};  // ä
    case 0x94: return CharKey{0x27, false};  // ö
    case 0x81: return CharKey{0x1A, false};  // ü
    case 0x8E: return CharKey{0x28, true};   // Ä
    case 0x99: return CharKey{0x27, true};   // Ö
    case 0x9A: return CharKey{0x1A, true};   // Ü
    case 0xE1: return CharKey{0x0C, false};  // ß
    }
    return std::nullopt;  // typed by its code on the keypad: no scan code
}

}  // namespace

KeyStroke char_stroke(uint8_t ch) {
    const auto k = char_key(ch);
    if (!k) return KeyStroke{ch, 0};
    return KeyStroke{uint16_t(k->scan << 8 | ch), k->shifted ? kShiftLeft : uint8_t(0)};
}

namespace {

const std::map<std::string, KeyStroke>& key_names() {
    static const std::map<std::string, KeyStroke> names = [] {
        std::map<std::string, KeyStroke> n{
            {"Enter", {0x1C0D}},
            {"KPEnter", {0xE00D}},
            {"Eingabe", {0xE00D}},
            {"Esc", {0x011B}},
            {"Tab", {0x0F09}},
            {"Space", {0x3920}},
            {"BackTab", {0x0F00, kShiftLeft}},
            {"Bksp", {0x0E08}},
            {"Ins", {0x52E0}},
            {"Del", {0x53E0}},
            {"Home", {0x47E0}},
            {"End", {0x4FE0}},
            {"PgUp", {0x49E0}},
            {"PgDn", {0x51E0}},
            {"Up", {0x48E0}},
            {"Down", {0x50E0}},
            {"Left", {0x4BE0}},
            {"Right", {0x4DE0}},
            {"F11", {0x8500}},
            {"F12", {0x8600}},
            {"Shift+F1", {0x5400, kShiftLeft}},
            {"Shift+F2", {0x5500, kShiftLeft}},
            {"Ctrl+Home", {0x7700, kCtrl}},
            {"Ctrl+End", {0x7500, kCtrl}},
            {"KPPlus", {0x4E2B}},
            {"Ctrl+Break", {0x0000, kCtrl}},
        };
#if !defined(__clang__)
// GCC 12 reports a false -Wrestrict in this std::string concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
        for (int f = 1; f <= 10; ++f) n["F" + std::to_string(f)] = KeyStroke{uint16_t((0x3A + f) << 8), 0};
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        for (char c = 'A'; c <= 'Z'; ++c) {
            const uint8_t scan = char_key(uint8_t(c))->scan;
            n[std::string("Ctrl+") + c] = KeyStroke{uint16_t(scan << 8 | (c - '@')), kCtrl};
        }
        return n;
    }();
    return names;
}

}  // namespace

std::optional<KeyStroke> named_key(const std::string& name) {
    const auto& names = key_names();
    auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

}  // namespace vpc
