// A message raised while a box of the same window waits (through the box's own help
// request) must not take that box away: the waiting box stands again afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "panel/dialog_pc.h"

namespace paneltest {
namespace {

std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

const std::string kMessages = message_file({
    "9931H" + padded("Meldung mit Hilfe", 37) + " ",
    "9920 Keine Hilfe vorhanden.",
    "9923 Zu viele Hilfefenster.",
});

// The first text row of the message windows (rows 14 to 24, columns 35 to 75).
std::string box_row(const DialogPc& pc) { return pc.text(14 + 3, 35 + 2, 26); }

TEST(NestedBox, TheErrorBoxStandsAgainAfterTheMessageOfItsHelpRequest) {
    DialogPc pc(&kMessages);
    std::vector<std::string> rows;
    const int status =
        pc.run_panel([] { error_box("9931"); }, "{F1}{Enter}{Enter}", [&] { rows.push_back(box_row(pc)); });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], padded("Meldung mit Hilfe", 26));
    EXPECT_EQ(rows[1], padded("Keine Hilfe vorhanden.", 26));
    EXPECT_EQ(rows[2], padded("Meldung mit Hilfe", 26)) << "back in the first box";
    EXPECT_EQ(pc.beeps(), 2);
}

// A warning box whose help is ten windows deep: the eleventh request is refused by a
// warning while the warning box lies under the help windows.
TEST(NestedBox, AWarningUnderTheHelpWindowsTakesTheRefusalOfTheEleventhHelp) {
    DialogPc pc(&kMessages);
    std::ofstream(pc.folder_path() / "ZBUPDATE.HLP", std::ios::binary)
        << ":TITLE\nHilfe\n:MSG9931\nZur Meldung\n\nText\n:HELPHELP\nHilfe zur Hilfe\n\nText\n"
           ":EXTENDED\nErweiterte Hilfe\n\nText\n";
    std::vector<std::string> rows;
    const int status = pc.run(
        [] {
            pm_start(0xFF, nullptr, "C:\\ZBUPDATE.EXE");
            warning_box("9931");
        },
        "{F1}{F1}{F2}{F1}{F2}{F1}{F2}{F1}{F2}{F1}{F2}{Enter}{F3}{Enter}",
        [&] { rows.push_back(pc.text(9 + 3, 7 + 2, 26)); });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[11], padded("Zu viele Hilfefenster.", 26));
    EXPECT_EQ(rows[13], padded("Meldung mit Hilfe", 26)) << "the warning box after F3";
}

}  // namespace
}  // namespace paneltest
