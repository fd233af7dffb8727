// Self-extracting packages (archives made here with libzip, or by hand where an archive
// must lie): what is extracted where, what is refused, and that a package that cannot be
// extracted whole (damaged, no room on a real full file system, a signal) leaves the
// drive as it was.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

#include "fixture.h"
#include "platform/bios/keyboard.h"
#include "platform/pc/machine.h"
#include "platform/seam/crt.h"
#include "platform/seam/pc.h"

namespace shell_test {
namespace {

// A package: the archive behind an .EXE stub.
class Package : public ShellTest {
protected:
    static constexpr time_t kEntryTime = 1560600000;  // June 2019: the date every entry holds
    std::string make_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
        const fs::path file = root() / "build.zip";
        int error = 0;
        zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        EXPECT_NE(z, nullptr);
        for (const auto& [name, data] : entries) {
            zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
            const zip_int64_t index = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_RAW);
            EXPECT_GE(index, 0) << zip_strerror(z);
            zip_file_set_mtime(z, zip_uint64_t(index), kEntryTime, 0);
        }
        EXPECT_EQ(zip_close(z), 0);
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        fs::remove(file);
        return s.str();
    }
    void put_package(const std::string& where, const std::string& zip) {
        const std::string stub = "MZ" + std::string(510, '\x01');
        fs::create_directories((root() / where).parent_path());
        std::ofstream(root() / where, std::ios::binary) << stub + zip;
    }
    // Every file and folder below drive C: as "ZEB/X.TXT" (folders with a trailing '/').
    std::set<std::string> drive_c() const {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root() / "c"))
            out.insert(fs::relative(e.path(), root() / "c").string() + (e.is_directory() ? "/" : ""));
        return out;
    }
    // Puts the value into the four bytes at `at`, lowest first.
    static void put32(std::string& zip, std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) zip[at + i] = char(v >> (8 * i));
    }
};

// An archive written byte by byte, for entries whose sizes lie: the data goes into
// stored deflate blocks (or is stored), and the size in the headers is `declared` (above
// 4 GiB in the ZIP64 fields), whatever the data is.
struct RawEntry {
    std::string name, data;
    uint64_t declared;
};
struct RawForm {
    bool stored = false;      // method 0 instead of deflate
    std::size_t counted = 0;  // the bytes of a stub before it that its offsets count
    bool zip64_end = false;   // the end record's fields saturated, the values in a ZIP64 end record
};
std::string raw_zip(const std::vector<RawEntry>& entries, const RawForm& form = {}) {
    auto le = [](uint64_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i) s += char(v >> (8 * i));
        return s;
    };
    auto crc32 = [](const std::string& d) {
        uint32_t c = 0xFFFFFFFF;
        for (unsigned char b : d) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = c & 1 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        }
        return ~c;
    };
    std::string body, central;
    for (const auto& e : entries) {
        std::string packed = form.stored ? e.data : "";
        for (std::size_t at = 0; !form.stored && (at == 0 || at < e.data.size()); at += 65535) {
            const std::size_t n = std::min<std::size_t>(65535, e.data.size() - at);
            packed += char(at + n >= e.data.size() ? 1 : 0) + le(n, 2) + le(~n & 0xFFFF, 2) + e.data.substr(at, n);
        }
        const bool big = e.declared > 0xFFFFFFFFull;
        const std::string sizes =
            big ? le(0xFFFFFFFF, 4) + le(0xFFFFFFFF, 4) : le(packed.size(), 4) + le(e.declared, 4);
        const std::string extra = big ? le(1, 2) + le(16, 2) + le(e.declared, 8) + le(packed.size(), 8) : "";
        const std::string common = le(big ? 45 : 20, 2) + le(0, 2) + le(form.stored ? 0 : 8, 2) + le(0, 4) +
                                   le(crc32(e.data), 4) + sizes + le(e.name.size(), 2) + le(extra.size(), 2);
        central += "PK\x01\x02" + le(20, 2) + common + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4) +
                   le(form.counted + body.size(), 4) + e.name + extra;
        body += "PK\x03\x04" + common + e.name + extra + packed;
    }
    const uint64_t n = entries.size(), directory = form.counted + body.size();
    std::string end64;
    if (form.zip64_end)
        end64 = "PK\x06\x06" + le(44, 8) + le(45, 2) + le(45, 2) + le(0, 4) + le(0, 4) + le(n, 8) + le(n, 8) +
                le(central.size(), 8) + le(directory, 8) + "PK\x06\x07" + le(0, 4) + le(directory + central.size(), 8) +
                le(1, 4);
    const uint64_t n16 = form.zip64_end ? 0xFFFF : n, size32 = form.zip64_end ? 0xFFFFFFFF : central.size(),
                   at32 = form.zip64_end ? 0xFFFFFFFF : directory;
    return body + central + end64 + "PK\x05\x06" + le(0, 4) + le(n16, 2) + le(n16, 2) + le(size32, 4) + le(at32, 4) +
           le(0, 2);
}

