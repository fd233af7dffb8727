#include <cstring>

#include "dos/text.h"

int read_line(char* buffer, int size, DosFile* stream) {
    if (size < 1) return -1;
    std::memset(buffer, 0, std::size_t(size));
    int stored = 0;
    bool skipping = false;  // after a carriage return or once the buffer is full
    for (;;) {
        const int c = rt_fgetc(stream);
        if (c == RT_EOF || c == 26) return -1;
        if (c == '\n') return stored;
        if (c == '\r' || stored >= size - 1) skipping = true;
        if (!skipping) buffer[stored++] = char(c);
    }
}
