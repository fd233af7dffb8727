// Panels loaded by name from the panel library: label lookup with and without an
// index, the example panel cell for cell, text slots, field descriptors, lists and
// the errors of a faulty library.
#include <cstring>

#include "dos/video.h"
#include "panel/core/state.h"
#include "panel_library/pc.h"

namespace panel_library {
namespace {

const std::string input_line = "Name:  [" + std::string(20, ' ') + "]  Betrag: [     ]";

const std::vector<std::string> adresse = {
    ":ADRESSE", "5;10;20;70;1;3", ".fkeys",       "11001000000000", ".help",     "HLPADR", ".title", "Adresse", ".text",
    "",         "Name",           ".input A;+.2", input_line,       ".select s", "Herr",   "Frau",   "Firma",
};

// Shows a panel and waits for one key, so that the screen can be read.
void show_and_wait(const char* name) {
    window_open(name);
    key_read();
}

TEST(PanelLibrary, TheExamplePanelIsBuiltCellForCell) {
    LibraryPc pc;
    pc.library(adresse);
    std::string mask;
    int fields[3][6] = {};
    ASSERT_EQ(pc.run(
                  [&] {
                      show_and_wait("ADRESSE");
                      mask = window_find("ADRESSE", nullptr)->fkey_mask;
                      for (int i = 0; i < 3; ++i)
                          for (int item = 1; item <= 6; ++item)
                              fields[i][item - 1] = field_query("ADRESSE", i + 1, item);
                  },
                  "{Esc}"),
              0);
    const Screen w = pc.at(0);
    EXPECT_EQ(mask, "11101000000000");  // F1 added by the help name
    EXPECT_EQ(w.ch(5, 10), 0xC9);
    EXPECT_EQ(w.ch(5, 70), 0xBB);
    EXPECT_EQ(w.ch(20, 10), 0xC8);
    EXPECT_EQ(w.ch(20, 70), 0xBC);
    EXPECT_EQ(w.text(4, 10, 3), "   ");  // the cleared screen around it
    // Title on inner row 1, centred over the 59 inner columns.
    const std::string title_row = w.text(6, 11, 59);
    EXPECT_EQ(title_row.find("Adresse"), std::size_t((59 - 7) / 2));
    EXPECT_EQ(w.attr(6, 11 + 26), colour(10, 1));
    // Text "Name" on row 4, the input line on row 5 from column 4, brackets included.
    EXPECT_EQ(w.text(9, 12, 4), "Name");
    EXPECT_EQ(w.text(10, 14, int(input_line.size())), input_line);
    // The list on rows 6 to 8 at column 4, not numbered (three fields).
    EXPECT_EQ(w.text(11, 14, 4), "Herr");
    EXPECT_EQ(w.text(12, 14, 4), "Frau");
    EXPECT_EQ(w.text(13, 14, 5), "Firma");
    EXPECT_EQ(w.attr(11, 14), colour(10, 2));
    // The F-key line shows Eingabe, Esc, F1 and F3.
    EXPECT_TRUE(w.shows(" Eingabe ")) << w.row(19);
    EXPECT_TRUE(w.shows("F1=Hilfe"));
    EXPECT_TRUE(w.shows("F3=verlassen"));
    // row, column, height, width, type, format
    const int expected[3][6] = {{5, 12, 1, 20, 'A', 0}, {5, 44, 1, 5, '+', 2}, {6, 4, 3, 5, 's', 0}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 6; ++k) EXPECT_EQ(fields[i][k], expected[i][k]) << "field " << i + 1 << " item " << k + 1;
}

const std::vector<std::string> two_labels = {
    ".* labels whose names begin alike", ":HELPINDEX", "Index", ":HELP", "Hilfe", ":ENDE",
};

struct Lookup {
    const char* label;
    int result;
    const char* next_line;  // the line after the label line when found
};

// Looks each label up in C:\TEST.PAN and reads the line after it.
std::vector<std::pair<int, std::string>> look_up(LibraryPc& pc, const std::vector<Lookup>& cases) {
    std::vector<std::pair<int, std::string>> got;
    pc.run([&] {
        DosFile* f = rt_fopen("C:\\TEST.PAN", "rb");
        ASSERT_TRUE(f);
        for (const auto& c : cases) {
            const int r = find_label(c.label, f);
            char line[81] = "";
            if (r == 0) read_panel_line(line, sizeof line, f);
            got.emplace_back(r, line);
        }
        rt_fclose(f);
    });
    return got;
}

TEST(PanelLibrary, LabelsAreFoundByScanningAndThroughTheIndex) {
    const std::vector<Lookup> cases = {
        {"HELP", 0, "Hilfe"},  {"HELPINDEX", 0, "Index"}, {"HEL", 1, ""},
        {"HELPINDEXX", 1, ""}, {"ENDE", 0, ":"},          {"HELP", 0, "Hilfe"},  // again, after a lookup that failed
    };
    for (bool indexed : {false, true}) {
        LibraryPc pc;
        pc.file("TEST.PAN", indexed ? with_index(two_labels) : dos_lines(two_labels));
        const auto got = look_up(pc, cases);
        ASSERT_EQ(got.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            EXPECT_EQ(got[i].first, cases[i].result) << cases[i].label << (indexed ? " with index" : " by scan");
            EXPECT_EQ(got[i].second, cases[i].next_line) << cases[i].label << (indexed ? " with index" : "");
        }
    }
}

// An index whose entry for HELP holds the offset of the HELPINDEX label.
std::string misdirected_index() {
    const std::string body = dos_lines(two_labels);
    const std::string good = with_index(two_labels);
    const std::size_t index_size = good.size() - body.size();
    char entry[32];
    std::snprintf(entry, sizeof entry, "%-12s%8zu", "HELP", index_size + body.find(":HELPINDEX"));
    return ":LABEL_INDEX\r\n" + std::string(entry) + "\r\n" + good.substr(14, 22) + good.substr(14 + 44, 22) +
           ":INDEX_END\r\n" + body;
}

TEST(PanelLibrary, AnIndexEntryPointingAtAnotherLineFindsNothing) {
    LibraryPc pc;
    const std::string file = misdirected_index();
    ASSERT_EQ(file.size(), with_index(two_labels).size());
    pc.file("TEST.PAN", file);
    const auto got = look_up(pc, {{"HELP", 1, ""}, {"HELPINDEX", 0, "Index"}});
    EXPECT_EQ(got[0].first, 1);
    EXPECT_EQ(got[1].first, 0);
    EXPECT_EQ(got[1].second, "Index");

    // Opening that panel is a fatal error that names it.
    LibraryPc open;
    open.file("TEST.PAN", file);
    EXPECT_EQ(open.run([] { window_open("HELP"); }, "{Enter}"), status_of(9931));
    const Screen s = open.at(0);
    EXPECT_TRUE(s.shows("HELP")) << s.row(15);
    EXPECT_TRUE(s.shows("Die oben genannte Bildschirmmaske"));
}

TEST(PanelLibrary, AMissingPanelEndsWith9931AndItsName) {
    LibraryPc pc;
    pc.library(adresse);
    EXPECT_EQ(pc.run([] { window_open("NIXDA"); }, "{Enter}"), status_of(9931));
    const Screen s = pc.at(0);
    EXPECT_TRUE(s.shows("NIXDA"));
    EXPECT_TRUE(s.shows("Die oben genannte Bildschirmmaske"));
}

TEST(PanelLibrary, TextLinesCarrySlotsAndSkipCommentLines) {
    LibraryPc pc;
    pc.library({
        ":KUNDE",
        "3;5;16;64;1;0",
        ".fkeys",
        "01000000000000",
        ".text",
        "&aAnfang   Kunde: &k      Ende",
        ".* a comment inside the section",
        "",
        "Preis & Wert: &p",
        "/* another one",
        "Rest",
        ":NEXT",
    });
    int a[5] = {}, k[5] = {}, p[5] = {};
    pc.run(
        [&] {
            window_open("KUNDE");
            for (int item = 0; item <= 4; ++item) {
                a[item] = slot_query("KUNDE", 'a', item);
                k[item] = slot_query("KUNDE", 'k', item);
                p[item] = slot_query("KUNDE", 'p', item);
            }
            slot_text("KUNDE", 'a', "AA");
            slot_text("KUNDE", 'k', "Meier");
            slot_text("KUNDE", 'p', "12,50");
            key_read();
        },
        "{Esc}");
    // exists, row, column, 1, width
    const int want_a[5] = {1, 2, 2, 1, 2};             // "&a" at position 1: up to "Anfang"
    const int want_k[5] = {1, 2, 20, 1, 8};            // after "Kunde:" and a blank: up to "Ende"
    const int want_p[5] = {1, 4, 16, 1, 58 - 16 + 1};  // only blanks follow: the rest of the row
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(a[i], want_a[i]) << "slot a item " << i;
        EXPECT_EQ(k[i], want_k[i]) << "slot k item " << i;
        EXPECT_EQ(p[i], want_p[i]) << "slot p item " << i;
    }
    const Screen s = pc.at(0);
    // Inner row r, column c lie at screen row 3 + r, column 5 + c.
    EXPECT_EQ(s.text(5, 7, 30), "AAAnfang   Kunde: Meier   Ende");
    EXPECT_EQ(s.attr(5, 7), colour(10, 1));   // slot a: role 1
    EXPECT_EQ(s.attr(5, 25), colour(10, 2));  // slot k after the colon: role 2
    EXPECT_EQ(s.attr(5, 20), colour(10, 1));  // the text around it
    // The empty line keeps its row, the comment lines take none; "& " is plain text.
    EXPECT_EQ(s.text(7, 7, 20), "Preis & Wert: 12,50 ");
    EXPECT_EQ(s.attr(7, 21), colour(10, 2));
    EXPECT_EQ(s.text(8, 7, 4), "Rest");
}

struct DescriptorCase {
    const char* list;
    const char* line;
    std::vector<std::pair<char, int>> fields;  // type and format
};
// Cases print as what they try, not as bytes.
void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << '"' << c.list << '"'; }

