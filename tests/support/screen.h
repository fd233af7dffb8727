// The PC's text screen as the user saw it at one moment: rows x 80 cells of character
// and attribute, read from video memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bios/video_bios.h"
#include "platform/pc/machine.h"

namespace test_screen {

// Rows and columns from 1.
struct Screen {
    std::vector<uint8_t> cells;
    uint8_t ch(int row, int col) const { return cells[std::size_t(((row - 1) * 80 + col - 1) * 2)]; }
    uint8_t attr(int row, int col) const { return cells[std::size_t(((row - 1) * 80 + col - 1) * 2 + 1)]; }
    std::string text(int row, int col, int count) const {
        std::string s;
        for (int i = 0; i < count; ++i) s += char(ch(row, col + i));
        return s;
    }
    std::string row(int r) const { return text(r, 1, 80); }
    bool shows(const std::string& s) const {
        for (int r = 1; r * 160 <= int(cells.size()); ++r)
            if (row(r).find(s) != std::string::npos) return true;
        return false;
    }
};

inline Screen screen_of(const vpc::Machine& m) {
    const auto view = vpc::screen_view(m);
    const uint8_t* p = m.memory.bytes.data() + vpc::linear(view.segment, 0);
    return Screen{std::vector<uint8_t>(p, p + view.rows * 160)};
}

}  // namespace test_screen
