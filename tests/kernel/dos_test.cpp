#include "platform/kernel/dos.h"

#include <gtest/gtest.h>

#include <cstring>

#include "kernel/dos_machine.h"
#include "platform/bios/video_bios.h"

namespace {

using dos_test::DosMachine;
using vpc::DisketteState;
namespace err = vpc::dos_error;

vpc::Dos& dos(DosMachine& pc) { return *pc.machine().find<vpc::Dos>(); }

// The names find first / next report for a pattern, in order.
std::vector<std::string> find_all(vpc::Dos& d, const std::string& pattern, uint8_t attributes) {
    std::vector<std::string> names;
    uint8_t dta[43] = {};
    for (uint16_t e = d.find_first(pattern, attributes, dta); e == 0; e = d.find_next(dta))
        names.push_back(reinterpret_cast<const char*>(dta + 30));
    return names;
}

std::string read_all(vpc::Dos& d, const std::string& path) {
    uint16_t h = 0;
    if (d.open(path, 0, h)) return "(error)";
    std::string s;
    uint8_t buf[64];
    uint16_t n = 0;
    while (d.read(h, buf, sizeof buf, n) == 0 && n) s.append(reinterpret_cast<char*>(buf), n);
    d.close(h);
    return s;
}

TEST(DosDrives, FindListsTheVisibleNamesInAscendingOrder) {
    DosMachine pc;
    pc.fixed('C', "c");
    for (const char* f : {"zeb.bat", "ZEB.BAT", "readme.txt", "LongFileName.txt", "Müll.txt", "noext", ".hidden"})
        pc.put(std::string("c/") + f, f);
    pc.folder("c/Sub");
    std::filesystem::create_symlink("Sub", pc.host("c/link"));
    vpc::Dos& d = dos(pc);
    EXPECT_EQ(find_all(d, "C:\\*.*", 0x10),
              (std::vector<std::string>{"M\x9ALL.TXT", "NOEXT", "README.TXT", "SUB", "ZEB.BAT"}));
    EXPECT_EQ(find_all(d, "C:\\*.*", 0), (std::vector<std::string>{"M\x9ALL.TXT", "NOEXT", "README.TXT", "ZEB.BAT"}));
    EXPECT_EQ(find_all(d, "C:\\SUB\\*.*", 0x10), (std::vector<std::string>{".", ".."}));
    EXPECT_EQ(find_all(d, "c:\\*", 0x10), (std::vector<std::string>{"NOEXT", "SUB"}));
    // Of two names that differ in case only, DOS always sees the same one.
    EXPECT_EQ(read_all(d, "C:\\ZEB.BAT"), "ZEB.BAT");
    EXPECT_EQ(read_all(d, "c:\\zeb.bat"), "ZEB.BAT");
    EXPECT_EQ(read_all(d, "C:\\LONGFI~1.TXT"), "(error)");
}

TEST(DosDrives, FindNextHandsOutWhatFindFirstListed) {
    DosMachine pc;
    pc.fixed('C', "c");
    for (const char* f : {"a.txt", "b.txt", "c.txt"}) pc.put(std::string("c/") + f, "x");
    vpc::Dos& d = dos(pc);
    uint8_t dta[43] = {};
    ASSERT_EQ(d.find_first("C:\\*.TXT", 0, dta), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(dta + 30), "A.TXT");
    // The folder changes behind the search: find next does not look at it again.
    pc.put("c/aa.txt", "new");
    std::filesystem::remove(pc.host("c/c.txt"));
    ASSERT_EQ(d.find_next(dta), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(dta + 30), "B.TXT");
    ASSERT_EQ(d.find_next(dta), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(dta + 30), "C.TXT");
    EXPECT_EQ(d.find_next(dta), err::kNoMoreFiles);
    EXPECT_EQ(d.find_first("C:\\*.BAT", 0, dta), err::kNoMoreFiles);
}

TEST(DosDrives, TheCurrentDirectoryStaysAsLongAsFunction47hCanReportIt) {
    DosMachine pc;
    pc.fixed('C', "c");
    const std::string six = "AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF";  // 53 characters
    pc.folder("c/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGG.GGG/H");
    pc.folder("c/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG.G");
    pc.run([&] {
        vpc::Dos& d = dos(pc);
        std::string dir;
        EXPECT_EQ(d.change_dir("C:\\" + six + "\\GGGGGGGG.G"), err::kPathNotFound);  // 64
        EXPECT_EQ(d.change_dir("C:\\" + six + "\\GGGGG.GGG"), 0);                    // 63
        EXPECT_EQ(d.change_dir("H"), err::kPathNotFound);
        EXPECT_EQ(d.current_dir(2, dir), 0);
        EXPECT_EQ(dir, six + "\\GGGGG.GGG");
        uint16_t h = 0;
        EXPECT_EQ(d.create("NEU.TXT", 0, h), 0);  // relative paths still resolve
        return 0;
    });
    EXPECT_TRUE(
        std::filesystem::exists(pc.host("c/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGG.GGG/NEU.TXT")));
}

TEST(DosFiles, SharingModesConflictAsOnDos) {
    struct Case {
        uint8_t held, wanted;
        bool allowed;
    } cases[] = {
        {0x40, 0x42, true}, {0x10, 0x40, false}, {0x20, 0x20, true},  {0x20, 0x41, false},
        {0x31, 0x41, true}, {0x31, 0x40, false}, {0x42, 0x20, false}, {0x02, 0x02, true},
        {0x00, 0x40, true}, {0x02, 0x40, false}, {0x12, 0x12, false}, {0x40, 0x10, false},
    };
    DosMachine pc;
    pc.fixed('C', "c");
    pc.put("c/x.dat", "data");
    vpc::Dos& d = dos(pc);
    for (const auto& c : cases) {
        uint16_t h1 = 0, h2 = 0;
        ASSERT_EQ(d.open("C:\\X.DAT", c.held, h1), 0);
        const uint16_t e = d.open("C:\\X.DAT", c.wanted, h2);
        EXPECT_EQ(e, c.allowed ? 0 : err::kSharingViolation) << std::hex << int(c.held) << " " << int(c.wanted);
        if (!e) d.close(h2);
        d.close(h1);
    }
    uint16_t h = 0;
    ASSERT_EQ(d.open("C:\\X.DAT", 0x10, h), 0);
    EXPECT_EQ(d.remove_file("C:\\X.DAT"), err::kAccessDenied);  // open files stay
    d.close(h);
    EXPECT_EQ(d.remove_file("C:\\X.DAT"), 0);
}

TEST(DosFiles, CallsFailWithTheDosErrorCodes) {
    DosMachine pc;
    pc.fixed('C', "c").fixed('D', "d");
    pc.put("c/x.txt", "x");
    pc.folder("c/SUB");
    pc.boot();
    pc.run([&] {
        vpc::Dos& d = dos(pc);
        uint16_t h = 0;
        auto open = [&](const char* p, uint8_t mode = 0) { return d.open(p, mode, h); };
        EXPECT_EQ(open("C:\\NONE.TXT"), err::kFileNotFound);
        EXPECT_EQ(open("C:\\NODIR\\X.TXT"), err::kPathNotFound);
        EXPECT_EQ(open("C:\\..\\X.TXT"), err::kPathNotFound);
        EXPECT_EQ(open("Q:\\X.TXT"), err::kPathNotFound);
        EXPECT_EQ(open("C:\\X.TXT", 3), err::kInvalidAccess);
        EXPECT_EQ(open("C:\\SUB"), err::kAccessDenied);
        EXPECT_EQ(open("C:\\*.TXT"), err::kFileNotFound);
        EXPECT_EQ(d.change_dir("C:\\NODIR"), err::kPathNotFound);
        EXPECT_EQ(d.make_dir("C:\\SUB"), err::kAccessDenied);
        EXPECT_EQ(d.make_dir("C:\\X.TXT"), err::kAccessDenied);
        EXPECT_EQ(d.remove_file("C:\\SUB"), err::kAccessDenied);
        EXPECT_EQ(d.remove_file("C:\\NONE.TXT"), err::kFileNotFound);
        EXPECT_EQ(d.change_dir("C:\\SUB"), 0);
        EXPECT_EQ(d.remove_dir("C:\\SUB"), err::kCurrentDirectory);
        EXPECT_EQ(d.rename("C:\\X.TXT", "D:\\X.TXT"), err::kNotSameDevice);
        EXPECT_EQ(d.close(17), err::kInvalidHandle);
        bool removable = false;
        EXPECT_EQ(d.drive_removable(16, removable), err::kInvalidDrive);
        // The same through the interrupt: carry and AX.
        Regs r{};
        r.ah = 0x3D;
        r.al = 0;
        DosLocal<char[16]> path;
        std::strcpy(*path, "C:\\NONE.TXT");
        r.ds = path.far().seg;
        r.dx = path.far().off;
        int86(0x21, r);
        EXPECT_TRUE(r.carry);
        EXPECT_EQ(r.ax, err::kFileNotFound);
        return 0;
    });
}

TEST(DosFiles, NoPathLeavesTheDrivesFolder) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.put("outside/secret.txt", "secret");
    pc.put("c/x.txt", "x");
    std::filesystem::create_symlink("../outside", pc.host("c/LINK"));
    std::filesystem::create_symlink("../outside/secret.txt", pc.host("c/SECRET.TXT"));
    vpc::Dos& d = dos(pc);
    uint16_t h = 0;
    const std::string host_path = pc.host("outside/secret.txt").string();
    EXPECT_EQ(d.open("C:\\..\\OUTSIDE\\SECRET.TXT", 2, h), err::kPathNotFound);
    EXPECT_EQ(d.open("C:\\LINK\\SECRET.TXT", 2, h), err::kPathNotFound);
    EXPECT_EQ(d.open("C:\\SECRET.TXT", 2, h), err::kFileNotFound);
    EXPECT_EQ(d.create("C:\\SECRET.TXT", 0, h), err::kAccessDenied);
    EXPECT_EQ(d.create("C:\\LINK\\SECRET.TXT", 0, h), err::kPathNotFound);
    EXPECT_EQ(d.remove_file("C:\\SECRET.TXT"), err::kFileNotFound);
    EXPECT_EQ(d.make_dir("C:\\LINK"), err::kAccessDenied);
    EXPECT_EQ(d.change_dir("C:\\LINK"), err::kPathNotFound);
    EXPECT_EQ(d.rename("C:\\X.TXT", "C:\\..\\X.TXT"), err::kPathNotFound);
    EXPECT_NE(d.open(host_path, 2, h), 0);
    EXPECT_NE(d.create(host_path, 0, h), 0);
    // A device name is the device, not a host file.
    ASSERT_EQ(d.create("C:\\NUL.TXT", 0, h), 0);
    uint16_t done = 0;
    EXPECT_EQ(d.write(h, reinterpret_cast<const uint8_t*>("abc"), 3, done), 0);
    EXPECT_EQ(done, 3);
    d.close(h);
    EXPECT_FALSE(pc.exists("c/NUL.TXT"));
    EXPECT_EQ(pc.get("outside/secret.txt"), "secret");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pc.host("outside")), {}), 1);
    EXPECT_EQ(pc.get("c/x.txt"), "x");
}

