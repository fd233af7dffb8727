// The installer's screens cell by cell: the main panel with one and with several
// source options, the small windows with their widths, and a second run that starts
// from the profile of the first.
#include <optional>

#include "demo/zb/zb.h"
#include "installer_pc.h"
#include "logo/logo.h"
#include "panel/core/panel.h"
#include "platform/kernel/internal/crt_state.h"

namespace {

using namespace installer_test;

const uint8_t* const colour = colour_table_colour;

// Checks that `text` stands at (row, col) and, for every non-blank glyph, in `attr`.
void expect_text(const Screen& s, int row, int col, const std::string& text, int attr) {
    const std::u32string want = u32(text);
    EXPECT_EQ(s.at(row, col, int(want.size())), want) << "row " << row << "\n" << s.text();
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (want[i] == U' ') continue;
        EXPECT_EQ(s.attr(row, col + int(i)), attr) << "row " << row << " col " << col + int(i);
    }
}
void expect_blank_rows(const Screen& s, std::initializer_list<int> rows) {
    for (int r : rows) EXPECT_EQ(s.at(r, 1, 80), std::u32string(80, U' ')) << "row " << r << "\n" << s.text();
}

// The four corners of a window frame, top left, top right, bottom left, bottom right.
std::u32string corners(const Screen& s, int top, int left, int bottom, int right) {
    return s.at(top, left, 1) + s.at(top, right, 1) + s.at(bottom, left, 1) + s.at(bottom, right, 1);
}

const Screen& screen_showing(const Outcome& o, const std::string& text) {
    for (const auto& w : o.waits)
        if (w.shows(text)) return w;
    ADD_FAILURE() << "never shown: " << text;
    static const Screen none{std::vector<std::string>(25, std::string(80, ' ')),
                             std::vector<std::string>(25, std::string(160, '0'))};
    return none;
}

class Screens : public InstallerPc {};

TEST_F(Screens, MainPanelWithSeveralSourcesAndNoProfile) {
    package_diskette();
    emulator();
    put("c/EMU/RECEIVE.EXE", "x");
    const Outcome o = run("{Enter}{Esc}");
    ASSERT_EQ(o.run.status, 0);
    const Screen& s = o.waits.at(1);
    const int text = colour[1];
    // Three options, no hint line: spare 8, both gaps, first row 5.
    expect_blank_rows(s, {3, 4, 7, 11, 14, 17, 20, 22, 23, 24});
    expect_text(s, 5, 2, "Bitte wählen Sie aus, von welcher Quelle Sie die Zebulatur", text);
    expect_text(s, 6, 2, "installieren wollen (Auswahl mit Leertaste markieren).", text);
    expect_text(s, 8, 4, "Host-Session A", s.attr(8, 4));
    expect_text(s, 9, 4, "Host-Session B", s.attr(9, 4));
    expect_text(s, 10, 4, "Disketten-Laufwerk A:", s.attr(10, 4));
    EXPECT_EQ(s.at(10, 2, 1), U"►");  // preselected: started from the package diskette
    EXPECT_EQ(s.at(8, 2, 1), U" ");
    expect_text(s, 12, 2, "Bitte geben Sie Laufwerk und Verzeichnis an, wohin Sie die Zebu-", text);
    expect_text(s, 13, 2, "latur installieren wollen.", text);
    expect_text(s, 15, 4, "Verzeichnis für Zebu-Programme . . [", text);
    expect_text(s, 15, 40, "C:\\ZEB                        ", s.attr(15, 40));
    expect_text(s, 15, 70, "]", text);
    expect_text(s, 16, 4, "Verzeichnis für Zebu-Daten . . . . [", text);
    expect_text(s, 16, 40, "A:\\                           ", s.attr(16, 40));
    expect_text(s, 16, 70, "]", text);
    expect_text(s, 18, 2, "Bitte geben Sie an, unter welchem Kürzel Sie Ihre Zebu ansprechen", text);
    expect_text(s, 19, 2, "wollen.", text);
    expect_text(s, 21, 4, "Kürzel für die Daten-Benennung (optional) [      ]", text);
    expect_text(s, 25, 1, " Eingabe  Esc=abbrechen  F3=verlassen ", colour[2]);
}

