#include "platform/headless/headless.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "apps/launcher.h"
#include "platform/bios/keyboard.h"
#include "platform/machine/run_lock.h"
#include "platform/seam/crt.h"
#include "platform/seam/pc.h"
#include "support/test_folder.h"

namespace {

uint16_t read_key() {
    Regs r{};
    r.ah = 0x10;
    int86(0x16, r);
    return r.ax;
}

// Reads two keys, discarding typed-ahead keys first, and writes them to the screen.
int two_keys(int, char**) {
    for (int i = 0; i < 2; ++i) {
        Regs r{};
        for (r.ah = 0x11, int86(0x16, r); !r.zero; r.ah = 0x11, int86(0x16, r)) read_key();
        poke_word(0xB800, uint16_t(i * 2), read_key());
    }
    return 7;
}

// Polls the clock for ever.
int spin(int, char**) {
    for (;;) {
        Regs r{};
        int86(0x1A, r);
    }
}

// Shows bytes whose glyphs have rules of their own.
int glyphs(int, char**) {
    const uint8_t bytes[] = {0x00, 0xFF, 0x01, 0x1F, 0x7F, 0xE1, 0xDF, 'A'};
    for (int i = 0; i < 8; ++i) poke_word(0xB800, uint16_t(i * 2), uint16_t(0x1F00 | bytes[i]));
    return 0;
}

TEST(Headless, KeysArriveWhenTheProgramWaitsAndLeftoversAreReported) {
    vpc::HeadlessRun run;
    run.keys = "a{Wait:2000}{F11}b";
    std::vector<std::size_t> waits;
    run.at_key_wait = [&](vpc::Machine&, std::size_t index) { waits.push_back(index); };
    const auto out = run_headless(run, two_keys);
    EXPECT_EQ(out.status, 7);
    EXPECT_EQ(out.machine->memory.read16(0xB8000), 0x1E61);
    EXPECT_EQ(out.machine->memory.read16(0xB8002), 0x8500);
    EXPECT_EQ(out.leftover_keys, std::vector<std::string>{"b"});
    EXPECT_EQ(waits, (std::vector<std::size_t>{0, 1}));
    // Two keys at 100 ms each, the wait, and the polls.
    EXPECT_GE(out.machine->clock.elapsed_us(), 2200000u);
    EXPECT_LT(out.machine->clock.elapsed_us(), 2300000u);
}

TEST(Headless, LeftoverKeysAreCountedAndTheFirstHundredKept) {
    vpc::HeadlessRun run;
    run.keys = "ab" + std::string(150, 'c');
    const auto out = run_headless(run, two_keys);
    EXPECT_EQ(out.leftover_count, 150u);
    EXPECT_EQ(out.leftover_keys, std::vector<std::string>(100, "c"));
}

TEST(Headless, ScriptThatRunsOutWhileTheProgramWaitsEndsWith125) {
    vpc::HeadlessRun run;
    run.keys = "a";
    const auto out = run_headless(run, two_keys);
    EXPECT_EQ(out.status, 125);
    EXPECT_EQ(out.screen.size(), 25u);
}

TEST(Headless, ProgramThatNeverWaitsEndsAtTheTimeoutWith124) {
    vpc::HeadlessRun run;
    run.timeout_s = 2;
    const auto out = run_headless(run, spin);
    EXPECT_EQ(out.status, 124);
    EXPECT_NEAR(double(out.machine->clock.elapsed_us()), 2e6, 2e3);
}

// A program stopped by the timeout with a file still buffered: its end-of-program hooks
// flush the file (DOS calls, which used to raise the timeout again), and every block of
// the program goes back to the PC.
TEST(Headless, TimeoutUnwindsTheProgramCompletely) {
    const auto dir = test_folder::fresh("zb_halt");
    vpc::HeadlessRun run;
    vpc::DriveConfig c;
    c.letter = 'C';
    c.type = vpc::DriveType::Fixed;
    c.dir = dir;
    run.config.drives = {c};
    run.timeout_s = 1;
    std::size_t free_before = 0;
    run.before_start = [&](vpc::Machine& m) { free_before = m.arena.free_bytes(); };
    const auto out = run_headless(run, [](int, char**) {
        DosFile* f = rt_fopen("C:\\LOG.TXT", "w");
        rt_fputs("buffered", f);
        return spin(0, nullptr);
    });
    EXPECT_EQ(out.status, 124);
    EXPECT_EQ(out.machine->current_program(), nullptr);
    EXPECT_EQ(out.machine->arena.free_bytes(), free_before);
    std::ifstream log(dir / "LOG.TXT");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "buffered");
}

