// COPY, DEL, REN, TYPE, DIR and redirection as a user sees them on the screen and in
// the files.
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fixture.h"
#include "platform/kernel/dos.h"

namespace shell_test {
namespace {

std::string format_name(const char* pattern, int i) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, i);
    return name;
}

using CopyCommand = ShellTest;

TEST_F(CopyCommand, CopiesAFileAndCountsIt) {
    put("ZEBP.BAT", "@ECHO OFF\r\nZEB\r\n");
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(host("ZEBP.BAT"), stamp);
    auto o = run("copy C:\\ZEBP.BAT C:\\ZEB2.BAT");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(get("ZEB2.BAT"), "@ECHO OFF\r\nZEB\r\n");
    EXPECT_TRUE(shows(o, "        1 Datei(en) kopiert")) << text(o);
    // The copy keeps the file's date and time (to DOS's two seconds).
    const auto kept = fs::last_write_time(host("ZEB2.BAT")) - stamp;
    EXPECT_LT(std::chrono::abs(kept), std::chrono::seconds(2));
}

TEST_F(CopyCommand, WildcardsCopyEachMatchIntoADirectoryAndNameThem) {
    put("SRC/A.NAM", "a");
    put("SRC/B.NAM", "bb");
    put("SRC/C.TXT", "c");
    put("DST/OLD.NAM", "x");
    auto o = run("COPY SRC\\*.NAM DST");
    EXPECT_EQ(get("DST/A.NAM"), "a");
    EXPECT_EQ(get("DST/B.NAM"), "bb");
    EXPECT_FALSE(fs::exists(host("DST/C.TXT")));
    // Each file is listed with the path as typed, as MS-DOS lists it.
    EXPECT_TRUE(shows(o, "SRC\\A.NAM\nSRC\\B.NAM\n        2 Datei(en) kopiert")) << text(o);

    o = run("COPY SRC\\*.NAM DST\\*.BAK");
    EXPECT_EQ(get("DST/B.BAK"), "bb");
}

TEST_F(CopyCommand, JoiningIntoOneOfTheSourcesKeepsEveryPart) {
    // The target is a source by any spelling: a longer name is cut to the same 8.3 name.
    for (const char* target : {"A.TXT", "BCDEFGHI.TXT", "BCDEFGHIJ.TXT", ".\\bcdefghi.txt"}) {
        put("A.TXT", "a");
        put("BCDEFGHI.TXT", "b");
        put("C.TXT", "c");
        auto o = run(std::string("COPY *.TXT ") + target);
        const std::string joined = std::string(target) == "A.TXT" ? "A.TXT" : "BCDEFGHI.TXT";
        EXPECT_EQ(get(joined), "abc\x1A") << target << "\n" << text(o);
        EXPECT_TRUE(shows(o, "        1 Datei(en) kopiert")) << text(o);
    }
}

TEST_F(CopyCommand, FilesAtTheEdgesOfTheCopyBlockArriveWhole) {
    // COPY moves a file in blocks of 32 KiB and takes a short one for the file's end.
    auto content = [](std::size_t n, char salt) {
        std::string s(n, '\0');
        for (std::size_t i = 0; i < n; ++i) s[i] = char('a' + (i * 7 + i / 32768 + std::size_t(salt)) % 26);
        return s;
    };
    for (const std::size_t n : {0, 1, 32767, 32768, 32769, 65536, 100000}) {
        put("SRC/ONE.DAT", content(n, 'o'));
        put("SRC/TWO.DAT", content(n, 't'));
        auto o = run("COPY C:\\SRC\\ONE.DAT C:\\ONE.CPY");
        EXPECT_EQ(get("ONE.CPY"), content(n, 'o')) << n;
        o = run("COPY /B C:\\SRC\\ONE.DAT+C:\\SRC\\TWO.DAT C:\\BOTH.CPY");
        EXPECT_EQ(get("BOTH.CPY"), content(n, 'o') + content(n, 't')) << n;
    }
}