TEST_F(Screens, MainPanelWithOneSource) {
    package_diskette();
    const Outcome o = run("{Enter}{Esc}", {"/NOT"});
    ASSERT_EQ(o.run.status, 0);
    const Screen& s = o.waits.at(1);
    const int text = colour[1];
    // One option, no second intro line, no hint: spare 11, both gaps, first row 7.
    expect_blank_rows(s, {3, 4, 5, 6, 8, 10, 13, 16, 19, 21, 22, 23, 24});
    expect_text(s, 7, 2, "Die Zebulatur wird installiert von:", text);
    expect_text(s, 9, 4, "Disketten-Laufwerk A:", s.attr(9, 4));
    expect_text(s, 11, 2, "Bitte geben Sie Laufwerk und Verzeichnis an, wohin Sie die Zebu-", text);
    expect_text(s, 12, 2, "latur installieren wollen.", text);
    expect_text(s, 14, 4, "Verzeichnis für Zebu-Programme . . [", text);
    expect_text(s, 15, 4, "Verzeichnis für Zebu-Daten . . . . [", text);
    expect_text(s, 17, 2, "Bitte geben Sie an, unter welchem Kürzel Sie Ihre Zebu ansprechen", text);
    expect_text(s, 18, 2, "wollen.", text);
    expect_text(s, 20, 4, "Kürzel für die Daten-Benennung (optional) [      ]", text);
}

// The small windows: their frame columns and the texts at their rows.
TEST_F(Screens, ConfirmationsPromptAndDirectoryQuestionHaveTheirWidths) {
    installer_on_c();
    emulator(vpc::EmulatorInterface::None);  // no session interface: the blank session, asked after Enter
    put("c/EMU/RECEIVE.EXE", "x");
    config.drives[0].disks = {{host("a"), vpc::DisketteState::Empty}};
    const Outcome o =
        run("{Enter}{Enter}C:\\ZEB\\NEU{Ctrl+End}{KPEnter}{Down} {KPEnter}"  // CREATE_PATH: another
            "{Ctrl+End}{KPEnter}{Enter}"                                     // empty: the message
            "{Esc}");                                                        // main panel again
    ASSERT_EQ(o.run.status, 0) << o.run.error;
    // "CREATE_PATH": 37 wide (the menu items + 6 + 4), rows 6 to 18, columns 21 to 57.
    const Screen& c = screen_showing(o, "existiert nicht.");
    EXPECT_EQ(corners(c, 6, 21, 18, 57), U"╔╗╚╝");
    EXPECT_EQ(c.at(7, 22, 35), u32("        Verzeichnis anlegen        "));
    EXPECT_EQ(c.at(9, 23, 26), u32("Das angegebene Verzeichnis"));
    EXPECT_EQ(c.at(10, 25, 10), u32("C:\\ZEB\\NEU"));
    EXPECT_EQ(c.at(11, 23, 16), u32("existiert nicht."));
    EXPECT_FALSE(exists("c/ZEB/NEU"));
}

TEST_F(Screens, SessionPromptAndReadinessConfirmations) {
    installer_on_c();
    emulator(vpc::EmulatorInterface::None);
    put("c/EMU/RECEIVE.EXE", "x");
    const Outcome o =
        run("{Enter}{KPEnter}"  // the blank session: the prompt
            "B{KPEnter}"        // session B, no session interface: confirm
            "{Esc}{Esc}");      // declined: main panel, and the end
    std::string seen;
    for (const auto& w : o.waits) seen += "---\n" + w.text();
    ASSERT_EQ(o.run.status, 0) << o.run.error << seen << "--- end\n" << o.last().text();
    // "SESSION": 34 wide, rows 9 to 20, columns 23 to 56.
    const Screen& p = screen_showing(o, "Bitte geben Sie die gewünschte");
    EXPECT_EQ(p.at(9, 22, 1), U" ");
    EXPECT_NE(p.at(9, 23, 1), U" ");
    EXPECT_NE(p.at(20, 56, 1), U" ");
    EXPECT_EQ(p.at(9, 57, 1), U" ");
    EXPECT_EQ(p.at(10, 24, 32), u32("          Host-Session          "));
    EXPECT_EQ(p.at(13, 25, 30), u32("Bitte geben Sie die gewünschte"));
    EXPECT_EQ(p.at(14, 25, 16), u32("Host-Session an."));
    EXPECT_EQ(p.at(16, 27, 22), u32("Host-Session . . . [ ]"));
    // "SESSION_OK": 38 wide, rows 7 to 18, columns 21 to 58; the letter after the colon.
    const Screen& s = screen_showing(o, "Bitte stellen Sie sicher");
    EXPECT_EQ(s.at(7, 21, 1), U"╔");
    EXPECT_EQ(s.at(18, 58, 1), U"╝");
    EXPECT_EQ(s.at(9, 23, 33), u32("Bitte stellen Sie sicher, daß die"));
    EXPECT_EQ(s.at(12, 23, 31), u32("Dann bitte 'Eingabe' betätigen."));
    EXPECT_EQ(s.at(14, 25, 20), u32("Host-Session . . : B"));
}

