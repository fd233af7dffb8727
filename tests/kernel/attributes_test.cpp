#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>

#include "kernel/dos_machine.h"
#include "kernel/pc_text.h"

namespace {

using dos_test::DosMachine;
using dos_test::PcText;
namespace fs = std::filesystem;

// A register-level call with a path at DS:DX (and a second one at ES:DI): the error in AX
// with carry, else 0; `r` keeps what DOS returned.
uint16_t call(Regs& r, const std::string& path, const std::string& second = "") {
    PcText a(path), b(second);
    r.ds = a.far().seg;
    r.dx = a.far().off;
    r.es = b.far().seg;
    r.di = b.far().off;
    int86(0x21, r);
    return r.carry ? r.ax : 0;
}
uint16_t call(uint16_t ax, const std::string& path, uint16_t cx = 0, const std::string& second = "") {
    Regs r{};
    r.ax = ax;
    r.cx = cx;
    return call(r, path, second);
}
// 4300h: the attributes in CX, or 100h + the error.
int attributes(const std::string& path) {
    Regs r{};
    r.ax = 0x4300;
    const uint16_t e = call(r, path);
    return e ? 0x100 + e : r.cx;
}
std::string host_letters(const fs::path& p) {
    char text[16];
    const ssize_t n = ::getxattr(p.c_str(), "user.dos.attributes", text, sizeof text);
    return n < 0 ? "(none)" : std::string(text, std::size_t(n));
}

// As root the host's permissions alone would let every write through; as the file's
// owner the host refuses a change of the letters of a file it may not write.
TEST(DosAttributes, AReadOnlyFileStaysAsItWasWhateverAProgramTries) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.put("c/r.txt", "keep");
    pc.run([&] {
        EXPECT_EQ(attributes("C:\\R.TXT"), 0x20);
        EXPECT_EQ(call(0x4301, "C:\\R.TXT", 0x01), 0);
        EXPECT_EQ(attributes("C:\\R.TXT"), 0x01);
        const struct {
            uint16_t ax, cx;
            const char* second;
            uint16_t error;
        } refused[] = {
            {0x3D01, 0, "", 0x05},           // open for writing
            {0x3D02, 0, "", 0x05},           // open for reading and writing
            {0x3D12, 0, "", 0x05},           // ... whatever the sharing mode
            {0x3C00, 0, "", 0x05},           // create over it
            {0x4100, 0, "", 0x05},           // delete
            {0x5600, 0, "C:\\S.TXT", 0x05},  // rename
        };
        for (const auto& c : refused) EXPECT_EQ(call(c.ax, "C:\\R.TXT", c.cx, c.second), c.error) << std::hex << c.ax;
        Regs r{};
        r.ax = 0x3D00;
        EXPECT_EQ(call(r, "C:\\R.TXT"), 0);  // reading stays allowed
        r.bx = r.ax;
        r.ah = 0x3E;
        int86(0x21, r);
        EXPECT_EQ(pc.get("c/r.txt"), "keep");
        EXPECT_FALSE(pc.exists("c/s.txt"));
        EXPECT_EQ(call(0x4301, "C:\\R.TXT", 0x20), 0);
        EXPECT_EQ(call(0x4100, "C:\\R.TXT"), 0);
        return 0;
    });
    EXPECT_FALSE(pc.exists("c/r.txt"));
}

