// Panels loaded by name from the panel library: label lookup with and without an
// index, the example panel cell for cell, text slots, field descriptors, lists and
// the errors of a faulty library.
#include <cstring>

#include "dos/video.h"
#include "panel/core/state.h"
#include "panelc/pc.h"

namespace panelc {
namespace {

const std::string input_line = "Name:  [" + std::string(20, ' ') + "]  Betrag: [     ]";

const std::vector<std::string> adresse = {
    ":ADRESSE",
    "5;10;20;70;1;3",
    ".fkeys",
    "11001000000000",
    ".help",
    "HLPADR",
    ".title",
    "Adresse",
    ".text",
    "",
    "Name",
    ".input A;+.2",
    input_line,
    ".select s",
    "Herr",
    "Frau",
    "Firma",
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
    ASSERT_EQ(pc.run([&] {
        show_and_wait("ADRESSE");
        mask = window_find("ADRESSE", nullptr)->fkey_mask;
        for (int i = 0; i < 3; ++i)
            for (int item = 1; item <= 6; ++item) fields[i][item - 1] = field_query("ADRESSE", i + 1, item);
    }, "{Esc}"), 0);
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
    ".* labels whose names begin alike",
    ":HELPINDEX",
    "Index",
    ":HELP",
    "Hilfe",
    ":ENDE",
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
        {"HELP", 0, "Hilfe"}, {"HELPINDEX", 0, "Index"}, {"HEL", 1, ""}, {"HELPINDEXX", 1, ""}, {"ENDE", 0, ":"},
        {"HELP", 0, "Hilfe"},  // again, after a lookup that failed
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
    return ":LABEL_INDEX\r\n" + std::string(entry) + "\r\n" +
           good.substr(14, 22) + good.substr(14 + 44, 22) + ":INDEX_END\r\n" + body;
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

}  // namespace
}  // namespace panelc