TEST_F(Screens, DisketteConfirmation) {
    installer_on_c();
    config.drives[0].disks = {{host("a"), vpc::DisketteState::Empty}};
    const Outcome o = run("{Enter}{KPEnter}{Esc}{Esc}");
    ASSERT_EQ(o.run.status, 0) << o.run.error;
    // "DRIVE_OK": 49 wide, rows 7 to 18, columns 15 to 63.
    const Screen& d = screen_showing(o, "Bitte legen Sie die Installations-Diskette");
    EXPECT_EQ(d.at(7, 15, 1), U"╔");
    EXPECT_EQ(d.at(7, 63, 1), U"╗");
    EXPECT_EQ(d.at(10, 17, 31), u32("in das gewünschte Laufwerk ein."));
    EXPECT_EQ(d.at(14, 19, 26), u32("Disketten-Laufwerk . . : A"));
}

TEST_F(Screens, SecondRunStartsFromTheFirstRunsProfile) {
    installer_on_c();
    emulator();
    put("c/EMU/RECEIVE.EXE", "x");
    // First run: no profile, so no hint line; the nickname left empty is stored as ABR.
    const Outcome first =
        run("{Enter}{Enter}{Enter}C:\\ZEB\\DATEN{Ctrl+End}{KPEnter}{KPEnter}{Enter}", {}, "C:\\ZEB\\ZBUPDATE.EXE");
    ASSERT_EQ(first.run.status, 0) << first.run.error;
    EXPECT_FALSE(first.waits.at(1).shows("Mit 'Enter' werden"));
    EXPECT_EQ(read_profile_file(get("c/ZEB/ZBUPDATE.PRO")).nickname, "ABR");
    EXPECT_EQ(get("c/ZEB.BAT"), demo_start_file("C:\\ZEB", "C:\\ZEB\\DATEN", "ABR"));

    const Outcome second = run("{Enter}{Esc}", {}, "C:\\ZEB\\ZBUPDATE.EXE");
    ASSERT_EQ(second.run.status, 0);
    const Screen& s = second.waits.at(1);
    // Two sessions and one diskette drive with the hint: spare 7, first row 5; session A marked.
    expect_text(s, 14, 2, "Mit 'Enter' werden die Verzeichnisse der letzten Installation übernommen.", colour[1]);
    EXPECT_EQ(s.at(8, 2, 1), U"►");
    expect_text(s, 16, 40, "C:\\ZEB                        ", s.attr(16, 40));
    expect_text(s, 17, 40, "C:\\ZEB\\DATEN                  ", s.attr(17, 40));
    expect_text(s, 22, 47, "      ", s.attr(22, 47));  // ABR shows as an empty field
}

// A program path longer than the profile's 65 characters: the installation goes on
// without a profile, instead of writing one to a cut-off name.
TEST_F(Screens, ProgramPathTooLongForTheProfileWritesNone) {
    const std::string deep = "c/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH/ABCDEFGH";
    put(deep + "/ZBUPDATE.EXE", demo("ZBUPDATE.EXE"));
    put(deep + "/ZBUPDATE.MSG", demo("ZBUPDATE.MSG"));
    emulator();
    put("c/EMU/RECEIVE.EXE", "x");
    const std::string start = "C:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\ZBUPDATE.EXE";
    ASSERT_EQ(start.size(), 69u);
    const Outcome o = run("{Enter}{Enter}{Enter}C:\\ZEB\\DATEN{Ctrl+End}{KPEnter}{KPEnter}{Enter}{Enter}", {}, start);
    ASSERT_EQ(o.run.status, 0) << o.run.error;
    ASSERT_TRUE(exists("c/ZEB.BAT"));
    for (const auto& f : fs::recursive_directory_iterator(host("c")))
        EXPECT_EQ(f.path().filename().string().find("PRO"), std::string::npos) << f.path();
}

