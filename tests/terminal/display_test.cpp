#include "platform/terminal/display.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/bios/video_bios.h"
#include "platform/machine/boot.h"

namespace {

// A display writing into a file as an xterm would receive it.
struct RecordedTerminal {
    FILE* out = std::tmpfile();
    FILE* in = std::fopen("/dev/null", "r");
    std::unique_ptr<vpc::TerminalDisplay> display;
    long read_to = 0;

    explicit RecordedTerminal(int rows = 25, const char* term = "xterm-256color", int cols = 80) {
        display = std::make_unique<vpc::TerminalDisplay>(out, in, term, rows, cols);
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

// Yellow on blue as each kind of terminal gets it: the VGA palette's own colours where
// the terminal has 256 colours or more, the terminal's own on 8.
TEST(TerminalDisplay, ShowsCodePage437AsUnicodeInTheAdaptersColours) {
    struct Case {
        const char* term;
        const char* colorterm;
        std::vector<std::string> wanted, unwanted;
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, {"38;5;227", "48;5;19"}, {"93m", "44m"}},  // FFFF55, 0000AA: the cube's nearest
        {"xterm-256color", "truecolor", {"38;2;255;255;85", "48;2;0;0;170"}, {"38;5;"}},
        {"tmux-256color", "24bit", {"38;2;255;255;85", "48;2;0;0;170"}, {}},
        {"screen", nullptr, {"\033[33m", "\033[44m", "\033[1m"}, {"93m", "38;"}},  // bright as bold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " COLORTERM=" + (c.colorterm ? c.colorterm : ""));
        if (c.colorterm)
            setenv("COLORTERM", c.colorterm, 1);
        else
            unsetenv("COLORTERM");
        auto m = vpc::boot(vpc::MachineConfig{}, true);
        RecordedTerminal t(25, c.term);
        put(*m, 0, 0, "\x81\x01\xC9", 0x1E);  // ü ☺ ╔, yellow on blue
        t.display->refresh(*m, true);
        const std::string out = t.take();
        EXPECT_NE(out.find("\xC3\xBC\xE2\x98\xBA\xE2\x95\x94"), std::string::npos);
        for (const std::string& w : c.wanted) EXPECT_NE(out.find(w), std::string::npos) << w << " in " << readable(out);
        for (const std::string& u : c.unwanted)
            EXPECT_EQ(out.find(u), std::string::npos) << u << " in " << readable(out);
    }
    unsetenv("COLORTERM");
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

namespace {

// A frame is built whole and goes out in one write: a terminal never shows half a
// window, and a slow link carries one packet.
TEST(TerminalDisplay, AFrameGoesOutInOneWrite) {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);  // keeps each write apart
    FILE* out = fdopen(fds[0], "w");
    FILE* in = std::fopen("/dev/null", "r");
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    auto read_writes = [&] {
        std::vector<std::string> writes;
        char buf[1 << 16];
        for (ssize_t n; (n = recv(fds[1], buf, sizeof buf, MSG_DONTWAIT)) > 0;)
            writes.emplace_back(buf, std::size_t(n));
        return writes;
    };
    {
        vpc::TerminalDisplay display(out, in, "xterm-256color", 25, 80);
        display.refresh(*m, true);
        read_writes();
        // A framed window in several colours, the cursor put into it, a new title.
        for (int r = 8; r < 17; ++r) put(*m, r, 20, std::string(40, r == 8 || r == 16 ? '\xCD' : ' '), 0x4F);
        put(*m, 10, 23, "Das Verzeichnis existiert nicht.", 0x4E);
        auto& video = *m->find<vpc::Video>();
        video.set_cursor(0, 12, 30);
        video.set_cursor_shape(0, 7);
        display.title_from([] { return std::string("zbupdate: A: Diskette 1"); });
        display.refresh(*m, true);
        const std::vector<std::string> writes = read_writes();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_NE(writes[0].find("existiert nicht."), std::string::npos);
        EXPECT_NE(writes[0].find("\033[13;31H"), std::string::npos) << "the cursor, last";
        EXPECT_NE(writes[0].find("\033]2;zbupdate: A: Diskette 1\a"), std::string::npos) << readable(writes[0]);
        display.refresh(*m, true);
        EXPECT_TRUE(read_writes().empty()) << "nothing changed, nothing sent";
    }
    std::fclose(out);
    std::fclose(in);
    ::close(fds[1]);
}

// In a larger terminal the PC's screen is in the middle with black around it; the
// title follows the machine's state, without control characters.
TEST(TerminalDisplay, LargerTerminalShowsTheScreenCentredInBlack) {
    unsetenv("COLORTERM");
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    RecordedTerminal t(31, "xterm-256color", 100);
    std::string title = "A: Diskette 1";
    t.display->title_from([&title] { return title; });
    put(*m, 0, 0, "X", 0x1F);
    t.display->refresh(*m, true);
    std::string out = t.take();
    EXPECT_NE(out.find("\033[4;11H\033[38;5;231;48;5;19mX"), std::string::npos) << "row 3, column 10";
    EXPECT_NE(out.find("\033[38;5;248;48;5;16m"), std::string::npos) << "black border";
    EXPECT_NE(out.find("\033[1;1H" + std::string(100, ' ')), std::string::npos) << "the rows above";
    EXPECT_NE(out.find("\033[4;1H" + std::string(10, ' ')), std::string::npos) << "left of the screen";
    EXPECT_NE(out.find("\033[4;91H" + std::string(10, ' ')), std::string::npos) << "right of the screen";
    EXPECT_EQ(std::count(out.begin(), out.end(), ']'), 1) << "the title once";
    title = "A: Diskette 2\n\033[2J";
    t.display->refresh(*m, true);
    out = t.take();
    EXPECT_NE(out.find("\033]2;A: Diskette 2[2J\a"), std::string::npos) << readable(out);
}

// After the run the last screen is drawn again on the normal screen, each line cut to
// a narrower terminal's width rather than wrapped into two.
TEST(TerminalDisplay, ClosingOutputIsCutToANarrowTerminal) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    for (int r = 0; r < 25; ++r) put(*m, r, 0, std::string(80, char('a' + r)), 0x07);
    RecordedTerminal t(25, "xterm-256color", 60);
    t.display->refresh(*m, true);
    t.take();
    t.display->close(m.get());
    const std::string out = t.take();
    const std::size_t after = out.rfind("\033[?1049l");
    ASSERT_NE(after, std::string::npos) << readable(out);
    EXPECT_NE(out.find(std::string(60, 'a') + "\033"), std::string::npos) << readable(out.substr(after));
    EXPECT_EQ(out.find(std::string(61, 'a')), std::string::npos);
    EXPECT_NE(out.find(std::string(60, 'y')), std::string::npos);
}

// What shows as nothing at the end of the last screen (a program that cleared it before
// it ended) is not copied: no rows of blanks before the launcher's closing report.
TEST(TerminalDisplay, ClosingOutputLeavesOutTrailingBlanks) {
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    put(*m, 0, 0, "C:\\>", 0x07);
    put(*m, 2, 0, "  ", 0x17);  // blue: not blank
    RecordedTerminal t;
    t.display->refresh(*m, true);
    t.take();
    t.display->close(m.get());
    const std::string out = t.take();
    const std::string copy = out.substr(out.rfind("\033[?1049l") + 8);
    EXPECT_EQ(std::count(copy.begin(), copy.end(), '\n'), 3) << readable(copy);
    EXPECT_NE(copy.find("C:\\>\033"), std::string::npos) << "no blanks after the prompt: " << readable(copy);
    EXPECT_NE(copy.find("  \033"), std::string::npos) << "the blue cells stay";
}

}  // namespace
