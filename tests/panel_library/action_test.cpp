// The action bar and its pull-down menus, loaded from a panel library and worked
// through the keyboard.
#include <cstring>

#include "dos/video.h"
#include "panel/core/keys.h"
#include "panel_library/pc.h"

namespace panel_library {
namespace {

const std::vector<std::string> bar_library = {
    ":BAR",
    "3;5;20;70;1;0",
    ".fkeys",
    "01001000000100",
    ".action 3",
    "Datei;Bearbeiten;Ansicht",
    "PD1;PD2;PD3",
    ".fastkeys 2",
    "16128;21",
    "16384;32",
    ".title",
    "Aktionen",
    ":LEER",
    "3;5;20;70;1;1",
    ".fkeys",
    "01001000000100",
    ".action 3",
    "Datei;Bearbeiten;Ansicht",
    "PD1;PD2;PD3",
    ".select s",
    ":FORM",
    "3;5;20;70;1;1",
    ".fkeys",
    "11001000000100",
    ".action 3",
    "Datei;Bearbeiten;Ansicht",
    "PD1;PD2;PD3",
    ".input A",
    "Name: [          ]",
    ":PD1",
    "Neu",
    "Laden",
    "Ende",
    ":PD2",
    "!Ausschneiden",
    "Kopieren",
    "Einfuegen",
    ":PD3",
    "Liste",
    "Symbole",
};

// Inner row 1 of BAR is screen row 4; inner column c is screen column 5 + c.
// The labels: Datei at column 4, Bearbeiten at 11, Ansicht at 23.
constexpr int bar_row = 4;
constexpr int datei = 5 + 4, bearbeiten = 5 + 11, ansicht = 5 + 23;
const uint8_t bar_role = colour(10, 6), selected_role = colour(10, 7);

struct BarRun {
    int result = -1;
    uint16_t last_key = 0;
};

// Runs a dialog on the panel with the keys.
BarRun run_bar(LibraryPc& pc, const std::string& keys, const char* panel = "BAR",
               std::function<void()> before = nullptr) {
    pc.library(bar_library);
    BarRun r;
    pc.run(
        [&] {
            window_open(panel);
            if (before) before();
            char data[8] = {};
            r.result = dialog_run(panel, data);
            r.last_key = pm_last_key();
        },
        keys);
    return r;
}

// Screen position of the first cell of a text, or {0, 0}.
std::pair<int, int> find_text(const Screen& s, const std::string& text) {
    for (int row = 1; row <= 25; ++row) {
        const std::size_t at = s.row(row).find(text);
        if (at != std::string::npos) return {row, int(at) + 1};
    }
    return {0, 0};
}

TEST(ActionBar, LeftAndRightWrapAroundTheBar) {
    LibraryPc pc;
    const BarRun r = run_bar(pc, "{Left}{Right}{Right}{Esc}");
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.last_key, key_esc);
    ASSERT_EQ(pc.waits.size(), 4u);
    EXPECT_EQ(pc.at(0).attr(bar_row, datei), selected_role);
    EXPECT_EQ(pc.at(0).attr(bar_row, ansicht), bar_role);
    EXPECT_EQ(pc.at(1).attr(bar_row, ansicht), selected_role);  // Left on item 1
    EXPECT_EQ(pc.at(1).attr(bar_row, datei), bar_role);
    EXPECT_EQ(pc.at(2).attr(bar_row, datei), selected_role);  // Right on item 3
    EXPECT_EQ(pc.at(3).attr(bar_row, bearbeiten), selected_role);
    // The highlight covers the label and a blank on either side.
    EXPECT_EQ(pc.at(3).attr(bar_row, bearbeiten - 1), selected_role);
    EXPECT_EQ(pc.at(3).attr(bar_row, bearbeiten + 10), selected_role);
    EXPECT_EQ(pc.at(3).attr(bar_row, bearbeiten + 11), bar_role);
    EXPECT_EQ(pc.at(0).text(bar_row, datei, 5), "Datei");
    EXPECT_EQ(pc.at(0).text(bar_row + 1, 6, 64).find("Aktionen"), std::size_t(28));  // title below the bar
}

struct Pick {
    const char* keys;
    int result;
};
// Cases print as what they try, not as bytes.
void PrintTo(const Pick& c, std::ostream* os) { *os << c.keys; }

class Picks : public ::testing::TestWithParam<Pick> {};

TEST_P(Picks, EndTheDialogWithTheChoiceCodeAndF10) {
    LibraryPc pc;
    const BarRun r = run_bar(pc, GetParam().keys);
    EXPECT_EQ(r.result, GetParam().result) << GetParam().keys;
    EXPECT_EQ(r.last_key, key_f10);
    EXPECT_EQ(pc.beeps, 0);
}

INSTANTIATE_TEST_SUITE_P(ActionBar, Picks,
                         ::testing::Values(Pick{"{Right}{Enter}{Down}{Down}{Enter}", 23},  // Enter on entry 3
                                           Pick{"{Right}{Enter}3", 23},                    // its digit
                                           Pick{"{Right}{Down}{Down}{KPEnter}", 22}, Pick{"{Enter}{Down}{Enter}", 12},
                                           Pick{"{Left}{Enter}2", 32}, Pick{"{F6}", 32},  // a fast key on the bar
                                           Pick{"{Enter}{F6}", 32}));                     // and in a pull-down

TEST(ActionBar, TheOpenPullDownIsJoinedToItsItemAndMovesWithLeftAndRight) {
    LibraryPc pc;
    const BarRun r = run_bar(pc, "{Right}{Enter}{Right}{Esc}{Esc}");
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.last_key, key_esc);
    ASSERT_EQ(pc.waits.size(), 5u);
    const Screen open2 = pc.at(2);
    EXPECT_NE(find_text(open2, "Kopieren").first, 0);
    EXPECT_EQ(open2.ch(bar_row, bearbeiten - 1), 0xB3);
    EXPECT_EQ(open2.ch(bar_row, bearbeiten + 10), 0xB3);
    EXPECT_NE(find_text(open2, "Esc=abbrechen").first, 0);
    // Right: pull-down 3 instead of 2.
    const Screen open3 = pc.at(3);
    EXPECT_EQ(find_text(open3, "Kopieren").first, 0);
    EXPECT_NE(find_text(open3, "Symbole").first, 0);
    EXPECT_EQ(open3.ch(bar_row, bearbeiten - 1), ' ');
    EXPECT_EQ(open3.ch(bar_row, ansicht - 1), 0xB3);
    // Esc: back on the bar with item 3 highlighted.
    const Screen back = pc.at(4);
    EXPECT_EQ(find_text(back, "Symbole").first, 0);
    EXPECT_EQ(back.attr(bar_row, ansicht), selected_role);
    EXPECT_EQ(back.ch(bar_row, ansicht - 1), ' ');
}

