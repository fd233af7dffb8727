// The pictures of the screen: what a run's picture shows, cell by cell, against its text
// and attribute dumps; the VGA's own rules (blink, the ninth column, the cursor); and the
// recording of a run as an animated PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "apps/launcher.h"
#include "installer/installer.h"
#include "platform/headless/headless.h"
#include "platform/picture/png.h"
#include "platform/picture/recording.h"
#include "platform/picture/text_picture.h"
#include "platform/seam/cp437.h"
#include "platform/seam/pc.h"
#include "support/host_drives.h"
#include "support/test_folder.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> lines_of(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The code page 437 byte of each UTF-8 glyph of a screen dump line.
std::vector<uint8_t> cp437_of(const std::string& line) {
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i < line.size();) {
        const unsigned char b = static_cast<unsigned char>(line[i]);
        const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = len == 1 ? b : char32_t(b & (0xFF >> (len + 1)));
        for (int k = 1; k < len; ++k) c = c << 6 | (static_cast<unsigned char>(line[i + std::size_t(k)]) & 0x3F);
        i += std::size_t(len);
        int byte = 0;
        while (byte < 256 && cp437::kGlyph[byte] != c) ++byte;
        out.push_back(uint8_t(byte));
    }
    return out;
}

// How the adapter shows an attribute, as its manuals describe it: colour text takes the
// low nibble as the foreground and bits 4-6 as the background (bit 7 blinks); the
// monochrome adapter shows 00h and 70h-like attributes as blank and reverse, else grey
// or (bit 3) bright white on black.
struct Shown {
    uint8_t fg, bg;
    bool glyph;
};
Shown shown(uint8_t attr, bool mono) {
    if (!mono) return {uint8_t(attr & 15), uint8_t(attr >> 4 & 7), true};
    if ((attr & 0x77) == 0) return {0, 0, false};
    if ((attr & 0x77) == 0x70) return {0, 7, true};
    return {uint8_t(attr & 8 ? 15 : 7), 0, true};
}

struct RunCase {
    const char* name;
    vpc::VideoAdapter video;
    int rows;
    const char* keys;
};
// Cases print as what they try, not as bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class PictureOfARun : public ::testing::TestWithParam<RunCase> {};

