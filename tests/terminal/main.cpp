// The terminal tests, and the key-echo program that the tmux tests run in a real
// terminal through this same executable (--key-echo).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "platform/machine/boot.h"
#include "apps/headless.h"
#include "platform/seam/pc.h"
#include "platform/terminal/session.h"

namespace {

// A DOS program that shows each key word it reads (INT 16h 10h) on the screen, five
// cells apiece from the top left, until "q". "READY" on the last row says it waits.
int key_echo(int, char**) {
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
        if (r.al == 'q') return 0;
    }
}

int run_key_echo() {
    auto m = vpc::boot(vpc::MachineConfig{}, false);
    vpc::TerminalSession terminal(*m);
    return vpc::run_until_end(*m, key_echo, "A:\\KEYECHO.EXE", {});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--key-echo") == 0) return run_key_echo();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
