// The dialog loop: which keys end a dialog, help on F1, fast keys, choosing from a
// list, and a dialog like the installer's main panel filled in from the keyboard.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "panel/core/keys.h"
#include "panel/dialog_pc.h"

namespace paneltest {
namespace {

struct KeyCase {
    const char* name;
    const char* mask;
    const char* keys;
    uint16_t last_key;
    int beeps;
};
// Cases print as what they try, not as bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

const KeyCase kKeyCases[] = {
    {"esc", "11001000000000", "{Esc}", key_esc, 0},
    {"f3", "11001000000000", "{F3}", 0x3D00, 0},
    {"enter", "11001000000000", "{Enter}", key_enter, 0},
    {"eingabe", "11001000000000", "{KPEnter}", key_eingabe, 0},
    {"f1_and_letters_refused", "11001000000000", "{F1}x{Esc}", key_esc, 2},
    {"message_box_refuses_esc", "10000000000000", "{Esc}{Enter}", key_enter, 1},
    {"f1_without_help_name_ends", "10100000000000", "{F1}", key_f1, 0},
    {"shift_f1_is_f11", "10000000000010", "{Shift+F1}", key_shift_f1, 0},
    {"shift_f1_refused_without_f11", "10000000000000", "{Shift+F1}{Enter}", key_enter, 1},
};

class WindowWithoutFields : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WindowWithoutFields, EndsOnlyOnAcceptedKeys) {
    const KeyCase& k = GetParam();
    DialogPc pc;
    int result = -1;
    uint16_t last_key = 0;
    const int status = pc.run_panel(
        [&] {
            window_create("W", 3, 5, 12, 60, 1);
            window_fkeys("W", k.mask);
            window_show("W", 1);
            result = dialog_run("W", nullptr);
            last_key = pm_last_key();
        },
        k.keys);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(last_key, k.last_key);
    EXPECT_EQ(pc.beeps(), k.beeps);
}

INSTANTIATE_TEST_SUITE_P(Dialog, WindowWithoutFields, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Dialog, F1WithAHelpNameButNoHelpFileShows9920AndGoesOn) {
    const std::string messages = DialogPc::installer_messages();
    DialogPc pc(&messages);
    std::vector<std::string> error_rows;  // row 3 of "ERROR" at each wait
    uint16_t last_key = 0;
    const int status = pc.run_panel(
        [&] {
            window_create("W", 3, 5, 12, 60, 1);
            window_fkeys("W", "11000000000000");
            window_help("W", "HILFE");
            window_show("W", 1);
            dialog_run("W", nullptr);
            last_key = pm_last_key();
        },
        "{F1}{Enter}{Esc}", [&] { error_rows.push_back(pc.text(17, 37, 37)); });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(error_rows.size(), 3u);
    EXPECT_EQ(error_rows[1], "Die Hilfe steht nicht zur Verf\x81gung: ");
    EXPECT_EQ(last_key, key_esc) << "the dialog went on after the help request";
    EXPECT_EQ(pc.beeps(), 1) << "the error box's tone";
}

// A window with one input field and the fast key F5 for choice code 11.
struct FastKey {
    int result = 0;
    uint16_t last_key = 0;
    int beeps = 0;
};

FastKey fast_key(bool switched_off) {
    DialogPc pc;
    FastKey r;
    const int status = pc.run_panel(
        [&] {
            window_create("W", 3, 5, 12, 60, 1);
            window_fkeys("W", "10000010000000");
            actions_allocate("W", 1);
            fast_keys_allocate("W", 1);
            const uint16_t keys[] = {0x3F00}, codes[] = {11};
            fast_keys_set("W", keys, codes);
            if (switched_off) window_find("W", nullptr)->action_marks[11] = '!';
            fields_allocate("W", 1);
            static char data[11];
            std::memset(data, 0, sizeof data);
            field_define("W", 1, 4, 5, 1, 10, 'a', 0, data, 1, 10);
            window_show("W", 1);
            r.result = dialog_run("W", data);
            r.last_key = pm_last_key();
        },
        "{F5}{Esc}");
    EXPECT_EQ(status, 0);
    r.beeps = pc.beeps();
    return r;
}

TEST(Dialog, FastKeyChoosesItsCodeUnlessSwitchedOff) {
    const FastKey on = fast_key(false);
    EXPECT_EQ(on.result, 11);
    EXPECT_EQ(on.last_key, key_f10);
    EXPECT_EQ(on.beeps, 0);
    const FastKey off = fast_key(true);
    EXPECT_EQ(off.result, 1) << "the dialog ended in field 1 with Esc";
    EXPECT_EQ(off.last_key, key_esc);
    EXPECT_EQ(off.beeps, 1) << "refused although F5 is switched on in the mask";
}

TEST(Dialog, RunningACoveredWindowEndsWith9944) {
    const std::string messages = DialogPc::installer_messages();
    DialogPc pc(&messages);
    std::string slot, text;
    const int status = pc.run_panel(
        [&] {
            window_create("A", 3, 5, 8, 30, 1);
            window_create("B", 3, 40, 8, 70, 1);
            window_show("A", 1);
            window_show("B", 1);
            dialog_run("A", nullptr);
        },
        "{Enter}",
        [&] {
            slot = pc.text(15, 37, 5);
            text = pc.text(17, 37, 37);
        });
    EXPECT_EQ(status, status_of(9944));
    EXPECT_EQ(slot, "A    ");
    EXPECT_EQ(text, "Das oben genannte Fenster ist von    ");
}

// Like the installer's main panel: a source list and three upper-case input fields,
// with Enter moving on to the next field.
struct MainPanel {
    int ending = 0;
    uint16_t last_key = 0;
    std::string marks, program, data, nick;
    int beeps = 0;
    int status = 0;
};

MainPanel main_panel(const std::string& keys) {
    DialogPc pc;
    MainPanel r;
    r.status = pc.run_panel(
        [&] {
            static const char sources[3][31] = {"Laufwerk A:", "Laufwerk B:", "Host-Sitzung A"};
            window_create("ZBUPDATE", 1, 1, 0, 80, 0);
            window_title("ZBUPDATE", 1, "Installation der ZEB");
            window_fkeys("ZBUPDATE", "11001000000000");
            window_text("ZBUPDATE", 4, 3, "Quelle:", 1);
            window_text("ZBUPDATE", 10, 3, "Programmverzeichnis:", 1);
            window_text("ZBUPDATE", 12, 3, "Datenverzeichnis:", 1);
            window_text("ZBUPDATE", 14, 3, "K\x81rzel:", 1);
            fields_allocate("ZBUPDATE", 4);
            static char data[80];
            std::memset(data, 0, sizeof data);
            char* program = data + 4;
            char* dir = program + 31;
            char* nick = dir + 31;
            std::strcpy(program, "C:\\ZEB");
            field_define("ZBUPDATE", 1, 5, 25, 3, 30, 's', 0, &sources[0][0], 3, 31);
            field_define("ZBUPDATE", 2, 10, 25, 1, 30, 'A', 0, program, 1, 30);
            field_define("ZBUPDATE", 3, 12, 25, 1, 30, 'A', 0, dir, 1, 30);
            field_define("ZBUPDATE", 4, 14, 25, 1, 8, 'A', 0, nick, 1, 8);
            window_show("ZBUPDATE", 1);
            r.ending = dialog_run("ZBUPDATE", data);
            r.last_key = pm_last_key();
            r.marks.assign(data, 3);
            r.program = program;
            r.data = dir;
            r.nick = nick;
        },
        keys, nullptr, 1);
    r.beeps = pc.beeps();
    return r;
}

TEST(Dialog, MainPanelIsFilledInAndLeftWithEingabe) {
    const MainPanel r = main_panel("{Down}{Down} {Enter}{End}\\neu{Enter}c:\\zeb\\daten{Enter}m\xc3\xbcller{KPEnter}");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.ending, 4);
    EXPECT_EQ(r.last_key, key_eingabe);
    EXPECT_EQ(r.marks, "  \x10");
    EXPECT_EQ(r.program, "C:\\ZEB\\NEU" + std::string(20, ' '));
    EXPECT_EQ(r.data, "C:\\ZEB\\DATEN" + std::string(18, ' '));
    EXPECT_EQ(r.nick, "M\x9aLLER  ");
    EXPECT_EQ(r.beeps, 0);
}

