#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace {

using vpc::kAlt;
using vpc::kCtrl;
using vpc::kShiftLeft;
using Kind = vpc::TermKey::Kind;

struct Case {
    const char* what;
    std::string bytes;
    Kind kind;
    uint16_t word;
    uint8_t shift;
};

const Case kCases[] = {
    // Plain characters and the control keys.
    {"letter", "a", Kind::Key, 0x1E61, 0},
    {"capital", "A", Kind::Key, 0x1E41, kShiftLeft},
    {"digit", "7", Kind::Key, 0x0837, 0},
    {"Enter", "\r", Kind::Key, 0x1C0D, 0},
    {"Tab", "\t", Kind::Key, 0x0F09, 0},
    {"Backspace as DEL", "\x7f", Kind::Key, 0x0E08, 0},
    {"Backspace as BS", "\x08", Kind::Key, 0x0E08, 0},
    {"lone Esc", "\x1b", Kind::Key, 0x011B, 0},
    {"Ctrl+C", "\x03", Kind::Key, 0x2E03, kCtrl},
    {"Ctrl+A", "\x01", Kind::Key, 0x1E01, kCtrl},
    {"Ctrl+Z", "\x1a", Kind::Key, 0x2C1A, kCtrl},
    {"Ctrl+\\ as Ctrl+Break", "\x1c", Kind::Key, 0x0000, kCtrl},
    {"Ctrl+J as Eingabe", "\n", Kind::Key, 0xE00D, 0},
    {"Alt+Enter as Eingabe", "\x1b\r", Kind::Key, 0xE00D, 0},
    {"Alt+X", "\x1bx", Kind::Key, 0x2D00, kAlt},
    {"Alt+1",
     "\x1b"
     "1",
     Kind::Key, 0x7800, kAlt},
    // UTF-8 into code page 437, with the German keyboard's scan codes.
    {"ä", "\xc3\xa4", Kind::Key, 0x2884, 0},
    {"Ö", "\xc3\x96", Kind::Key, 0x2799, kShiftLeft},
    {"ü", "\xc3\xbc", Kind::Key, 0x1A81, 0},
    {"ß", "\xc3\x9f", Kind::Key, 0x0CE1, 0},
    {"é without a key", "\xc3\xa9", Kind::Key, 0x0082, 0},
    {"€ not in code page 437", "\xe2\x82\xac", Kind::Ignored, 0, 0},
    {"stray continuation byte", "\x80", Kind::Ignored, 0, 0},
    // xterm and tmux (CSI with modifiers).
    {"Up", "\x1b[A", Kind::Key, 0x48E0, 0},
    {"Down", "\x1b[B", Kind::Key, 0x50E0, 0},
    {"Right", "\x1b[C", Kind::Key, 0x4DE0, 0},
    {"Left", "\x1b[D", Kind::Key, 0x4BE0, 0},
    {"Home", "\x1b[H", Kind::Key, 0x47E0, 0},
    {"End", "\x1b[F", Kind::Key, 0x4FE0, 0},
    {"Insert", "\x1b[2~", Kind::Key, 0x52E0, 0},
    {"Delete", "\x1b[3~", Kind::Key, 0x53E0, 0},
    {"PgUp", "\x1b[5~", Kind::Key, 0x49E0, 0},
    {"PgDn", "\x1b[6~", Kind::Key, 0x51E0, 0},
    {"Shift+Tab", "\x1b[Z", Kind::Key, 0x0F00, kShiftLeft},
    {"F1 of xterm", "\x1bOP", Kind::Key, 0x3B00, 0},
    {"F4 of xterm", "\x1bOS", Kind::Key, 0x3E00, 0},
    {"F5", "\x1b[15~", Kind::Key, 0x3F00, 0},
    {"F10", "\x1b[21~", Kind::Key, 0x4400, 0},
    {"F11", "\x1b[23~", Kind::Key, 0x8500, 0},
    {"F12", "\x1b[24~", Kind::Key, 0x8600, 0},
    {"Shift+F1", "\x1b[1;2P", Kind::Key, 0x5400, kShiftLeft},
    {"Shift+F2", "\x1b[1;2Q", Kind::Key, 0x5500, kShiftLeft},
    {"Shift+F5", "\x1b[15;2~", Kind::Key, 0x5800, kShiftLeft},
    {"Ctrl+Home", "\x1b[1;5H", Kind::Key, 0x7700, kCtrl},
    {"Ctrl+End", "\x1b[1;5F", Kind::Key, 0x7500, kCtrl},
    {"Ctrl+Right", "\x1b[1;5C", Kind::Key, 0x7400, kCtrl},
    {"Alt+Up", "\x1b[1;3A", Kind::Key, 0x9800, kAlt},
    {"Ctrl+F9 ends the run", "\x1b[20;5~", Kind::Halt, 0, 0},
    {"Ctrl+F4 changes the diskette", "\x1b[1;5S", Kind::Swap, 0, 0},
    {"Ctrl+F5 saves a screenshot", "\x1b[15;5~", Kind::Screenshot, 0, 0},
    {"so does Shift+F12", "\x1b[24;2~", Kind::Screenshot, 0, 0},
    {"unknown CSI", "\x1b[99~", Kind::Ignored, 0, 0},
    {"private CSI", "\x1b[?1;2c", Kind::Ignored, 0, 0},
    // Application modes: cursor keys and the keypad.
    {"Up in cursor mode", "\x1bOA", Kind::Key, 0x48E0, 0},
    {"End in cursor mode", "\x1bOF", Kind::Key, 0x4FE0, 0},
    {"keypad Enter", "\x1bOM", Kind::Key, 0xE00D, 0},
    {"keypad +", "\x1bOk", Kind::Key, 0x4E2B, 0},
    {"keypad -", "\x1bOm", Kind::Key, 0x4A2D, 0},
    {"keypad /", "\x1bOo", Kind::Key, 0xE02F, 0},
    {"keypad 7", "\x1bOw", Kind::Key, 0x4737, 0},
    {"Shift+F1 of old xterms", "\x1bO2P", Kind::Key, 0x5400, kShiftLeft},
    // screen and tmux with TERM=screen, rxvt.
    {"Home of screen", "\x1b[1~", Kind::Key, 0x47E0, 0},
    {"End of screen", "\x1b[4~", Kind::Key, 0x4FE0, 0},
    {"F1 of screen", "\x1b[11~", Kind::Key, 0x3B00, 0},
    {"Home of rxvt", "\x1b[7~", Kind::Key, 0x47E0, 0},
    // The Linux console.
    {"F1 of the console", "\x1b[[A", Kind::Key, 0x3B00, 0},
    {"F5 of the console", "\x1b[[E", Kind::Key, 0x3F00, 0},
};

