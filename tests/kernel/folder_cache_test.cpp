// What DOS keeps of the host's folders (listings and directory handles): changes made
// through DOS show at once, renamed and removed folders are not reached through what
// was kept of them, and neither memory nor open handles grow with the drive.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "kernel/dos_machine.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/dos_calls.h"
#include "platform/kernel/hostdir.h"

namespace {

using dos_test::DosMachine;
namespace err = vpc::dos_error;
namespace fs = std::filesystem;

std::vector<std::string> names(vpc::Dos& d, const std::string& pattern) {
    std::vector<std::string> out;
    uint8_t dta[43] = {};
    for (uint16_t e = d.find_first(pattern, 0x10, dta); e == 0; e = d.find_next(dta))
        out.push_back(reinterpret_cast<const char*>(dta + 30));
    return out;
}

// The size find first reports of a file, or -1.
long found_size(vpc::Dos& d, const std::string& path) {
    uint8_t dta[43] = {};
    if (d.find_first(path, 0, dta) != 0) return -1;
    return long(dta[26] | dta[27] << 8 | dta[28] << 16 | uint32_t(dta[29]) << 24);
}

// The host's open descriptors: listed in /proc/self/fd where the host lists them there,
// else found one by one (emscripten's file system has at most 4096).
std::size_t open_descriptors() {
    std::error_code ec;
    fs::directory_iterator fds("/proc/self/fd", ec);
    if (!ec) return std::size_t(std::distance(fds, fs::directory_iterator()));
    std::size_t n = 0;
    for (int fd = 0; fd < 4096; ++fd) n += ::fcntl(fd, F_GETFD) != -1;
    return n;
}

TEST(DosFolderCache, ChangesThroughDosShowAtOnceInTheirOwnFolders) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.folder("c/A");
    pc.folder("c/B");
    pc.put("c/B/KEEP.TXT", "k");
    vpc::Dos& d = *pc.machine().find<vpc::Dos>();
    using List = std::vector<std::string>;
    // Both folders are listed (and kept) before every change.
    ASSERT_EQ(names(d, "C:\\A\\*.*"), (List{".", ".."}));
    ASSERT_EQ(names(d, "C:\\B\\*.*"), (List{".", "..", "KEEP.TXT"}));

    uint16_t h = 0;
    ASSERT_EQ(d.create("C:\\A\\X.DAT", 0, h), 0);
    d.close(h);
    EXPECT_EQ(names(d, "C:\\A\\*.*"), (List{".", "..", "X.DAT"}));
    ASSERT_EQ(d.rename("C:\\A\\X.DAT", "C:\\B\\Y.DAT"), 0);
    EXPECT_EQ(names(d, "C:\\A\\*.*"), (List{".", ".."}));
    EXPECT_EQ(names(d, "C:\\B\\*.*"), (List{".", "..", "KEEP.TXT", "Y.DAT"}));

    // A folder renamed after it was used: its new name leads to it, the old to nothing.
    ASSERT_EQ(d.make_dir("C:\\A\\SUB"), 0);
    ASSERT_EQ(d.create("C:\\A\\SUB\\ONE.TXT", 0, h), 0);
    d.close(h);
    ASSERT_EQ(d.rename("C:\\A\\SUB", "C:\\B\\NEW"), 0);
    EXPECT_EQ(d.create("C:\\A\\SUB\\TWO.TXT", 0, h), err::kPathNotFound);
    ASSERT_EQ(d.create("C:\\B\\NEW\\TWO.TXT", 0, h), 0);
    d.close(h);
    EXPECT_TRUE(pc.exists("c/B/NEW/TWO.TXT"));
    EXPECT_EQ(names(d, "C:\\B\\NEW\\*.*"), (List{".", "..", "ONE.TXT", "TWO.TXT"}));

    // A folder removed and made anew: the new one is used, not what was kept of the old.
    ASSERT_EQ(d.remove_file("C:\\B\\NEW\\ONE.TXT"), 0);
    ASSERT_EQ(d.remove_file("C:\\B\\NEW\\TWO.TXT"), 0);
    ASSERT_EQ(d.remove_dir("C:\\B\\NEW"), 0);
    EXPECT_EQ(d.create("C:\\B\\NEW\\THREE.TXT", 0, h), err::kPathNotFound);
    ASSERT_EQ(d.make_dir("C:\\B\\NEW"), 0);
    ASSERT_EQ(d.create("C:\\B\\NEW\\THREE.TXT", 0, h), 0);
    d.close(h);
    EXPECT_TRUE(pc.exists("c/B/NEW/THREE.TXT"));
    EXPECT_EQ(names(d, "C:\\B\\*.*"), (List{".", "..", "KEEP.TXT", "NEW", "Y.DAT"}));
    ASSERT_EQ(d.remove_file("C:\\B\\Y.DAT"), 0);
    EXPECT_EQ(names(d, "C:\\B\\*.*"), (List{".", "..", "KEEP.TXT", "NEW"}));
}