struct PanelKey {
    const char* name;
    const char* keys;
    int ending;
    uint16_t last_key;
    int beeps;
};
// Cases print as what they try, not as bytes.
void PrintTo(const PanelKey& c, std::ostream* os) { *os << c.name; }

const PanelKey kPanelKeys[] = {
    {"esc_in_the_list", "{Esc}", 1, key_esc, 0},
    {"f3_in_a_field", "{Tab}{F3}", 2, 0x3D00, 0},
    {"enter_in_the_last_field", "{Tab}{Tab}{Tab}{Enter}", 4, key_eingabe, 0},
    {"backtab_from_the_list_to_the_last_field", "{BackTab}{Esc}", 4, key_esc, 0},
    {"up_from_a_field_into_the_list", "{Tab}{Up}{Esc}", 1, key_esc, 0},
    {"f1_is_not_switched_on", "{Tab}{F1}{Esc}", 2, key_esc, 1},
    {"tab_wraps_to_the_list", "{Tab}{Tab}{Tab}{Tab}{KPEnter}", 1, key_eingabe, 0},
};

class MainPanelKeys : public ::testing::TestWithParam<PanelKey> {};

TEST_P(MainPanelKeys, EndInTheFieldThatHasTheFocus) {
    const PanelKey& k = GetParam();
    const MainPanel r = main_panel(k.keys);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.ending, k.ending);
    EXPECT_EQ(r.last_key, k.last_key);
    EXPECT_EQ(r.beeps, k.beeps);
    EXPECT_EQ(r.marks, "\x10  ") << "the list keeps one mark";
}

INSTANTIATE_TEST_SUITE_P(Dialog, MainPanelKeys, ::testing::ValuesIn(kPanelKeys),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paneltest
