#include "logo/logo.h"

#include <cstdint>

#include "platform/seam/cp437.h"
#include "platform/seam/pc.h"

namespace {

// "ZEB" in block letters of upper-half blocks, 45 columns by 8 rows.
const char* const kBanner[8] = {
    "▀▀▀▀▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀▀▀  "_cp, "          ▀▀▀   ▀▀▀             ▀▀▀        ▀▀"_cp,
    "        ▀▀▀     ▀▀▀             ▀▀▀        ▀▀"_cp, "      ▀▀▀       ▀▀▀▀▀▀▀▀▀▀      ▀▀▀▀▀▀▀▀▀▀   "_cp,
    "    ▀▀▀         ▀▀▀             ▀▀▀        ▀▀"_cp, "  ▀▀▀           ▀▀▀             ▀▀▀        ▀▀"_cp,
    "▀▀▀             ▀▀▀             ▀▀▀        ▀▀"_cp, "▀▀▀▀▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀▀▀▀▀   ▀▀▀▀▀▀▀▀▀▀▀  "_cp,
};

// Every line is 21 characters; they drop into the frame bottom line first.
const char* const kLines[6] = {
    "        Z E B        "_cp, "      Zebulatur      "_cp, "═════════════════════"_cp,
    " Inland  Version 3.0 "_cp, " Ausland Version 3.0 "_cp, "   Stand  1.4.1992   "_cp,
};

// With its terminating zero, which wipes the cell the text has just left.
const char* const kSliding = "Personal Computer "_cp;

constexpr uint8_t kBar = 0xDD;  // ▌
constexpr uint8_t kHorizontal = 0xCD, kVertical = 0xBA;
constexpr uint8_t kTopRight = 0xBB, kBottomRight = 0xBC, kBottomLeft = 0xC8, kTopLeft = 0xC9;
constexpr uint16_t kStatusPort = 0x3DA;
constexpr uint8_t kRetrace = 0x08;

// The counting loop was sized for the PCs of its day. Each of its counts is this many
// counts here, so that a delay of factor 1 takes about ten microseconds on a current
// processor: the pace comes from the retrace, whose wait the PC spends asleep, and the
// 440 delays of the whole animation cost well under a hundredth of its time.
constexpr uint32_t kCountsPerStep = 10;

struct Logo {
    uint16_t segment;
    int factor;
};

void delay(int factor) {
    const uint32_t end = uint32_t(factor) * 1000u * kCountsPerStep;
    volatile uint32_t n = 0;
    while (n < end) n = n + 1;
}

void wait_retrace() {
    while (!(port_in(kStatusPort) & kRetrace)) {
    }
}

void pace(const Logo& logo) {
    delay(logo.factor);
    wait_retrace();
}

void put(const Logo& logo, int row, int col, uint8_t ch) { poke_byte(logo.segment, uint16_t(row * 160 + col * 2), ch); }

Logo prepare() {
    const bool mono = (peek_byte(0x0040, 0x0010) & 0x30) == 0x30;
    Logo logo{};
    logo.factor = peek_byte(0xF000, 0xFFFE) == 0xFC ? 2 : 1;
    if (!mono) {
        // An adapter that shows offset 1000h at offset 0 as well is one of the slow ones.
        poke_byte(0xB800, 0x1000, '_');
        if (peek_byte(0xB800, 0x0000) != '_') logo.factor = 1;
    }

    Regs r{};
    r.ah = 0x06;
    r.al = 0;
    r.bh = 0x1F;
    r.cx = 0;
    r.dh = 24;
    r.dl = 79;
    int86(0x10, r);
    r = Regs{};
    r.ah = 0x02;
    r.bh = 0;
    r.dx = 0;
    int86(0x10, r);

    logo.segment = mono ? 0xB000 : 0xB800;
    return logo;
}

void draw_banner(const Logo& logo) {
    for (int c = 0; c < 45; ++c) {
        pace(logo);
        for (int row = 2; row <= 9; ++row) put(logo, row, 19 + c, kBar);
        for (int r = 0; r < 8; ++r) put(logo, 2 + r, 18 + c, uint8_t(kBanner[r][c]));
    }
    for (int row = 2; row <= 9; ++row) put(logo, row, 63, ' ');
}

void slide_text(const Logo& logo) {
    for (int s = 0; s <= 48; ++s) {
        pace(logo);
        for (int j = 0; j <= (s < 18 ? s : 18); ++j) put(logo, 11, 79 - s + j, uint8_t(kSliding[j]));
    }
}

void drop_lines(const Logo& logo) {
    for (int s = 0; s <= 5; ++s) {
        const char* line = kLines[5 - s];
        for (int d = 0; d <= 5 - s; ++d) {
            for (int k = 0; k < 4; ++k) delay(logo.factor);
            wait_retrace();
            for (int j = 0; j < 21; ++j) put(logo, 13 + d, 29 + j, ' ');
            for (int j = 0; j < 21; ++j) put(logo, 14 + d, 29 + j, uint8_t(line[j]));
        }
    }
}

void draw_frame(const Logo& logo) {
    auto paced = [&](int row, int col, uint8_t ch) {
        pace(logo);
        put(logo, row, col, ch);
    };
    for (int col = 28; col <= 50; ++col) paced(13, col, kHorizontal);
    paced(13, 51, kTopRight);
    for (int row = 14; row <= 19; ++row) paced(row, 51, kVertical);
    paced(20, 51, kBottomRight);
    for (int col = 50; col >= 28; --col) paced(20, col, kHorizontal);
    paced(20, 27, kBottomLeft);
    for (int row = 19; row >= 14; --row) paced(row, 27, kVertical);
    paced(13, 27, kTopLeft);
}

}  // namespace

int logo_main(int, char**) {
    const Logo logo = prepare();
    draw_banner(logo);
    slide_text(logo);
    drop_lines(logo);
    draw_frame(logo);
    for (int k = 0; k < 200; ++k) delay(logo.factor);
    return 0;
}