// Local blocks that outgrow the PC's stack end the run as a fault of the PC.
TEST(Headless, StackOverflowHaltsTheMachine) {
    struct Deep {
        static int down(int depth) {
            DosLocal<char[4096]> block;
            (*block)[0] = char(depth);
            return depth > 100000 ? 0 : down(depth + 1) + (*block)[0];
        }
    };
    ::testing::internal::CaptureStderr();
    const auto out = vpc::run_headless(vpc::HeadlessRun{}, [](int, char**) { return Deep::down(0); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.status, 126);
    EXPECT_NE(err.find("overflowed the PC's stack"), std::string::npos) << err;
    EXPECT_EQ(out.machine->current_program(), nullptr);
}

TEST(Headless, BadKeyScriptIsALauncherError) {
    vpc::HeadlessRun run;
    run.keys = "ok\n{Nope}";
    run.keys_origin = "k.txt";
    const auto out = run_headless(run, two_keys);
    EXPECT_EQ(out.status, 126);
    EXPECT_EQ(out.error, "k.txt:2: unknown key name '{Nope}'");
}

TEST(ScreenDump, GlyphRulesAndAttributes) {
    const auto out = run_headless(vpc::HeadlessRun{}, glyphs);
    ASSERT_EQ(out.screen.size(), 25u);
    EXPECT_EQ(out.screen[0].substr(0, 18), " \u00A0\u263A\u25BC\u2302\u00DF\u2580A");
    EXPECT_EQ(out.screen[1], std::string(80, ' '));
    EXPECT_EQ(out.attrs[0].substr(0, 18), "1F1F1F1F1F1F1F1F07");
    EXPECT_EQ(out.attrs[0].size(), 160u);
}

// The launcher, as a script calls it.
struct Launcher : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("vpc_launcher_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    int launch(std::vector<std::string> args, vpc::ProgramMain main) {
        return launch(std::move(args), vpc::LauncherProgram{"test", main, "C:\\T.EXE"});
    }
    int launch(std::vector<std::string> args, const vpc::LauncherProgram& program) {
        // Tests run side by side: each lays out its own demo machine, not ./zeb-pc.
        if (std::find(args.begin(), args.end(), "--root") == args.end() &&
            std::find(args.begin(), args.end(), "--machine") == args.end())
            args.insert(args.begin(), {"--root", (dir / "pc").string()});
        args.insert(args.begin(), "test");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return vpc::launcher_main(int(args.size()), argv.data(), program);
    }
    std::string file(const std::string& name, const std::string& text = "") {
        const auto p = dir / name;
        if (!text.empty()) std::ofstream(p) << text;
        return p.string();
    }
    static std::string slurp(const std::string& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(Launcher, ExitCodesOfHeadlessRuns) {
    EXPECT_EQ(launch({"--keys", "xy"}, two_keys), 7);
    EXPECT_EQ(launch({"--keys", "x"}, two_keys), 125);
    EXPECT_EQ(launch({"--headless", "--timeout", "1"}, spin), 124);
    EXPECT_EQ(launch({"--keys-file", file("keys.txt", "x\ny\n")}, two_keys), 7);
    EXPECT_EQ(launch({"--keys", "{Bad}"}, two_keys), 126);
    EXPECT_EQ(launch({"--bogus"}, two_keys), 126);
}

TEST_F(Launcher, BadMachineFileNamesFileAndLine) {
    const std::string machine = file("m.toml", "rows = 25\nvideo = \"vga\"\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(launch({"--machine", machine, "--headless"}, glyphs), 126);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(machine + ":2: 'video' must be one of colour | mono"), std::string::npos) << err;
}

TEST_F(Launcher, UnreadableKeyFileNamesFileAndLine) {
    const std::string keys = (dir / "missing.txt").string();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(launch({"--keys-file", keys}, two_keys), 126);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(keys + ":1: cannot read the key file"), std::string::npos) << err;
}

TEST_F(Launcher, ScreenAndAttributeFilesAreWrittenEvenWhenTheScriptRunsOut) {
    const std::string screen = file("s.txt"), attrs = file("a.txt");
    EXPECT_EQ(launch({"--keys", "q", "--screen", screen, "--attrs", attrs}, two_keys), 125);
    const std::string s = slurp(screen);
    EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 25);
    EXPECT_EQ(s.substr(0, 81), "q" + std::string(79, ' ') + "\n");
    const std::string a = slurp(attrs);
    EXPECT_EQ(a.size(), 25u * 161);
    EXPECT_EQ(a.substr(0, 6), "100707");  // the key word 1071h in the first cell
}

// Notes the path it was started as and ends.
std::string g_started_as;
int note_start(int, char** argv) {
    g_started_as = argv[0];
    return 0;
}

// Started where the user may not write (from /), the demo machine cannot be laid out:
// the message says where it would go and how to put it elsewhere.
TEST_F(Launcher, ARootTheUserCannotWriteNamesTheRootOption) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write every folder";
    const auto locked = dir / "locked";
    std::filesystem::create_directories(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(launch({"--root", (locked / "pc").string(), "--headless"}, note_start), 126);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("where you may not write: give it a folder of yours with --root DIR"), std::string::npos) << err;
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST_F(Launcher, DemoMachineIsLaidOutOnceThenReusedAndFreshLaysOutOnlyItsOwnFilesAnew) {
    const auto root = dir / "pc";
    const vpc::LauncherProgram demo{"test", note_start, nullptr};
    ASSERT_EQ(launch({"--root", root.string(), "--headless"}, demo), 0);
    EXPECT_EQ(g_started_as, "A:\\ZBUPDATE.EXE");
    for (const char* f : {"machine.toml", "a/ZBUPDATE.EXE", "a/ZBUPDATE.MSG", "a/ZBZIP.EXE", "disk1/ZBZIP1.EXE",
                          "disk2/ZBZIP2.EXE", "c/EMU/RECEIVE.EXE"})
        EXPECT_TRUE(std::filesystem::is_regular_file(root / f)) << f;

    // A user's changes and files stay on the next run ...
    const std::string described = slurp((root / "machine.toml").string());
    std::string changed = described;
    const auto at = changed.find("'A:\\ZBUPDATE.EXE'");
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, 17, "'C:\\ZEB\\ZB.EXE'");
    std::ofstream(root / "machine.toml") << changed;
    std::ofstream(root / "notes.txt") << "mine";
    std::filesystem::remove(root / "a/ZBZIP.EXE");
    ASSERT_EQ(launch({"--root", root.string(), "--headless"}, demo), 0);
    EXPECT_EQ(g_started_as, "C:\\ZEB\\ZB.EXE");
    EXPECT_FALSE(std::filesystem::exists(root / "a/ZBZIP.EXE"));

    // ... until --fresh lays out the demo's own files again and leaves the rest.
    ASSERT_EQ(launch({"--root", root.string(), "--fresh", "--headless"}, demo), 0);
    EXPECT_EQ(g_started_as, "A:\\ZBUPDATE.EXE");
    EXPECT_EQ(slurp((root / "machine.toml").string()), described);
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "a/ZBZIP.EXE"));
    EXPECT_EQ(slurp((root / "notes.txt").string()), "mine");
}