// The information window over the main panel's frame: rows 4 to 20, columns 10 to 70,
// two title rows, the texts from inner row 4 at column 2.
TEST_F(Screens, InformationWindow) {
    package_diskette();
    const Outcome o = run("{Esc}");
    ASSERT_EQ(o.run.status, 0);
    const Screen& s = o.waits.at(0);
    expect_text(s, 1, 28, "Installation der Zebulatur", s.attr(1, 28));
    expect_text(s, 2, 36, "KVX Intern", s.attr(2, 36));
    EXPECT_EQ(corners(s, 4, 10, 20, 70), U"╔╗╚╝");
    EXPECT_EQ(s.at(3, 10, 61), std::u32string(61, U' '));
    EXPECT_EQ(s.at(5, 11, 59), u32("        ZBUPDATE 1.0 - DOS Downloadprogramm für die        "));
    EXPECT_EQ(s.at(6, 11, 59), u32("            Installation des PC-ZEB-Programmes             "));
    const int text = colour[11];
    expect_text(s, 9, 12, "Benutzerunterstützung:", text);
    for (int row : {11, 12, 13}) {
        EXPECT_EQ(s.at(row, 12, 10), std::u32string(10, U' '));
        EXPECT_NE(s.at(row, 22, 1), U" ");
    }
    expect_text(s, 15, 12, "  Vemo Benutzer beachten bitte die Hinweise im Kabis", text);
    expect_text(s, 16, 12, "                    unter ZEBINFO.", text);
    for (int row : {7, 8, 10, 14, 17, 18}) EXPECT_EQ(s.at(row, 11, 59), std::u32string(59, U' ')) << "row " << row;
    expect_text(s, 19, 11, " Eingabe  Esc=abbrechen  F3=verlassen ", colour[12]);
}

// The wait window as the survey asks the emulator for its sessions: 38 wide (the line
// and 4), 7 high (5, 1 for the lines, 1 for the line), rows 9 to 15, columns 21 to 58.
TEST_F(Screens, WaitWindowStandsWhileTheSurveyRuns) {
    package_diskette();
    emulator();
    put("c/EMU/RECEIVE.EXE", "x");
    std::optional<Screen> during;
    before_start_ = [&during](vpc::Machine& m) {
        const FarPtr emulator_entry = m.vector(0x7F);
        m.install_handler(0x7F, [&during, &m, emulator_entry](Regs& r) {
            if (!during) during = Screen{vpc::screen_lines(m), vpc::attribute_lines(m)};
            const FarPtr own = m.vector(0x7F);
            m.set_vector(0x7F, emulator_entry);
            m.interrupt(0x7F, r);
            m.set_vector(0x7F, own);
        });
    };
    ASSERT_EQ(run("{Enter}{Esc}").run.status, 0);
    ASSERT_TRUE(during);
    const Screen& s = *during;
    EXPECT_EQ(corners(s, 9, 21, 15, 58), U"╔╗╚╝") << s.text();
    EXPECT_EQ(s.at(8, 21, 38), std::u32string(38, U' '));
    EXPECT_EQ(s.at(16, 21, 38), std::u32string(38, U' '));
    EXPECT_EQ(s.at(10, 22, 36), std::u32string(36, U' '));
    EXPECT_EQ(s.at(11, 22, 36), u32(" Die Systemumgebung wird ermittelt. "));
    EXPECT_EQ(s.at(12, 22, 36), std::u32string(36, U' '));
    EXPECT_EQ(s.at(13, 22, 36), u32(" Bitte einen Moment Geduld!         "));
    EXPECT_EQ(s.at(14, 22, 36), std::u32string(36, U' '));
    EXPECT_EQ(s.attr(11, 23), colour[31]);  // frame type 4, colour role 1
}

