// Hostile panel libraries, help files and message files kept from fuzzing and from
// users' machines (findings/): each one ends with a message or with its dialog's Esc
// result, and nothing reads memory the panel manager has released.
#include <cstdlib>
#include <cstring>

#include "panel/core/keys.h"
#include "panel_library/pc.h"

namespace panel_library {
namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::string(ZB_SOURCE_DIR) + "/tests/panel_library/findings/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fuzzing input: the name asked for on its first line, the file's bytes after it.
struct Input {
    std::string name;
    std::string bytes;
};

Input input(const std::string& file) {
    const std::string all = fixture(file);
    const std::size_t eol = all.find('\n');
    return {all.substr(0, eol), eol == std::string::npos ? "" : all.substr(eol + 1)};
}

const char* const panel_keys =
    "ab{Tab}c{Down} {Right}{Enter}{F10}{Right}{Down}{Enter}{Esc}{Esc}{F1}{Esc}{KPEnter}{Esc}{Esc}{Esc}{F3}{F3}";
const char* const help_keys =
    "{PgDn}{F1}{Esc}{F2}{Down}{Esc}{F9}{Esc}{F11}{Down}{Down}{Enter}{Esc}{Esc}{Enter}{Esc}{Esc}{Esc}{F3}{F3}{Enter}"
    "{Enter}";

// Opens the named panel, runs its dialog on a data area of its size and closes it.
void run_panel(const char* name) {
    window_open(name);
    const int length = window_query(name, 11);
    char* data = static_cast<char*>(std::calloc(std::size_t(length) + 1, 1));
    dialog_run(name, data);
    window_close(name);
    std::free(data);
}

struct PanelCase {
    const char* file;
    int status;  // exit status; 0 when the dialog ended
};
// Cases print as what they try, not as bytes.
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.file; }

class HostilePanel : public ::testing::TestWithParam<PanelCase> {};

TEST_P(HostilePanel, EndsWithAMessageOrTheDialogsResult) {
    const PanelCase& c = GetParam();
    const Input in = input(c.file);
    LibraryPc pc;
    pc.file("TEST.PAN", in.bytes);
    const int status = pc.run([&] { run_panel(in.name.c_str()); }, panel_keys);
    EXPECT_EQ(status, c.status) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Findings, HostilePanel,
                         ::testing::Values(PanelCase{"panel-uaf", status_of(9936)},
                                           PanelCase{"panel-uaf-original", status_of(9936)}, PanelCase{"panel-hang", 0},
                                           PanelCase{"fastkeys-count", status_of(9909)},
                                           PanelCase{"pulldown-hang", status_of(9936)}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

TEST(HostileHelp, AnIndexWithoutEntriesEnds) {
    const Input in = input("help-hang");
    LibraryPc pc;
    pc.file("TEST.HLP", in.bytes);
    EXPECT_EQ(pc.run(
                  [&] {
                      help_show(in.name.c_str());
                      help_index();
                  },
                  help_keys),
              0);
}

// The message file of a fuzzing input: its first four bytes are the message number,
// the fifth gives the number of choices.
TEST(HostileMessages, AMessageFileFromFuzzingEnds) {
    const Input in = input("msg-hang");
    LibraryPc pc;
    pc.file("TEST.MSG", in.bytes);
    const std::string number = in.name.substr(0, 4);
    const int choices = uint8_t(in.name[4]) % 12;
    const int status = pc.run(
        [&] {
            int help = 0;
            message_lookup(number.c_str(), &help);
            info_box(number.c_str());
            warning_menu(number.c_str(), number.c_str(), choices);
        },
        "{Enter}{Enter}{Esc}{Esc}{F3}");
    EXPECT_NE(status, 125);  // ended before the keys ran out
}

TEST(HostileMessages, AWarningMenuWithoutChoicesEndsWithEsc) {
    LibraryPc pc;
    pc.messages({"9970  Eine Warnung ohne Auswahl.", "9971  Einzige Zeile der Liste"});
    int answer = -1;
    EXPECT_EQ(pc.run([&] { answer = warning_menu("9970", "9971", 0); }, "{Esc}"), 0);
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(pc.last_wait().shows(cp("Eine Warnung ohne Auswahl.")));
}

// PMDEMO on its own machine with one of its files replaced by a user's changed copy.
DemoRun run_changed_pmdemo(const std::string& file, const std::string& fixture_name, const std::string& keys) {
    const auto dir = std::filesystem::temp_directory_path() / ("findings_" + std::to_string(::getpid()) + fixture_name);
    std::filesystem::remove_all(dir);
    std::filesystem::copy(ZB_PMDEMO_DIR, dir);
    std::ofstream(dir / file, std::ios::binary) << fixture(fixture_name);
    DemoRun out = run_pmdemo(keys, dir);
    std::filesystem::remove_all(dir);
    return out;
}

TEST(HostilePmdemo, AMainWindowWhoseBarNamesItselfIsRefusedAtLoading) {
    const DemoRun r = run_changed_pmdemo("PMDEMO.PAN", "pmself.PAN", "{Esc}{Esc}{Esc}J{Enter}");
    EXPECT_EQ(r.status, status_of(9936));
    EXPECT_TRUE(r.reports.empty());
    ASSERT_FALSE(r.waits.empty());
    EXPECT_TRUE(r.waits.front().shows(cp("Das oben genannte Menü ist schon ein")));
    EXPECT_TRUE(r.waits.front().shows("HAUPT"));
}

struct DemoCase {
    const char* file;  // replaced by the fixture
    const char* fixture;
    const char* keys;   // into the dialog that no field can take, and on to the end
    const char* shown;  // in that dialog
};
// Cases print as what they try, not as bytes.
void PrintTo(const DemoCase& c, std::ostream* os) { *os << c.fixture; }

class HostileDemo : public ::testing::TestWithParam<DemoCase> {};

TEST_P(HostileDemo, ADialogThatNoFieldCanTakeWaitsForItsEndingKey) {
    const DemoCase& c = GetParam();
    const DemoRun r = run_changed_pmdemo(c.file, c.fixture, c.keys);
    EXPECT_EQ(r.status, 0) << c.fixture;
    EXPECT_TRUE(r.reports.empty());
    ASSERT_GE(r.waits.size(), 3u);
    const Screen& s = r.waits[r.waits.size() - 3];  // in the dialog, before the two keys that end the run
    EXPECT_TRUE(s.shows(cp(c.shown))) << c.fixture;
}

INSTANTIATE_TEST_SUITE_P(
    Findings, HostileDemo,
    ::testing::Values(
        // The address panel counts one field and defines none: Enter ends it, as Esc is off.
        DemoCase{"PMDEMO.PAN", "pmhang.PAN", "{F5}x{Esc}{Enter}{Esc}{Enter}", "Adresse"},
        // The Extras pull-down has no entries: the cursor stands on its Esc line.
        DemoCase{"PMDEMO.PAN", "pdhang.PAN", "{F10}{Right}{Enter}{Down}{Esc}{Esc}{Enter}", "Esc=abbrechen"},
        // The help index has no entries: Esc closes it.
        DemoCase{"PMDEMO.HLP", "helphang.HLP", "{F10}{Right}{Right}{Enter}1x{Esc}{Esc}{Enter}", "Hilfeindex"}),
    [](const auto& info) { return std::string(info.param.fixture).substr(0, std::strlen(info.param.fixture) - 4); });

}  // namespace
}  // namespace panel_library