TEST(DosFolderCache, AFolderRenamedThroughOneLetterIsNotReachedByItsOldNameThroughAnother) {
    DosMachine pc;
    pc.fixed('C', "c").fixed('D', "c");
    pc.folder("c/SUB");
    vpc::Dos& d = *pc.machine().find<vpc::Dos>();
    uint16_t h = 0;
    ASSERT_EQ(d.create("D:\\SUB\\ONE.TXT", 0, h), 0);
    d.close(h);
    ASSERT_EQ(d.rename("C:\\SUB", "C:\\NEW"), 0);
    EXPECT_EQ(d.create("D:\\SUB\\TWO.TXT", 0, h), err::kPathNotFound);
    EXPECT_FALSE(pc.exists("c/NEW/TWO.TXT"));
}

// The host moves or replaces a folder that DOS has used (listed, made current) between
// two DOS calls. DOS reaches the folder its path names now, or none: never the folder it
// held before, wherever that went.
TEST(DosFolderCache, FoldersTheHostMovesOrReplacesAreReachedByTheirPathsNow) {
    using List = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void(DosMachine&)> host;
        bool replaced;  // a new C:\P\SUB with NEU.TXT is there afterwards
    } cases[] = {
        {"the folder moved out of the drive", [](DosMachine& pc) { fs::rename(pc.host("c/P/SUB"), pc.host("out")); },
         false},
        {"its parent moved out of the drive",
         [](DosMachine& pc) {
             fs::create_directory(pc.host("away"));
             fs::rename(pc.host("c/P"), pc.host("away/P"));
             fs::create_directory_symlink("away/P/SUB", pc.host("out"));
         },
         false},
        {"the folder replaced by a link to where it went",
         [](DosMachine& pc) {
             fs::rename(pc.host("c/P/SUB"), pc.host("out"));
             fs::create_directory_symlink(pc.host("out"), pc.host("c/P/SUB"));
         },
         false},
        {"the folder renamed and a new one made under its name",
         [](DosMachine& pc) {
             fs::rename(pc.host("c/P/SUB"), pc.host("out"));
             pc.put("c/P/SUB/NEU.TXT", "new");
         },
         true},
        {"its parent renamed and a new one made under its name",
         [](DosMachine& pc) {
             fs::rename(pc.host("c/P"), pc.host("c/OLD"));
             fs::rename(pc.host("c/OLD/SUB"), pc.host("out"));
             pc.put("c/P/SUB/NEU.TXT", "new");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DosMachine pc;
        pc.fixed('C', "c");
        pc.put("c/P/SUB/IN.TXT", "inside");
        vpc::Dos& d = *pc.machine().find<vpc::Dos>();
        ASSERT_EQ(d.change_dir("C:\\P\\SUB"), 0);
        ASSERT_EQ(names(d, "C:\\P\\SUB\\*.*"), (List{".", "..", "IN.TXT"}));

        c.host(pc);  // "out" leads to the folder DOS used, IN.TXT in it

        uint16_t h = 0;
        const uint16_t created = d.create("ESC.TXT", 0, h);
        if (created == 0) d.close(h);
        const uint16_t removed = d.remove_file("C:\\P\\SUB\\IN.TXT");
        if (c.replaced) {
            EXPECT_EQ(names(d, "*.*"), (List{".", "..", "ESC.TXT", "NEU.TXT"}));
            EXPECT_EQ(created, 0);
            EXPECT_EQ(removed, err::kFileNotFound);
            EXPECT_TRUE(pc.exists("c/P/SUB/ESC.TXT"));
        } else {
            EXPECT_EQ(names(d, "C:\\P\\SUB\\*.*"), List{});
            EXPECT_EQ(created, err::kPathNotFound);
            EXPECT_EQ(removed, err::kPathNotFound);
        }
        // The folder DOS held is untouched.
        EXPECT_EQ(pc.get("out/IN.TXT"), "inside");
        EXPECT_FALSE(pc.exists("out/ESC.TXT"));
    }
}

// A file system mounted below a drive's folder is not the drive's: DOS does not go into it.
TEST(DosFolderCache, AMountPointBelowTheDriveIsNotEntered) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.folder("c/MNT");
    if (::mount("tmpfs", pc.host("c/MNT").c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    pc.put("c/MNT/OTHER.TXT", "other");
    vpc::Dos& d = *pc.machine().find<vpc::Dos>();
    uint16_t h = 0;
    EXPECT_EQ(names(d, "C:\\MNT\\*.*"), std::vector<std::string>{});
    EXPECT_EQ(d.create("C:\\MNT\\NEW.TXT", 0, h), err::kPathNotFound);
    EXPECT_EQ(d.remove_file("C:\\MNT\\OTHER.TXT"), err::kPathNotFound);
    EXPECT_EQ(d.change_dir("C:\\MNT"), err::kPathNotFound);
    EXPECT_EQ(pc.get("c/MNT/OTHER.TXT"), "other");
    ::umount2(pc.host("c/MNT").c_str(), MNT_DETACH);
}

TEST(DosFolderCache, TheDotEntriesShowTheirFoldersTimeAsItIsNow) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.folder("c/SUB");
    vpc::Dos& d = *pc.machine().find<vpc::Dos>();
    // The date and time words of "." and of the folder on the host, as DOS packs them.
    auto dot_stamp = [&] {
        uint8_t dta[43] = {};
        EXPECT_EQ(d.find_first("C:\\SUB\\*.*", 0x10, dta), 0);
        EXPECT_STREQ(reinterpret_cast<const char*>(dta + 30), ".");
        return uint32_t(dta[22] | dta[23] << 8 | dta[24] << 16 | uint32_t(dta[25]) << 24);
    };
    auto host_stamp = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(pc.host("c/SUB").c_str(), &st), 0);
        uint16_t time = 0, date = 0;
        vpc::dos_stamp(st.st_mtime, time, date);
        return uint32_t(time) | uint32_t(date) << 16;
    };
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(pc.host("c/SUB"), now - std::chrono::hours(24 * 400));
    EXPECT_EQ(dot_stamp(), host_stamp());
    // The host changes the folder's time; then DOS makes a file in it.
    fs::last_write_time(pc.host("c/SUB"), now - std::chrono::hours(24 * 800));
    EXPECT_EQ(dot_stamp(), host_stamp());
    uint16_t h = 0;
    ASSERT_EQ(d.create("C:\\SUB\\NEW.TXT", 0, h), 0);
    d.close(h);
    EXPECT_EQ(dot_stamp(), host_stamp());
    EXPECT_NE(dot_stamp(), uint32_t(0));
}