TEST_F(CopyCommand, JoinsPartsAsTextAndCopiesSingleFilesWhole) {
    struct Case {
        const char* line;
        const char* target;
        const char* content;  // nullptr: not created
        const char* shown;
    } cases[] = {
        {"COPY a.txt+B.TXT C.TXT", "C.TXT", "ab\x1A", "A.TXT\nB.TXT\n        1 Datei(en) kopiert"},
        {"COPY A.TXT + B.TXT", "A.TXT", "ab\x1A", "A.TXT\nB.TXT\n        1 Datei(en) kopiert"},
        {"COPY A.TXT+FEHLT.TXT+B.TXT C.TXT", "C.TXT", "ab\x1A", "A.TXT\nB.TXT\n        1 Datei(en) kopiert"},
        {"COPY Z.TXT+B.TXT C.TXT", "C.TXT", "zb\x1A", "Z.TXT\nB.TXT\n"},
        {"COPY /B Z.TXT+B.TXT C.TXT", "C.TXT", "z\x1ARestb", "        1 Datei(en) kopiert"},
        {"COPY Z.TXT C.TXT", "C.TXT", "z\x1ARest", "        1 Datei(en) kopiert"},
        {"COPY /A Z.TXT C.TXT", "C.TXT", "z\x1A", "        1 Datei(en) kopiert"},
        {"COPY Z.TXT/A C.TXT/B", "C.TXT", "z", "        1 Datei(en) kopiert"},
        {"COPY FEHLT.TXT+NICHT.TXT C.TXT", "C.TXT", nullptr, "Datei nicht gefunden\n        0 Datei(en) kopiert"},
        {"COPY A.TXT/X C.TXT", "C.TXT", nullptr, "Ungültiger Schalter"},
    };
    for (const auto& c : cases) {
        fs::remove(host("C.TXT"));
        put("A.TXT", "a");
        put("B.TXT", "b");
        put("Z.TXT", "z\x1ARest");
        auto o = run(c.line);
        if (c.content)
            EXPECT_EQ(get(c.target), c.content) << c.line;
        else
            EXPECT_FALSE(fs::exists(host(c.target))) << c.line;
        EXPECT_TRUE(shows(o, c.shown)) << c.line << "\n" << text(o);
    }
}

TEST_F(CopyCommand, ACopyBetweenTwoFoldersOfManyFilesReadsEachListingOnce) {
    // Both listings together pass what DOS keeps of other folders; the copy replaces
    // every file of the target, so the target changes all the way through.
    constexpr int kFiles = 300;
    for (int i = 0; i < kFiles; ++i) {
        put(format_name("SRC/F%05d.DAT", i), "neu");
        put(format_name("DST/F%05d.DAT", i), "alt");
    }
    before_start_ = [](vpc::Machine& m) { m.find<vpc::Dos>()->listings().set_max_bytes(16 * 1024); };
    auto o = run("COPY SRC\\*.* DST");
    EXPECT_TRUE(shows(o, "      300 Datei(en) kopiert")) << text(o);
    EXPECT_EQ(get("DST/F00299.DAT"), "neu");
    // The start reads C:\'s listing; the copy reads each of its folders once.
    EXPECT_LE(o.machine->find<vpc::Dos>()->listings().reads(), 4u);
}

TEST_F(CopyCommand, RefusesAndReportsWhatDosRefuses) {
    put("ZEB/ZEB.BAT", "x");
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"COPY C:\\ZEB\\ZEB.BAT C:\\ZEB",
         "Datei kann nicht auf sich selbst kopiert werden\n        0 Datei(en) kopiert"},
        {"COPY ZEB\\ZEB.BAT .\\ZEB\\..\\ZEB\\ZEB.BAT", "Datei kann nicht auf sich selbst kopiert werden"},
        {"COPY C:\\ZEB\\NICHTDA.BAT C:\\", "Datei nicht gefunden\n        0 Datei(en) kopiert"},
        {"COPY Q:\\X.BAT C:\\", "Ungültiges Laufwerk"},
        {"COPY", "Ungültige Parameteranzahl"},
        {"COPY ZEB\\ZEB.BAT C:\\FEHLT\\X.BAT", "Pfad nicht gefunden"},
    };
    for (const auto& c : cases) {
        auto o = run(c.line);
        EXPECT_TRUE(shows(o, c.message)) << c.line << "\n" << text(o);
    }
    EXPECT_EQ(get("ZEB/ZEB.BAT"), "x");
}

