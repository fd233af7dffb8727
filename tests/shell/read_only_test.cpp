// Redirection onto a read-only file: DOS refuses it, whoever runs the PC.
#include "fixture.h"

namespace shell_test {
namespace {

using ReadOnlyFile = ShellTest;

TEST_F(ReadOnlyFile, RedirectionOntoItLeavesItUnchanged) {
    put("R.TXT", "keep\r\n");
    fs::permissions(host("R.TXT"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const char* line : {"ECHO x >> R.TXT", "ECHO x > R.TXT", "DEL R.TXT", "COPY NUL R.TXT"}) {
        auto o = run(line);
        EXPECT_EQ(get("R.TXT"), "keep\r\n") << line << "\n" << text(o);
    }
}

}  // namespace
}  // namespace shell_test