TEST(DosFaults, LockedFilesAndFullDrivesRefuseAsTheyWould) {
    DosMachine pc;
    pc.fixed('C', "c").fixed('D', "d");
    pc.put("c/ZEB/x.dat", "held");
    pc.put("d/old.dat", "12345");
    pc.config.faults.locked = {"C:\\ZEB\\X.DAT"};
    pc.config.faults.full = {'D'};
    vpc::Dos& d = dos(pc);
    uint16_t h = 0;
    EXPECT_EQ(d.open("C:\\ZEB\\X.DAT", 0x40, h), err::kAccessDenied);
    EXPECT_EQ(d.create("c:\\zeb\\x.dat", 0, h), err::kAccessDenied);
    EXPECT_EQ(d.remove_file("C:\\ZEB\\X.DAT"), err::kAccessDenied);
    EXPECT_EQ(pc.get("c/ZEB/x.dat"), "held");
    EXPECT_EQ(d.create("D:\\NEW.DAT", 0, h), err::kAccessDenied);
    EXPECT_EQ(d.make_dir("D:\\NEW"), err::kAccessDenied);
    ASSERT_EQ(d.open("D:\\OLD.DAT", 2, h), 0);
    uint16_t done = 0;
    EXPECT_EQ(d.write(h, reinterpret_cast<const uint8_t*>("abcdefgh"), 8, done), 0);
    EXPECT_EQ(done, 5);  // the file's own bytes are overwritten, nothing more is stored
    EXPECT_EQ(d.write(h, reinterpret_cast<const uint8_t*>("x"), 1, done), 0);
    EXPECT_EQ(done, 0);
    d.close(h);
    EXPECT_EQ(pc.get("d/old.dat"), "abcde");
}