TEST(ActionBar, EscOnTheLineBelowTheEntriesLeavesThePullDown) {
    LibraryPc pc;
    const BarRun r = run_bar(pc, "{Enter}{Down}{Down}{Down}{Enter}{Esc}");
    EXPECT_EQ(r.last_key, key_esc);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(pc.beeps, 0);
}

TEST(ActionBar, ASwitchedOffChoiceIsShownApartAndCannotBePicked) {
    LibraryPc pc;
    // Pull-down 2 opens on its switched-off entry 1: Enter, its digit and its fast key F5 are refused.
    const BarRun r = run_bar(pc, "{Right}{Enter}{Enter}1{F5}{Down}{Enter}");
    EXPECT_EQ(r.result, 22);
    EXPECT_EQ(pc.beeps, 3);
    const Screen s = pc.at(2);
    const auto [row, col] = find_text(s, "Ausschneiden");
    ASSERT_NE(row, 0);
    EXPECT_EQ(s.attr(row, col), colour(0, 9));  // the list bar on a switched-off entry
    EXPECT_EQ(s.attr(row + 1, col), colour(0, 2));
    const Screen moved = pc.at(6);
    EXPECT_EQ(moved.attr(row, col), colour(0, 8));  // off, without the bar
    EXPECT_EQ(moved.attr(row + 1, col), colour(0, 3));

    // Switched on again it is an ordinary entry, also by its fast key.
    LibraryPc on;
    const BarRun again = run_bar(on, "{Right}{Enter}{Enter}", "BAR", [] { choice_switch_on("BAR", 21); });
    EXPECT_EQ(again.result, 21);
    EXPECT_EQ(on.beeps, 0);
    LibraryPc fast;
    EXPECT_EQ(run_bar(fast, "{F5}", "BAR", [] { choice_switch_on("BAR", 21); }).result, 21);

    // Switching an entry off while its pull-down exists paints it in role 8 at once.
    LibraryPc off;
    const BarRun r3 = run_bar(off, "{Left}{Enter}{Down}{Enter}{Esc}{Esc}", "BAR", [] { choice_switch_off("BAR", 32); });
    EXPECT_EQ(r3.last_key, key_esc);
    EXPECT_EQ(off.beeps, 1);
    const Screen pd3 = off.at(2);
    const auto [srow, scol] = find_text(pd3, "Symbole");
    ASSERT_NE(srow, 0);
    EXPECT_EQ(pd3.attr(srow, scol), colour(0, 8));
}