TEST_F(CopyCommand, AFullDriveOrALockedFileStopsTheCopy) {
    std::ofstream(root() / "a" / "X.DAT", std::ios::binary) << std::string(5000, 'x');
    config.faults.full = {'C'};
    auto o = run("COPY A:\\X.DAT C:\\");
    // A drive without room refuses to create the file, and COPY says why; DIR shows it.
    EXPECT_TRUE(shows(o, "Nicht genügend Speicherplatz auf dem Datenträger\n        0 Datei(en) kopiert")) << text(o);
    EXPECT_FALSE(fs::exists(host("X.DAT")));
    put("ALT.TXT", "alt");
    o = run("DIR C:\\");
    EXPECT_TRUE(shows(o, "        1 Datei(en)          0 Bytes frei\n")) << text(o);

    config.faults.full.clear();
    config.faults.locked = {"C:\\ZEB\\X.DAT"};
    put("ZEB/X.DAT", "alt");
    o = run("COPY A:\\X.DAT C:\\ZEB");
    EXPECT_TRUE(shows(o, "Zugriff verweigert\n        0 Datei(en) kopiert")) << text(o);
    EXPECT_EQ(get("ZEB/X.DAT"), "alt");
}

// A diskette holds what its format holds: COPY onto a full one ends with the disk-full
// message and keeps what was there; DIR shows the format's free bytes.
TEST_F(ShellTest, CopyOntoAFullDisketteSaysSoAndKeepsWhatWasThere) {
    for (auto& d : config.drives)
        if (d.letter == 'A') d.capacity_kib = 360;
    std::ofstream(root() / "a" / "ALT.TXT") << "alt";
    std::ofstream(root() / "a" / "FUELLE.BIN", std::ios::binary) << std::string(300 * 1024, 'f');
    put("GROSS.DAT", std::string(100000, 'g'));
    auto o = run("DIR A:\\");
    EXPECT_TRUE(shows(o, "        2 Datei(en)      54272 Bytes frei\n")) << text(o);
    o = run("COPY C:\\GROSS.DAT A:\\");
    EXPECT_NE(o.status, 0);
    EXPECT_TRUE(shows(o, "Nicht genügend Speicherplatz auf dem Datenträger\n        0 Datei(en) kopiert")) << text(o);
    EXPECT_FALSE(fs::exists(root() / "a" / "GROSS.DAT"));
    EXPECT_EQ(host_drives::get(root() / "a" / "ALT.TXT"), "alt");
}

// Drive C: on a small file system of its own, filled to the last byte.
class FullDrive : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (::mount("tmpfs", host("").c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "mounting a tmpfs needs root: " << std::strerror(errno);
        mounted_ = true;
        put("ALT.TXT", "alt");
        std::ofstream fill(host("FUELLE.BIN"), std::ios::binary);
        const std::string block(4096, 'f');
        while (fill.write(block.data(), std::streamsize(block.size()))) fill.flush();
    }
    void TearDown() override {
        if (mounted_) ::umount2(host("").c_str(), MNT_DETACH);
        ShellTest::TearDown();
    }
    bool mounted_ = false;
};

