#include "platform/terminal/key_decoder.h"

#include <array>
#include <chrono>
#include <cstdlib>

#include "platform/bios/key_names.h"
#include "platform/seam/cp437.h"

namespace vpc {

int64_t ByteSource::now_ms() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int StringSource::get(int) {
    if (!pushed_.empty()) {
        const int b = pushed_.back();
        pushed_.pop_back();
        return b;
    }
    if (pos_ >= bytes_.size()) return -1;
    return static_cast<unsigned char>(bytes_[pos_++]);
}

int escape_wait_from_environment() {
    const char* text = std::getenv("ESCDELAY");
    if (!text || !*text) return kEscapeWaitMs;
    char* end = nullptr;
    const long ms = std::strtol(text, &end, 10);
    return *end || ms < 0 ? kEscapeWaitMs : int(std::min(ms, 10000L));
}

namespace {

// The keys without a character, with their words plain, with Shift, Ctrl and Alt.
enum Named {
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Home,
    Up,
    PgUp,
    Left,
    Right,
    End,
    Down,
    PgDn,
    Ins,
    Del
};
struct NamedWords {
    uint16_t plain, shift, ctrl, alt;
};
// The grey keys carry E0h in the low byte; with Ctrl they give the keypad's words,
// as the key scripts write {Ctrl+Home} and {Ctrl+End}.
constexpr NamedWords kNamedWords[] = {
    {0x3B00, 0x5400, 0x5E00, 0x6800}, {0x3C00, 0x5500, 0x5F00, 0x6900}, {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00}, {0x3F00, 0x5800, 0x6200, 0x6C00}, {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00}, {0x4200, 0x5B00, 0x6500, 0x6F00}, {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100}, {0x8500, 0x8700, 0x8900, 0x8B00}, {0x8600, 0x8800, 0x8A00, 0x8C00},
    {0x47E0, 0x47E0, 0x7700, 0x9700}, {0x48E0, 0x48E0, 0x8D00, 0x9800}, {0x49E0, 0x49E0, 0x8400, 0x9900},
    {0x4BE0, 0x4BE0, 0x7300, 0x9B00}, {0x4DE0, 0x4DE0, 0x7400, 0x9D00}, {0x4FE0, 0x4FE0, 0x7500, 0x9F00},
    {0x50E0, 0x50E0, 0x9100, 0xA000}, {0x51E0, 0x51E0, 0x7600, 0xA100}, {0x52E0, 0x52E0, 0x9200, 0xA200},
    {0x53E0, 0x53E0, 0x9300, 0xA300},
};

// CSI n ~ (xterm, tmux, screen, the Linux console, rxvt).
struct TildeKey {
    int number;
    Named key;
};
constexpr TildeKey kTildeKeys[] = {
    {1, Home}, {2, Ins}, {3, Del}, {4, End}, {5, PgUp}, {6, PgDn}, {7, Home}, {8, End},  {11, F1},  {12, F2},
    {13, F3},  {14, F4}, {15, F5}, {17, F6}, {18, F7},  {19, F8},  {20, F9},  {21, F10}, {23, F11}, {24, F12},
};

// CSI x and SS3 x with a final letter.
struct LetterKey {
    char letter;
    Named key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', Up},  {'B', Down}, {'C', Right}, {'D', Left}, {'H', Home},
    {'F', End}, {'P', F1},   {'Q', F2},    {'R', F3},   {'S', F4},
};

// SS3 x of the keypad in application mode (DECKPAM); digits as with NumLock on.
struct KeypadKey {
    char letter;
    uint16_t word;
};
constexpr KeypadKey kKeypadKeys[] = {
    {'M', 0xE00D}, {'k', 0x4E2B}, {'m', 0x4A2D}, {'j', 0x372A}, {'o', 0xE02F}, {'n', 0x532E},
    {'p', 0x5230}, {'q', 0x4F31}, {'r', 0x5032}, {'s', 0x5133}, {'t', 0x4B34}, {'u', 0x4C35},
    {'v', 0x4D36}, {'w', 0x4737}, {'x', 0x4838}, {'y', 0x4939},
};

// The Linux console's F1 to F5: CSI [ A .. CSI [ E.
constexpr Named kLinuxFKeys[] = {F1, F2, F3, F4, F5};

constexpr uint16_t kEingabe = 0xE00D;
constexpr uint16_t kBackTab = 0x0F00;

TermKey key(uint16_t word, uint8_t shift = 0) { return TermKey{TermKey::Kind::Key, KeyStroke{word, shift}}; }
TermKey ignored() { return TermKey{}; }

// xterm's modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4 (Meta 8 counts as Alt).
uint8_t shift_of_modifier(int modifier) {
    const int bits = modifier > 1 ? modifier - 1 : 0;
    return uint8_t((bits & 1 ? kShiftLeft : 0) | (bits & 2 || bits & 8 ? kAlt : 0) | (bits & 4 ? kCtrl : 0));
}

TermKey named(Named k, uint8_t shift) {
    if (k == F9 && (shift & kCtrl)) return TermKey{TermKey::Kind::Halt, {}};
    if (k == F4 && (shift & kCtrl)) return TermKey{TermKey::Kind::Swap, {}};
    if ((k == F5 && (shift & kCtrl)) || (k == F12 && shift == kShiftLeft))
        return TermKey{TermKey::Kind::Screenshot, {}};
    const NamedWords& w = kNamedWords[k];
    const uint16_t word = shift & kAlt ? w.alt : shift & kCtrl ? w.ctrl : shift & kShiftLeft ? w.shift : w.plain;
    return key(word, shift);
}

// A character byte of code page 437 with its key's scan code and shift state.
TermKey character(uint8_t ch, uint8_t extra_shift = 0) {
    KeyStroke s = char_stroke(ch);
    s.shift |= extra_shift;
    return TermKey{TermKey::Kind::Key, s};
}

// Control bytes: the keys that send them.
TermKey control(uint8_t b) {
    switch (b) {
    case 0x0D: return key(0x1C0D);
    case 0x09: return key(0x0F09);
    case 0x0A: return key(kEingabe);  // Ctrl+J: "Eingabe" where keypad Enter is not told apart
    case 0x08:
    case 0x7F: return key(0x0E08);
    case 0x00: return key(0x0300, kCtrl);
    case 0x1C: return key(0x0000, kCtrl);  // Ctrl+\ stands for Ctrl+Break
    case 0x1D: return key(0x1B1D, kCtrl);
    case 0x1E: return key(0x071E, kCtrl | kShiftLeft);
    case 0x1F: return key(0x0C1F, kCtrl | kShiftLeft);
    }
    const KeyStroke letter = char_stroke(uint8_t('a' + b - 1));
    return key(uint16_t((letter.word & 0xFF00) | b), kCtrl);
}

// Alt with a character: the scan code alone (Alt+1 .. Alt+= have scan codes of their own).
TermKey alt_character(uint8_t ch) {
    if (ch == 0x0D) return key(kEingabe);  // Alt+Enter: the other "Eingabe" stand-in
    if (ch < 0x20 || ch == 0x7F) return ignored();
    const KeyStroke s = char_stroke(ch);
    const uint8_t scan = uint8_t(s.word >> 8);
    if (scan == 0) return ignored();
    const uint8_t alt_scan = scan >= 0x02 && scan <= 0x0D ? uint8_t(scan + 0x76) : scan;
    return key(uint16_t(alt_scan << 8), uint8_t(s.shift | kAlt));
}

// The bytes of one key's sequence, each awaited as long as the reading allows; a
// sequence whose next byte does not come in time is cut short.
struct Sequence {
    ByteSource& in;
    KeyReading& state;
    bool cut = false;