TEST_F(Launcher, DemoIsLaidOutOnlyWhereItDestroysNothing) {
    const vpc::LauncherProgram demo{"test", note_start, nullptr};
    // A folder of the user's own, without machine.toml: refused, every file stays.
    const auto own = dir / "own";
    std::filesystem::create_directories(own / "c");
    std::ofstream(own / "c" / "BRIEF.TXT") << "mine";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(launch({"--root", own.string(), "--headless"}, demo), 126);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("did not lay out"), std::string::npos) << err;
    EXPECT_EQ(slurp((own / "c" / "BRIEF.TXT").string()), "mine");
    EXPECT_FALSE(std::filesystem::exists(own / "machine.toml"));
    // The same with --fresh.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(launch({"--root", own.string(), "--fresh", "--headless"}, demo), 126);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(slurp((own / "c" / "BRIEF.TXT").string()), "mine");
    // An empty folder and a new one take the demo.
    std::filesystem::create_directories(dir / "empty");
    EXPECT_EQ(launch({"--root", (dir / "empty").string(), "--headless"}, demo), 0);
    EXPECT_EQ(launch({"--root", (dir / "new" / "pc").string(), "--headless"}, demo), 0);
    // Without machine.toml, a folder the demo laid out takes it again, keeping what was there.
    const auto root = dir / "new" / "pc";
    std::ofstream(root / "c" / "NOTIZ.TXT") << "mine";
    std::filesystem::remove(root / "machine.toml");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(launch({"--root", root.string(), "--headless"}, demo), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "machine.toml"));
    bool kept = false;
    for (const auto& e : std::filesystem::directory_iterator(root))
        kept |= e.path().filename().string().rfind("old-", 0) == 0 &&
                slurp((e.path() / "c" / "NOTIZ.TXT").string()) == "mine";
    EXPECT_TRUE(kept);
}

