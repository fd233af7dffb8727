// The emulator's file-transfer programs, started by the command processor as the
// installer starts them.
#include <functional>

#include "shell/fixture.h"

namespace {

namespace fs = std::filesystem;
using vpc::TransferResult;

class TransferTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        for (const char* program : {"RECEIVE.EXE", "T41COPY.EXE", "KOJACOPY.COM"})
            put(std::string("EMU/") + program, "x");
        fs::create_directories(host("ZEB"));
        fs::create_directories(root() / "host");
        std::ofstream(root() / "host" / "zbzip.exe", std::ios::binary) << kPackage;
        vpc::EmulatorConfig e;
        e.interface = vpc::EmulatorInterface::None;
        for (char letter : {'A', 'B'}) {
            vpc::HostSessionConfig s;
            s.letter = letter;
            s.screen = {"Ready;"};
            e.sessions.push_back(s);
        }
        e.files["ZBZIP EXEBIN"] = root() / "host" / "zbzip.exe";
        config.emulator = e;
    }

    static inline const std::string kPackage = std::string(10000, 'P') + "END";
};

TEST_F(TransferTest, EveryCommandLineFormDownloadsTheFile) {
    const char* lines[] = {
        "C:\\EMU\\RECEIVE.EXE C:\\ZEB\\ZBZIP.EXE B:ZBZIP EXEBIN * ",
        "C:\\EMU\\RECEIVE.EXE C:\\ZEB\\ZBZIP.EXE ZBZIP EXEBIN * ",
        "C:\\EMU\\T41COPY.EXE h:ZBZIP EXEBIN * C:\\ZEB\\ZBZIP.EXE /b",
        "C:\\EMU\\T41COPY.EXE hB:ZBZIP EXEBIN * C:\\ZEB\\ZBZIP.EXE /b",
        "C:\\EMU\\KOJACOPY.COM hB:ZBZIP EXEBIN * C:\\ZEB\\ZBZIP.EXE /B /ST",
        "C:\\EMU\\KOJACOPY.COM h:ZBZIP EXEBIN * C:\\ZEB\\ZBZIP.EXE /B /ST",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        fs::remove(host("ZEB/ZBZIP.EXE"));
        const auto o = run(line);
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(get("ZEB/ZBZIP.EXE"), kPackage);
        EXPECT_TRUE(shows(o, "10003 Bytes übertragen")) << text(o);
        EXPECT_TRUE(shows(o, "Dateiübertragung beendet.")) << text(o);
    }
}

TEST_F(TransferTest, AFailedTransferLeavesNoFileNotEvenAnOlderOne) {
    struct Case {
        const char* name;
        const char* line;
        std::function<void(vpc::EmulatorConfig&)> setup;
        const char* shown;
    } cases[] = {
        {"missing host file", "C:\\EMU\\RECEIVE.EXE C:\\ZEB\\ZBZIP.EXE A:ZBZIP EXEBIN * ",
         [](vpc::EmulatorConfig& e) { e.files.clear(); }, "Host-Datei ZBZIP EXEBIN nicht gefunden."},
        {"session not there", "C:\\EMU\\KOJACOPY.COM hC:ZBZIP EXEBIN * C:\\ZEB\\ZBZIP.EXE /B /ST",
         [](vpc::EmulatorConfig&) {}, "Host-Session C ist nicht vorhanden."},
        {"host breaks off", "C:\\EMU\\T41COPY.EXE h:ZBZIP EXEBIN * C:\\ZEB\\ZBZIP.EXE /b",
         [](vpc::EmulatorConfig& e) { e.transfer = {TransferResult::Fails}; }, "vom Host abgebrochen"},
        {"session busy", "C:\\EMU\\RECEIVE.EXE C:\\ZEB\\ZBZIP.EXE B:ZBZIP EXEBIN * ",
         [](vpc::EmulatorConfig& e) { e.sessions[1].status = vpc::SessionStatus::Busy; },
         "Host-Session B ist nicht bereit."},
        {"host screen not there yet", "C:\\EMU\\RECEIVE.EXE C:\\ZEB\\ZBZIP.EXE ZBZIP EXEBIN * ",
         [](vpc::EmulatorConfig& e) { e.sessions[0].ready_after = 360000; }, "Host-Session A ist nicht bereit."},
    };
    const vpc::EmulatorConfig base = *config.emulator;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *config.emulator = base;
        c.setup(*config.emulator);
        put("ZEB/ZBZIP.EXE", "an older package");
        const auto o = run(c.line);
        EXPECT_NE(o.status, 0);
        EXPECT_FALSE(fs::exists(host("ZEB/ZBZIP.EXE")));
        EXPECT_TRUE(shows(o, c.shown)) << text(o);
        EXPECT_TRUE(shows(o, "Die Datei wurde nicht übertragen.")) << text(o);
    }
}

TEST_F(TransferTest, ABrokenLineLeavesHalfTheFile) {
    config.emulator->transfer = {TransferResult::Partial};
    const auto o = run("C:\\EMU\\RECEIVE.EXE C:\\ZEB\\ZBZIP.EXE ZBZIP EXEBIN * ");
    EXPECT_NE(o.status, 0);
    EXPECT_EQ(get("ZEB/ZBZIP.EXE"), kPackage.substr(0, kPackage.size() / 2));
    EXPECT_TRUE(shows(o, "Die Verbindung zum Host wurde unterbrochen.")) << text(o);
}

TEST_F(TransferTest, EachTransferOfARunTakesTheNextResultAndTheLastRepeats) {
    config.emulator->transfer = {TransferResult::Fails, TransferResult::Ok};
    put("GET3.BAT",
        "C:\\EMU\\RECEIVE.EXE C:\\ZEB\\ONE.EXE ZBZIP EXEBIN *\r\n"
        "C:\\EMU\\RECEIVE.EXE C:\\ZEB\\TWO.EXE ZBZIP EXEBIN *\r\n"
        "C:\\EMU\\RECEIVE.EXE C:\\ZEB\\THREE.EXE ZBZIP EXEBIN *\r\n");
    run("C:\\GET3.BAT");
    EXPECT_FALSE(fs::exists(host("ZEB/ONE.EXE")));
    EXPECT_EQ(get("ZEB/TWO.EXE"), kPackage);
    EXPECT_EQ(get("ZEB/THREE.EXE"), kPackage);
}

}  // namespace
