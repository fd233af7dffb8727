// Cells written straight into text video memory and into windows' cell buffers.
#include "dos/screen.h"

#include <cstring>

#include "dos/video.h"

void cells_put_text(uint8_t* cells, const char* text, int count, int offset, uint8_t attr) {
    if (count == 0) count = int(std::strlen(text));
    uint8_t* cell = cells + offset;
    for (int i = 0; i < count; ++i) {
        cell[i * 2] = uint8_t(text[i]);
        cell[i * 2 + 1] = attr;
    }
}

void video_put_chars(const char* text, int count, int row, int col) {
    if (count == 0) count = int(std::strlen(text));
    uint8_t* cell = far_ptr(video_memory()) + row * 160 + col * 2;
    for (int i = 0; i < count; ++i) cell[i * 2] = uint8_t(text[i]);
}
