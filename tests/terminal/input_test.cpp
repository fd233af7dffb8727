// The terminal's keys on their way into the PC: a pipe stands in for the terminal, and
// the programs read as the system's dialogs do.
#include "platform/terminal/input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "dos/video.h"
#include "platform/headless/headless.h"
#include "platform/machine/boot.h"
#include "platform/seam/pc.h"

namespace {

// A terminal whose bytes are all there before the program starts.
class PipeTerminal {
public:
    explicit PipeTerminal(const std::string& bytes) {
        if (::pipe(fd_) != 0) ADD_FAILURE() << "no pipe";
        if (::write(fd_[1], bytes.data(), bytes.size()) != ssize_t(bytes.size())) ADD_FAILURE() << "short write";
    }
    ~PipeTerminal() {
        ::close(fd_[0]);
        ::close(fd_[1]);
    }
    int read_end() const { return fd_[0]; }
    int write_end() const { return fd_[1]; }

private:
    int fd_[2] = {-1, -1};
};

std::string g_typed;

// Reads keys as a dialog's field does, throwing typed-ahead keys away before each
// read, until Enter.
int field_reader(int, char**) {
    for (;;) {
        key_flush();
        const uint16_t key = key_read();
        if (key == 0x0D) return 0;
        g_typed += char(key & 0xFF);
    }
}

// Polls the keyboard in a loop and takes a key only when one is there, until Enter.
int polling_reader(int, char**) {
    for (;;) {
        Regs r{};
        r.ah = 0x01;
        int86(0x16, r);
        if (r.zero) continue;
        r.ah = 0x00;
        int86(0x16, r);
        if (r.al == 0x0D) return 0;
        g_typed += char(r.al);
    }
}

// Draws for ever without looking at the clock or the keyboard.
int drawing_for_ever(int, char**) {
    for (uint16_t n = 0;; ++n) poke_word(0xB800, 0, n);
}
// Asks the BIOS for ever, without looking at the clock or the keyboard.
int calling_for_ever(int, char**) {
    for (;;) {
        Regs r{};
        r.ah = 0x03;
        int86(0x10, r);
    }
}

int run_with_terminal(vpc::Machine& m, vpc::TerminalInput& in, vpc::ProgramMain program) {
    g_typed.clear();
    m.input = &in;
    const int status = vpc::run_until_end(m, program, "C:\\READER.EXE", {});
    m.input = nullptr;
    return status;
}

TEST(TerminalInput, KeysArriveOneAtATimeSoThatAFieldThatFlushesGetsAWholePaste) {
    const std::string path = "D:\\PROGRAMME\\ZEB";
    std::string long_paste;
    for (int i = 0; i < 100; ++i) long_paste += "Zeile " + std::to_string(i) + " \xc3\xa4 ";
    const std::string long_typed = [&] {
        std::string t;
        for (int i = 0; i < 100; ++i) t += "Zeile " + std::to_string(i) + " \x84 ";
        return t;
    }();
    const struct {
        const char* what;
        std::string bytes;
        std::string typed;
    } cases[] = {
        {"a path", path + "\r", path},
        {"a bracketed paste", "\x1b[200~" + path + "\x1b[201~\r", path},
        {"far more than the keyboard buffer holds", long_paste + "\r", long_typed},
    };
    for (const auto& c : cases) {
        PipeTerminal terminal(c.bytes);
        auto m = vpc::boot(vpc::MachineConfig{}, true);
        vpc::TerminalInput in(terminal.read_end(), -1);
        EXPECT_EQ(run_with_terminal(*m, in, field_reader), 0) << c.what;
        EXPECT_EQ(g_typed, c.typed) << c.what;
    }
}

TEST(TerminalInput, AProgramThatOnlyPollsGetsTheKeysToo) {
    PipeTerminal terminal("ZEB\r");
    // A real clock: its polls are never taken for a wait.
    auto m = vpc::boot(vpc::MachineConfig{}, false);
    vpc::TerminalInput in(terminal.read_end(), -1);
    EXPECT_EQ(run_with_terminal(*m, in, polling_reader), 0);
    EXPECT_EQ(g_typed, "ZEB");
}

TEST(TerminalInput, KeysTypedWhileTheScreenCannotBeSeenAreDropped) {
    PipeTerminal terminal("blind\r");
    auto m = vpc::boot(vpc::MachineConfig{}, true);
    vpc::TerminalInput in(terminal.read_end(), -1);
    bool hidden = true;
    in.drop_keys_while([&] { return hidden; });
    m->input = &in;
    in.poll(*m);
    EXPECT_EQ(in.keys_waiting(), 0u);
    m->input = nullptr;
}

TEST(TerminalInput, CtrlF9AndCtrlBracket9EndAProgramThatNeverWaits) {
    for (const char* halt : {"\x1b[20;5~",
                             "\x1d"
                             "9"})
        for (vpc::ProgramMain spin : {calling_for_ever, drawing_for_ever}) {
            PipeTerminal terminal(std::string("x") + halt);
            auto m = vpc::boot(vpc::MachineConfig{}, false);
            vpc::TerminalInput in(terminal.read_end(), -1);
            EXPECT_EQ(run_with_terminal(*m, in, spin), 130);
        }
    // Ctrl+] and its 9 in reads of their own, the 9 while the program runs on.
    PipeTerminal terminal("\x1d");
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (::write(terminal.write_end(), "9", 1) != 1) ADD_FAILURE() << "short write";
    });
    auto m = vpc::boot(vpc::MachineConfig{}, false);
    vpc::TerminalInput in(terminal.read_end(), -1);
    EXPECT_EQ(run_with_terminal(*m, in, calling_for_ever), 130);
    later.join();
}

TEST(Headless, ProgramThatSpinsWithoutTheClockEndsAtTheTimeoutWith124) {
    for (vpc::ProgramMain spin : {calling_for_ever, drawing_for_ever}) {
        vpc::HeadlessRun run;
        run.timeout_s = 1;
        EXPECT_EQ(vpc::run_headless(run, spin).status, 124);
    }
}

}  // namespace
