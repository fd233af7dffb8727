// A run as root that DOS lets write into a folder of another user's (a drive the
// description allows there) leaves what it makes to that user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/dos_machine.h"
#include "platform/kernel/dos.h"

namespace {

TEST(DosOwnership, WhatRootMakesInAnotherUsersFolderIsThatUsers) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    dos_test::DosMachine pc;
    pc.fixed('C', "c");
    pc.folder("c/USER");
    ASSERT_EQ(::chown(pc.host("c/USER").c_str(), 65534, 65534), 0);
    struct stat folder {};
    ASSERT_EQ(::stat(pc.host("c/USER").c_str(), &folder), 0);
    if (folder.st_uid != 65534) GTEST_SKIP() << "the host keeps no owner but its one user";
    vpc::Dos& d = *pc.machine().find<vpc::Dos>();
    uint16_t h = 0;
    ASSERT_EQ(d.create("C:\\USER\\NEW.TXT", 0, h), 0);
    d.close(h);
    ASSERT_EQ(d.make_dir("C:\\USER\\SUB"), 0);
    ASSERT_EQ(d.create("C:\\MINE.TXT", 0, h), 0);
    d.close(h);
    // A folder DOS has listed that the host gives to another user meanwhile.
    pc.folder("c/LATER");
    ASSERT_EQ(d.create("C:\\LATER\\FIRST.TXT", 0, h), 0);
    d.close(h);
    ASSERT_EQ(::chown(pc.host("c/LATER").c_str(), 65534, 65534), 0);
    ASSERT_EQ(d.create("C:\\LATER\\SECOND.TXT", 0, h), 0);
    d.close(h);
    struct Case {
        const char* path;
        uid_t owner;
    } cases[] = {{"c/USER/NEW.TXT", 65534},
                 {"c/USER/SUB", 65534},
                 {"c/MINE.TXT", 0},
                 {"c/LATER/FIRST.TXT", 0},
                 {"c/LATER/SECOND.TXT", 65534}};
    for (const Case& c : cases) {
        struct stat st {};
        ASSERT_EQ(::lstat(pc.host(c.path).c_str(), &st), 0) << c.path;
        EXPECT_EQ(st.st_uid, c.owner) << c.path;
    }
}

}  // namespace