TEST_F(Launcher, FreshMovesWhatItReplacesIntoADatedFolderAndSaysWhere) {
    const auto root = dir / "pc";
    const vpc::LauncherProgram demo{"test", note_start, nullptr};
    ASSERT_EQ(launch({"--root", root.string(), "--headless"}, demo), 0);
    std::filesystem::create_directories(root / "c" / "ZEB");
    std::ofstream(root / "c" / "ZEB" / "ZB.EXE") << "installed";
    std::ofstream(root / "machine.toml", std::ios::app) << "# mine\n";
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(launch({"--root", root.string(), "--fresh", "--headless"}, demo), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(root / "c" / "ZEB"));
    std::filesystem::path old;
    for (const auto& e : std::filesystem::directory_iterator(root))
        if (e.path().filename().string().rfind("old-", 0) == 0) old = e.path();
    ASSERT_FALSE(old.empty());
    EXPECT_EQ(old.filename().string().size(), std::string("old-2026-12-24T10-00-00").size()) << old;
    EXPECT_EQ(slurp((old / "c" / "ZEB" / "ZB.EXE").string()), "installed");
    EXPECT_NE(slurp((old / "machine.toml").string()).find("# mine"), std::string::npos);
    // One line, then the report (on standard error, as standard output is no terminal).
    EXPECT_EQ(err.find("\nZBUPDATE ended with exit code 0"), err.find('\n')) << err;
    EXPECT_LT(err.find(old.string()), err.find('\n')) << err;
}

TEST_F(Launcher, MachineMustBeARegularFileAndFreshCannotGoWithIt) {
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--machine", fifo, "--headless"}, "not a regular file"},
        {{"--machine", dir.string(), "--headless"}, "not a regular file"},
        {{"--machine", (dir / "missing.toml").string(), "--headless"}, "missing.toml: no such file"},
        {{"--machine", file("m.toml", "rows = 25\n"), "--fresh", "--headless"}, "--fresh"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(launch(c.args, two_keys), 126) << c.says;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

TEST_F(Launcher, StartRunsTheProgramAsThatPathWhichMustExistWhereRequired) {
    const auto root = dir / "pc";
    const vpc::LauncherProgram installer{"test", note_start, nullptr, true};
    const std::vector<std::string> args = {"--root", root.string(), "--start", "C:\\ZEB\\ZBUPDATE.EXE", "--headless"};
    g_started_as.clear();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(launch(args, installer), 126);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("C:\\ZEB\\ZBUPDATE.EXE does not exist"), std::string::npos) << err;
    EXPECT_EQ(g_started_as, "");

    std::filesystem::create_directories(root / "c/ZEB");
    std::ofstream(root / "c/ZEB/zbupdate.exe") << "x";
    EXPECT_EQ(launch(args, installer), 0);
    EXPECT_EQ(g_started_as, "C:\\ZEB\\ZBUPDATE.EXE");
    // Without the requirement the path need not exist.
    EXPECT_EQ(launch({"--root", root.string(), "--start", "C:\\NEU\\X.EXE", "--headless"},
                     vpc::LauncherProgram{"test", note_start, nullptr}),
              0);
    EXPECT_EQ(g_started_as, "C:\\NEU\\X.EXE");
}

TEST_F(Launcher, TheMachineIsBootedOnceForTheStartFileAndTheRun) {
    // Each boot reports a drive folder it cannot open, once per machine.
    std::filesystem::create_directories(dir / "c/ZEB");
    std::ofstream(dir / "c/ZEB/ZBUPDATE.EXE") << "x";
    const std::string machine = file("m.toml",
                                     "start = 'C:\\ZEB\\ZBUPDATE.EXE'\n"
                                     "[drives.C]\ntype = \"fixed\"\ndir = \"c\"\n"
                                     "[drives.D]\ntype = \"fixed\"\ndir = \"gone\"\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(launch({"--machine", machine, "--headless"}, vpc::LauncherProgram{"test", note_start, nullptr, true}),
              126);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string report = "cannot be opened";
    const auto first = err.find(report);
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find(report, first + 1), std::string::npos) << err;
}