class Descriptors : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(Descriptors, GiveTheFieldsTheirTypesAndFormats) {
    const DescriptorCase& c = GetParam();
    LibraryPc pc;
    pc.library({":FELDER", "3;1;20;80;1;" + std::to_string(c.fields.size()), ".fkeys", "01000000000000",
                std::string(".input ") + c.list, c.line});
    std::vector<std::pair<char, int>> got;
    std::vector<int> columns;
    pc.run(
        [&] {
            window_open("FELDER");
            for (int i = 1; i <= int(c.fields.size()); ++i) {
                got.emplace_back(char(field_query("FELDER", i, 5)), field_query("FELDER", i, 6));
                columns.push_back(field_query("FELDER", i, 2));
            }
            key_read();
        },
        "{Esc}");
    EXPECT_EQ(got, c.fields) << c.list;
    // The line is written from column 4, brackets included; each field starts after its "[".
    const Screen s = pc.at(0);
    EXPECT_EQ(s.text(3 + 2, 1 + 4, int(std::strlen(c.line))), c.line);
    const char* open = std::strchr(c.line, '[');
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(columns[0], 4 + int(open - c.line) + 1);
}

INSTANTIATE_TEST_SUITE_P(
    PanelLibrary, Descriptors,
    ::testing::Values(DescriptorCase{"A;e+.2", "[ ] [ ] [ ]", {{'A', 0}, {'+', 12}, {'+', 12}}},
                      DescriptorCase{"", "Wert: [  ] [  ]", {{'a', 0}, {'a', 0}}},
                      DescriptorCase{";-;.*", "[ ][ ][ ]", {{'a', 0}, {'-', 0}, {'a', 0}}},
                      DescriptorCase{" .2; -.1;+", "[    ] [    ] [    ]", {{'+', 2}, {'-', 1}, {'+', 0}}},
                      DescriptorCase{
                          "d;d0;d2;d3;dx", "[ ][ ][ ][ ][ ]", {{'d', 1}, {'d', 0}, {'d', 2}, {'d', 3}, {'d', 1}}},
                      DescriptorCase{"e;eA;e.3", "[ ] [ ] [     ]", {{'a', 10}, {'A', 10}, {'+', 13}}}));