TEST(DosFolderCache, FindFirstReportsWhatDosLastDidToAFile) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.put("c/X.DAT", "1234567");
    vpc::Dos& d = *pc.machine().find<vpc::Dos>();
    ASSERT_EQ(found_size(d, "C:\\X.DAT"), 7);
    auto write = [&](uint16_t h, const char* text) {
        uint16_t done = 0;
        ASSERT_EQ(d.write(h, reinterpret_cast<const uint8_t*>(text), uint16_t(std::strlen(text)), done), 0);
        d.close(h);
    };
    uint16_t h = 0;
    ASSERT_EQ(d.create("C:\\X.DAT", 0, h), 0);
    EXPECT_EQ(found_size(d, "C:\\X.DAT"), 0);  // truncated
    write(h, "abc");
    EXPECT_EQ(found_size(d, "C:\\X.DAT"), 3);
    ASSERT_EQ(d.open("C:\\X.DAT", 2, h), 0);
    uint32_t at = 0;
    ASSERT_EQ(d.seek(h, 0, 2, at), 0);
    write(h, "defgh");
    EXPECT_EQ(found_size(d, "C:\\X.DAT"), 8);
}

TEST(DosFolderCache, AWalkOverManyFoldersKeepsMemoryAndHandlesBounded) {
    DosMachine pc;
    pc.fixed('C', "c");
    for (int f = 0; f < 100; ++f)
        for (int i = 0; i < 10; ++i) pc.put("c/D" + std::to_string(f) + "/F" + std::to_string(i) + ".DAT", "x");
    vpc::Dos& d = *pc.machine().find<vpc::Dos>();
    const std::size_t before = open_descriptors();
    for (int pass = 0; pass < 2; ++pass)
        for (int f = 0; f < 100; ++f) EXPECT_EQ(names(d, "C:\\D" + std::to_string(f) + "\\*.DAT").size(), 10u);
    EXPECT_LE(open_descriptors(), before + 64);

    // The listings held stay within their budget, and a folder listed again after its
    // listing went is read anew.
    vpc::ListingCache cache(4 * 1024);
    for (int pass = 0; pass < 2; ++pass)
        for (int f = 0; f < 100; ++f) {
            const vpc::SharedFd dir(
                vpc::Fd(::open(pc.host("c/D" + std::to_string(f)).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)));
            const vpc::Listing* l = cache.get(dir);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->entries.size(), 10u);
            EXPECT_LE(cache.bytes(), 4u * 1024);
        }
}

