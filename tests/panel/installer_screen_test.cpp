// The installer's first screen, built by calls: the full-screen main frame and the
// information window over it, read back cell by cell.
#include <string>
#include <vector>

#include "panel/core/panel.h"
#include "pc.h"
#include "platform/seam/cp437.h"

namespace {

using paneltest::Cell;
using paneltest::Pc;

struct Expected {
    std::vector<Cell> cells = std::vector<Cell>(25 * 80, Cell{' ', 0});
    void put(int row, int col, const std::string& text, uint8_t attr) {
        for (std::size_t i = 0; i < text.size(); ++i)
            cells[(row - 1) * 80 + col - 1 + int(i)] = Cell{uint8_t(text[i]), attr};
    }
    void fill(int row, int col, int count, uint8_t ch, uint8_t attr) {
        put(row, col, std::string(std::size_t(count), char(ch)), attr);
    }
};

const char* const support_lines[3] = {
    "          Erika Muster    KVXNODE1 ZEB01",
    "          Hans Beispiel   KVXNODE1 ZEB02",
    "          Jutta Probe     KVXNODE2 ZEB03",
};

void build_first_screen() {
    pm_set_message_origin(14, 35);
    pm_set_enter_advances(1);
    pm_start(0xFF, nullptr, nullptr);

    window_create("ZBUPDATE", 1, 1, 0, 0, 0);
    window_title("ZBUPDATE", 1, "Installation der Zebulatur");
    window_title("ZBUPDATE", 2, "KVX Intern");
    window_fkeys("ZBUPDATE", "11001000000000");
    fields_allocate("ZBUPDATE", 4);
    window_show("ZBUPDATE", 1);

    window_create("ZBUPLOGO", 4, 10, 20, 70, 1);
    window_title("ZBUPLOGO", 1, "ZBUPDATE 1.0 - DOS Downloadprogramm für die"_cp);
    window_title("ZBUPLOGO", 2, "Installation des PC-ZEB-Programmes");
    window_fkeys("ZBUPLOGO", "11001000000000");
    window_text("ZBUPLOGO", 4, 2, "", 1);
    window_text("ZBUPLOGO", 5, 2, "Benutzerunterstützung:"_cp, 1);
    window_text("ZBUPLOGO", 6, 2, "", 1);
    for (int i = 0; i < 3; ++i) window_text("ZBUPLOGO", 7 + i, 2, support_lines[i], 1);
    window_text("ZBUPLOGO", 10, 2, "", 1);
    window_text("ZBUPLOGO", 11, 2, "  Vemo Benutzer beachten bitte die Hinweise im Kabis", 1);
    window_text("ZBUPLOGO", 12, 2, "                    unter ZEBINFO.", 1);
    window_show("ZBUPLOGO", 1);
}

TEST(InstallerScreen, MainFrameAndInformationWindowCellByCell) {
    Expected want;
    // The main frame: the whole screen in colour group 0.
    const uint8_t* c = colour_table_colour;
    want.fill(1, 1, 25 * 80, ' ', c[0]);
    want.fill(1, 1, 80, ' ', c[1]);
    want.put(1, 28, "Installation der Zebulatur", c[1]);
    want.fill(2, 1, 80, ' ', c[1]);
    want.put(2, 36, "KVX Intern", c[1]);
    std::string fkeys = " Eingabe  Esc=abbrechen  F3=verlassen ";
    want.put(25, 1, fkeys + std::string(80 - fkeys.size(), ' '), c[2]);
    // The information window: framed, colour group 10, rows 4 to 20, columns 10 to 70.
    const uint8_t frame = c[10], text = c[11], keys = c[12];
    want.put(4, 10, "\xC9" + std::string(59, '\xCD') + "\xBB", frame);
    for (int row = 5; row <= 19; ++row) want.put(row, 10, "\xBA" + std::string(59, ' ') + "\xBA", frame);
    want.put(20, 10, "\xC8" + std::string(59, '\xCD') + "\xBC", frame);
    want.fill(5, 11, 59, ' ', text);
    want.put(5, 19, "ZBUPDATE 1.0 - DOS Downloadprogramm für die"_cp, text);
    want.fill(6, 11, 59, ' ', text);
    want.put(6, 23, "Installation des PC-ZEB-Programmes", text);
    want.put(9, 12, "Benutzerunterstützung:"_cp, text);
    for (int i = 0; i < 3; ++i) want.put(11 + i, 12, support_lines[i], text);
    want.put(15, 12, "  Vemo Benutzer beachten bitte die Hinweise im Kabis", text);
    want.put(16, 12, "                    unter ZEBINFO.", text);
    want.put(19, 11, fkeys + std::string(59 - fkeys.size(), ' '), keys);

    Pc pc;
    std::vector<Cell> got;
    EXPECT_EQ(pc.run([&] {
        build_first_screen();
        for (int row = 1; row <= 25; ++row)
            for (int col = 1; col <= 80; ++col) got.push_back(pc.cell(row, col));
    }),
              0);
    ASSERT_EQ(got.size(), want.cells.size());
    int mismatches = 0;
    for (std::size_t i = 0; i < got.size() && mismatches < 10; ++i) {
        if (got[i] == want.cells[i]) continue;
        ++mismatches;
        ADD_FAILURE() << "row " << i / 80 + 1 << " column " << i % 80 + 1 << ": got " << int(got[i].ch) << "/"
                      << int(got[i].attr) << ", want " << int(want.cells[i].ch) << "/" << int(want.cells[i].attr);
    }
}

}  // namespace