// A list too long for its window, behind another field, and one that is the only field.
TEST(PanelLibrary, AScrollingListMustBeThePanelsOnlyField) {
    std::vector<std::string> before_input = {":LANG", "3;5;12;60;1;2", ".fkeys", "01000000000000", ".select s"};
    std::vector<std::string> alone = {":LANG", "3;5;12;60;1;1", ".fkeys", "01000000000000", ".select s"};
    for (int i = 1; i <= 12; ++i) {
        before_input.push_back("Eintrag " + std::to_string(i));
        alone.push_back("Eintrag " + std::to_string(i));
    }
    before_input.insert(before_input.end(), {".input A", "Name: [     ]"});
    alone.insert(alone.end(), {".title", "Nicht gelesen", ".text", "Auch nicht"});

    LibraryPc pc;
    pc.library(before_input);
    EXPECT_EQ(pc.run([] { window_open("LANG"); }, "{Enter}"), status_of(9932));
    EXPECT_TRUE(pc.at(0).shows("Ein Fenster ist fehlerhaft aufgebaut"));

    LibraryPc ok;
    ok.library(alone);
    int mode = -1;
    EXPECT_EQ(ok.run(
                  [&] {
                      window_open("LANG");
                      mode = window_find("LANG", nullptr)->list_mode;
                      dialog_choose("LANG");
                  },
                  "{Esc}"),
              0);
    EXPECT_EQ(mode, 2);
    const Screen s = ok.at(0);
    EXPECT_TRUE(s.shows("Eintrag 1 "));
    EXPECT_FALSE(s.shows("Nicht gelesen"));
    EXPECT_FALSE(s.shows("Auch nicht"));
}