TEST(TerminalKeys, SequencesOfXtermTmuxScreenAndTheConsoleGiveTheEnhancedKeyboardsWords) {
    for (const Case& c : kCases) {
        vpc::StringSource in(c.bytes);
        const auto k = vpc::read_key(in, 0);
        ASSERT_TRUE(k.has_value()) << c.what;
        EXPECT_EQ(int(k->kind), int(c.kind)) << c.what;
        if (c.kind == Kind::Key) {
            char got[32];
            std::snprintf(got, sizeof got, "%04X/%02X", k->stroke.word, k->stroke.shift);
            char want[32];
            std::snprintf(want, sizeof want, "%04X/%02X", c.word, c.shift);
            EXPECT_STREQ(got, want) << c.what;
        }
        EXPECT_TRUE(in.empty()) << c.what << ": bytes left over";
    }
}

TEST(TerminalKeys, KeysArrivingTogetherAreReadOneByOne) {
    // Esc, then F11 at once behind it (as tmux sends keys typed in a hurry), then "x".
    vpc::StringSource in("\x1b\x1b[23~x");
    uint16_t words[3] = {};
    for (uint16_t& w : words) {
        auto k = vpc::read_key(in, 0);
        ASSERT_TRUE(k && k->kind == Kind::Key);
        w = k->stroke.word;
    }
    EXPECT_EQ(words[0], 0x011B);
    EXPECT_EQ(words[1], 0x8500);
    EXPECT_EQ(words[2], 0x2D78);
    EXPECT_FALSE(vpc::read_key(in, 0).has_value());
}

