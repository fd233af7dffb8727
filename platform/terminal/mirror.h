// Damage, then diff: a copy of the text screen as it was last sent to the terminal,
// compared cell by cell with video memory, so that only changed cells are written.
#pragma once

#include <cstdint>
#include <vector>

namespace vpc {

// Where changed cells go: the terminal, or a recorder in tests.
class CellSink {
public:
    virtual ~CellSink() = default;
    virtual void cell(int row, int col, uint8_t ch, uint8_t attr) = 0;
};

class ScreenMirror {
public:
    static constexpr int kCols = 80;

    // Hands every cell of `cells` (rows × 80 cells of character and attribute) that
    // differs from the copy to `sink`, and takes it into the copy. Returns the count.
    int update(const uint8_t* cells, int rows, CellSink& sink);
    // The next update sends every cell (after a resize, a notice, a mode change).
    void invalidate() { valid_ = false; }

private:
    std::vector<uint8_t> sent_;
    int rows_ = 0;
    bool valid_ = false;
};

}  // namespace vpc
