// Faults and hostile input found on users' machines (findings/): a profile that names
// a diskette in lower case, a package that fails to extract, and a heap that runs out
// at any one allocation.
#include "installer_pc.h"

namespace {

using namespace installer_test;

class Findings : public InstallerPc {};

TEST_F(Findings, AProgramDirectoryOnADisketteInLowerCaseFromTheProfileIsRefused) {
    installer_on_c();
    package_diskette();
    put("c/ZEB/ZBUPDATE.PRO", slurp(fs::path(ZB_SOURCE_DIR) / "tests/installer/findings/profile-lower-a.pro"));
    const Outcome o = run("{Enter}{KPEnter}{Enter}{Esc}", {}, "C:\\ZEB\\ZBUPDATE.EXE");
    EXPECT_EQ(o.run.status, 0);
    bool refused = false;
    for (const auto& s : o.waits) refused = refused || s.shows("auf einem Disketten-Laufwerk");
    EXPECT_TRUE(refused);
    EXPECT_FALSE(exists("a/ZEB"));
    EXPECT_FALSE(exists("c/ZEB.BAT"));
}

TEST_F(Findings, AFailedExtractionFromTheDisketteIsReportedAndWritesNoStartFile) {
    package_diskette();
    const std::string package = demo("ZBZIP.EXE");
    put("a/ZBZIP.EXE", package.substr(0, package.size() / 2));  // damaged: half of it
    const Outcome o = run("{Enter}{KPEnter}{KPEnter}{Enter}{Esc}");
    EXPECT_EQ(o.run.status, 0);
    bool reported = false;
    for (const auto& s : o.waits)
        if (s.shows("Das Extrahieren der ZEB Dateien")) {
            reported = true;
            EXPECT_TRUE(s.shows("war nicht erfolgreich!"));
        }
    EXPECT_TRUE(reported);
    for (const auto& s : o.waits) EXPECT_FALSE(s.shows("Die Zebulatur ist installiert.")) << s.text();
    EXPECT_FALSE(exists("c/ZEB.BAT"));
    EXPECT_FALSE(exists("a/ZBUPDATE.PRO"));
}

// Each allocation of a diskette installation fails once, in turn: every run ends with
// a memory message (the installer's or the panel manager's, in the error box, or on the
// console while the panel manager starts), never with another message, a request for
// the diskette that is there, or success.
TEST_F(Findings, EveryFailedAllocationEndsWithAMemoryMessage) {
    const std::string keys = "{Enter}{KPEnter}{KPEnter}{Enter}{Enter}{Enter}{Esc}{Esc}";
    uint32_t n = 1;
    for (;; ++n) {
        ASSERT_LT(n, 200u) << "the installation never ran without an allocation failing";
        TearDown();
        SetUp();
        package_diskette();
        config.faults.fail_alloc = {n};
        const Outcome o = run(keys);
        bool installed = false, memory = false, other = false;
        for (const auto& s : o.waits) {
            installed = installed || s.shows("Die Zebulatur ist installiert.");
            memory = memory || s.shows("genügend Hauptspeicher");
            other = other || s.shows("Bitte legen Sie die Installations-Diskette");
        }
        if (installed) break;  // beyond the run's last allocation
        const std::string console = o.last().text();
        const std::size_t at = console.find("Fehler:");
        if (at != std::string::npos) {
            const std::size_t text = console.find_first_not_of(" \n", at + 7);
            const std::string message = text == std::string::npos ? "" : console.substr(text, 30);
            const bool number = message.rfind("99", 0) == 0 && message.substr(0, 4) <= "9910";
            memory = number || message.rfind("Nicht genügend Hauptspeicher!", 0) == 0;
        }
        EXPECT_TRUE(memory) << "allocation " << n << ":\n" << console;
        EXPECT_FALSE(other) << "allocation " << n;
        EXPECT_FALSE(exists("c/ZEB.BAT")) << "allocation " << n;
    }
    EXPECT_GT(n, 40u);
}

}  // namespace