TEST(TerminalKeys, TruncatedSequenceIsNoKeyAndLosesNothingAfterIt) {
    vpc::StringSource in("\x1b[1;5");
    auto k = vpc::read_key(in, 0);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(int(k->kind), int(Kind::Ignored));
    vpc::StringSource utf(
        "\xc3"
        "a");
    k = vpc::read_key(utf, 0);
    EXPECT_EQ(int(k->kind), int(Kind::Ignored));
    k = vpc::read_key(utf, 0);
    ASSERT_TRUE(k && k->kind == Kind::Key);
    EXPECT_EQ(k->stroke.word, 0x1E61);
}

// Bytes that arrive at given times, on a clock of the source's own: a wait for a byte
// lets the clock run to the byte's arrival or to the wait's end.
class TimedSource : public vpc::ByteSource {
public:
    struct Arrival {
        int64_t at_ms;
        std::string bytes;
    };
    explicit TimedSource(std::vector<Arrival> arrivals) {
        for (const Arrival& a : arrivals)
            for (char c : a.bytes) bytes_.push_back({a.at_ms, static_cast<unsigned char>(c)});
    }
    int get(int timeout_ms) override {
        if (!pushed_.empty()) {
            const int b = pushed_.back();
            pushed_.pop_back();
            return b;
        }
        if (next_ >= bytes_.size() || (timeout_ms >= 0 && bytes_[next_].first > now_ + timeout_ms)) {
            if (timeout_ms >= 0) now_ += timeout_ms;
            return -1;
        }
        now_ = std::max(now_, bytes_[next_].first);
        return bytes_[next_++].second;
    }
    void unget(int byte) override { pushed_.push_back(byte); }
    int64_t now_ms() const override { return now_; }

private:
    std::vector<std::pair<int64_t, int>> bytes_;
    std::size_t next_ = 0;
    std::vector<int> pushed_;
    int64_t now_ = 0;
};

// The keys read until the source has nothing more, each as its word, "halt", "swap" or
// "-" (no key).
std::string keys_of(vpc::ByteSource& in, vpc::KeyReading& reading) {
    std::string keys;
    while (auto k = vpc::read_key(in, 1000, reading)) {
        char word[8];
        std::snprintf(word, sizeof word, "%04X", k->stroke.word);
        const char* shown = k->kind == Kind::Key    ? word
                            : k->kind == Kind::Halt ? "halt"
                            : k->kind == Kind::Swap ? "swap"
                                                    : "-";
        keys += std::string(keys.empty() ? "" : " ") + shown;
    }
    return keys;
}

TEST(TerminalKeys, TailOfASequenceSplitByASlowLinkIsDroppedWithinItsTime) {
    const struct {
        const char* what;
        std::vector<TimedSource::Arrival> arrivals;
        const char* keys;
    } cases[] = {
        {"Esc, then [B 60 ms later: Esc alone", {{0, "\x1b"}, {60, "[B"}, {300, "x"}}, "011B - 2D78"},
        {"Esc, then OA 90 ms later", {{0, "\x1b"}, {90, "OA"}}, "011B -"},
        {"Esc, then Ctrl+Left's tail", {{0, "\x1b"}, {50, "[1;5D"}}, "011B -"},
        {"Esc, then [B after 200 ms: typed", {{0, "\x1b"}, {200, "[B"}}, "011B 1A5B 3042"},
        {"Esc, then a bracket and Enter a person typed", {{0, "\x1b"}, {60, "[\r"}}, "011B 1A5B 1C0D"},
        {"Esc [ cut short, then 1;5D", {{0, "\x1b["}, {70, "1;5D"}, {400, "y"}}, "- - 1579"},
        {"Esc [ 1 cut short, then 5~ (F5)", {{0, "\x1b[1"}, {40, "5~"}}, "- -"},
        {"a key in one piece", {{0, "\x1b[B"}, {10, "x"}}, "50E0 2D78"},
    };
    for (const auto& c : cases) {
        TimedSource in(c.arrivals);
        vpc::KeyReading reading;
        EXPECT_EQ(keys_of(in, reading), c.keys) << c.what;
    }
}