TEST_F(FullDrive, CopyRemovesThePartialTargetAndKeepsEveryFile) {
    std::ofstream(root() / "a" / "GROSS.DAT", std::ios::binary) << std::string(100000, 'g');
    const std::vector<std::string> before = [this] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(host(""))) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }();
    for (const char* line :
         {"COPY A:\\GROSS.DAT C:\\", "COPY A:\\GROSS.DAT C:\\ALT.TXT", "COPY C:\\ALT.TXT+A:\\GROSS.DAT"}) {
        auto o = run(line);
        EXPECT_NE(o.status, 0) << line;
        EXPECT_TRUE(shows(o, "Nicht genügend Speicherplatz auf dem Datenträger\n        0 Datei(en) kopiert"))
            << line << "\n"
            << text(o);
        EXPECT_EQ(get("ALT.TXT"), "alt") << line;
        std::vector<std::string> after;
        for (const auto& e : fs::directory_iterator(host(""))) after.push_back(e.path().filename().string());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << line;
    }
    // A new empty file needs only its directory entry.
    auto o = run("REM > LEER.TXT");
    EXPECT_EQ(o.status, 0) << text(o);
    EXPECT_TRUE(fs::exists(host("LEER.TXT")));
}

TEST_F(CopyCommand, TheDeviceConShowsTheFile) {
    put("X.TXT", "Hallo Welt\r\n");
    auto o = run("COPY X.TXT CON");
    EXPECT_TRUE(shows(o, "Hallo Welt\n        1 Datei(en) kopiert")) << text(o);
}

TEST_F(CopyCommand, NulMakesAnEmptyFileAndAPlusWithNothingAfterItTouchesAFile) {
    put("E.TXT", "alt");
    put("A.TXT", "text");
    put("B.BIN", std::string("\x1a\x01", 2));
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    for (const char* f : {"A.TXT", "B.BIN"}) fs::last_write_time(host(f), old);
    const struct {
        const char* line;
        const char* file;
        std::string content;
        bool touched;
    } cases[] = {
        {"COPY NUL E.TXT", "E.TXT", "", true},
        {"COPY NUL NEU.TXT", "NEU.TXT", "", true},
        {"COPY A.TXT+,,", "A.TXT", "text\x1a", true},  // joined as text, as DOS joins
        {"COPY /B B.BIN+,,", "B.BIN", std::string("\x1a\x01", 2), true},
    };
    for (const auto& c : cases) {
        const auto o = run(c.line);
        EXPECT_EQ(o.status, 0) << c.line;
        EXPECT_TRUE(shows(o, "        1 Datei(en) kopiert")) << c.line << "\n" << text(o);
        EXPECT_EQ(get(c.file), c.content) << c.line;
        EXPECT_GT(fs::last_write_time(host(c.file)), old + std::chrono::hours(24)) << c.line;
    }
    EXPECT_TRUE(shows(run("COPY NUL"), "Datei kann nicht auf sich selbst kopiert werden"));
}

using FileCommands = ShellTest;

TEST_F(FileCommands, DelRenTypeMdRd) {
    put("A.TMP", "1");
    put("B.TMP", "2");
    put("KEEP.TXT", "Zeile eins\r\nZeile zwei\r\n\x1AMüll");
    run("DEL *.TMP");
    EXPECT_FALSE(fs::exists(host("A.TMP")));
    EXPECT_FALSE(fs::exists(host("B.TMP")));

    run("REN KEEP.TXT KEPT.TXT");
    EXPECT_TRUE(fs::exists(host("KEPT.TXT")));
    auto o = run("TYPE KEPT.TXT");
    EXPECT_TRUE(shows(o, "Zeile eins\nZeile zwei\n")) << text(o);
    EXPECT_FALSE(shows(o, "Müll"));

    o = run("REN NICHTDA.TXT X.TXT");
    EXPECT_TRUE(shows(o, "Doppelter Dateiname oder Datei nicht gefunden"));
    o = run("DEL NICHTDA.TXT");
    EXPECT_TRUE(shows(o, "Datei nicht gefunden"));

    run("MD NEU");
    EXPECT_TRUE(fs::is_directory(host("NEU")));
    run("RD NEU");
    EXPECT_FALSE(fs::exists(host("NEU")));
    o = run("RD KEPT.TXT");
    EXPECT_TRUE(shows(o, "Ungültiger Pfad, kein Verzeichnis")) << text(o);
}

