// Sparse host files of 4 GiB and more through the command processor: DIR shows them at
// the largest size DOS holds, TYPE and COPY of one DOS cannot hold are refused, and a
// copy of the largest file DOS holds is ended by the timeout with its old target intact.
#include <unistd.h>

#include "fixture.h"

namespace {

using shell_test::ShellTest;
using BigFiles = ShellTest;

constexpr uint64_t kGiB = uint64_t(1) << 30;

TEST_F(BigFiles, AreShownAtDosLimitRefusedWhenLargerAndEndedByTheTimeout) {
    for (const auto& [name, size] : {std::pair{"MAX.DAT", 4 * kGiB - 1}, std::pair{"HUGE.DAT", 5 * kGiB}}) {
        put(name, "");
        if (::truncate(host(name).c_str(), off_t(size)) != 0) GTEST_SKIP() << "no sparse file of 5 GiB here";
    }
    put("C2.DAT", "old target");
    auto o = run("DIR");
    EXPECT_TRUE(shows(o, "HUGE     DAT 4294967295")) << text(o);
    EXPECT_TRUE(shows(o, "MAX      DAT 4294967295")) << text(o);
    for (const char* line : {"TYPE HUGE.DAT", "COPY HUGE.DAT C2.DAT"}) {
        o = run(line);
        EXPECT_TRUE(shows(o, "Zugriff verweigert")) << line << "\n" << text(o);
    }
    vpc::HeadlessRun r;
    r.config = config;
    r.start = "C:\\COMMAND.COM";
    r.args = {"/C", "COPY MAX.DAT C2.DAT"};
    r.timeout_s = 2;
    EXPECT_EQ(vpc::run_headless(r, vpc::command_main).status, 124);
    EXPECT_EQ(get("C2.DAT"), "old target");
}

}  // namespace
