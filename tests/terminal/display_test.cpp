#include "platform/terminal/display.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/bios/video.h"
#include "platform/machine/boot.h"

namespace {

// A display writing into a file as an xterm would receive it.
struct RecordedTerminal {
    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    std::unique_ptr<vpc::TerminalDisplay> display;
    long read_to = 0;

    explicit RecordedTerminal(int rows = 25, const char* term = "xterm-256color") {
        display = std::make_unique<vpc::TerminalDisplay>(out, in, term, rows, 80);
        take();
    }
    ~RecordedTerminal() {
        display.reset();
        std::fclose(out);
        std::fclose(in);
    }
    // What the terminal received since the last call.
    std::string take() {
        std::fflush(out);
        struct stat st {};
        fstat(fileno(out), &st);
        std::string bytes(std::size_t(st.st_size - read_to), '\0');
        std::FILE* f = std::fopen(("/proc/self/fd/" + std::to_string(fileno(out))).c_str(), "rb");
        std::fseek(f, read_to, SEEK_SET);
        const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        bytes.resize(n);
        read_to = st.st_size;
        return bytes;
    }
};

// Escape bytes made readable, for failure messages.
std::string readable(const std::string& bytes) {
    std::string s;
    for (char c : bytes) s += c == '\033' ? std::string("\\e") : std::string(1, c);
    return s;
}

// Whether the output selects SGR attribute `n` ("\e[1m", or within "\e[0;1m").
bool sets(const std::string& out, const std::string& n) {
    return out.find("\033[" + n + "m") != std::string::npos || out.find(";" + n + "m") != std::string::npos ||
           out.find(";" + n + ";") != std::string::npos;
}

void put(vpc::Machine& m, int row, int col, const std::string& text, uint8_t attr) {
    const vpc::ScreenView v = vpc::screen_view(m);
    for (std::size_t i = 0; i < text.size(); ++i) {
        m.memory.write8(v.cell_address(row, col + int(i)), uint8_t(text[i]));
        m.memory.write8(v.cell_address(row, col + int(i)) + 1, attr);
    }
}

TEST(TerminalDisplay, ShowsCodePage437AsUnicodeInTheAdaptersColours) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    RecordedTerminal t;
    put(*m, 0, 0, "\x81\x01\xC9", 0x1E);  // ü ☺ ╔, yellow on blue
    t.display->refresh(*m, true);
    const std::string out = t.take();
    EXPECT_NE(out.find("\xC3\xBC\xE2\x98\xBA\xE2\x95\x94"), std::string::npos);
    EXPECT_NE(out.find("\033[93m"), std::string::npos) << "bright yellow foreground";
    EXPECT_NE(out.find("\033[44m"), std::string::npos) << "blue background";
}

TEST(TerminalDisplay, EightColourTerminalShowsBrightForegroundsBold) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    RecordedTerminal t(25, "screen");
    put(*m, 5, 5, "Hi", 0x1E);
    t.display->refresh(*m, true);
    const std::string out = t.take();
    EXPECT_TRUE(sets(out, "1")) << readable(out);
    EXPECT_NE(out.find("33m"), std::string::npos) << "yellow as the terminal's colour 3";
    EXPECT_EQ(out.find("93m"), std::string::npos);
}

TEST(TerminalDisplay, MonochromeModeShowsUnderlineBrightAndReverse) {
    vpc::MachineConfig mono;
    mono.video = vpc::VideoAdapter::Mono;
    auto m = vpc::boot(mono, true);
    RecordedTerminal t;
    put(*m, 1, 0, "u", 0x01);
    t.display->refresh(*m, true);
    const std::string out = t.take();
    EXPECT_TRUE(sets(out, "4")) << "underline: " << readable(out);
    put(*m, 2, 0, "r", 0x70);
    t.display->refresh(*m, true);
    EXPECT_TRUE(sets(t.take(), "7")) << "reverse";
    put(*m, 3, 0, "b", 0x0F);
    t.display->refresh(*m, true);
    EXPECT_TRUE(sets(t.take(), "1")) << "bright";
}