// The installer's screens on the demo package, through the launcher's --png, --screen,
// --attrs (and --record): every cell of the picture has its attribute's background, and where its
// glyph has pixels, they are in its foreground colour.
TEST_P(PictureOfARun, ShowsEachCellAsItsDumpsSay) {
    const RunCase& c = GetParam();
    const fs::path root = test_folder::fresh("picture");
    for (const char* f : {"ZBUPDATE.EXE", "ZBUPDATE.MSG", "ZBZIP.EXE"}) {
        fs::create_directories(root / "a");
        fs::copy_file(fs::path(ZB_DEMO_DIR) / f, root / "a" / f);
    }
    fs::create_directories(root / "c");
    const std::string machine =
        "start = 'A:\\ZBUPDATE.EXE'\nvideo = '" + std::string(c.video == vpc::VideoAdapter::Mono ? "mono" : "colour") +
        "'\nrows = " + std::to_string(c.rows) +
        "\n[drives.A]\ntype = 'diskette'\ndisks = ['a']\n[drives.C]\ntype = 'fixed'\ndir = 'c'\n";
    host_drives::put(root / "machine.toml", machine);
    std::vector<std::string> args = {"test",
                                     "--machine",
                                     (root / "machine.toml").string(),
                                     "--keys",
                                     c.keys,
                                     "--png",
                                     (root / "s.png").string(),
                                     "--screen",
                                     (root / "s.txt").string(),
                                     "--attrs",
                                     (root / "s.hex").string(),
                                     "--record",
                                     (root / "r.png").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    const vpc::LauncherProgram program{"test", zbupdate_main, nullptr};
    ASSERT_EQ(vpc::launcher_main(int(argv.size()), argv.data(), program), 125);

    const auto recording = vpc::png_chunks(bytes_of(root / "r.png"));
    ASSERT_GE(recording.size(), 2u);
    EXPECT_EQ(recording[1].type, "acTL");
    const vpc::IndexedImage image = vpc::decode_png(bytes_of(root / "s.png"));
    const auto text = lines_of(root / "s.txt"), attrs = lines_of(root / "s.hex");
    const int h = c.rows == 25 ? 16 : 8;
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, c.rows * h);
    ASSERT_EQ(int(text.size()), c.rows);
    int glyph_cells = 0;
    for (int r = 0; r < c.rows; ++r) {
        const std::vector<uint8_t> chars = cp437_of(text[std::size_t(r)]);
        ASSERT_EQ(chars.size(), 80u);
        for (int col = 0; col < 80; ++col) {
            const uint8_t attr = uint8_t(std::stoi(attrs[std::size_t(r)].substr(std::size_t(col) * 2, 2), nullptr, 16));
            const Shown s = shown(attr, c.video == vpc::VideoAdapter::Mono);
            int fg = 0, bg = 0, other = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < 9; ++x) {
                    const uint8_t p = image.at(col * 9 + x, r * h + y);
                    (p == s.bg ? bg : p == s.fg ? fg : other)++;
                }
            const uint8_t ch = chars[std::size_t(col)];
            const bool blank = ch == 0x00 || ch == ' ' || ch == 0xFF || !s.glyph;  // the glyphs without pixels
            EXPECT_EQ(other, 0) << "row " << r << " column " << col;
            // The background shows in every cell (a full block aside); a glyph draws pixels.
            if (ch != 0xDB) {
                EXPECT_GT(bg, 0) << "row " << r << " column " << col;
            }
            if (!blank && s.fg != s.bg) {
                EXPECT_GT(fg, 0) << "row " << r << " column " << col;
                ++glyph_cells;
            }
        }
    }
    EXPECT_GT(glyph_cells, 200);
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Screens, PictureOfARun,
                         ::testing::Values(RunCase{"Colour25", vpc::VideoAdapter::Colour, 25, ""},
                                           RunCase{"Colour50", vpc::VideoAdapter::Colour, 50, "{Enter}"},
                                           RunCase{"Mono25", vpc::VideoAdapter::Mono, 25, "{Enter}"},
                                           RunCase{"Mono50", vpc::VideoAdapter::Mono, 50, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cells whose pictures the VGA draws by rules of its own.
int rule_cells(int, char**) {
    const uint16_t seg = peek_byte(0x40, 0x49) == 7 ? 0xB000 : 0xB800;
    poke_word(seg, 0, 0x9EC4);  // ─ blinking yellow on blue: continued into the ninth column
    poke_word(seg, 2, 0x1EB3);  // │ from B0h-BFh: not continued
    poke_word(seg, 4, 0x0141);  // mono: A underlined
    poke_word(seg, 6, 0x1F20);  // the cursor's cell
    Regs r{};
    r.ah = 0x02;
    r.dx = 0x0003;  // row 0, column 3
    int86(0x10, r);
    return 0;
}

TEST(PictureRules, BlinkNinthColumnUnderlineAndCursor) {
    for (const bool mono : {false, true}) {
        vpc::HeadlessRun run;
        run.config.video = mono ? vpc::VideoAdapter::Mono : vpc::VideoAdapter::Colour;
        const auto out = run_headless(run, rule_cells);
        ASSERT_EQ(out.status, 0);
        const vpc::IndexedImage image = vpc::draw_screen(vpc::read_text_screen(*out.machine));
        const uint8_t horizontal = image.at(8, 7);  // the ninth column on the line's scan line
        if (!mono) {
            EXPECT_EQ(image.at(0, 0), 1) << "blink leaves the background dark";
            EXPECT_EQ(horizontal, 14);
            EXPECT_EQ(image.at(9 + 8, 7), 1) << "B3h's ninth column stays background";
        } else {
            EXPECT_EQ(horizontal, 15);
            for (int x = 18; x < 27; ++x) EXPECT_EQ(image.at(x, 14), 7) << "underline at " << x;
            EXPECT_EQ(image.at(18, 0), 0);
        }
        // The cursor: the underline of the cell's foreground on the two lines above the bottom.
        for (int y = 0; y < 16; ++y)
            for (int x = 27; x < 36; ++x)
                EXPECT_EQ(image.at(x, y), y == 13 || y == 14 ? (mono ? 15 : 15) : (mono ? 0 : 1)) << x << "," << y;
    }
}

// Three writes at known PC times, then the end.
int three_writes(int, char**) {
    auto spin_ms = [](int ms) {
        for (int i = 0; i < ms; ++i) {
            Regs r{};
            int86(0x1A, r);
        }
    };
    poke_word(0xB800, 0, 0x1F41);
    spin_ms(500);
    poke_word(0xB800, (2 * 80 + 5) * 2, 0x1F42);
    spin_ms(3000);
    poke_word(0xB800, (24 * 80 + 79) * 2, 0x1F43);
    return 0;
}

TEST(Recording, OneFramePerChangeEachAsLongAsItShowedCutAtTwoSeconds) {
    const fs::path root = test_folder::fresh("recording");
    vpc::ScreenRecorder recorder;
    vpc::HeadlessRun run;
    run.before_start = [&](vpc::Machine& m) { recorder.start(m); };
    auto out = run_headless(run, three_writes);
    ASSERT_EQ(out.status, 0);
    ASSERT_TRUE(recorder.finish(*out.machine, root / "r.png"));
    EXPECT_EQ(out.machine->display, nullptr);

    const auto chunks = vpc::png_chunks(bytes_of(root / "r.png"));
    ASSERT_GE(chunks.size(), 4u);
    ASSERT_EQ(chunks[0].type, "IHDR");
    ASSERT_EQ(chunks[1].type, "acTL");
    auto be32 = [](const std::vector<uint8_t>& d, std::size_t at) {
        return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
    };
    struct Seen {
        uint32_t w, h, x, y;
        unsigned delay;
    };
    std::vector<Seen> frames;
    uint32_t next_sequence = 0;
    // The canvas, frame by frame: each frame's image data made into a PNG of its own.
    const vpc::IndexedImage final_screen = vpc::draw_screen(vpc::read_text_screen(*out.machine));
    vpc::IndexedImage canvas{720, 400, std::vector<uint8_t>(720 * 400, 0xFF)};
    std::vector<uint8_t> header = chunks[0].data, palette;
    for (const auto& c : chunks) {
        if (c.type == "PLTE") palette = c.data;
        if (c.type == "fcTL") {
            EXPECT_EQ(be32(c.data, 0), next_sequence++);
            frames.push_back({be32(c.data, 4), be32(c.data, 8), be32(c.data, 12), be32(c.data, 16),
                              unsigned(c.data[20] << 8 | c.data[21]) * 1000u / unsigned(c.data[22] << 8 | c.data[23])});
        }
        if (c.type == "fdAT") {
            EXPECT_EQ(be32(c.data, 0), next_sequence++);
        }
        if (c.type == "IDAT" || c.type == "fdAT") {
            ASSERT_FALSE(frames.empty());
            const Seen& f = frames.back();
            std::vector<uint8_t> ihdr = header;
            for (int i = 0; i < 4; ++i) ihdr[std::size_t(i)] = uint8_t(f.w >> (24 - 8 * i));
            for (int i = 0; i < 4; ++i) ihdr[std::size_t(4 + i)] = uint8_t(f.h >> (24 - 8 * i));
            std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
            vpc::append_chunk(png, "IHDR", ihdr);
            vpc::append_chunk(png, "PLTE", palette);
            vpc::append_chunk(png, "IDAT",
                              c.type == "IDAT" ? c.data : std::vector<uint8_t>(c.data.begin() + 4, c.data.end()));
            vpc::append_chunk(png, "IEND", {});
            const vpc::IndexedImage part = vpc::decode_png(png);
            ASSERT_EQ(part.width, int(f.w));
            ASSERT_LE(f.x + f.w, 720u);
            ASSERT_LE(f.y + f.h, 400u);
            for (uint32_t y = 0; y < f.h; ++y)
                for (uint32_t x = 0; x < f.w; ++x) canvas.pixels[(f.y + y) * 720 + f.x + x] = part.at(int(x), int(y));
        }
    }
    EXPECT_EQ(be32(chunks[1].data, 0), frames.size());
    EXPECT_EQ(canvas.pixels, final_screen.pixels) << "the frames add up to the last screen";
    // A for 500 ms (the boot screen before it stood too short to be a frame), B cut at
    // 2 s, C at the end; each later frame only its cell.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].w, 720u);
    EXPECT_NEAR(frames[0].delay, 501, 2);
    EXPECT_EQ(frames[1].delay, 2000u);
    EXPECT_EQ(frames[2].delay, 2000u);
    EXPECT_EQ((std::vector<uint32_t>{frames[1].x, frames[1].y, frames[1].w, frames[1].h}),
              (std::vector<uint32_t>{45, 32, 9, 16}));
    EXPECT_EQ((std::vector<uint32_t>{frames[2].x, frames[2].y, frames[2].w, frames[2].h}),
              (std::vector<uint32_t>{711, 384, 9, 16}));
    fs::remove_all(root);
}

}  // namespace
