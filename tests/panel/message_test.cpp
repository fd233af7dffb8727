// Message boxes as the user sees them: the three message windows, texts from the
// message file, the tones, and the warning menu.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "panel/core/keys.h"
#include "panel/dialog_pc.h"

namespace paneltest {
namespace {

// The message windows lie at rows 14 to 24, columns 35 to 75 (the installer's origin).
constexpr int kTop = 14, kLeft = 35;

std::string pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

const std::string kLine1 = pad("Erste Zeile der Meldung", 37);
const std::string kLine2 = pad("Zweite Zeile der Meldung", 37);

std::string test_messages() {
    return message_file({
        "* Meldungen zum Test",
        "9930 " + kLine1 + " " + kLine2,
        "9931H" + pad("Meldung mit Hilfe", 37) + " ",
        "9932 " + pad("Zeile 1", 37) + " " + pad("Zeile 2", 37),
        "     " + pad("Zeile 3", 37) + " Zeile 4",
        "9933 " + pad("Nur eine Zeile", 37) + " " + pad("und noch eine", 37),
        "    1keine Fortsetzung",
        "9934 " + pad("Was soll geschehen?", 37) + " " + pad("Bitte waehlen.", 37),
        "9800 Erste Wahl",
        "9801 Zweite Wahl",
        "     Dritte Wahl",
        "9920 Keine Hilfe vorhanden.",
    });
}

struct Seen {
    std::vector<std::string> rows;  // inner rows 1 to 9 of the message window, 39 columns
    uint8_t text_attr = 0;
};

// Shows a box and records the message window as it stands at the first wait.
Seen show(DialogPc& pc, void (*box)(const char*), const char* text, const std::string& keys = "{Enter}",
          const char* param = "PARAM") {
    Seen seen;
    const int status = pc.run_panel(
        [&] {
            pm_set_message_param(param);
            box(text);
        },
        keys,
        [&] {
            if (!seen.rows.empty()) return;
            for (int r = 1; r <= 9; ++r) seen.rows.push_back(pc.text(kTop + r, kLeft + 1, 39));
            seen.text_attr = pc.cell(kTop + 3, kLeft + 2).attr;
        });
    EXPECT_EQ(status, 0);
    return seen;
}

struct BoxCase {
    const char* name;
    void (*box)(const char*);
    int group;
    int beeps;
};
// Cases print as what they try, not as bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

const BoxCase kBoxes[] = {
    {"info", info_box, 30, 0},
    {"warning", warning_box, 33, 1},
    {"error", error_box, 37, 1},
};

class MessageWindows : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageWindows, ShowTheRecordAndTheParameter) {
    const BoxCase& b = GetParam();
    const std::string messages = test_messages();
    DialogPc pc(&messages);
    const Seen s = show(pc, b.box, "9930");
    ASSERT_EQ(s.rows.size(), 9u);
    EXPECT_EQ(s.rows[0], " PARAM" + std::string(33, ' '));
    EXPECT_EQ(s.rows[2], " " + kLine1 + " ");
    EXPECT_EQ(s.rows[3], " " + kLine2 + " ");
    EXPECT_EQ(s.rows[8], pad(" Eingabe ", 39));
    EXPECT_EQ(s.text_attr, colour_table_colour[b.group + 1]);
    EXPECT_EQ(pc.beeps(), b.beeps);
    EXPECT_NE(pc.cell(kTop, kLeft).ch, 0xC9) << "the box is hidden again";
}

INSTANTIATE_TEST_SUITE_P(Message, MessageWindows, ::testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Message, BoxKeepsLastKeyAndRefusesEsc) {
    const std::string messages = test_messages();
    DialogPc pc(&messages);
    uint16_t before = 0, after = 0;
    const int status = pc.run_panel(
        [&] {
            window_create("W", 2, 2, 8, 30, 1);
            window_fkeys("W", "11000000000000");
            window_show("W", 1);
            dialog_run("W", nullptr);
            before = pm_last_key();
            info_box("9930");
            after = pm_last_key();
        },
        "{Esc}{Esc}{KPEnter}");
    ASSERT_EQ(status, 0);
    EXPECT_EQ(before, key_esc);
    EXPECT_EQ(after, key_esc);
    EXPECT_EQ(pc.beeps(), 1) << "Esc is refused in the box";
}

TEST(Message, ContinuationLineGivesFourLines) {
    const std::string messages = test_messages();
    DialogPc four_pc(&messages);
    const Seen four = show(four_pc, info_box, "9932");
    ASSERT_EQ(four.rows.size(), 9u);
#if !defined(__clang__)
// GCC 12 reports a false -Wrestrict in this std::string concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    EXPECT_EQ(four.rows[4], " " + pad("Zeile 3", 37) + " ");
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    EXPECT_EQ(four.rows[5], pad(" Zeile 4", 39));

    DialogPc two_pc(&messages);
    const Seen two = show(two_pc, info_box, "9933");
    EXPECT_EQ(two.rows[3], " " + pad("und noch eine", 37) + " ");
    EXPECT_EQ(two.rows[4], std::string(39, ' ')) << "four blanks and a digit do not continue a record";
}

TEST(Message, MissingRecordOrFileShowsTheBuiltInTexts) {
    const std::string messages = test_messages();
    DialogPc pc(&messages);
    const Seen missing = show(pc, info_box, "9977", "{Enter}", "");
    ASSERT_EQ(missing.rows.size(), 9u);
    EXPECT_EQ(missing.rows[0], pad(" 9977", 39));
    EXPECT_EQ(missing.rows[2], pad(" Message wurde nicht in der ", 39));
    EXPECT_EQ(missing.rows[3], pad(" Message-Datei gefunden.", 39));

    DialogPc no_file;
    const Seen none = show(no_file, info_box, "9930", "{Enter}", "");
    ASSERT_EQ(none.rows.size(), 9u);
    EXPECT_EQ(none.rows[2], pad(" Message-Datei konnte nicht gefunden ", 39));
    EXPECT_EQ(none.rows[3], pad(" oder nicht ge\x94"
                                "ffnet werden.",
                                39));
}

TEST(Message, FourCharacterTextsThatAreNoNumberAreShownUnchanged) {
    const std::string messages = test_messages();
    for (const char* text : {"0000", "-123"}) {
        DialogPc pc(&messages);
        const Seen s = show(pc, info_box, text, "{Enter}", "");
        ASSERT_EQ(s.rows.size(), 9u);
        EXPECT_EQ(s.rows[2], pad(std::string(" ") + text, 39));
    }
}

TEST(Message, HelpFlagShowsF1AndItsRequestEndsIn9920) {
    const std::string messages = test_messages();
    DialogPc pc(&messages);
    const Seen s = show(pc, warning_box, "9931", "{F1}{Enter}{Enter}", "");
    ASSERT_EQ(s.rows.size(), 9u);
    EXPECT_EQ(s.rows[8], pad(" Eingabe  F1=Hilfe ", 39));
    EXPECT_EQ(pc.beeps(), 2) << "the warning's tone and the error box's";
}

TEST(Message, HelpRequestInAMessageBoxShowsTheErrorBox) {
    const std::string messages = test_messages();
    DialogPc pc(&messages);
    std::vector<std::string> rows;
    const int status = pc.run_panel([] { warning_box("9931"); }, "{F1}{Enter}{Enter}",
                                    [&] { rows.push_back(pc.text(kTop + 3, kLeft + 2, 26)); });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], pad("Keine Hilfe vorhanden.", 26));
    EXPECT_EQ(rows[2], pad("Meldung mit Hilfe", 26)) << "back in the warning";
}