TEST(ActionBar, SwitchingAChoiceOfNoActionBarIsFatal) {
    LibraryPc pc;
    pc.library(bar_library);
    EXPECT_EQ(pc.run([] { choice_switch_off("BAR", 45); }, "{Enter}"), status_of(9958));
    EXPECT_EQ(pc.run(
                  [] {
                      window_open("BAR");
                      choice_switch_off("BAR", 45);
                  },
                  "{Enter}"),
              status_of(9960));
    EXPECT_TRUE(pc.at(0).shows("Ein Eintrag der Aktionsleiste"));
}

TEST(ActionBar, F10InAFieldGoesToTheBarAndEscBackToTheField) {
    LibraryPc pc;
    std::string typed;
    pc.library(bar_library);
    BarRun r;
    pc.run(
        [&] {
            window_open("FORM");
            char data[12] = {};
            r.result = dialog_run("FORM", data);
            r.last_key = pm_last_key();
            typed = data;
        },
        "ab{F10}{Right}{Esc}cd{KPEnter}");
    EXPECT_EQ(r.result, 1);  // the field in which the dialog ended
    EXPECT_EQ(r.last_key, key_eingabe);
    EXPECT_EQ(typed.substr(0, 4), "ABCD");
    EXPECT_EQ(pc.at(4).attr(bar_row, bearbeiten), selected_role);
    EXPECT_EQ(pc.at(5).attr(bar_row, bearbeiten), bar_role);
    EXPECT_EQ(pc.beeps, 0);

    // A pick from the bar ends the dialog with its code.
    LibraryPc pick;
    pick.library(bar_library);
    pick.run(
        [&] {
            window_open("FORM");
            char data[12] = {};
            r.result = dialog_run("FORM", data);
            r.last_key = pm_last_key();
        },
        "{F10}{Enter}3");
    EXPECT_EQ(r.result, 13);
    EXPECT_EQ(r.last_key, key_f10);
}

TEST(ActionBar, APullDownOfMoreThanTenEntriesPicksItsLastEntry) {
    std::vector<std::string> library = {":GROSS",    "3;5;20;70;1;0", ".fkeys", "01001000000100",
                                        ".action 1", "Liste",         "PDG",    ":PDG"};
    for (int e = 1; e <= 12; ++e) library.push_back("Eintrag " + std::to_string(e));
    LibraryPc pc;
    pc.library(library);
    BarRun r;
    std::string keys = "{Enter}";
    for (int e = 1; e < 12; ++e) keys += "{Down}";
    pc.run(
        [&] {
            window_open("GROSS");
            r.result = dialog_run("GROSS", nullptr);
            r.last_key = pm_last_key();
        },
        keys + "{Enter}{Esc}");
    EXPECT_EQ(r.result, 1 * 10 + 12);  // not taken for the Esc line below the entries
    EXPECT_EQ(r.last_key, key_f10);
    EXPECT_EQ(pc.beeps, 0);
}

TEST(ActionBar, F10OnTheBarOfAWindowWhoseOnlyFieldIsAnEmptyListDoesNothing) {
    LibraryPc pc;
    const BarRun r = run_bar(pc, "{F10}{Esc}", "LEER");
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.last_key, key_esc);
    EXPECT_EQ(pc.beeps, 0);
    ASSERT_EQ(pc.waits.size(), 2u);
    EXPECT_EQ(pc.at(1).attr(bar_row, datei), selected_role);  // still on the bar

    // A window without fields: F10 on its bar does nothing either.
    LibraryPc list;
    list.library(bar_library);
    BarRun r2;
    list.run(
        [&] {
            window_open("BAR");
            r2.result = dialog_run("BAR", nullptr);  // no fields: straight onto the bar
            r2.last_key = pm_last_key();
        },
        "{F10}{Esc}");
    EXPECT_EQ(r2.last_key, key_esc);
}

}  // namespace
}  // namespace panel_library