TEST(DosDiskettes, CallsOnADisketteFailAsItsStateSays) {
    struct Case {
        DisketteState state;
        uint16_t read, write;
        uint8_t bios_read, bios_write;
    } cases[] = {
        {DisketteState::Ready, 0, 0, 0x00, 0x00},
        {DisketteState::Empty, err::kNotReady, err::kNotReady, 0x80, 0x80},
        {DisketteState::Unreadable, err::kGeneralFailure, err::kGeneralFailure, 0x02, 0x02},
        {DisketteState::Protected, 0, err::kWriteProtected, 0x00, 0x03},
    };
    for (const auto& c : cases) {
        DosMachine pc;
        pc.diskette('A', {{"a", c.state}});
        pc.put("a/x.txt", "x");
        vpc::Dos& d = dos(pc);
        uint16_t h = 0;
        const uint16_t read = d.open("A:\\X.TXT", 0, h);
        EXPECT_EQ(read, c.read) << int(c.state);
        if (!read) d.close(h);
        const uint16_t write = d.create("A:\\NEW.TXT", 0, h);
        EXPECT_EQ(write, c.write) << int(c.state);
        if (!write) d.close(h);
        vpc::MachineBinding bind(pc.machine());
        DosLocal<uint8_t[512]> sector;
        for (uint8_t fn : {0x02, 0x03}) {
            Regs r{};
            r.ah = fn;
            r.al = 1;
            r.cl = 3;
            r.es = sector.far().seg;
            r.bx = sector.far().off;
            int86(0x13, r);
            EXPECT_EQ(r.ah, fn == 0x02 ? c.bios_read : c.bios_write) << int(c.state) << " " << int(fn);
            EXPECT_EQ(r.carry, r.ah != 0);
        }
    }
}

