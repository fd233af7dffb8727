// Bytes that the terminal layer writes for typical screen updates, against the bytes
// of the changed cells alone (two a cell, character and attribute): the `ratio`
// counter should stay at or below 2, and nothing but a resize should cost a full
// redraw. `glyph_ratio` compares with the changed cells' glyphs in UTF-8 instead.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/bios/video.h"
#include "platform/machine/boot.h"
#include "platform/seam/cp437.h"
#include "platform/terminal/display.h"

namespace {

using Screen = std::vector<uint8_t>;  // 25 × 80 cells of character and attribute

std::size_t glyph_bytes(uint8_t ch) {
    const char32_t c = cp437::kGlyph[ch];
    return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

Screen filled(uint8_t ch, uint8_t attr) {
    Screen s(25 * 160);
    for (std::size_t i = 0; i < s.size(); i += 2) {
        s[i] = ch;
        s[i + 1] = attr;
    }
    return s;
}

void text(Screen& s, int row, int col, const char* t, uint8_t attr) {
    for (int i = 0; t[i]; ++i) {
        s[(row * 80 + col + i) * 2] = uint8_t(t[i]);
        s[(row * 80 + col + i) * 2 + 1] = attr;
    }
}

// A panel: blue background, a title, a function-key line.
Screen panel() {
    Screen s = filled(' ', 0x17);
    text(s, 0, 0, "  ZEB Installation                                                              ", 0x70);
    text(s, 5, 4, "Programmverzeichnis:", 0x1F);
    text(s, 5, 26, "C:\\ZEB               ", 0x30);
    text(s, 24, 0, "Eingabe=Weiter  Esc=Abbruch  F1=Hilfe  F3=Ende", 0x1E);
    return s;
}

// A framed window drawn over the panel.
Screen with_window(Screen s) {
    const int top = 8, left = 20, height = 9, width = 40;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const bool edge_r = r == 0 || r == height - 1, edge_c = c == 0 || c == width - 1;
            uint8_t ch = ' ';
            if (edge_r && edge_c)
                ch = r == 0 ? (c == 0 ? 0xC9 : 0xBB) : (c == 0 ? 0xC8 : 0xBC);
            else if (edge_r)
                ch = 0xCD;
            else if (edge_c)
                ch = 0xBA;
            s[((top + r) * 80 + left + c) * 2] = ch;
            s[((top + r) * 80 + left + c) * 2 + 1] = 0x4F;
        }
    text(s, 10, 23, "Das Verzeichnis existiert nicht.", 0x4F);
    text(s, 12, 23, "Soll es angelegt werden? (J/N)", 0x4E);
    return s;
}

// Every cell different: a page of text in alternating colours.
Screen full_page(uint8_t seed) {
    Screen s(25 * 160);
    for (int i = 0; i < 25 * 80; ++i) {
        s[i * 2] = uint8_t('A' + (i + seed) % 26);
        s[i * 2 + 1] = uint8_t((i / 80) % 2 ? 0x1F : 0x70);
    }
    return s;
}

struct Minimum {
    std::size_t cells = 0;
    std::size_t glyph_bytes = 0;
};

Minimum changed(const Screen& a, const Screen& b) {
    Minimum m;
    for (std::size_t i = 0; i < a.size(); i += 2)
        if (a[i] != b[i] || a[i + 1] != b[i + 1]) {
            ++m.cells;
            m.glyph_bytes += glyph_bytes(b[i]);
        }
    return m;
}

long file_size(FILE* f) {
    struct stat st {};
    fstat(fileno(f), &st);
    return long(st.st_size);
}

// Alternates between two screens, one frame each, and counts what the terminal receives.
void run_updates(benchmark::State& state, const Screen& a, const Screen& b) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    m->find<vpc::Video>()->set_cursor_shape(0x20, 0);  // hidden, as the panel manager draws
    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    {
        vpc::TerminalDisplay display(out, in, "xterm-256color", 25, 80);
        uint8_t* vram = m->memory.at(vpc::kColourSegment, 0);
        std::memcpy(vram, a.data(), a.size());
        display.refresh(*m, true);
        const long start = file_size(out);
        const Minimum per_update = changed(a, b);
        bool to_b = true;
        for (auto _ : state) {
            const Screen& next = to_b ? b : a;
            std::memcpy(vram, next.data(), next.size());
            display.refresh(*m, true);
            to_b = !to_b;
        }
        const double updates = double(state.iterations());
        const double written = double(file_size(out) - start) / updates;
        state.counters["bytes_per_update"] = written;
        state.counters["changed_cells"] = double(per_update.cells);
        state.counters["ratio"] = written / double(2 * per_update.cells);
        state.counters["glyph_ratio"] = written / double(per_update.glyph_bytes);
    }
    std::fclose(out);
    std::fclose(in);
}

void BM_OneChangedField(benchmark::State& state) {
    const Screen a = panel();
    Screen b = a;
    text(b, 5, 26, "D:\\PROGRAMME\\ZEB     ", 0x30);
    run_updates(state, a, b);
}
BENCHMARK(BM_OneChangedField);

void BM_WindowShown(benchmark::State& state) {
    const Screen a = panel();
    run_updates(state, a, with_window(a));
}
BENCHMARK(BM_WindowShown);

void BM_FullScreen(benchmark::State& state) { run_updates(state, full_page(0), full_page(7)); }
BENCHMARK(BM_FullScreen);

}  // namespace