struct Menu {
    int answer = -1;
    uint16_t last_key = 1;
    std::vector<std::string> rows;  // screen rows 4 to 16 at the first wait
};

Menu menu(const std::string& keys) {
    const std::string messages = test_messages();
    DialogPc pc(&messages);
    Menu m;
    const int status = pc.run_panel(
        [&] {
            m.answer = warning_menu("9934", "9800", 3);
            m.last_key = pm_last_key();
        },
        keys,
        [&] {
            if (!m.rows.empty()) return;
            for (int r = 4; r <= 17; ++r) m.rows.push_back(pc.text(r, 9, 41));
        });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pc.beeps(), 1);
    return m;
}

TEST(Message, WarningMenuLaysOutItsChoicesAndReturnsTheChosenOne) {
    const Menu esc = menu("{Esc}");
    EXPECT_EQ(esc.answer, 0);
    ASSERT_EQ(esc.rows.size(), 14u);
    EXPECT_EQ(uint8_t(esc.rows[0][0]), 0xC9) << "top left corner on row 4, column 9";
    EXPECT_EQ(uint8_t(esc.rows[0][40]), 0xBB) << "top right corner in column 49";
    EXPECT_EQ(uint8_t(esc.rows[12][0]), 0xC8) << "bottom on row 16";
    EXPECT_NE(uint8_t(esc.rows[13][0]), 0xBA);
    EXPECT_EQ(esc.rows[3].substr(2, 19), "Was soll geschehen?");
    EXPECT_EQ(esc.rows[6].substr(4, 14), "1. Erste Wahl ");
    EXPECT_EQ(esc.rows[7].substr(4, 14), "2. Zweite Wahl");
    EXPECT_EQ(esc.rows[8].substr(4, 14), "3. Dritte Wahl");
    EXPECT_EQ(esc.rows[11].substr(1, 29), " Esc=abbrechen  F3=verlassen ");

    const Menu chosen = menu("{Down}{KPEnter}");
    EXPECT_EQ(chosen.answer, 2);
    EXPECT_EQ(chosen.last_key, 0);
    EXPECT_EQ(menu("{F3}").answer, 0);
}

TEST(Message, FatalEndShowsItsMessageInTheErrorBoxAndWaits) {
    const std::string messages = test_messages();
    DialogPc pc(&messages);
    std::vector<std::string> rows;
    const int status = pc.run_panel(
        [] {
            pm_set_message_param("ZBUPDATE.PAN");
            pm_fatal("9930");
        },
        "{Esc}{Enter}", [&] { rows.push_back(pc.text(kTop + 3, kLeft + 2, 37)); });
    EXPECT_EQ(status, 202);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], kLine1);
    EXPECT_EQ(rows[1], kLine1) << "Esc does not acknowledge it";
    EXPECT_EQ(pc.beeps(), 2) << "the error box's tone and the refused Esc";
}

TEST(Message, WaitPanelShowsAndRemovesTheWindowWait) {
    DialogPc pc;
    int shown = -1, exists = -1;
    const int status = pc.run_panel(
        [&] {
            window_create("WAIT", 10, 20, 14, 50, 4);
            window_text("WAIT", 2, 3, "Bitte warten ...", 1);
            wait_panel(1);
            shown = pc.text(12, 23, 16) == "Bitte warten ...";
            wait_panel(0);
            exists = window_query("WAIT", 0);
        },
        "");
    ASSERT_EQ(status, 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(exists, 0);
}

}  // namespace
}  // namespace paneltest