// Every message of the launcher and of its PC starts with the program's name, and says
// what went wrong in the user's terms.
TEST_F(Launcher, EveryMessageHasTheProgramsNameAndSaysWhatToDo) {
    const std::string missing = (dir / "missing.toml").string();
    const std::string typo = file("typo.toml", "[drives.C]\ntpye = \"fixed\"\ndir = \".\"\n");
    const std::string gone =
        file("gone.toml", "[drives.C]\ntype = \"fixed\"\ndir = \".\"\n[drives.D]\ntype = \"fixed\"\ndir = \"gone\"\n");
    const vpc::LauncherProgram installer{"test", note_start, nullptr, true};
    const vpc::LauncherProgram by_start{"test", nullptr, nullptr};
    const std::string quotes =
        " (without quotes the shell takes a path's backslashes: give it in single quotes, --start "
        "'C:\\ZEB\\ZBUPDATE.EXE')\n";
    const struct {
        std::vector<std::string> args;
        const vpc::LauncherProgram& program;
        int status;
        std::string says;
    } cases[] = {
        {{"--bogus"}, installer, 126, "test: unknown option '--bogus' (see --help)\n"},
        {{"--machine=" + missing}, installer, 126, "test: " + missing + ": no such file\n"},
        {{"--machine", typo},
         installer,
         126,
         "test: " + typo + ":2: unknown key 'tpye' in drives.C; did you mean 'type'?\n"},
        // C:\ZEB\ZBUPDATE.EXE typed without quotes, and a path that is simply not there.
        {{"--start", "C:ZEBZBUPDATE.EXE", "--headless"},
         installer,
         126,
         "test: the start file C:ZEBZBUPDATE.EXE does not exist on its drive" + quotes},
        {{"--start=C:\\NEU\\X.EXE", "--headless"},
         installer,
         126,
         "test: the start file C:\\NEU\\X.EXE does not exist on its drive\n"},
        {{"--start", "C:ZEBX.EXE", "--headless"},
         by_start,
         126,
         "/pc/machine.toml: start 'C:ZEBX.EXE' names no program this machine can run" + quotes},
        {{"--machine", gone, "--headless"},
         vpc::LauncherProgram{"test", note_start, "C:\\T.EXE"},
         126,
         "test: drive folder " + (dir / "gone").string() +
             " cannot be opened\ntest: the PC cannot start as described; fix the description or create the folder\n"},
        {{"--keys", "xyz"},
         vpc::LauncherProgram{"test", two_keys, "C:\\T.EXE"},
         7,
         "test: keys left over when the program ended: z\n"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(launch(c.args, c.program), c.status) << c.says;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // The messages, before the report that follows them when the program ran.
        const std::size_t report = err.find("T ended with exit code");
        for (std::size_t at = 0; at < std::min(err.size(), report); at = err.find('\n', at) + 1)
            EXPECT_EQ(err.compare(at, 6, "test: "), 0) << err;
    }
}

int deep_stack(int depth) {
    DosLocal<char[4096]> block;
    (*block)[0] = char(depth);
    return depth > 100000 ? 0 : deep_stack(depth + 1) + (*block)[0];
}

// The report tells a program's own exit code from the PC stopping it.
TEST_F(Launcher, TheReportTellsTheProgramsEndFromThePcStoppingIt) {
    const struct {
        vpc::ProgramMain main;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {[](int, char**) { return 124; }, 124, "T ended with exit code 124.\n", ""},
        {[](int, char**) { return 0; }, 0, "T ended with exit code 0 (normal end).\n", ""},
        {[](int, char**) { return deep_stack(0); }, 126,
         "The PC stopped T: the program overflowed the PC's stack (exit status 126).\n",
         "test: the program overflowed the PC's stack\n"},
        // The timeout said on standard error, the report going on with the drive folders.
        {spin, 124, "  Drive folders:  ",
         "test: stopped after 1 s of PC time in which T did not wait for a key (exit status 124; --timeout sets the "
         "time)\n"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(launch({"--headless", "--timeout=1"}, c.main), c.status) << c.out;
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string out = ::testing::internal::GetCapturedStdout();
        // Standard output is not a terminal: the report follows the messages on standard error.
        EXPECT_EQ(err.rfind(std::string(c.err) + c.out, 0), 0u) << err;
        EXPECT_EQ(out, "");
    }
}

}  // namespace

namespace {

// Polls with the standard function until a key waits, then reads it.
int poll_then_read(int, char**) {
    Regs r{};
    do {
        r = Regs{};
        r.ah = 0x01;
        int86(0x16, r);
    } while (r.zero);
    r.ah = 0x00;
    int86(0x16, r);
    return r.al;
}

TEST(Headless, ProgramThatOnlyPollsStillGetsTheScriptsKeys) {
    vpc::HeadlessRun run;
    run.keys = "{F12}x";  // F12 is not a key of the standard functions: dropped
    const auto out = run_headless(run, poll_then_read);
    EXPECT_EQ(out.status, 'x');
}

TEST(Headless, ActionsRunAtTheNextWaitBeforeTheKey) {
    vpc::HeadlessRun run;
    run.keys = "a{Swap:B}b";
    std::vector<std::string> log;
    run.before_start = [&](vpc::Machine& m) {
        m.script_actions["Swap"] = [&log, &m](const std::string& arg) {
            log.push_back(arg + " after " + std::to_string(m.find<vpc::Keyboard>()->has_key()));
        };
    };
    run.at_key_wait = [&](vpc::Machine&, std::size_t i) { log.push_back("wait " + std::to_string(i)); };
    const auto out = run_headless(run, two_keys);
    EXPECT_EQ(out.status, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"wait 0", "wait 1", "B after 0"}));
}

}  // namespace

