// The terminal tests, and the programs that the tmux tests run in a real terminal
// through this same executable (--key-echo, --key-echo-esc, --spin).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/headless/headless.h"
#include "platform/machine/boot.h"
#include "platform/seam/pc.h"
#include "platform/terminal/session.h"

namespace {

// A DOS program that shows each key word it reads (INT 16h 10h) on the screen, five
// cells apiece from the top left, until "q" (or, `until_esc`, until Esc). "READY" on the
// last row says it waits.
int echo_keys(bool until_esc) {
    auto text = [](int row, int col, const char* s) {
        for (int i = 0; s[i]; ++i) poke_byte(0xB800, uint16_t((row * 80 + col + i) * 2), uint8_t(s[i]));
    };
    text(24, 0, "READY");
    for (int n = 0;; ++n) {
        Regs r{};
        r.ah = 0x10;
        int86(0x16, r);
        char word[8];
        std::snprintf(word, sizeof word, "%04X", r.ax);
        text(n / 16, (n % 16) * 5, word);
        if (r.al == (until_esc ? 0x1B : 'q')) return 0;
    }
}
int key_echo(int, char**) { return echo_keys(false); }
int key_echo_until_esc(int, char**) { return echo_keys(true); }

// A DOS program that says "SPINNING" and then draws for ever, never waiting for a key.
int spin(int, char**) {
    const char* text = "SPINNING";
    for (int i = 0; text[i]; ++i) poke_byte(0xB800, uint16_t(i * 2), uint8_t(text[i]));
    for (uint16_t n = 0;; ++n) poke_word(0xB800, 160, n);
}

int run_in_terminal(vpc::ProgramMain program) {
    auto m = vpc::boot(vpc::MachineConfig{}, false);
    vpc::TerminalSession terminal(*m);
    return vpc::run_until_end(*m, program, "A:\\TEST.EXE", {});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--key-echo") == 0) return run_in_terminal(key_echo);
    if (argc == 2 && std::strcmp(argv[1], "--key-echo-esc") == 0) return run_in_terminal(key_echo_until_esc);
    if (argc == 2 && std::strcmp(argv[1], "--spin") == 0) return run_in_terminal(spin);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