TEST(TerminalDisplay, CursorFollowsPositionAndShape) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    RecordedTerminal t;
    auto& video = *m->find<vpc::Video>();
    video.set_cursor(0, 10, 20);
    video.set_cursor_shape(0, 7);
    t.display->refresh(*m, true);
    std::string out = t.take();
    EXPECT_NE(out.find("\033[1 q"), std::string::npos) << "block";
    EXPECT_NE(out.find("\033[11;21H"), std::string::npos) << "row 10, column 20";
    video.set_cursor_shape(0x20, 0);
    t.display->refresh(*m, true);
    EXPECT_NE(t.take().find("\033[?25l"), std::string::npos) << "hidden";
    video.set_cursor_shape(6, 7);
    t.display->refresh(*m, true);
    EXPECT_NE(t.take().find("\033[3 q"), std::string::npos) << "underline";
}

TEST(TerminalDisplay, GraphicsModeAndSmallTerminalShowANotice) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    {
        RecordedTerminal t;
        m->find<vpc::Video>()->set_mode(0x12);
        t.display->refresh(*m, true);
        EXPECT_NE(t.take().find("video mode 12h (graphics)"), std::string::npos);
        m->find<vpc::Video>()->set_mode(0x01);
        t.display->refresh(*m, true);
        EXPECT_NE(t.take().find("video mode 01h (40 columns)"), std::string::npos);
    }
    m->find<vpc::Video>()->set_mode(0x03);
    RecordedTerminal small(20);
    small.display->refresh(*m, true);
    EXPECT_NE(small.take().find("needs 80 x 25 characters; this terminal has 80 x 20"), std::string::npos);
}

TEST(TerminalDisplay, FramesComeAtMostSixtyTimesASecondButAlwaysWhenAsked) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    RecordedTerminal t;
    t.display->refresh(*m, true);
    t.take();
    put(*m, 0, 0, "x", 0x07);
    t.display->refresh(*m, false);  // right after a frame: not yet
    EXPECT_EQ(t.take().find('x'), std::string::npos);
    t.display->refresh(*m, true);
    EXPECT_NE(t.take().find('x'), std::string::npos);
}

}  // namespace

namespace {

TEST(TerminalDisplay, ChangedFieldCostsNoRedrawOfTheRest) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    m->find<vpc::Video>()->set_cursor_shape(0x20, 0);
    RecordedTerminal t;
    for (int r = 0; r < 25; ++r) put(*m, r, 0, std::string(80, char('a' + r % 26)), 0x17);
    t.display->refresh(*m, true);
    t.take();
    put(*m, 12, 30, "Kuerzel: MUSTER", 0x30);
    t.display->refresh(*m, true);
    const std::string out = t.take();
    EXPECT_NE(out.find("Kuerzel: MUSTER"), std::string::npos);
    EXPECT_LE(out.size(), 2 * 2 * std::string("Kuerzel: MUSTER").size()) << readable(out);
    t.display->refresh(*m, true);
    EXPECT_EQ(t.take(), "") << "an unchanged screen writes nothing";
}

// The program's last drawing may come within a frame of the one before; the terminal
// must show it when the run ends, also where there is no alternate screen to leave.
TEST(TerminalDisplay, LastDrawingIsShownWhenTheRunEnds) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    RecordedTerminal t(25, "linux");
    t.display->refresh(*m, true);
    t.take();
    put(*m, 20, 27,
        "\xC8"
        "end",
        0x1F);
    t.display->refresh(*m, false);  // within the frame interval: not yet drawn
    t.display->close(m.get());
    const std::string out = t.take();
    EXPECT_NE(out.find("\xE2\x95\x9A"
                       "end"),
              std::string::npos)
        << readable(out);
}

TEST(TerminalDisplay, EachToneRingsTheBellOnce) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    RecordedTerminal t;
    m->display = t.display.get();
    for (int tone = 0; tone < 2; ++tone) {
        m->out(0x61, 0x03);  // speaker on
        m->out(0x61, 0x00);
    }
    m->display = nullptr;
    const std::string out = t.take();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\a'), 2) << readable(out);
}

}  // namespace