TEST_F(FileCommands, TypeConShowsEachTypedLineUntilCtrlZ) {
    auto o = run("", "TYPE CON{Enter}eins{Enter}zwei{F6}{Enter}ECHO ende{Enter}EXIT{Enter}", true);
    EXPECT_TRUE(shows(o, "C:\\>TYPE CON\neins\neins\nzwei^Z\nzwei")) << text(o);
    EXPECT_TRUE(shows(o, "C:\\>ECHO ende\nende\n")) << text(o);
    EXPECT_FALSE(shows(o, "C:\\>zwei")) << text(o);
}

TEST_F(FileCommands, TypeConIntoAFileTakesEachLineOnceAndShowsTheEchoOnTheScreen) {
    auto o = run("", "TYPE CON > NEU.TXT{Enter}eins{Enter}zwei{Enter}{Ctrl+Z}{Enter}EXIT{Enter}", true);
    EXPECT_EQ(get("NEU.TXT"), "eins\r\nzwei\r\n");
    EXPECT_TRUE(shows(o, "C:\\>TYPE CON > NEU.TXT\neins\nzwei\n^Z\n")) << text(o);
}

// Host files named after devices are no files to DOS: DIR leaves them out, wildcards
// do not match them, and COPY does not open the device for them.
TEST_F(FileCommands, HostFilesNamedAfterDevicesAreNotSeen) {
    for (const char* name : {"CON", "CON.TXT", "nul.txt", "AUX", "PRN.DAT", "COM1", "LPT3.X", "CLOCK$"})
        put(name, "device");
    put("A.TXT", "a");
    fs::create_directories(host("OUT"));
    auto o = run("", "DIR{Enter}COPY *.* OUT{Enter}EXIT{Enter}", true);
    EXPECT_EQ(o.status, 0) << text(o);
    EXPECT_TRUE(shows(o, "        1 Datei(en) kopiert")) << text(o);
    EXPECT_FALSE(shows(o, "CON")) << text(o);
    EXPECT_FALSE(shows(o, "NUL")) << text(o);
    std::vector<std::string> copied;
    for (const auto& e : fs::directory_iterator(host("OUT"))) copied.push_back(e.path().filename().string());
    EXPECT_EQ(copied, std::vector<std::string>{"A.TXT"});
}

TEST_F(FileCommands, DelOfAllFilesAsksFirst) {
    put("D/A.TXT", "1");
    auto o = run("DEL D\\*.*", "n");
    EXPECT_TRUE(shows(o, "Sind Sie sicher (J/N)? N")) << text(o);
    EXPECT_TRUE(fs::exists(host("D/A.TXT")));
    o = run("DEL D\\*.*", "{Ctrl+C}");  // Ctrl+C answers no
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(shows(o, "Sind Sie sicher (J/N)? ^C")) << text(o);
    EXPECT_TRUE(fs::exists(host("D/A.TXT")));
    run("DEL D", "j");
    EXPECT_FALSE(fs::exists(host("D/A.TXT")));
}

