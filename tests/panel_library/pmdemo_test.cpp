// The sample program PMDEMO on its own machine (bin/pmdemo.toml), as a user works it:
// every dialog's result appears in the line "Ergebnis".
#include <cstring>

#include "panel_library/pc.h"

namespace panel_library {
namespace {

constexpr int result_row = 14;  // "Ergebnis:" and the slot beside it

std::string result_line(const Screen& s) { return s.text(result_row, 20, 60); }

struct DemoCase {
    const char* keys;  // ending on the main window's bar
    const char* choice;
    const char* result;
};
// Cases print as what they try, not as bytes.
void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.keys; }

class Demo : public ::testing::TestWithParam<DemoCase> {};

TEST_P(Demo, TellsWhatEachDialogReturned) {
    const DemoCase& c = GetParam();
    const DemoRun r = run_pmdemo(std::string(c.keys) + "{Esc}{Enter}");
    EXPECT_EQ(r.status, 0) << c.keys;
    EXPECT_TRUE(r.reports.empty());
    ASSERT_GE(r.waits.size(), 3u);
    const Screen& s = r.waits[r.waits.size() - 2];  // back on the bar, before Esc
    EXPECT_EQ(s.text(result_row - 1, 3, 15), "Letzte Auswahl:");
    EXPECT_EQ(s.text(result_row - 1, 20, int(std::strlen(c.choice))), c.choice) << c.keys;
    EXPECT_EQ(result_line(s).substr(0, cp(c.result).size()), cp(c.result)) << c.keys;
}

INSTANTIATE_TEST_SUITE_P(
    Pmdemo, Demo,
    ::testing::Values(DemoCase{"{F5}meier{Tab}12,5{Tab}{Down} {KPEnter}", "Auswahlcode 11",
                               "Eingabe: Name=MEIER, Betrag=12.50, Anrede=2"},
                      DemoCase{"{F5}abcdefghijklmnopqrst{Tab}99,99{Tab}{Down}{Down} {KPEnter}", "Auswahlcode 11",
                               "Eingabe: Name=ABCDEFGHIJKLMNOPQRST, Betrag=99.99, Anrede=3"},
                      DemoCase{"{Enter}1{Esc}", "Auswahlcode 11", "abgebrochen mit Esc"},
                      // A result longer than the line is cut at the window's edge.
                      DemoCase{"{Enter}201012000{Tab}{Tab}Eine Notiz von dreißig Zeichen.{KPEnter}", "Auswahlcode 12",
                               "Eingabe: Datum=01.01.2000, Saldo=, Notiz=Eine Notiz von drei"},
                      DemoCase{"{Enter}224122026{Tab}-7,5{Tab}Notiz{KPEnter}", "Auswahlcode 12",
                               "Eingabe: Datum=24.12.2026, Saldo=-7.50, Notiz=Notiz"},
                      DemoCase{"{Enter}3 {Down}{Down} {KPEnter}", "Auswahlcode 13",
                               "Eingabe: markierte Farben Nr. 1,3"},
                      DemoCase{"{Enter}4{PgDn}{KPEnter}", "Auswahlcode 14", "gewählte Stadt: Duisburg"},
                      DemoCase{"{Right}{Enter}13", "Auswahlcode 21", "dialog_choose: Zeile 3, Taste Eingabe"},
                      DemoCase{"{Right}{Enter}2{PgDn}{Esc}", "Auswahlcode 22", "text_view mit "},
                      DemoCase{"{F6}2{Enter}", "Auswahlcode 23", "warning_menu: Auswahl 2"},
                      DemoCase{"{Right}{Enter}5", "Auswahlcode 25", "wait_panel: 1,5 Sekunden gezeigt"},
                      DemoCase{"{Left}{Enter}5{F1}{Esc}{Enter}", "Auswahlcode 35", "angezeigt"}));

TEST(Pmdemo, TheSwitchedOffChoiceCannotBePickedAndEscAsksBeforeTheEnd) {
    // F4 (its fast key), Enter on it and its digit are refused; then Esc on the bar, "Nein"
    // in the warning menu, and the end with Esc and "Ja".
    const DemoRun r = run_pmdemo("{F4}{Right}{Enter}{Down}{Down}{Down}{Enter}4{Esc}{Esc}{Esc}2{Esc}1");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.waits.size(), 14u);
    const Screen& pulldown = r.waits[6];  // the bar on entry 4 of Extras
    EXPECT_TRUE(pulldown.shows("Gesperrte Funktion"));
    EXPECT_EQ(result_line(r.waits[9]).substr(0, 5), "     ");  // nothing was run
    EXPECT_TRUE(r.waits[10].shows("Soll das Beispielprogramm beendet"));
    EXPECT_EQ(r.waits[11].text(result_row - 1, 20, 24), "Esc in der Aktionsleiste");
    EXPECT_TRUE(r.waits[13].shows("Soll das Beispielprogramm beendet"));
}

TEST(Pmdemo, TheLibraryViewShowsTheMainWindowsTextLinesWhole) {
    // The main window's text lines are among the longest of the library (71 characters).
    const DemoRun r = run_pmdemo("{Right}{Enter}2{PgDn}{PgDn}{PgDn}");
    ASSERT_FALSE(r.waits.empty());
    const Screen& s = r.waits.back();
    EXPECT_TRUE(s.shows(cp(" Eingabe oder Pfeil ab öffnen das Menü, darin wählt eine Ziffer direkt."))) << s.row(21);
}

TEST(Pmdemo, F1InEveryWindowShowsItsHelp) {
    struct Case {
        const char* keys;
        const char* heading;
    } cases[] = {
        {"{F1}", "Menü Masken"},
        {"{Right}{F1}", "Menü Extras"},
        {"{F5}{F1}", "Die Adressmaske"},
        {"{Enter}2{F1}", "Termin und Saldo"},
        {"{Enter}3{F1}", "Lieblingsfarben"},
        {"{Enter}4{F1}", "Städte"},
        {"{Right}{Enter}1{F1}", "Wochentag"},
        {"{Right}{Enter}2{F1}", "Textanzeige"},
        {"{F6}{F1}", "Das Warnmenü"},
        {"{Left}{Enter}1{Enter}", "Das Hauptfenster"},  // the first entry of the index
    };
    for (const auto& c : cases) {
        const DemoRun r = run_pmdemo(c.keys);
        EXPECT_EQ(r.status, 125) << c.keys;  // the keys ran out while the help is shown
        ASSERT_FALSE(r.waits.empty());
        const Screen& s = r.waits.back();
        bool found = false;
        const std::string heading = cp(c.heading);
        for (int row = 4; row <= 10; ++row) found = found || s.text(row, 36, 41).find(heading) != std::string::npos;
        EXPECT_TRUE(found) << c.keys << ": " << s.text(6, 36, 41);
    }
}

}  // namespace
}  // namespace panel_library
