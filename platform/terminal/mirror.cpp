#include "platform/terminal/mirror.h"

#include <cstring>

namespace vpc {

int ScreenMirror::update(const uint8_t* cells, int rows, CellSink& sink) {
    const std::size_t row_bytes = kCols * 2;
    if (!valid_ || rows != rows_) {
        sent_.assign(std::size_t(rows) * row_bytes, 0);
        rows_ = rows;
    }
    int changed = 0;
    for (int r = 0; r < rows; ++r) {
        const uint8_t* now = cells + r * row_bytes;
        uint8_t* was = sent_.data() + r * row_bytes;
        if (valid_ && std::memcmp(now, was, row_bytes) == 0) continue;
        for (int c = 0; c < kCols; ++c) {
            const uint8_t ch = now[2 * c], attr = now[2 * c + 1];
            if (valid_ && was[2 * c] == ch && was[2 * c + 1] == attr) continue;
            sink.cell(r, c, ch, attr);
            was[2 * c] = ch;
            was[2 * c + 1] = attr;
            ++changed;
        }
    }
    valid_ = true;
    return changed;
}

}  // namespace vpc