TEST(PanelLibrary, ALibraryThatCannotBeOpenedEndsTheStartWith9930) {
    LibraryPc pc;
    pc.library(adresse);
    pc.configure = [](vpc::MachineConfig& c) { c.faults.locked.push_back("C:\\TEST.PAN"); };
    bool started = false;
    EXPECT_EQ(pc.run([&] { started = true; }, "{Enter}"), status_of(9930));
    EXPECT_FALSE(started);
    ASSERT_FALSE(pc.waits.empty());
    EXPECT_TRUE(pc.last_wait().shows("Die Datei mit den Bildschirmmasken"));
}

struct Faulty {
    const char* what;
    std::vector<std::string> lines;  // a panel named BAD and what it needs
    int number;
    const char* shown;  // the message text and the message parameter
    const char* parameter;
};
// Cases print as what they try, not as bytes.
void PrintTo(const Faulty& c, std::ostream* os) { *os << c.what; }

class FaultyPanels : public ::testing::TestWithParam<Faulty> {};

TEST_P(FaultyPanels, EndTheProgramWithTheirMessage) {
    const Faulty& f = GetParam();
    LibraryPc pc;
    pc.library(f.lines);
    EXPECT_EQ(pc.run([] { window_open("BAD"); }, "{Enter}"), status_of(f.number)) << f.what;
    ASSERT_FALSE(pc.waits.empty());
    EXPECT_TRUE(pc.last_wait().shows(f.shown)) << f.what;
    EXPECT_TRUE(pc.last_wait().shows(f.parameter)) << f.what;
}

INSTANTIATE_TEST_SUITE_P(PanelLibrary, FaultyPanels,
                         ::testing::Values(Faulty{"a pull-down without its label",
                                                  {":BAD", "3;5;20;70;1;0", ".fkeys", "01000000000100", ".action 2",
                                                   "Eins;Zwei", "PDX;FEHLT", ":PDX", "A"},
                                                  9931,
                                                  "Die oben genannte Bildschirmmaske",
                                                  "FEHLT"},
                                           Faulty{"a text slot beyond the inner width",
                                                  {":BAD", "3;5;8;16;1;0", ".text", "123456789&x"},
                                                  9933,
                                                  "Ein Text oder eine Liste passt nicht",
                                                  "BAD"},
                                           Faulty{"a window below the screen",
                                                  {":BAD", "3;5;30;70;1;0", ".text", "Text"},
                                                  9934,
                                                  "Das oben genannte Fenster passt nicht",
                                                  "BAD"}));

TEST(PanelLibrary, FKeyLabelsComeFromTheLibrary) {
    LibraryPc pc;
    std::vector<std::string> lines = {":MASKE",
                                      "3;5;12;60;1;0",
                                      ".fkeys",
                                      "11100000000100",
                                      ":F_KEYS",
                                      "Weiter",
                                      std::string("Zur") + char(0x81) + "ck",
                                      "Hilfe",
                                      std::string(60, 'x')};
    pc.library(lines);
    std::vector<std::string> labels;
    pc.run(
        [&] {
            window_open("MASKE");
            for (int i = 0; i < 15; ++i) labels.emplace_back(pm->fkey_labels[i]);
            key_read();
        },
        "{Esc}");
    ASSERT_EQ(labels.size(), 15u);
    EXPECT_EQ(labels[0], " Weiter ");
    EXPECT_EQ(labels[2], " Hilfe ");
    EXPECT_EQ(labels[3], " " + std::string(49, 'x') + " ");  // cut to 49 characters
    EXPECT_EQ(labels[4], " ");                               // the library ended before
    EXPECT_EQ(labels[14], " ");
    const Screen s = pc.at(0);
    EXPECT_TRUE(s.shows(" Weiter "));
    EXPECT_TRUE(s.shows(std::string(" Zur") + char(0x81) + "ck "));
}

}  // namespace
}  // namespace panel_library