TEST(DosDiskettes, ChangingTheDisketteShowsTheNextAndResetsTheDirectory) {
    DosMachine pc;
    pc.diskette('A', {{"d1", DisketteState::Ready}, {"d2", DisketteState::Ready}}).same_as('B', 'A').fixed('C', "c");
    pc.put("d1/SUB/one.txt", "1");
    pc.put("d2/two.txt", "2");
    vpc::Dos& d = dos(pc);
    ASSERT_EQ(d.change_dir("A:\\SUB"), 0);
    EXPECT_EQ(find_all(d, "A:*.TXT", 0), (std::vector<std::string>{"ONE.TXT"}));
    EXPECT_EQ(d.diskette_units(), 1);
    EXPECT_TRUE(d.swap_first_diskette());
    std::string dir = "?";
    EXPECT_EQ(d.current_dir(0, dir), 0);
    EXPECT_EQ(dir, "");
    EXPECT_EQ(find_all(d, "B:*.TXT", 0), (std::vector<std::string>{"TWO.TXT"}));
    EXPECT_TRUE(d.swap_diskette('A'));
    EXPECT_EQ(find_all(d, "A:\\SUB\\*.*", 0), (std::vector<std::string>{"ONE.TXT"}));
    EXPECT_FALSE(d.swap_diskette('C'));
    // The key script's {Swap:A}.
    pc.machine().script_actions.at("Swap")("A");
    EXPECT_EQ(find_all(d, "A:\\*.TXT", 0), (std::vector<std::string>{"TWO.TXT"}));
}

TEST(DosConsole, StandardOutputGoesThroughTheTeletype) {
    DosMachine pc;
    pc.fixed('C', "c");
    pc.run([&] {
        vpc::Dos& d = dos(pc);
        uint16_t done = 0;
        EXPECT_EQ(d.write(1, reinterpret_cast<const uint8_t*>("Hallo\r\n\tWelt"), 12, done), 0);
        EXPECT_EQ(done, 12);
        return 0;
    });
    const vpc::ScreenView v = vpc::screen_view(pc.machine());
    auto row = [&](int r) {
        std::string s;
        for (int c = 0; c < 12; ++c) s += char(pc.machine().memory.read8(v.cell_address(r, c)));
        return s;
    };
    EXPECT_EQ(row(0), "Hallo       ");
    EXPECT_EQ(row(1), "        Welt");
}

TEST(DosPrograms, AProgramStartsInTheDirectoryOfItsStartPath) {
    DosMachine pc;
    pc.diskette('A', {{"a", DisketteState::Ready}}).fixed('C', "c");
    pc.folder("c/ZEB");
    pc.run(
        [&] {
            vpc::Dos& d = dos(pc);
            std::string dir;
            EXPECT_EQ(d.current_dir(2, dir), 0);
            EXPECT_EQ(d.current_drive(), 2);
            EXPECT_EQ(dir, "ZEB");
            return 0;
        },
        "C:\\ZEB\\ZBUPDATE.EXE");
}

}  // namespace