TEST(TerminalKeys, EscapeDelayDecidesWhenAnEscIsAlone) {
    // Esc, then [A 40 ms later: past the default 25 ms an Esc (the tail dropped), within
    // an ESCDELAY of 50 ms one key.
    const std::vector<TimedSource::Arrival> arrivals = {{0, "\x1b"}, {40, "[A"}};
    TimedSource quick(arrivals);
    vpc::KeyReading by_default;
    EXPECT_EQ(keys_of(quick, by_default), "011B -");
    TimedSource slow(arrivals);
    vpc::KeyReading patient;
    patient.escape_wait_ms = 50;
    EXPECT_EQ(keys_of(slow, patient), "48E0");
}

TEST(TerminalKeys, BracketedPasteIsTextWhoseLineEndsAreEnter) {
    // Outside a paste Ctrl+J is "Eingabe"; inside it every line end is Enter, CR LF once.
    vpc::StringSource in("\n\x1b[200~a\nb\r\nc\x1b[201~\n");
    vpc::KeyReading reading;
    EXPECT_EQ(keys_of(in, reading), "E00D - 1E61 1C0D 3062 1C0D 2E63 - E00D");
}

TEST(TerminalKeys, CtrlBracketThenAKeyIsTheSecondBindingOfCtrlF9AndCtrlF4) {
    const struct {
        const char* what;
        std::vector<TimedSource::Arrival> arrivals;
        const char* keys;
    } cases[] = {
        {"Ctrl+] 9 in one read",
         {{0,
           "\x1d"
           "9x"}},
         "- halt 2D78"},
        {"Ctrl+] then 9 a second later", {{0, "\x1d"}, {1000, "9"}}, "- halt"},
        {"Ctrl+] q", {{0, "\x1dq"}}, "- halt"},
        {"Ctrl+] Q", {{0, "\x1dQ"}}, "- halt"},
        {"Ctrl+] 4",
         {{0,
           "\x1d"
           "4"}},
         "- swap"},
        {"Ctrl+] d, apart", {{0, "\x1d"}, {700, "d"}}, "- swap"},
        {"Ctrl+] D",
         {{0,
           "\x1d"
           "D"}},
         "- swap"},
        {"Ctrl+] twice types Ctrl+] once",
         {{0,
           "\x1d\x1d"
           "9"}},
         "- 1B1D 0A39"},
        {"any other key is typed", {{0, "\x1dx9"}}, "- 2D78 0A39"},
        {"a sequence after it too", {{0, "\x1d\x1b[A"}}, "- 48E0"},
        {"Esc after it", {{0, "\x1d\x1b"}, {500, "9"}}, "- 011B 0A39"},
        {"Ctrl+F9 after it", {{0, "\x1d\x1b[20;5~"}}, "- halt"},
        {"pasted, it is text",
         {{0,
           "\x1b[200~\x1d"
           "9\x1b[201~"
           "9"}},
         "- 1B1D 0A39 - 0A39"},
        {"a paste after it is typed", {{0, "\x1d\x1b[200~q\x1b[201~"}}, "- - 1071 -"},
    };
    for (const auto& c : cases) {
        TimedSource in(c.arrivals);
        vpc::KeyReading reading;
        EXPECT_EQ(keys_of(in, reading), c.keys) << c.what;
    }
}

}  // namespace
