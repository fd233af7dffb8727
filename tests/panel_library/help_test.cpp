// Help windows: texts of the help file shown on F1, stacked help on help, extended
// help and the index, and the messages of a faulty help request.
#include <cstring>

#include "dos/video.h"
#include "panel/core/keys.h"
#include "panel_library/pc.h"

namespace panel_library {
namespace {

std::vector<std::string> help_file() {
    std::vector<std::string> lines = {
        ".* the help file of the tests",
        ":TITLE",
        "Hilfe zum Testprogramm",
        ":HLPADR",
        "Adresse erfassen",
        "Zweite Zeile",
        "",
        "Geben Sie den Namen ein.",
        "",
        "Dann den Betrag.",
        ":HELPHELP",
        "Hilfe zur Hilfe",
        "",
        "So benutzen Sie die Hilfe.",
        ":EXTENDED",
        "Erweiterte Hilfe",
        "",
        "Mehr dazu.",
        ":KEYSHELP",
        "Tasten",
        "",
        "Esc schliesst.",
        ":HELPINDEX",
        "Hilfeindex",
        "",
        "HLPADR     xAdresse erfassen",
        "EXTENDED   xErweiterte Hilfe",
        "KEYSHELP   xTasten",
        "",
        ":MSG9970",
        "Meldung 9970",
        "",
        "Hilfe zu einer Meldung.",
        ":LEER",
        "Ohne Text",
        "",
        ":OHNE",
        "Kopf ohne Leerzeile",
        ":LANG",
        "Langer Text",
        "",
    };
    for (int i = 1; i <= 40; ++i) lines.push_back("Zeile " + std::to_string(i));
    return lines;
}

// A window with the help name HLPADR at rows 3 to 12, columns 1 to 30, away from
// the help windows (rows 3 to 22, columns 35 to 77); its dialog ends with Esc.
void dialog_with_help() {
    window_create("MASKE", 3, 1, 12, 30, 1);
    window_fkeys("MASKE", "01000000000000");
    window_help("MASKE", "HLPADR");
    window_text("MASKE", 2, 2, "Maske", 1);
    window_show("MASKE", 1);
    dialog_run("MASKE", nullptr);
}

// Text in the rectangle of the help windows.
bool help_area_shows(const Screen& s, const std::string& text) {
    for (int row = 3; row <= 22; ++row)
        if (s.text(row, 35, 43).find(text) != std::string::npos) return true;
    return false;
}

bool any_help_window() {
    for (char d = '0'; d <= '9'; ++d) {
        const char name[6] = {'H', 'E', 'L', 'P', d, '\0'};
        if (window_query(name, 0)) return true;
    }
    return false;
}

TEST(Help, F1ShowsTheWindowsHelpAndHelpOnHelpStacksAbove) {
    LibraryPc pc;
    pc.help(help_file());
    bool left_over = true;
    ASSERT_EQ(pc.run(
                  [&] {
                      dialog_with_help();
                      left_over = any_help_window();
                  },
                  "{F1}{F1}{F3}{Esc}"),
              0);
    EXPECT_FALSE(left_over);
    ASSERT_EQ(pc.waits.size(), 4u);
    const Screen help0 = pc.at(1);
    // Title, the headings centred from row 3, the body two rows below the last heading.
    EXPECT_EQ(help0.ch(3, 35), 0xC9);
    EXPECT_EQ(help0.ch(22, 77), 0xBC);
    EXPECT_EQ(help0.attr(3, 35), colour(20, 0));
    EXPECT_EQ(help0.text(4, 36, 41).find("Hilfe zum Testprogramm"), std::size_t((41 - 22) / 2));
    EXPECT_EQ(help0.text(6, 36, 41).find("Adresse erfassen"), std::size_t((41 - 16) / 2));
    EXPECT_EQ(help0.text(7, 36, 41).find("Zweite Zeile"), std::size_t((41 - 12) / 2));
    EXPECT_EQ(help0.text(9, 37, 24), "Geben Sie den Namen ein.");
    EXPECT_EQ(help0.text(11, 37, 16), "Dann den Betrag.");
    EXPECT_TRUE(help_area_shows(help0, "F1=Hilfe"));
    EXPECT_TRUE(help_area_shows(help0, "F11=Hilfeindex"));
    // HELP1 with the help on help: F1 is not offered there.
    const Screen help1 = pc.at(2);
    EXPECT_TRUE(help_area_shows(help1, "So benutzen Sie die Hilfe."));
    EXPECT_FALSE(help_area_shows(help1, "F1=Hilfe"));
    EXPECT_TRUE(help_area_shows(help1, "F2=erw. Hilfe"));
    // F3 closed both: the screen is the one before F1.
    EXPECT_EQ(pc.at(3).cells, pc.at(0).cells);
}

TEST(Help, TheEleventhHelpWindowIsRefusedWith9923) {
    LibraryPc pc;
    pc.help(help_file());
    // HLPADR, then help on help and extended help in turn: ten windows.
    const std::string ten = "{F1}{F1}{F2}{F1}{F2}{F1}{F2}{F1}{F2}{F1}";
    bool left_over = true;
    ASSERT_EQ(pc.run(
                  [&] {
                      dialog_with_help();
                      left_over = any_help_window();
                  },
                  ten + "{F2}{Enter}{F3}{Esc}"),
              0);
    EXPECT_FALSE(left_over);
    ASSERT_EQ(pc.waits.size(), 14u);
    const Screen tenth = pc.at(10);
    EXPECT_TRUE(help_area_shows(tenth, "So benutzen Sie die Hilfe."));
    const Screen refused = pc.at(11);
    EXPECT_TRUE(refused.shows("Es sind bereits zehn Hilfefenster"));
    // Acknowledged: the tenth window is there as before.
    EXPECT_EQ(pc.at(12).cells, tenth.cells);
    EXPECT_EQ(pc.at(13).cells, pc.at(0).cells);
}

TEST(Help, TheIndexShowsTheChosenEntrysText) {
    LibraryPc pc;
    pc.help(help_file());
    ASSERT_EQ(pc.run([] { dialog_with_help(); }, "{F1}{F11}{Down}{Enter}{Esc}{Esc}{Shift+F1}{Esc}{Esc}{Esc}"), 0);
    ASSERT_EQ(pc.waits.size(), 10u);
    const Screen index = pc.at(2);
    EXPECT_TRUE(help_area_shows(index, "Hilfeindex"));
    EXPECT_TRUE(help_area_shows(index, "Adresse erfassen"));
    EXPECT_TRUE(help_area_shows(index, "Erweiterte Hilfe"));
    EXPECT_FALSE(help_area_shows(index, "F11=Hilfeindex"));
    // The entry's name is "EXTENDED" padded with blanks.
    const Screen extended = pc.at(4);
    EXPECT_TRUE(help_area_shows(extended, "Mehr dazu."));
    // Esc goes back to the index, Esc again to the first help window.
    EXPECT_EQ(pc.at(5).cells, pc.at(3).cells);
    EXPECT_EQ(pc.at(6).cells, pc.at(1).cells);
    EXPECT_TRUE(help_area_shows(pc.at(7), "Hilfeindex"));  // Shift+F1 is the index too
    EXPECT_EQ(pc.at(9).cells, pc.at(0).cells);
}

TEST(Help, ALongTextScrollsAndEnterIsRefused) {
    LibraryPc pc;
    pc.help(help_file());
    ASSERT_EQ(pc.run([] { help_show("LANG"); }, "{Enter}{PgDn}{Down}{Esc}"), 0);
    EXPECT_EQ(pc.beeps, 1);
    const Screen first = pc.at(0);
    EXPECT_TRUE(help_area_shows(first, "Zeile 1 "));
    EXPECT_FALSE(help_area_shows(first, "Zeile 40"));
    EXPECT_FALSE(help_area_shows(pc.at(2), "Zeile 1 "));
}

struct Refusal {
    const char* name;
    const char* message_text;
    bool help_file;
};
// Cases print as what they try, not as bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, ShowAMessageAndLeaveNoHelpWindow) {
    const Refusal& r = GetParam();
    LibraryPc pc;
    if (r.help_file) pc.help(help_file());
    bool left_over = true;
    ASSERT_EQ(pc.run(
                  [&] {
                      help_show(r.name);
                      left_over = any_help_window();
                  },
                  "{Enter}"),
              0);
    EXPECT_FALSE(left_over);
    ASSERT_EQ(pc.waits.size(), 1u);
    EXPECT_TRUE(pc.at(0).shows(r.message_text)) << r.name;
    if (std::strcmp(r.message_text, "Zu dem oben genannten Begriff") == 0) {
        EXPECT_TRUE(pc.at(0).shows(r.name));
    }
}

INSTANTIATE_TEST_SUITE_P(Help, Refusals,
                         ::testing::Values(Refusal{"NIXDA", "Zu dem oben genannten Begriff", true},  // 9921
                                           Refusal{"LEER", "Der Hilfetext ist unvollst", true},      // 9922
                                           Refusal{"OHNE", "Der Hilfetext ist unvollst", true},
                                           Refusal{"HLPADR", "Die Hilfe steht nicht zur", false}));  // 9920

TEST(Help, AMessageWhoseRecordCarriesTheHelpFlagOffersF1) {
    LibraryPc pc;
    pc.help(help_file());
    pc.messages({"9970X Eine Meldung mit Hilfetext.", "9971  Eine Meldung ohne Hilfetext."});
    ASSERT_EQ(pc.run(
                  [] {
                      info_box("9970");
                      info_box("9971");
                  },
                  "{F1}{Esc}{Enter}{F1}{Enter}"),
              0);
    ASSERT_EQ(pc.waits.size(), 5u);
    EXPECT_TRUE(pc.at(0).shows("Eine Meldung mit Hilfetext."));
    EXPECT_TRUE(pc.at(0).shows("F1=Hilfe"));
    EXPECT_TRUE(help_area_shows(pc.at(1), "Hilfe zu einer Meldung."));
    EXPECT_EQ(pc.at(2).cells, pc.at(0).cells);
    EXPECT_FALSE(pc.at(3).shows("F1=Hilfe"));
    EXPECT_EQ(pc.beeps, 1);  // F1 without the flag
}

}  // namespace
}  // namespace panel_library
