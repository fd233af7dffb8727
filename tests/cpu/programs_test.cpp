// Real DOS programs started by the command processor on the PC: what they write to
// standard output, their exit codes, and why the PC stopped one.
#include <gtest/gtest.h>

#include "apps/headless.h"
#include "platform/shell/command.h"
#include "program_cases.h"
#include "support/test_folder.h"

namespace cpu_test {
namespace {

class RealPrograms : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        root_ = test_folder::fresh("zb_cpu");
        fs::create_directories(root_ / "a");
        lay_out_drive_c(root_ / "c");
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_P(RealPrograms, WriteWhatTheyShouldAndEndAsTheyShould) {
    const Case& c = GetParam();
    vpc::HeadlessRun r;
    r.config.drives = host_drives::diskette_a_fixed_c(root_);
    r.start = "C:\\COMMAND.COM";
    r.args = {"/C", c.line};
    r.keys = c.keys;
    r.timeout_s = 20;
    const vpc::HeadlessOutcome o = vpc::run_headless(r, vpc::command_main);
    EXPECT_EQ(o.status, c.status) << o.halt.value_or("");
    if (c.halt) {
        ASSERT_TRUE(o.halt.has_value());
        EXPECT_NE(o.halt->find(c.halt), std::string::npos) << *o.halt;
    } else {
        EXPECT_EQ(host_drives::get(root_ / "c" / "OUT.TXT"), c.output);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RealPrograms, ::testing::ValuesIn(kCases), [](const auto& info) {
    const std::string line = info.param.line;
    return line.substr(0, line.find(' '));
});

}  // namespace
}  // namespace cpu_test