TEST(DosAttributes, TheHostKeepsThemWhereItsUserSeesThem) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.put("c/a.txt", "a");
    pc.put("c/h.txt", "h");
    pc.put("c/host_ro.txt", "r");
    fs::permissions(pc.host("c/host_ro.txt"), fs::perms::owner_read | fs::perms::group_read);
    pc.folder("c/SUB");
    pc.run([&] {
        EXPECT_EQ(attributes("C:\\HOST_RO.TXT"), 0x21);  // the host's own read-only file
        EXPECT_EQ(attributes("C:\\SUB"), 0x10);
        EXPECT_EQ(attributes("C:\\SUB\\"), 0x10);
        EXPECT_EQ(attributes("C:\\NONE.TXT"), 0x102);
        EXPECT_EQ(attributes("C:\\NODIR\\A.TXT"), 0x103);
        EXPECT_EQ(call(0x4301, "C:\\H.TXT", 0x21), 0);
        EXPECT_EQ(call(0x4301, "C:\\H.TXT", 0x27), 0);  // the letters of a read-only file
        EXPECT_EQ(attributes("C:\\H.TXT"), 0x27);
        EXPECT_EQ(call(0x4301, "C:\\SUB", 0x03), 0);
        EXPECT_EQ(attributes("C:\\SUB"), 0x13);
        EXPECT_EQ(call(0x4301, "C:\\A.TXT", 0x00), 0);
        EXPECT_EQ(call(0x4301, "C:\\A.TXT", 0x10), 0x05);  // no file becomes a directory
        EXPECT_EQ(call(0x4301, "C:\\A.TXT", 0x08), 0x05);
        EXPECT_EQ(call(0x4301, "C:\\*.TXT", 0x00), 0x02);
        return 0;
    });
    EXPECT_EQ(host_letters(pc.host("c/h.txt")), "HSA");
    EXPECT_EQ(fs::status(pc.host("c/h.txt")).permissions() & fs::perms::all, fs::perms(0444));
    EXPECT_EQ(host_letters(pc.host("c/SUB")), "RH");
    EXPECT_EQ(host_letters(pc.host("c/a.txt")), "");
    EXPECT_EQ(host_letters(pc.host("c/host_ro.txt")), "(none)");
}

TEST(DosAttributes, HiddenFilesShowOnlyToSearchesForThemAndWritingSetsTheArchiveBit) {
    DosMachine pc;
    pc.fixed('C', "c");
    for (const char* f : {"a.txt", "h.txt", "s.txt"}) pc.put(std::string("c/") + f, "x");
    pc.run([&] {
        EXPECT_EQ(call(0x4301, "C:\\H.TXT", 0x02), 0);
        EXPECT_EQ(call(0x4301, "C:\\S.TXT", 0x04), 0);
        EXPECT_EQ(call(0x4301, "C:\\A.TXT", 0x00), 0);
        PcText dta;
        Regs r{};
        r.ah = 0x1A;
        r.ds = dta.far().seg;
        r.dx = dta.far().off;
        int86(0x21, r);
        auto found = [&](uint16_t attrs) {
            std::string names;
            Regs f{};
            f.ah = 0x4E;
            f.cx = attrs;
            for (uint16_t e = call(f, "C:\\*.TXT"); e == 0; e = call(f, "")) {
                names += std::string(dta.get() + 30) + " ";
                f = Regs{};
                f.ah = 0x4F;
            }
            return names;
        };
        EXPECT_EQ(found(0x00), "A.TXT ");
        EXPECT_EQ(found(0x02), "A.TXT H.TXT ");
        EXPECT_EQ(found(0x06), "A.TXT H.TXT S.TXT ");
        // A file written again is marked for the next backup.
        r = Regs{};
        r.ax = 0x3D01;
        EXPECT_EQ(call(r, "C:\\A.TXT"), 0);
        const uint16_t h = r.ax;
        EXPECT_EQ(attributes("C:\\A.TXT"), 0x00);
        PcText data("y");
        r = Regs{};
        r.ah = 0x40;
        r.bx = h;
        r.cx = 1;
        r.ds = data.far().seg;
        r.dx = data.far().off;
        int86(0x21, r);
        EXPECT_EQ(attributes("C:\\A.TXT"), 0x20);
        // Creating a file gives it the attributes asked for.
        r = Regs{};
        r.ah = 0x3C;
        r.cx = 0x03;
        EXPECT_EQ(call(r, "C:\\NEW.TXT"), 0);
        EXPECT_EQ(attributes("C:\\NEW.TXT"), 0x23);
        return 0;
    });
}

