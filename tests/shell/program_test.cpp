// Starting programs: the search order, PATH, system programs by file name, what the
// platform cannot run, and self-extracting packages (archives made here with libzip).
#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>

#include "fixture.h"
#include "platform/seam/crt.h"

namespace shell_test {
namespace {

std::vector<std::string> g_argv;
int record(int argc, char** argv, int code) {
    g_argv.assign(argv, argv + argc);
    return code;
}

using Programs = ShellTest;

TEST_F(Programs, FoundWithOrWithoutExtensionInTheCurrentDirectoryThenPath) {
    programs_["WER.COM"] = [](int argc, char** argv) { return record(argc, argv, 11); };
    programs_["WER.EXE"] = [](int argc, char** argv) { return record(argc, argv, 22); };
    config_.environment["PATH"] = "C:\\DOS;C:\\TOOLS";
    put("TOOLS/WER.COM", "MZ");
    put("TOOLS/WER.EXE", "MZ");

    auto o = run("wer eins \"zwei drei\"");
    EXPECT_EQ(o.status, 11);  // .COM before .EXE
    EXPECT_EQ(g_argv, (std::vector<std::string>{"C:\\TOOLS\\WER.COM", "eins", "zwei drei"}));

    EXPECT_EQ(run("C:\\TOOLS\\WER.EXE").status, 22);
    EXPECT_EQ(g_argv[0], "C:\\TOOLS\\WER.EXE");

    put("WER.EXE", "MZ");  // the current directory comes before PATH
    EXPECT_EQ(run("WER").status, 22);
    EXPECT_EQ(g_argv[0], "C:\\WER.EXE");
}

TEST_F(Programs, PathShowsSetsAndClearsTheSearchPath) {
    programs_["WER.EXE"] = [](int, char**) { return 5; };
    put("TOOLS/WER.EXE", "MZ");
    auto o = run("", "PATH{Enter}PATH c:\\tools{Enter}PATH{Enter}WER{Enter}PATH ;{Enter}PATH{Enter}WER{Enter}EXIT{Enter}", true);
    const std::string t = text(o);
    EXPECT_NE(t.find("C:\\>PATH\nKein Pfad\n"), std::string::npos) << t;
    EXPECT_NE(t.find("C:\\>PATH\nPATH=C:\\TOOLS\n"), std::string::npos) << t;
    EXPECT_NE(t.find("C:\\>PATH ;\n\nC:\\>PATH\nKein Pfad\n\nC:\\>WER\nBefehl oder Dateiname nicht gefunden"),
              std::string::npos) << t;
    EXPECT_EQ(t.find("C:\\>WER\nBefehl"), t.rfind("C:\\>WER\nBefehl")) << t;  // found while PATH was set
}

TEST_F(Programs, WhatCannotBeRunSaysSoAndFails) {
    programs_["ZB.EXE"] = [](int, char**) { return 0; };  // a system program without its file
    put("FREMD.EXE", "MZ\x90\x00 kein Paket");
    put("LIESMICH.TXT", "x");
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"FREMD", "Programm kann auf diesem PC nicht ausgeführt werden: C:\\FREMD.EXE"},
        {"ZB", "Befehl oder Dateiname nicht gefunden"},
        {"LIESMICH.TXT", "Befehl oder Dateiname nicht gefunden"},
        {"Q:\\X.EXE", "Befehl oder Dateiname nicht gefunden"},
    };
    for (const auto& c : cases) {
        auto o = run(c.line);
        EXPECT_NE(o.status, 0) << c.line;
        EXPECT_TRUE(shows(o, c.message)) << c.line << "\n" << text(o);
    }
}

TEST_F(Programs, CommandComRunsASecondCommandProcessor) {
    put("COMMAND.COM", "");
    put("SETERR.EXE", "MZ");
    programs_["SETERR.EXE"] = [](int, char**) { return 7; };
    auto o = run("COMMAND /C SETERR");
    EXPECT_EQ(o.status, 7) << text(o);
    // Without /C it prompts until EXIT, then the first one goes on.
    o = run("", "COMMAND{Enter}ECHO innen{Enter}EXIT{Enter}ECHO aussen{Enter}EXIT{Enter}", true);
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(shows(o, "C:\\>ECHO innen\ninnen\n\nC:\\>EXIT\n\nC:\\>ECHO aussen\naussen\n")) << text(o);
}

// A package: the archive behind an .EXE stub.
class Package : public ShellTest {
protected:
    static constexpr time_t kEntryTime = 1560600000;  // June 2019: the date every entry holds
    std::string make_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
        const fs::path file = root_ / "build.zip";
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
        fs::create_directories((root_ / where).parent_path());
        std::ofstream(root_ / where, std::ios::binary) << stub + zip;
    }
};

TEST_F(Package, ExtractsEveryEntryIntoTheTargetReplacingWhatIsThere) {
    put_package("a/ZBZIP.EXE", make_zip({{"ZEB.EXE", "neu"}, {"ZEBSTART.BAT", "@ECHO OFF\r\n"}, {"DATEN/", ""},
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
    EXPECT_TRUE(shows(o, "  Entpacke: C:\\ZEB\\ZEB.EXE\n  Entpacke: C:\\ZEB\\ZEBSTART.BAT\n"
                         "  Entpacke: C:\\ZEB\\DATEN\\MUSTER.NAM\n"))
        << text(o);

    // Through the C runtime's system call, as the installer runs it, into a new folder.
    programs_["INST.EXE"] = [](int, char**) { return rt_system("A:\\ZBZIP -o C:\\NEU\\ZEB"); };
    put("INST.EXE", "MZ");
    EXPECT_EQ(run("INST").status, 0);
    EXPECT_EQ(get("NEU/ZEB/ZEB.EXE"), "neu");
}

TEST_F(Package, RefusesEntriesThatWouldLeaveTheTarget) {
    put_package("a/ZBZIP.EXE", make_zip({{"../BOESE.TXT", "x"}, {"GUT.TXT", "gut"}, {"SUB/../../B2.TXT", "x"},
                                         {"/ABS.TXT", "x"}, {"C:/LAUFW.TXT", "x"}}));
    auto o = run("A:\\ZBZIP -o C:\\ZEB");
    EXPECT_NE(o.status, 0);
    EXPECT_EQ(get("ZEB/GUT.TXT"), "gut");
    for (const char* outside : {"BOESE.TXT", "B2.TXT", "ABS.TXT", "LAUFW.TXT"})
        EXPECT_FALSE(fs::exists(host(outside))) << outside;
    EXPECT_TRUE(shows(o, "Eintrag außerhalb des Zielverzeichnisses abgelehnt: ../BOESE.TXT")) << text(o);
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(root_ / "c")) files += e.is_regular_file();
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

}  // namespace
}  // namespace shell_test