TEST_F(Package, ExtractsEveryEntryIntoTheTargetReplacingWhatIsThere) {
    put_package("a/ZBZIP.EXE", make_zip({{"ZEB.EXE", "neu"},
                                         {"ZEBSTART.BAT", "@ECHO OFF\r\n"},
                                         {"DATEN/", ""},
                                         {"DATEN/MUSTER.NAM", std::string(300, 'n')}}));
    put("ZEB/ZEB.EXE", "alte Fassung");
    auto o = run("A:\\ZBZIP.EXE -o C:\\ZEB");
    EXPECT_EQ(o.status, 0) << text(o);
    EXPECT_EQ(get("ZEB/ZEB.EXE"), "neu");
    EXPECT_EQ(get("ZEB/ZEBSTART.BAT"), "@ECHO OFF\r\n");
    EXPECT_EQ(get("ZEB/DATEN/MUSTER.NAM"), std::string(300, 'n'));
    struct stat st {};
    ASSERT_EQ(::stat(host("ZEB/ZEB.EXE").c_str(), &st), 0);
    EXPECT_LE(std::abs(st.st_mtime - kEntryTime), 2);  // the date and time the archive holds
    EXPECT_TRUE(shows(o,
                      "  Entpacke: C:\\ZEB\\ZEB.EXE\n  Entpacke: C:\\ZEB\\ZEBSTART.BAT\n"
                      "  Entpacke: C:\\ZEB\\DATEN\\MUSTER.NAM\n"))
        << text(o);

    // Through the C runtime's system call, as the installer runs it, into a new folder.
    programs_["INST.EXE"] = [](int, char**) { return rt_system("A:\\ZBZIP -o C:\\NEU\\ZEB"); };
    put("INST.EXE", "MZ");
    EXPECT_EQ(run("INST").status, 0);
    EXPECT_EQ(get("NEU/ZEB/ZEB.EXE"), "neu");

    // A package in the target folder that holds a file of its own name replaces itself.
    put_package("c/ZEB/ZBZIP.EXE", make_zip({{"ZBZIP.EXE", "neu"}}));
    EXPECT_EQ(run("C:\\ZEB\\ZBZIP -o C:\\ZEB").status, 0);
    EXPECT_EQ(get("ZEB/ZBZIP.EXE"), "neu");
}