// The letters belong to the file, not to its name: a rename (DOS's or the host's) takes
// them along, a file made anew under a deleted one's name starts without them, and a
// folder whose marked files are gone can be removed.
TEST(DosAttributes, TheLettersGoWithTheFile) {
    DosMachine pc;
    pc.fixed('C', "c");
    for (const char* f : {"old.txt", "moved.txt", "host.txt", "plain.txt", "SUB/in.txt"})
        pc.put(std::string("c/") + f, "x");
    const auto create = [](const std::string& path) {
        Regs r{};
        r.ah = 0x3C;
        if (const uint16_t e = call(r, path)) return e;
        r.bx = r.ax;
        r.ah = 0x3E;
        int86(0x21, r);
        return uint16_t(0);
    };
    pc.run([&] {
        for (const char* f : {"C:\\OLD.TXT", "C:\\MOVED.TXT", "C:\\HOST.TXT", "C:\\SUB\\IN.TXT"})
            EXPECT_EQ(call(0x4301, f, 0x06), 0) << f;
        EXPECT_EQ(call(0x4100, "C:\\OLD.TXT"), 0);
        EXPECT_EQ(create("C:\\OLD.TXT"), 0);
        EXPECT_EQ(attributes("C:\\OLD.TXT"), 0x20);
        EXPECT_EQ(call(0x5600, "C:\\MOVED.TXT", 0, "C:\\SUB\\NEW.TXT"), 0);
        EXPECT_EQ(attributes("C:\\SUB\\NEW.TXT"), 0x06);
        EXPECT_EQ(create("C:\\MOVED.TXT"), 0);
        EXPECT_EQ(attributes("C:\\MOVED.TXT"), 0x20);
        EXPECT_EQ(call(0x4100, "C:\\SUB\\IN.TXT"), 0);
        EXPECT_EQ(call(0x4100, "C:\\SUB\\NEW.TXT"), 0);
        EXPECT_EQ(call(0x3A00, "C:\\SUB"), 0);
        return 0;
    });
    // The host renames one marked file, and puts a plain one in place of another.
    fs::rename(pc.host("c/host.txt"), pc.host("c/kept.txt"));
    fs::copy_file(pc.host("c/kept.txt"), pc.host("c/marked.txt"));
    pc.run([&] { return call(0x4301, "C:\\MARKED.TXT", 0x06); });
    fs::rename(pc.host("c/plain.txt"), pc.host("c/marked.txt"));
    pc.run([&] {
        EXPECT_EQ(attributes("C:\\KEPT.TXT"), 0x06);
        EXPECT_EQ(attributes("C:\\HOST.TXT"), 0x102);
        EXPECT_EQ(attributes("C:\\MARKED.TXT"), 0x20);
        return 0;
    });
}

// A file system without user.* extended attributes (ramfs) keeps read-only in the mode
// and the letters for the run, says so once, and has room to write.
TEST(DosAttributes, AFileSystemWithoutLettersKeepsThemForTheRun) {
    DosMachine pc;
    const auto dir = pc.folder("c");
    if (::mount("zb_ramfs", dir.c_str(), "ramfs", 0, nullptr) != 0)
        GTEST_SKIP() << "mounting a ramfs needs root: " << std::strerror(errno);
    struct Unmount {
        fs::path dir;
        ~Unmount() { ::umount2(dir.c_str(), MNT_DETACH); }
    } unmount{dir};
    pc.fixed('C', "c");
    pc.put("c/a.txt", "a");
    pc.put("c/b.txt", "b");
    const auto mode = [&](const char* f) { return fs::status(pc.host(f)).permissions() & fs::perms::owner_write; };
    pc.run([&] {
        EXPECT_EQ(call(0x4301, "C:\\A.TXT", 0x01), 0);
        EXPECT_EQ(attributes("C:\\A.TXT"), 0x01);
        EXPECT_EQ(mode("c/a.txt"), fs::perms::none);
        EXPECT_EQ(call(0x4301, "C:\\B.TXT", 0x06), 0);
        EXPECT_EQ(attributes("C:\\B.TXT"), 0x06);
        EXPECT_NE(mode("c/b.txt"), fs::perms::none);
        Regs r{};
        r.ah = 0x3C;
        r.cx = 0x03;
        EXPECT_EQ(call(r, "C:\\NEW.TXT"), 0);
        EXPECT_EQ(attributes("C:\\NEW.TXT"), 0x23);
        r.bx = r.ax;
        r.ah = 0x3E;
        int86(0x21, r);
        // Deleted and made again, a file has none of the old one's letters.
        EXPECT_EQ(call(0x4301, "C:\\B.TXT", 0x02), 0);
        EXPECT_EQ(call(0x4100, "C:\\B.TXT"), 0);
        r = Regs{};
        r.ah = 0x3C;
        EXPECT_EQ(call(r, "C:\\B.TXT"), 0);
        EXPECT_EQ(attributes("C:\\B.TXT"), 0x20);
        // The free space is what memory holds, not nothing.
        r = Regs{};
        r.ah = 0x36;
        r.dl = 3;
        int86(0x21, r);
        EXPECT_GT(uint32_t(r.ax) * r.bx * r.cx, 0u);
        return 0;
    });
    int said = 0;
    for (const auto& m : pc.machine().reports()) said += m.find("drive C:") != std::string::npos;
    EXPECT_EQ(said, 1);
}

}  // namespace
