#include "platform/kernel/internal/host_errors.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>

#include "kernel/dos_machine.h"
#include "platform/kernel/dos.h"

namespace {

using dos_test::DosMachine;
using vpc::HostTarget;

TEST(DosHostErrors, EachHostErrorHasTheDosCodeOfWhatFailed) {
    const struct {
        int host;
        uint16_t name, path, made;  // an existing entry, a directory on the way, a name being made
        bool short_write;
    } cases[] = {
        {ENOENT, 0x02, 0x03, 0x03, false},
        {ENOTDIR, 0x03, 0x03, 0x03, false},
        {ELOOP, 0x02, 0x03, 0x05, false},
        {EEXIST, 0x50, 0x03, 0x05, false},
        {EACCES, 0x05, 0x05, 0x05, false},
        {EPERM, 0x05, 0x05, 0x05, false},
        {EROFS, 0x05, 0x05, 0x05, false},
        {ENOTEMPTY, 0x05, 0x05, 0x05, false},
        {EMFILE, 0x04, 0x04, 0x04, false},
        {ENFILE, 0x04, 0x04, 0x04, false},
        {ENOSPC, 0x05, 0x05, 0x05, true},
        {EDQUOT, 0x05, 0x05, 0x05, true},
        {EFBIG, 0x1F, 0x1F, 0x1F, true},
        {EXDEV, 0x11, 0x03, 0x11, false},
        {ETXTBSY, 0x20, 0x20, 0x20, false},
        {ENOMEM, 0x08, 0x08, 0x08, false},
        {ENODEV, 0x15, 0x15, 0x15, false},
        {EIO, 0x1F, 0x1F, 0x1F, false},
        // Not in the table: a general failure, never "access denied".
        {EINVAL, 0x1F, 0x1F, 0x1F, false},
        {EINTR, 0x1F, 0x1F, 0x1F, false},
        {EOVERFLOW, 0x1F, 0x1F, 0x1F, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vpc::dos_error_of(c.host, HostTarget::Name), c.name) << c.host;
        EXPECT_EQ(vpc::dos_error_of(c.host, HostTarget::Path), c.path) << c.host;
        EXPECT_EQ(vpc::dos_error_of(c.host, HostTarget::New), c.made) << c.host;
        EXPECT_EQ(vpc::write_ends_short(c.host), c.short_write) << c.host;
    }
}

// With the host's descriptors used up, opening one more file is "too many open files".
TEST(DosHostErrors, NoDescriptorLeftIsTooManyOpenFiles) {
    DosMachine pc;
    pc.fixed('C', "c");
    for (const char* f : {"a.txt", "b.txt", "c.txt", "d.txt"}) pc.put(std::string("c/") + f, "x");
    vpc::Dos& d = *pc.machine().find<vpc::Dos>();
    uint16_t h = 0;
    ASSERT_EQ(d.open("C:\\A.TXT", 0, h), 0);  // the folder is known now
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    const int lowest_free = ::dup(0);
    ::close(lowest_free);
    rlimit none = saved;
    none.rlim_cur = rlim_t(lowest_free);  // no further descriptor
    ::setrlimit(RLIMIT_NOFILE, &none);
    const uint16_t next = d.open("C:\\B.TXT", 0, h);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(next, vpc::dos_error::kTooManyFiles);
}

// A really full file system: a write keeps what fitted and reports the short count.
TEST(DosHostErrors, AWriteOnAFullDiskEndsShortWithoutAnError) {
    DosMachine pc;
    const auto dir = pc.folder("full");
    if (::mount("zb_full", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root: " << std::strerror(errno);
    pc.fixed('C', "full");
    vpc::Dos& d = *pc.machine().find<vpc::Dos>();
    uint16_t h = 0, done = 0;
    uint32_t total = 0;
    ASSERT_EQ(d.create("C:\\BIG.DAT", 0, h), 0);
    std::vector<uint8_t> block(60000, 'x');
    uint16_t error = 0;
    for (int i = 0; i < 4 && !error; ++i) {
        error = d.write(h, block.data(), uint16_t(block.size()), done);
        total += done;
        if (done < block.size()) break;
    }
    d.close(h);
    EXPECT_EQ(error, 0);
    EXPECT_LT(done, block.size());
    EXPECT_EQ(std::filesystem::file_size(pc.host("full/BIG.DAT")), total);
    ::umount2(dir.c_str(), MNT_DETACH);
}

}  // namespace