// A folder of the user's own files with a marker of the demo's (empty, or copied from a
// real demo folder) is no demo folder: nothing of it is moved.
TEST_F(Launcher, AMarkerAloneDoesNotMakeAFolderTheDemos) {
    const vpc::LauncherProgram demo{"test", note_start, nullptr};
    ASSERT_EQ(launch({"--root", (dir / "real").string(), "--headless"}, demo), 0);
    const std::string copied = slurp((dir / "real" / ".zb-demo").string());
    for (const std::string& marker : {std::string(), copied}) {
        SCOPED_TRACE(marker.substr(0, 20));
        const auto mine = dir / "mine";
        std::filesystem::remove_all(mine);
        std::filesystem::create_directories(mine / "c");
        std::ofstream(mine / "c" / "DOC.TXT") << "important";
        std::ofstream(mine / ".zb-demo") << marker;
        for (const char* fresh : {"--headless", "--fresh"}) {
            ::testing::internal::CaptureStderr();
            EXPECT_EQ(launch({"--root", mine.string(), fresh, "--headless"}, demo), 126);
            const std::string err = ::testing::internal::GetCapturedStderr();
            EXPECT_NE(err.find("laid out only into a new or empty folder"), std::string::npos) << err;
            EXPECT_EQ(slurp((mine / "c" / "DOC.TXT").string()), "important");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mine), {}), 2);  // c and the marker
        }
    }
}