// Without memory for the transfer program's list, for the main panel's options or for
// the directory question's menu: the memory message, and the run ends with 0 and
// writes no profile. Each failing allocation is found from a run without the fault:
// the list is the first allocation after the survey asks for the sessions, the
// options the next one, the menu the first after the last key on the main panel.
TEST_F(Screens, MemoryMessageEndsTheRun) {
    installer_on_c();
    package_diskette();
    emulator();
    put("c/EMU/RECEIVE.EXE", "x");
    uint32_t at_survey = 0;
    before_start_ = [&at_survey](vpc::Machine& m) {
        const FarPtr emulator_entry = m.vector(0x7F);
        m.install_handler(0x7F, [&at_survey, &m, emulator_entry](Regs& r) {
            if (!at_survey) at_survey = m.find<vpc::Crt>()->allocations;
            const FarPtr own = m.vector(0x7F);
            m.set_vector(0x7F, emulator_entry);
            m.interrupt(0x7F, r);
            m.set_vector(0x7F, own);
        });
    };
    const std::string keys = "{Enter}{Enter}C:\\ZEB\\NEU{Ctrl+End}{KPEnter}";
    const Outcome plain = run(keys + "{Esc}{Esc}", {}, "C:\\ZEB\\ZBUPDATE.EXE");
    ASSERT_EQ(plain.run.status, 0);
    ASSERT_NE(at_survey, 0u);
    const uint32_t at_menu = screen_showing(plain, "[C:\\ZEB\\NEU").allocations;  // before the last key
    before_start_ = nullptr;

    const struct {
        const char* behind;      // a text of the window behind the message
        const char* not_behind;  // a text not yet shown
        uint32_t allocation;
        std::string keys;
    } cases[] = {
        {"Die Systemumgebung wird ermittelt.", "Bitte geben Sie Laufwerk", at_survey + 1, "{Enter}{Enter}"},
        {"Installation der Zebulatur", "Bitte geben Sie Laufwerk", at_survey + 2, "{Enter}{Enter}"},
        {"Verzeichnis für Zebu-Daten", "existiert nicht.", at_menu + 1, keys + "{Enter}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behind);
        config.faults.fail_alloc = {c.allocation};
        const Outcome o = run(c.keys, {}, "C:\\ZEB\\ZBUPDATE.EXE");
        EXPECT_EQ(o.run.status, 0) << o.run.error;
        EXPECT_TRUE(o.run.leftover_keys.empty());
        const Screen& s = screen_showing(o, "Es steht nicht genügend Hauptspeicher");
        EXPECT_TRUE(s.shows(c.behind)) << s.text();
        EXPECT_FALSE(s.shows(c.not_behind)) << s.text();
        EXPECT_EQ(s.at(17, 37, 37), u32("Es steht nicht genügend Hauptspeicher"));
        EXPECT_EQ(s.at(18, 37, 15), u32("zur Verfügung. "));
        EXPECT_EQ(s.at(19, 37, 36), u32("Der Update der ZEB wird abgebrochen!"));
        EXPECT_EQ(s.attr(14, 35), colour[37]);  // the error box
        EXPECT_FALSE(exists("c/ZEB/ZBUPDATE.PRO"));
        EXPECT_FALSE(exists("c/ZEB/NEU"));
    }
    EXPECT_FALSE(screen_showing(plain, "Bitte wählen Sie aus").shows("Hauptspeicher"));
}

// The installed application started through C:\ZEB.BAT: the logo stays whole and the
// line with the directories and the nickname, and the prompt after it, stand below it.
TEST_F(Screens, InstalledApplicationShowsItsLineBelowTheLogo) {
    package_diskette();
    ASSERT_EQ(run("{Enter}{KPEnter}{KPEnter}{Enter}").run.status, 0);
    vpc::HeadlessRun r;
    r.config = config;
    r.start = "C:\\COMMAND.COM";
    r.args = {"/C", "C:\\ZEB.BAT"};
    r.programs = {{"LOGO.EXE", logo_main}, {"ZB.EXE", zb_main}};
    const vpc::HeadlessOutcome o = vpc::run_headless(r, nullptr);
    ASSERT_EQ(o.status, 0) << o.error;
    const Screen s{o.screen, o.attrs};
    EXPECT_EQ(s.at(12, 32, 17), u32("Personal Computer")) << s.text();
    EXPECT_EQ(s.at(3, 19, 45), u32("▀▀▀▀▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀▀▀  ")) << s.text();
    EXPECT_EQ(s.at(1, 1, 80), std::u32string(80, U' ')) << s.text();
    EXPECT_TRUE(s.shows("Programme: C:\\ZEB  Daten: A:\\  Kürzel: ABR")) << s.text();
    for (int row = 1; row <= 21; ++row)
        EXPECT_EQ(s.rows[std::size_t(row - 1)].find("Programme:"), std::string::npos) << "row " << row;
}

}  // namespace
