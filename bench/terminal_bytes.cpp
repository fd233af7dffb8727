// Bytes that the terminal layer writes for typical screen updates, against the bytes an
// update cannot do without: the changed cells' glyphs in UTF-8, a cursor move to each
// run of changed cells that does not follow on from the last, and a colour change where
// a changed cell's colours differ from the one written before it. `ratio` compares with
// that and should stay near 1; a window's show and its hide are counted apart; each
// case runs for xterm-256color and tmux-256color. Nothing but a resize costs a redraw.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/bios/video_bios.h"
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

// What an update from `a` to `b` must send at the least.
struct Minimum {
    std::size_t cells = 0;
    std::size_t bytes = 0;
};

Minimum needed(const Screen& a, const Screen& b) {
    Minimum m;
    int next = -1;  // the cell a terminal's cursor is at after the last written
    int attr = -1;  // the colours last written: those of the way back's last cell
    for (int i = 25 * 80 - 1; i >= 0 && attr < 0; --i)
        if (a[std::size_t(i) * 2] != b[std::size_t(i) * 2] || a[std::size_t(i) * 2 + 1] != b[std::size_t(i) * 2 + 1])
            attr = a[std::size_t(i) * 2 + 1];
    for (int i = 0; i < 25 * 80; ++i) {
        const std::size_t at = std::size_t(i) * 2;
        if (a[at] == b[at] && a[at + 1] == b[at + 1]) continue;
        ++m.cells;
        m.bytes += glyph_bytes(b[at]);
        if (i != next) {
            // ESC [ row ; col H, or ESC [ n C forward on the same row.
            const std::size_t to = std::to_string(i / 80 + 1).size() + std::to_string(i % 80 + 1).size() + 4;
            const bool same_row = next >= 0 && next / 80 == i / 80 && next % 80 != 0;
            m.bytes += same_row ? std::min(to, std::to_string(i - next).size() + 3) : to;
        }
        if (b[at + 1] != attr) {
            // ESC [ 38;5;N m for a foreground, 48;5;N for a background, one sequence for both.
            const bool fg = attr < 0 || ((b[at + 1] ^ attr) & 0x0F), bg = attr < 0 || ((b[at + 1] ^ attr) & 0xF0);
            m.bytes += 3 + (fg ? 7 : 0) + (bg ? 7 : 0) + (fg && bg ? 1 : 0);
            attr = b[at + 1];
        }
        next = i + 1;
    }
    return m;
}

long file_size(FILE* f) {
    struct stat st {};
    fstat(fileno(f), &st);
    return long(st.st_size);
}

// Goes from screen `a` to `b` and back, one frame each, and counts what the terminal
// receives for the way to `b` only.
void run_updates(benchmark::State& state, const char* term, const Screen& a, const Screen& b) {
    unsetenv("COLORTERM");
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    m->find<vpc::Video>()->set_cursor_shape(0x20, 0);  // hidden, as the panel manager draws
    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    {
        vpc::TerminalDisplay display(out, in, term, 25, 80);
        uint8_t* vram = m->memory.at(vpc::kColourSegment, 0);
        std::memcpy(vram, a.data(), a.size());
        display.refresh(*m, true);
        const Minimum per_update = needed(a, b);
        long written = 0;
        for (auto _ : state) {
            const long before = file_size(out);
            std::memcpy(vram, b.data(), b.size());
            display.refresh(*m, true);
            written += file_size(out) - before;
            std::memcpy(vram, a.data(), a.size());
            display.refresh(*m, true);
        }
        const double per = double(written) / double(state.iterations());
        state.counters["bytes_per_update"] = per;
        state.counters["changed_cells"] = double(per_update.cells);
        state.counters["needed_bytes"] = double(per_update.bytes);
        state.counters["ratio"] = per / double(per_update.bytes);
    }
    std::fclose(out);
    std::fclose(in);
}

Screen panel_with_field() {
    Screen s = panel();
    text(s, 5, 26, "D:\\PROGRAMME\\ZEB     ", 0x30);
    return s;
}

const struct {
    const char* name;
    Screen (*from)();
    Screen (*to)();
} kCases[] = {
    {"OneChangedField", panel, panel_with_field},
    {"WindowShown", panel, [] { return with_window(panel()); }},
    {"WindowHidden", [] { return with_window(panel()); }, panel},
    {"FullScreen", [] { return full_page(0); }, [] { return full_page(7); }},
};

const int registered = [] {
    for (const char* term : {"xterm-256color", "tmux-256color"})
        for (const auto& c : kCases) {
            const Screen a = c.from(), b = c.to();
            benchmark::RegisterBenchmark((std::string("BM_") + c.name + "/" + term).c_str(),
                                         [term, a, b](benchmark::State& state) { run_updates(state, term, a, b); });
        }
    return 0;
}();

}  // namespace