TEST_F(FileCommands, DirListsEntriesAndCounts) {
    put("ZEB/ZEB.EXE", std::string(1234, 'x'));
    put("ZEB/ZEBSTART.BAT", "y");
    fs::create_directories(host("ZEB/DATEN"));
    auto o = run("DIR C:\\ZEB");
    const std::string t = text(o);
    EXPECT_NE(t.find(" Verzeichnis von C:\\ZEB"), std::string::npos) << t;
    EXPECT_NE(t.find("ZEB      EXE      1234"), std::string::npos) << t;
    EXPECT_NE(t.find("ZEBSTART BAT         1"), std::string::npos) << t;
    EXPECT_NE(t.find("DATEN        <DIR>"), std::string::npos) << t;
    // DOS 3.30 ends with one line, the free room in it.
    EXPECT_NE(t.find("        5 Datei(en) "), std::string::npos) << t;
    EXPECT_NE(t.find(" Bytes frei\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("         0 Bytes frei"), std::string::npos) << t;
    o = run("DIR C:\\ZEB\\ZEB*");
    EXPECT_TRUE(shows(o, "ZEB      EXE      1234")) << text(o);
    EXPECT_TRUE(shows(o, "ZEBSTART BAT         1")) << text(o);
    o = run("DIR C:\\ZEB\\*.XYZ");
    EXPECT_TRUE(shows(o, "Datei nicht gefunden"));
    // An empty diskette drive fails before the header (the critical error's question
    // answered with Übergehen).
    config.drives[0].disks[0].state = vpc::DisketteState::Empty;
    o = run("DIR A:", "U");
    EXPECT_EQ(rows(o)[2], "Laufwerk nicht bereit") << text(o);
}

TEST_F(FileCommands, DirEndsAsTheDosVersionOfTheMachineEndsIt) {
    put("ZEB/ZEB.EXE", std::string(1234, 'x'));
    config.dos_major = 5;
    config.dos_minor = 0;
    auto o = run("DIR C:\\ZEB");
    const std::string t = text(o);
    EXPECT_NE(t.find("        3 Datei(en)         1234 Byte\n"), std::string::npos) << t;
    EXPECT_NE(t.find(" Byte frei\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("Bytes frei"), std::string::npos) << t;
}

TEST_F(FileCommands, DirPageByPageFillsTheScreenWithTheHeaderFirst) {
#if !defined(__clang__)
// GCC 12 reports a false -Wrestrict in this std::string concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    for (int i = 10; i < 60; ++i) put("F" + std::to_string(i) + ".TXT", "x");
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    auto o = run("", "DIR /P{Enter}", true);  // the keys end at the first question
    auto r = rows(o);
    EXPECT_EQ(r[1], " Datenträger in Laufwerk C hat keine Bezeichnung") << text(o);
    EXPECT_EQ(r[4].substr(0, 3), "F10");
    EXPECT_EQ(r[24], "Weiter mit beliebiger Taste . . .");
    o = run("", "DIR /P{Enter}x", true);  // the next page: below the last question, 23 more
    r = rows(o);
    EXPECT_EQ(r[0], "Weiter mit beliebiger Taste . . .") << text(o);
    EXPECT_EQ(r[1].substr(0, 3), "F30");
    EXPECT_EQ(r[23].substr(0, 3), "F52");
    EXPECT_EQ(r[24], "Weiter mit beliebiger Taste . . .");
    o = run("", "DIR /P{Enter}{Ctrl+C}EXIT{Enter}", true);  // Ctrl+C ends the listing
    EXPECT_TRUE(shows(o, "F29      TXT         1")) << text(o);
    EXPECT_TRUE(shows(o, "Weiter mit beliebiger Taste . . . ^C\n\nC:\\>EXIT")) << text(o);
    EXPECT_FALSE(shows(o, "F30"));
}

using Redirection = ShellTest;

TEST_F(Redirection, OutputGoesToFilesOrNowhereAndInputComesFromFiles) {
    run("ECHO erste Zeile> C:\\LOG.TXT");
    run("ECHO zweite Zeile >>LOG.TXT");
    // As on DOS, the blank in front of ">>" is part of the text.
    EXPECT_EQ(get("LOG.TXT"), "erste Zeile\r\nzweite Zeile \r\n");

    put("X.TXT", "1");
    auto o = run("COPY X.TXT Y.TXT > NUL");
    EXPECT_EQ(get("Y.TXT"), "1");
    EXPECT_FALSE(shows(o, "kopiert")) << text(o);

    o = run("DIR >C:\\DIR.TXT");
    EXPECT_NE(get("DIR.TXT").find("X        TXT"), std::string::npos);
    EXPECT_FALSE(shows(o, "X        TXT"));

    o = run("TYPE X.TXT < NICHTDA.TXT");
    EXPECT_TRUE(shows(o, "Datei nicht gefunden")) << text(o);
}

TEST_F(Redirection, OverlongCommandLinesAreCut) {
    auto o = run("ECHO " + std::string(200, 'x'));
    const std::string t = text(o);
    EXPECT_EQ(std::count(t.begin(), t.end(), 'x'), 127 - 5) << t;
}

}  // namespace
}  // namespace shell_test
