#include "platform/kernel/internal/host_errors.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "kernel/dos_machine.h"
#include "platform/kernel/dos.h"

namespace {

using dos_test::DosMachine;
using vpc::HostTarget;

// What a program is told depends on what the failing call was aimed at: the rules a DOS
// program relies on, not the table row by row.
TEST(DosHostErrors, EachHostErrorHasTheDosCodeOfWhatFailed) {
    using namespace vpc::dos_error;
    const struct {
        const char* rule;
        int host;
        uint16_t name, path, made;  // an existing entry, a directory on the way, a name being made
    } rules[] = {
        {"a missing entry is a missing file, a missing directory on the way a missing path", ENOENT, kFileNotFound,
         kPathNotFound, kPathNotFound},
        {"a file where a directory should be is a missing path", ENOTDIR, kPathNotFound, kPathNotFound, kPathNotFound},
        {"a name the host holds for something DOS does not show is taken", ELOOP, kFileNotFound, kPathNotFound,
         kAccessDenied},
        {"a name that exists is taken: DOS refuses to make it", EEXIST, kFileExists, kPathNotFound, kAccessDenied},
        {"a rename across drives", EXDEV, kNotSameDevice, kPathNotFound, kNotSameDevice},
        {"a host folder that cannot be written is access denied", EROFS, kAccessDenied, kAccessDenied, kAccessDenied},
        {"DOS removes only empty directories", ENOTEMPTY, kAccessDenied, kAccessDenied, kAccessDenied},
        {"no room for an entry is access denied, as a full root directory", ENOSPC, kAccessDenied, kAccessDenied,
         kAccessDenied},
        {"a device gone is a drive not ready", ENODEV, kNotReady, kNotReady, kNotReady},
        {"no descriptor left is too many open files", EMFILE, kTooManyFiles, kTooManyFiles, kTooManyFiles},
        {"a file the host runs is a sharing violation", ETXTBSY, kSharingViolation, kSharingViolation,
         kSharingViolation},
        {"a host error the table does not name is a general failure, never access denied", EINVAL, kGeneralFailure,
         kGeneralFailure, kGeneralFailure},
        {"... also an interrupted call", EINTR, kGeneralFailure, kGeneralFailure, kGeneralFailure},
    };
    for (const auto& r : rules) {
        EXPECT_EQ(vpc::dos_error_of(r.host, HostTarget::Name), r.name) << r.rule;
        EXPECT_EQ(vpc::dos_error_of(r.host, HostTarget::Path), r.path) << r.rule;
        EXPECT_EQ(vpc::dos_error_of(r.host, HostTarget::New), r.made) << r.rule;
    }
    // Whatever the host says, a program gets one of the codes DOS's file functions return.
    const std::set<uint16_t> file_codes = {kFileNotFound,       kPathNotFound,  kTooManyFiles, kAccessDenied,
                                           kInsufficientMemory, kNotSameDevice, kNotReady,     kGeneralFailure,
                                           kSharingViolation,   kLockViolation, kFileExists};
    for (int host = 1; host < 4096; ++host)
        for (HostTarget target : {HostTarget::Name, HostTarget::Path, HostTarget::New})
            EXPECT_TRUE(file_codes.count(vpc::dos_error_of(host, target))) << "errno " << host;
    // Only a full disk or quota, and a file grown past the host's limit, end a write short.
    for (int host = 1; host < 4096; ++host)
        EXPECT_EQ(vpc::write_ends_short(host), host == ENOSPC || host == EDQUOT || host == EFBIG) << "errno " << host;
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
    if (const int more = ::dup(0); more >= 0) {
        ::close(more);
        ::setrlimit(RLIMIT_NOFILE, &saved);
        GTEST_SKIP() << "the host sets no limit to a process's descriptors";
    }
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
