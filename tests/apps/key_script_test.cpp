#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using vpc::ScriptItem;

// The items of a script, or none with `error` set.
std::optional<std::vector<ScriptItem>> parse(const std::string& text, std::string& error) {
    vpc::KeyScript script(text, "keys.txt", [](const std::string& n) { return n == "Swap"; });
    if (!script.check(error)) return std::nullopt;
    std::vector<ScriptItem> items;
    for (ScriptItem item; script.next(item);) items.push_back(item);
    return items;
}

TEST(KeyScript, NamesAndCharactersGiveEnhancedKeyboardWords) {
    struct Case {
        const char* script;
        uint16_t word;
        uint8_t shift;
    } cases[] = {
        {"a", 0x1E61, 0},
        {"A", 0x1E41, vpc::kShiftLeft},
        {" ", 0x3920, 0},
        {"ü", 0x1A81, 0},
        {"ß", 0x0CE1, 0},
        {"{{", 0x1A7B, vpc::kShiftLeft},
        {"}}", 0x1B7D, vpc::kShiftLeft},
        {"{Enter}", 0x1C0D, 0},
        {"{KPEnter}", 0xE00D, 0},
        {"{Eingabe}", 0xE00D, 0},
        {"{Esc}", 0x011B, 0},
        {"{Tab}", 0x0F09, 0},
        {"{Space}", 0x3920, 0},  // the space bar, where a blank would be hard to see
        {"{BackTab}", 0x0F00, vpc::kShiftLeft},
        {"{Bksp}", 0x0E08, 0},
        {"{Up}", 0x48E0, 0},
        {"{Del}", 0x53E0, 0},
        {"{F1}", 0x3B00, 0},
        {"{F10}", 0x4400, 0},
        {"{F11}", 0x8500, 0},
        {"{F12}", 0x8600, 0},
        {"{Shift+F1}", 0x5400, vpc::kShiftLeft},
        {"{Shift+F2}", 0x5500, vpc::kShiftLeft},
        {"{Ctrl+Home}", 0x7700, vpc::kCtrl},
        {"{Ctrl+End}", 0x7500, vpc::kCtrl},
        {"{KPPlus}", 0x4E2B, 0},
        {"{Ctrl+A}", 0x1E01, vpc::kCtrl},
        {"{Ctrl+C}", 0x2E03, vpc::kCtrl},
        {"{Ctrl+Z}", 0x2C1A, vpc::kCtrl},
        {"{Ctrl+Break}", 0x0000, vpc::kCtrl},
    };
    for (const auto& c : cases) {
        std::string error;
        auto items = parse(c.script, error);
        ASSERT_TRUE(items) << c.script << ": " << error;
        ASSERT_EQ(items->size(), 1u) << c.script;
        EXPECT_EQ((*items)[0].kind, ScriptItem::Kind::Key) << c.script;
        EXPECT_EQ((*items)[0].key.word, c.word) << c.script;
        EXPECT_EQ((*items)[0].key.shift, c.shift) << c.script;
    }
}

TEST(KeyScript, WaitsActionsAndLineEnds) {
    std::string error;
    auto items = parse("a\r\n{Wait:250}{Swap:A}\nb", error);
    ASSERT_TRUE(items) << error;
    ASSERT_EQ(items->size(), 4u);
    EXPECT_EQ((*items)[1].kind, ScriptItem::Kind::Wait);
    EXPECT_EQ((*items)[1].wait_ms, 250u);
    EXPECT_EQ((*items)[2].kind, ScriptItem::Kind::Action);
    EXPECT_EQ((*items)[2].action, "Swap");
    EXPECT_EQ((*items)[2].argument, "A");
    EXPECT_EQ((*items)[3].key.word, 0x3062);
    EXPECT_EQ((*items)[3].line, 3u);
}

TEST(KeyScript, ErrorsNameTheLineAndTheProblem) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"ab\n{enter}", "keys.txt:2: unknown key name '{enter}'"},
        {"x}", "keys.txt:1: a lone '}'"},
        {"\n\n{Enter", "keys.txt:3: '{' without its '}'"},
        {"€", "keys.txt:1: '€' is not a character of code page 437"},
        {"{Wait:x}", "keys.txt:1: {Wait:N} needs a number"},
        {"{Eject:A}", "keys.txt:1: unknown key name '{Eject:A}'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.script, error)) << c.script;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << " gave: " << error;
    }
}

}  // namespace