TEST(DosFolderCache, FoldersInUseKeepTheirListingsWhateverElseIsListed) {
    // A folder with an open file and one with a search in progress; then a walk over
    // more folders than the budget holds.
    DosMachine pc;
    pc.fixed('C', "c");
    for (const char* f : {"OPEN", "FIND"})
        for (int i = 0; i < 20; ++i) pc.put(std::string("c/") + f + "/F" + std::to_string(i) + ".DAT", "x");
    for (int f = 0; f < 20; ++f) pc.put("c/D" + std::to_string(f) + "/X.DAT", "x");
    vpc::Dos& d = *pc.machine().find<vpc::Dos>();
    d.listings().set_max_bytes(1024);
    uint16_t h = 0;
    ASSERT_EQ(d.open("C:\\OPEN\\F0.DAT", 0, h), 0);
    uint8_t dta[43] = {};
    ASSERT_EQ(d.find_first("C:\\FIND\\*.DAT", 0, dta), 0);
    for (int f = 0; f < 20; ++f) EXPECT_EQ(names(d, "C:\\D" + std::to_string(f) + "\\*.*").size(), 3u);

    const std::size_t reads = d.listings().reads();
    uint16_t other = 0;
    ASSERT_EQ(d.open("C:\\OPEN\\F1.DAT", 0, other), 0);
    d.close(other);
    ASSERT_EQ(d.open("C:\\FIND\\F1.DAT", 0, other), 0);
    d.close(other);
    EXPECT_EQ(d.listings().reads(), reads);

    // Once the file is closed and the search has run out, their listings may go.
    d.close(h);
    while (d.find_next(dta) == 0) {
    }
    for (int f = 0; f < 20; ++f) names(d, "C:\\D" + std::to_string(f) + "\\*.*");
    const std::size_t walked = d.listings().reads();
    ASSERT_EQ(d.open("C:\\OPEN\\F1.DAT", 0, other), 0);
    d.close(other);
    EXPECT_EQ(d.listings().reads(), walked + 1);
}

TEST(DosFolderCache, AFileOpenedAgainIsTheOneItsNameGivesNow) {
    // A file read and closed is opened again after each of these changes; each time the
    // open reads what the name gives by then, or finds nothing (a batch file is opened
    // for every line while others may change it). Called directly and through INT 21h,
    // where DOS looks at a folder once per call.
    DosMachine pc;
    pc.fixed('C', "c");
    pc.put("c/T.BAT", "alt");
    if (host_drives::stamps_in_whole_seconds(pc.host("c/T.BAT")))
        GTEST_SKIP() << "the host's file stamps count whole seconds";
    vpc::Dos& d = *pc.machine().find<vpc::Dos>();
    auto read_directly = [&]() -> std::string {
        uint16_t h = 0;
        if (d.open("C:\\T.BAT", 0, h) != 0) return "(fehlt)";
        uint8_t buffer[16] = {};
        uint16_t done = 0;
        EXPECT_EQ(d.read(h, buffer, sizeof buffer, done), 0);
        d.close(h);
        return std::string(reinterpret_cast<const char*>(buffer), done);
    };
    auto read_by_calls = [&]() -> std::string {
        int h = 0;
        if (vpc::dos_open("C:\\T.BAT", 0, h) != 0) return "(fehlt)";
        char buffer[16] = {};
        std::size_t done = 0;
        EXPECT_EQ(vpc::dos_read(h, buffer, sizeof buffer, done), 0);
        vpc::dos_close(h);
        return std::string(buffer, done);
    };
    struct Case {
        const char* change;
        std::function<void()> make;
        const char* then;
    } cases[] = {
        {"changed in place on the host",
         [&] { std::ofstream(pc.host("c/T.BAT"), std::ios::in | std::ios::out) << "neu"; }, "neu"},
        {"replaced on the host",
         [&] {
             pc.put("c/T.NEW", "ganz neu");
             fs::rename(pc.host("c/T.NEW"), pc.host("c/T.BAT"));
         },
         "ganz neu"},
        {"replaced through DOS",
         [&] {
             uint16_t h = 0, done = 0;
             ASSERT_EQ(d.create("C:\\T.BAT", 0, h), 0);
             ASSERT_EQ(d.write(h, reinterpret_cast<const uint8_t*>("dos"), 3, done), 0);
             d.close(h);
         },
         "dos"},
        {"deleted on the host", [&] { fs::remove(pc.host("c/T.BAT")); }, "(fehlt)"},
        {"put back on the host", [&] { pc.put("c/t.bat", "wieder"); }, "wieder"},
    };
    auto each_case = [&](const std::function<std::string()>& read, const char* how) {
        pc.put("c/T.BAT", "alt");
        for (const auto& c : cases) {
            read();
            c.make();
            EXPECT_EQ(read(), c.then) << c.change << ", " << how;
        }
        fs::remove(pc.host("c/t.bat"));
    };
    each_case(read_directly, "directly");
    pc.run([&] {
        each_case(read_by_calls, "through INT 21h");
        return 0;
    });
}

}  // namespace