TEST_F(Package, ReadsStoredAndDeflatedEntriesWhereverTheArchiveStarts) {
    std::string long_data;  // more than one piece and one deflate block
    for (int i = 0; i < 9000; ++i) long_data += "Zeile " + std::to_string(i) + "\r\n";
    const std::vector<RawEntry> entries{{"EINS.TXT", "eins", 4}, {"SUB/ZWEI.TXT", long_data, long_data.size()}};
    const std::string stub = "MZ" + std::string(510, '\x01');
    struct Case {
        const char* what;
        std::string file;  // the whole package
    } cases[] = {
        {"an archive without a stub", raw_zip(entries)},
        {"stored entries", stub + raw_zip(entries, {.stored = true})},
        {"offsets that count the stub", stub + raw_zip(entries, {.counted = stub.size()})},
        {"a ZIP64 end record", stub + raw_zip(entries, {.zip64_end = true})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(host("ZEB"));
        fs::create_directories(root() / "a");
        std::ofstream(root() / "a" / "ZBZIP.EXE", std::ios::binary) << c.file;
        auto o = run("A:\\ZBZIP -o C:\\ZEB");
        EXPECT_EQ(o.status, 0) << text(o);
        EXPECT_EQ(get("ZEB/EINS.TXT"), "eins");
        EXPECT_EQ(get("ZEB/SUB/ZWEI.TXT"), long_data);
    }
}

TEST_F(Package, RefusesEntriesThatWouldLeaveTheTarget) {
    put_package("a/ZBZIP.EXE", make_zip({{"../BOESE.TXT", "x"},
                                         {"GUT.TXT", "gut"},
                                         {"SUB/../../B2.TXT", "x"},
                                         {"/ABS.TXT", "x"},
                                         {"C:/LAUFW.TXT", "x"}}));
    auto o = run("A:\\ZBZIP -o C:\\ZEB");
    EXPECT_NE(o.status, 0);
    EXPECT_EQ(get("ZEB/GUT.TXT"), "gut");
    for (const char* outside : {"BOESE.TXT", "B2.TXT", "ABS.TXT", "LAUFW.TXT"})
        EXPECT_FALSE(fs::exists(host(outside))) << outside;
    EXPECT_TRUE(shows(o, "Eintrag außerhalb des Zielverzeichnisses abgelehnt: ../BOESE.TXT")) << text(o);
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(root() / "c")) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST_F(Package, ADamagedArchiveIsReportedWithANonZeroCode) {
    std::string noise(1000, ' ');
    uint32_t seed = 7;
    for (char& c : noise) c = char((seed = seed * 1103515245u + 12345u) >> 24);
    const std::string zip = make_zip({{"EINS.TXT", noise}});
    // The central directory cut off.
    put_package("a/KAPUTT1.EXE", zip.substr(0, zip.size() - 30));
    auto o = run("A:\\KAPUTT1 -o C:\\ZEB");
    EXPECT_EQ(o.status, 2);
    EXPECT_TRUE(shows(o, "Das Archiv KAPUTT1.EXE ist beschädigt")) << text(o);
    EXPECT_FALSE(fs::exists(host("ZEB/EINS.TXT")));

    // The entry's data changed: its check sum no longer holds.
    std::string bad = zip;
    const std::size_t data = bad.find("EINS.TXT") + 8;
    for (std::size_t i = data + 10; i < data + 20; ++i) bad[i] ^= 0x55;
    put_package("a/KAPUTT2.EXE", bad);
    o = run("A:\\KAPUTT2 -o C:\\ZEB");
    EXPECT_EQ(o.status, 2);
    EXPECT_TRUE(shows(o, "ist beschädigt: EINS.TXT")) << text(o);
    EXPECT_FALSE(fs::exists(host("ZEB/EINS.TXT")));
}

TEST_F(Package, RefusesEntriesThatShareADosNameOrNameADeviceOrNone) {
    put_package("a/ZBZIP.EXE", make_zip({{"A.TXT", "eins"},
                                         {"a.txt", "zwei"},
                                         {"LONGNAME1.TXT", "x"},
                                         {"LONGNAME2.TXT", "y"},
                                         {"CON", "c"},
                                         {"NUL.TXT", "n"},
                                         {"AUX/X.TXT", "a"},
                                         {"PRN.DAT", "p"},
                                         {"COM1", "c"},
                                         {"CLOCK$", "k"},
                                         {"DATEN", "d"},
                                         {"DATEN/X.TXT", "x"},
                                         {"ZWEI.PUNKTE.TXT", "z"},
                                         {"OK.TXT", "ok"}}));
    auto o = run("A:\\ZBZIP -o C:\\ZEB");
    EXPECT_EQ(o.status, 1) << text(o);
    EXPECT_EQ(drive_c(), (std::set<std::string>{"ZEB/", "ZEB/A.TXT", "ZEB/LONGNAME.TXT", "ZEB/DATEN", "ZEB/OK.TXT"}));
    EXPECT_EQ(get("ZEB/A.TXT"), "eins");
    EXPECT_EQ(get("ZEB/LONGNAME.TXT"), "x");
    EXPECT_EQ(get("ZEB/DATEN"), "d");
    std::string t;  // the lines as written, those that the screen wrapped joined again
    for (const auto& row : rows(o)) t += row + (row.size() == 80 ? "" : "\n");
    for (const char* shown :
         {"Eintrag abgelehnt: a.txt ergibt denselben DOS-Namen wie A.TXT (C:\\ZEB\\A.TXT)",
          "Eintrag abgelehnt: LONGNAME2.TXT ergibt denselben DOS-Namen wie LONGNAME1.TXT (C:\\ZEB\\LONGNAME.TXT)",
          "Eintrag abgelehnt: DATEN/X.TXT ergibt denselben DOS-Namen wie DATEN (C:\\ZEB\\DATEN\\X.TXT)",
          "Eintrag mit Gerätenamen abgelehnt: CON\n", "Eintrag mit Gerätenamen abgelehnt: NUL.TXT",
          "Eintrag mit Gerätenamen abgelehnt: AUX/X.TXT", "Eintrag mit Gerätenamen abgelehnt: PRN.DAT",
          "Eintrag mit Gerätenamen abgelehnt: COM1", "Eintrag mit Gerätenamen abgelehnt: CLOCK$",
          "Eintrag mit ungültigem Namen abgelehnt: ZWEI.PUNKTE.TXT", "  Entpacke: C:\\ZEB\\LONGNAME.TXT\n"})
        EXPECT_NE(t.find(shown), std::string::npos) << shown << "\n" << t;
}

// The earlier installation and a package whose last entry cannot be extracted.
class PackageNotWhole : public Package {
protected:
    void SetUp() override {
        Package::SetUp();
        put_earlier();
    }
    void put_earlier() {
        put("ZEB/ZB.EXE", "alte Fassung");
        put("ZEB/ALT.DAT", "bleibt");
    }
    // Nothing of the package arrived, nothing of the earlier installation went.
    void expect_as_before(const vpc::HeadlessOutcome& o) {
        EXPECT_EQ(drive_c(), (std::set<std::string>{"ZEB/", "ZEB/ZB.EXE", "ZEB/ALT.DAT"})) << text(o);
        EXPECT_EQ(get("ZEB/ZB.EXE"), "alte Fassung");
        EXPECT_EQ(get("ZEB/ALT.DAT"), "bleibt");
        EXPECT_FALSE(shows(o, "Entpacke")) << text(o);
    }
};

TEST_F(PackageNotWhole, ADamagedOrTruncatedPackageLeavesTheDriveAsItWas) {
    std::string text_data;
    for (int i = 0; i < 300; ++i) text_data += "Zeile " + std::to_string(i) + "\r\n";
    const std::string good = make_zip({{"ZB.EXE", "neu"}, {"SUB/NEU.TXT", "neu"}, {"ZWEI.TXT", text_data}});
    const std::size_t local = good.find("ZWEI.TXT") - 30, central = good.rfind("ZWEI.TXT") - 46;
    std::string bad_sum = good;
    for (std::size_t i = local + 60; i < local + 70; ++i) bad_sum[i] ^= 0x55;
    std::string longer = good;  // inflates to more than the headers say
    put32(longer, local + 22, 100);
    put32(longer, central + 24, 100);
    std::string elsewhere = good;  // its local header after the central directory
    put32(elsewhere, central + 42, uint32_t(good.size()));
    std::string unknown = good;  // packed in a way no archiver here writes
    for (std::size_t at : {local + 8, central + 10}) unknown[at] = 99;
    struct Case {
        const char* what;
        std::string zip;
        int status;
        const char* message;
        bool read_only = false;  // ZB.EXE has DOS's read-only attribute
    } cases[] = {
        {"a check sum that fails", bad_sum, 2, "Das Archiv ZBZIP.EXE ist beschädigt: ZWEI.TXT"},
        {"an entry longer than it says", longer, 2, "Das Archiv ZBZIP.EXE ist beschädigt: ZWEI.TXT"},
        {"an entry packed in an unknown way", unknown, 2, "Das Archiv ZBZIP.EXE ist beschädigt: ZWEI.TXT"},
        {"an entry outside the archive", elsewhere, 2, "Das Archiv ZBZIP.EXE ist beschädigt"},
        {"cut in the last entry", good.substr(0, local + 80), 2, "Das Archiv ZBZIP.EXE ist beschädigt"},
        {"an entry larger than a DOS file",
         raw_zip({{"ZB.EXE", "neu", 3}, {"SUB/NEU.TXT", "neu", 3}, {"ZWEI.TXT", "klein", 5ull << 30}}), 1,
         "Nicht genügend Speicherplatz auf dem Datenträger - C:\\ZEB\\ZWEI.TXT"},
        {"a file there that is read-only", make_zip({{"SUB/NEU.TXT", "neu"}, {"ZB.EXE", "neu"}}), 1,
         "Zugriff verweigert - C:\\ZEB\\ZB.EXE", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put_package("a/ZBZIP.EXE", c.zip);
        if (c.read_only) fs::permissions(host("ZEB/ZB.EXE"), fs::perms::owner_write, fs::perm_options::remove);
        auto o = run("A:\\ZBZIP -o C:\\ZEB");
        fs::permissions(host("ZEB/ZB.EXE"), fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(o.status, c.status);
        EXPECT_TRUE(shows(o, c.message)) << text(o);
        expect_as_before(o);
    }
}

TEST_F(PackageNotWhole, CtrlBreakDuringTheExtractionLeavesTheDriveAsItWas) {
    put_package("a/ZBZIP.EXE", make_zip({{"ZB.EXE", "neu"}, {"SUB/NEU.TXT", "neu"}, {"../BOESE.TXT", "x"}}));
    // Pressed while the second file is written; the message that refuses the third
    // entry meets it.
    int writes = 0;
    before_start_ = [&writes](vpc::Machine& m) {
        const FarPtr dos = m.vector(0x21);
        m.install_handler(0x21, [&writes, &m, dos](Regs& r) {
            if (r.ah == 0x40 && r.bx >= 5 && ++writes == 2)
                m.find<vpc::Keyboard>()->type(vpc::KeyStroke{0x0000, vpc::kCtrl});
            m.run_handler_at(vpc::linear(dos.seg, dos.off), r);
        });
    };
    auto o = run("A:\\ZBZIP -o C:\\ZEB");
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(shows(o, "^C")) << text(o);
    expect_as_before(o);
}

// Drive C: over a small tmpfs of its own (we run as root; elsewhere the test is skipped).
class PackageOnAFullDrive : public PackageNotWhole {
protected:
    void SetUp() override {
        Package::SetUp();
        mounted_ = ::mount("tmpfs", (root() / "c").c_str(), "tmpfs", 0, "size=64k,nr_inodes=12") == 0;
        if (!mounted_) GTEST_SKIP() << "mounting a tmpfs needs root";
        put_earlier();
    }
    void TearDown() override {
        if (mounted_) ::umount2((root() / "c").c_str(), MNT_DETACH);
        Package::TearDown();
    }
    bool mounted_ = false;
};

TEST_F(PackageOnAFullDrive, NoRoomLeavesTheDriveAsItWasAndSaysSo) {
    std::vector<std::pair<std::string, std::string>> many{{"ZB.EXE", "neu"}};
    for (int i = 0; i < 12; ++i) many.push_back({"NEU" + std::to_string(i) + ".TXT", "neu"});
    struct Case {
        const char* what;
        std::string zip;
        bool fill;  // the drive filled to its last page first
        const char* message;
    } cases[] = {
        {"an entry larger than the drive", make_zip({{"ZB.EXE", "neu"}, {"GROSS.DAT", std::string(1 << 20, 0)}}), false,
         "Nicht genügend Speicherplatz auf dem Datenträger - C:\\ZEB\\GROSS.DAT"},
        {"a full drive", make_zip({{"ZB.EXE", std::string(5000, 'n')}}), true,
         "Nicht genügend Speicherplatz auf dem Datenträger - C:\\ZEB\\ZB.EXE"},
        {"more files than the drive can name", make_zip(many), false, " - C:\\ZEB\\NEU"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fill) {
            struct statvfs st {};
            ASSERT_EQ(::statvfs((root() / "c").c_str(), &st), 0);
            put("FILL", std::string(st.f_bavail * st.f_frsize - 4096, 'f'));
        }
        put_package("a/ZBZIP.EXE", c.zip);
        auto o = run("A:\\ZBZIP -o C:\\ZEB");
        EXPECT_NE(o.status, 0);
        EXPECT_TRUE(shows(o, c.message)) << text(o);
        if (c.fill) fs::remove(host("FILL"));
        expect_as_before(o);
    }

    // An empty file needs no room: it is extracted onto the full drive.
    struct statvfs st {};
    ASSERT_EQ(::statvfs((root() / "c").c_str(), &st), 0);
    put("FILL", std::string(st.f_bavail * st.f_frsize, 'f'));
    put_package("a/ZBZIP.EXE", make_zip({{"LEER.TXT", ""}}));
    auto o = run("A:\\ZBZIP -o C:\\ZEB");
    EXPECT_EQ(o.status, 0) << text(o);
    EXPECT_TRUE(fs::exists(host("ZEB/LEER.TXT")));
}

TEST_F(PackageNotWhole, ASignalDuringTheExtractionLeavesNoFileOfIt) {
    if (const pid_t probe = fork(); probe <= 0) {
        if (probe == 0) _exit(0);
        GTEST_SKIP() << "the host starts no process: " << std::strerror(errno);
    } else {
        waitpid(probe, nullptr, 0);
    }
    // An entry that takes a while to inflate, after one that is complete by then.
    const fs::path zeros = root() / "zeros";
    std::ofstream(zeros).close();
    fs::resize_file(zeros, 512u << 20);
    int error = 0;
    const fs::path file = root() / "big.zip";
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    zip_file_add(z, "ZB.EXE", zip_source_buffer(z, "neu", 3, 0), 0);
    const zip_int64_t big = zip_file_add(z, "GROSS.DAT", zip_source_file(z, zeros.c_str(), 0, -1), 0);
    zip_set_file_compression(z, zip_uint64_t(big), ZIP_CM_DEFLATE, 1);
    ASSERT_EQ(zip_close(z), 0);
    fs::remove(zeros);
    put_package("a/ZBZIP.EXE", host_drives::get(file));
    fs::remove(file);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(run("A:\\ZBZIP -o C:\\ZEB").status);
    auto writing = [&] {
        for (const auto& e : fs::directory_iterator(host("ZEB")))
            if (e.path().extension() == ".$$$") return true;
        return false;
    };
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!writing() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(drive_c(), (std::set<std::string>{"ZEB/", "ZEB/ZB.EXE", "ZEB/ALT.DAT"}));
    EXPECT_EQ(get("ZEB/ZB.EXE"), "alte Fassung");
}

}  // namespace
}  // namespace shell_test
