// Real faults under a whole installation: hostile or vanishing drive folders, and a
// missing or damaged message file. Each ends with a message the user can read, leaves
// what was on the drives as it was, and never hangs.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "installer_pc.h"

namespace installer_test {
namespace {

class Faults : public InstallerPc {
public:
    void TearDown() override {
        if (mounted_) ::umount2(host("c").c_str(), MNT_DETACH);  // the PC may still hold folders open
        InstallerPc::TearDown();
    }

    // Drive C: read-only, as a write-protected network share or a full medium mounted
    // read-only is: false when this process may not mount (not root).
    bool read_only_c() {
        const std::string c = host("c").string();
        if (::mount(c.c_str(), c.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
        mounted_ = true;
        return ::mount(nullptr, c.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    static bool any_screen_shows(const Outcome& o, const std::string& text) {
        for (const auto& w : o.waits)
            if (w.shows(text)) return true;
        return o.last().shows(text);
    }

private:
    bool mounted_ = false;
};

constexpr const char* kInstalled = "Die Zebulatur ist installiert.";

// FIFOs and device nodes where the survey looks for name files and the package lands:
// DOS treats them as files it cannot open, so nothing blocks on them.
TEST_F(Faults, FifosAndDeviceNodesInADriveNeitherHangNorStopTheInstallation) {
    package_diskette();
    fs::create_directories(host("c/SUB"));
    if (::mkfifo(host("c/ZBABR.NAM").c_str(), 0644) != 0)
        GTEST_SKIP() << "the host makes no FIFO: " << std::strerror(errno);
    ASSERT_EQ(::mkfifo(host("c/SUB/PIPE.NAM").c_str(), 0644), 0);
    if (::mknod(host("c/DEV.NAM").c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0)
        GTEST_SKIP() << "making a device node needs root: " << std::strerror(errno);
    const Outcome o = run("{Enter}{KPEnter}{Enter}{Enter}");
    EXPECT_EQ(o.run.status, 0);
    EXPECT_TRUE(any_screen_shows(o, kInstalled));
    EXPECT_EQ(get("c/ZEB/ZB.EXE"), package_source("ZB.EXE"));
    EXPECT_TRUE(fs::is_fifo(host("c/ZBABR.NAM")));
    EXPECT_TRUE(fs::is_character_file(host("c/DEV.NAM")));
}

// The drive's folder vanishes while the main panel waits: creating the program
// directory fails with the installer's own message, and the user is back on the panel.
TEST_F(Faults, DriveFolderRemovedDuringTheDialogIsAMessageNotACrash) {
    package_diskette();
    const std::string diskette = get("a/ZBZIP.EXE");
    before_start_ = [this](vpc::Machine& m) {
        m.script_actions["Remove"] = [this](const std::string&) { fs::remove_all(host("c")); };
    };
    const Outcome o = run("{Enter}{Remove:C}{KPEnter}{Enter}{Enter}{Esc}");
    EXPECT_EQ(o.run.status, 0);
    EXPECT_TRUE(any_screen_shows(o, "nicht angelegt werden."));
    EXPECT_FALSE(any_screen_shows(o, kInstalled));
    EXPECT_EQ(get("a/ZBZIP.EXE"), diskette);
}

// A read-only drive C: with an earlier installation: the update fails, says so, keeps
// the earlier program and writes no start file.
TEST_F(Faults, ReadOnlyDriveKeepsTheEarlierInstallation) {
    package_diskette();
    put("c/ZEB/ZB.EXE", "earlier");
    if (!read_only_c()) GTEST_SKIP() << "mounting a read-only drive needs root";
    const Outcome o = run("{Enter}{KPEnter}{Enter}{Enter}{Esc}");
    EXPECT_FALSE(any_screen_shows(o, kInstalled));
    EXPECT_EQ(get("c/ZEB/ZB.EXE"), "earlier");
    EXPECT_FALSE(exists("c/ZEB.BAT"));
}

// Without its message file, or with a damaged one, the run ends: installed, or with the
// panel manager's error and no start file; never a hang, never a failure as success.
TEST_F(Faults, MissingOrDamagedMessageFile) {
    for (const char* content : {static_cast<const char*>(nullptr),
                                "\x01\x02\xFF"
                                "9906\r\n\x1A garbage",
                                ""}) {
        for (uint32_t fail : {0u, 3u, 12u, 30u}) {
            TearDown();
            SetUp();
            package_diskette();
            if (content)
                put("a/ZBUPDATE.MSG", content);
            else
                fs::remove(host("a/ZBUPDATE.MSG"));
            if (fail) config.faults.fail_alloc = {fail};
            const Outcome o = run("{Enter}{KPEnter}{Enter}{Enter}{Enter}{Esc}{Esc}");
            const std::string where =
                std::string(content ? "damaged" : "missing") + ", allocation " + std::to_string(fail);
            EXPECT_NE(o.run.status, 124) << where;  // never a hang
            if (!any_screen_shows(o, kInstalled)) {
                EXPECT_NE(o.run.status, 0) << where;  // a failure is never reported as success
                EXPECT_FALSE(exists("c/ZEB.BAT")) << where;
            }
        }
    }
}

}  // namespace
}  // namespace installer_test