// Drive folders: the host's root and its system folders, and folders that are not the
// user's own or that others can write, only where the drive's description allows them.
TEST_F(Launcher, DrivesOverSystemFoldersOrFoldersOfOthersAreRefusedUnlessAllowed) {
    const auto shared = dir / "shared", sticky = dir / "sticky", others = dir / "others";
    for (const auto& d : {shared, sticky, others}) std::filesystem::create_directories(d);
    ::chmod(shared.c_str(), 0777);
    ::chmod(sticky.c_str(), 01777);
    const bool root = ::geteuid() == 0;
    const char* const kSystem = "is the host's root or one of its system folders";
    if (root) {
        ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
    }
    struct Case {
        std::string dir;
        const char* extra;
        int status;
        const char* said;
    } cases[] = {
        {"/", "", 126, kSystem},
        {"/etc", "", 126, kSystem},
        {"/usr/share", "", 126, kSystem},
        {"/proc/self", "", 126, kSystem},
        {"/", "allow_system_folder = true\n", 0, ""},
        {shared.string(), "", 126, "can be written by other users (mode 777)"},
        {sticky.string(), "", 0, ""},
        {others.string(), "", root ? 126 : 0, root ? "belongs to user" : ""},
    };
    std::filesystem::create_directories(dir / "c");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        const std::string machine = file("m.toml",
                                         "[drives.C]\ntype = \"fixed\"\ndir = \"c\"\n[drives.D]\n"
                                         "type = \"fixed\"\ndir = \"" +
                                             c.dir + "\"\n" + c.extra);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(launch({"--machine", machine, "--headless"}, glyphs), c.status);
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (c.status) {
            EXPECT_NE(err.find("drive D: " + c.dir + " " + c.said), std::string::npos) << err;
            EXPECT_NE(err.find("'allow_system_folder = true' in [drives.D]"), std::string::npos) << err;
        }
    }
}

// The demo's folder and its machine.toml are taken only when they are the user's and no
// one else can change them; a machine named with --machine is run, with a warning.
TEST_F(Launcher, AMachineThatOthersOwnOrCanChangeIsRefusedOrWarnedOf) {
    const vpc::LauncherProgram demo{"test", note_start, nullptr};
    const auto pc = dir / "pc";
    ASSERT_EQ(launch({"--root", pc.string(), "--headless"}, demo), 0);
    struct Case {
        std::filesystem::path changed;
        bool chown_it;  // to another user (only where the test runs as root)
        const char* said;
    } cases[] = {
        {pc, false, "can be written by other users (mode 777)"},
        {pc / "machine.toml", false, "can be written by other users (mode 777)"},
        {pc / ".zb-demo", false, "can be written by other users (mode 777)"},
        {pc, true, "belongs to user"},
        {pc / "machine.toml", true, "belongs to user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changed.string() + (c.chown_it ? " owned by another" : " writable by all"));
        if (c.chown_it && ::geteuid() != 0) continue;
        struct stat before {};
        ASSERT_EQ(::stat(c.changed.c_str(), &before), 0);
        if (c.chown_it)
            ASSERT_EQ(::chown(c.changed.c_str(), 65534, 65534), 0);
        else
            ASSERT_EQ(::chmod(c.changed.c_str(), 0777), 0);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(launch({"--root", pc.string(), "--headless"}, demo), 126);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.changed.string() + " " + c.said), std::string::npos) << err;
        EXPECT_NE(err.find("--machine"), std::string::npos) << err;
        // Named explicitly it runs, with the same words as a warning.
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(launch({"--machine", (pc / "machine.toml").string(), "--headless"}, demo), 0);
        err = ::testing::internal::GetCapturedStderr();
        if (c.changed.filename() != ".zb-demo") {
            EXPECT_NE(err.find("warning: " + c.changed.string()), std::string::npos) << err;
        }
        ASSERT_EQ(::chmod(c.changed.c_str(), before.st_mode & 07777), 0);
        ASSERT_EQ(::chown(c.changed.c_str(), before.st_uid, before.st_gid), 0);
    }
    EXPECT_EQ(launch({"--root", pc.string(), "--headless"}, demo), 0);
}

TEST_F(Launcher, ASecondRunOnTheSameDemoMachineIsRefusedNamingTheFirst) {
    const vpc::LauncherProgram demo{"test", note_start, nullptr};
    const auto pc = dir / "pc";
    for (const char* fresh : {"--headless", "--fresh"}) {
        vpc::RunLock first;
        std::string error;
        ASSERT_TRUE(first.take(pc, error)) << error;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(launch({"--root", pc.string(), fresh, "--headless"}, demo), 126);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "test: the machine at " + pc.string() + " is in use by process " + std::to_string(::getpid()) +
                           "; wait until that run ends, or give this one another folder with --root\n");
    }
    EXPECT_EQ(launch({"--root", pc.string(), "--fresh", "--headless"}, demo), 0);
}