    int next() {
        const int b = in.get(state.escape_wait_ms);
        if (b < 0) cut = true;
        return b;
    }
};

// ESC [ params final: read after the '['.
TermKey csi(Sequence& seq) {
    int b = seq.next();
    if (b == '[') {  // the Linux console's F1 to F5
        const int c = seq.next();
        if (c >= 'A' && c <= 'E') return named(kLinuxFKeys[c - 'A'], 0);
        return ignored();
    }
    std::array<int, 4> params{};
    std::size_t count = 0;
    bool digits = false;
    bool foreign = false;  // private or intermediate bytes: read to its end, no key of ours
    for (int length = 0; b >= 0x20 && b < 0x40; ++length, b = seq.next()) {
        if (length > 32) return ignored();
        if (b >= '0' && b <= '9') {
            if (count < params.size()) params[count] = std::min(params[count] * 10 + (b - '0'), 9999);
            digits = true;
        } else if (b == ';') {
            ++count;
            digits = false;
        } else {
            foreign = true;
        }
    }
    if (digits || count > 0) ++count;
    if (foreign || b < 0x40 || b > 0x7E) return ignored();
    const uint8_t shift = shift_of_modifier(count >= 2 ? params[1] : 1);
    if (b == '~') {
        // Bracketed paste: what comes between is text, not keys.
        if (params[0] == 200 || params[0] == 201) {
            seq.state.pasting = params[0] == 200;
            return ignored();
        }
        for (const auto& t : kTildeKeys)
            if (t.number == params[0]) return named(t.key, shift);
        return ignored();
    }
    if (b == 'Z') return key(kBackTab, kShiftLeft);
    for (const auto& l : kLetterKeys)
        if (l.letter == b) return named(l.key, shift);
    return ignored();
}

// ESC O x: cursor keys in application mode, F1 to F4, the keypad in application mode.
TermKey ss3(Sequence& seq) {
    int b = seq.next();
    int modifier = 1;
    if (b >= '1' && b <= '9') {  // older xterms: ESC O 5 P
        modifier = b - '0';
        b = seq.next();
    }
    for (const auto& l : kLetterKeys)
        if (l.letter == b) return named(l.key, shift_of_modifier(modifier));
    for (const auto& k : kKeypadKeys)
        if (k.letter == b) return key(k.word, shift_of_modifier(modifier));
    return ignored();
}

// A UTF-8 sequence from its lead byte, as a code page 437 character.
TermKey utf8(Sequence& seq, int lead) {
    const int extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return ignored();
    char bytes[4] = {char(lead)};
    for (int k = 1; k <= extra; ++k) {
        const int b = seq.in.get(seq.state.escape_wait_ms);
        if (b < 0 || (b & 0xC0) != 0x80) {
            if (b >= 0) seq.in.unget(b);
            return ignored();
        }
        bytes[k] = char(b);
    }
    std::size_t i = 0;
    const long u = cp437::decode_utf8(bytes, std::size_t(extra + 1), i);
    const int ch = u < 0x80 ? -1 : cp437::from_unicode(char32_t(u));
    if (ch <= 0) return ignored();
    return character(uint8_t(ch));
}

// The rest of a sequence that a slow link split from its start, beginning with `first`:
// after a lone Esc its '[' or 'O' and what follows up to the final byte; after a
// sequence cut short its remaining parameters and final byte. True when all of it came
// and was dropped; otherwise every byte but `first` is back in the source.
bool drop_split_tail(ByteSource& in, int first, const KeyReading& state) {
    std::vector<int> read;
    auto next = [&] {
        const int b = in.get(state.escape_wait_ms);
        if (b >= 0) read.push_back(b);
        return b;
    };
    auto is_final = [](int b) { return b >= 0x40 && b <= 0x7E; };
    bool complete = false;
    if (state.tail_of_cut_sequence) {
        int b = first;
        for (int length = 0; b >= 0x20 && b < 0x40 && length <= 32; ++length) b = next();
        complete = is_final(b);
    } else if (first == '[') {
        int b = next();
        if (b == '[') {
            complete = is_final(next());
        } else {
            for (int length = 0; b >= 0x20 && b < 0x40 && length <= 32; ++length) b = next();
            complete = is_final(b);
        }
    } else if (first == 'O') {
        int b = next();
        if (b >= '1' && b <= '9') b = next();
        complete = is_final(b);
    }
    if (complete) return true;
    for (auto it = read.rbegin(); it != read.rend(); ++it) in.unget(*it);
    return false;
}

// One key as the terminal sent it, before the second bindings are looked at.
std::optional<TermKey> read_terminal_key(ByteSource& in, int first_timeout_ms, KeyReading& state) {
    const int b = in.get(first_timeout_ms);
    if (b < 0) return std::nullopt;
    if (state.tail_until_ms >= 0) {
        const bool in_time = in.now_ms() <= state.tail_until_ms;
        state.tail_until_ms = -1;
        if (in_time && drop_split_tail(in, b, state)) return ignored();
    }
    Sequence seq{in, state};
    auto cut_short = [&](TermKey k) {
        if (seq.cut) {
            state.tail_until_ms = in.now_ms() + kSplitTailMs;
            state.tail_of_cut_sequence = true;
        }
        return k;
    };
    if (b == 0x1B) {
        const int64_t arrived = in.now_ms();
        const int next = in.get(state.escape_wait_ms);
        if (next < 0) {
            state.tail_until_ms = arrived + kSplitTailMs;
            state.tail_of_cut_sequence = false;
            return key(0x011B);
        }
        if (next == '[') return cut_short(csi(seq));
        if (next == 'O') return cut_short(ss3(seq));
        if (next == 0x1B) {  // Esc typed twice in a hurry, or Alt with an escape sequence
            in.unget(next);
            return key(0x011B);
        }
        if (next >= 0x80) {
            in.unget(next);
            return key(0x011B);
        }
        return alt_character(uint8_t(next));
    }
    // Lines of a paste end in Enter, however the clipboard ends them (CR, LF, CR LF).
    if (state.pasting && (b == 0x0D || b == 0x0A)) {
        if (b == 0x0D) {
            const int lf = in.get(0);
            if (lf >= 0 && lf != 0x0A) in.unget(lf);
        }
        return key(0x1C0D);
    }
    if (b == kPrefixByte && !state.pasting) {
        state.after_prefix = !state.after_prefix;  // twice: Ctrl+] itself
        if (state.after_prefix) return ignored();
    }
    if (b < 0x20 || b == 0x7F) return control(uint8_t(b));
    if (b < 0x80) return character(uint8_t(b));
    return utf8(seq, b);
}

// The key after Ctrl+]: a platform key of its own, or typed as it is.
TermKey second_binding(const TermKey& k) {
    if (k.kind != TermKey::Kind::Key) return k;
    switch (k.stroke.word & 0xFF) {
    case '9':
    case 'q':
    case 'Q': return TermKey{TermKey::Kind::Halt, {}};
    case '4':
    case 'd':
    case 'D': return TermKey{TermKey::Kind::Swap, {}};
    }
    return k;
}

}  // namespace

std::optional<TermKey> read_key(ByteSource& in, int first_timeout_ms, KeyReading& state) {
    const bool prefixed = state.after_prefix;
    auto k = read_terminal_key(in, first_timeout_ms, state);
    // Still set after a key: the key came after the prefix and was no second Ctrl+].
    if (k && prefixed && state.after_prefix) {
        state.after_prefix = false;
        return second_binding(*k);
    }
    return k;
}

std::optional<TermKey> read_key(ByteSource& in, int first_timeout_ms) {
    KeyReading fresh;
    return read_key(in, first_timeout_ms, fresh);
}

}  // namespace vpc
