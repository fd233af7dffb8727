#include "platform/machine/config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/machine/demo.h"

namespace {

std::optional<vpc::MachineConfig> parse(const std::string& text, std::string& error) {
    return vpc::parse_machine(text, "/pc/m.toml", error);
}

TEST(MachineDescription, EveryKeyIsRead) {
    const char* text = R"toml(
start    = 'C:\ZEB\ZBUPDATE.EXE'
dos      = "4.01"
clock    = "23:59:58.50"
video    = "mono"
rows     = 43
keyboard = "standard"
model    = 0xF9
country  = 44
[drives.A]
type  = "diskette"
disks = ["d1", { dir = "d2", state = "protected" }]
state = "unreadable"
[drives.b]
type    = "diskette"
same_as = "A"
[drives.C]
type = "fixed"
dir  = "../c"
[drives.G]
type  = "network"
dir   = "net"
valid = false
[faults]
memory     = 400
fail_alloc = [3, 5]
locked     = ['C:\ZEB\X.DAT']
full       = ["c"]
[environment]
PATH = 'C:\DOS'
[emulator]
interface = "session-7F+native"
answers   = false
[[emulator.sessions]]
letter = "E"
screen = ["Ready;", "Grüße"]
size   = [32, 80]
cursor = [1, 5]
fields = [[1, 0, 20], [2, 0, 10]]
status = "busy"
oia    = [1, 2, 3, 4, 5]
ready_after = 300
[emulator.files]
"ZBZIP EXEBIN" = "host/zbzip.exe"
[emulator.transfer]
result = ["fails", "partial"]
)toml";
    std::string error;
    auto c = parse(text, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->file, "/pc/m.toml");
    EXPECT_EQ(c->start, "C:\\ZEB\\ZBUPDATE.EXE");
    EXPECT_EQ(c->dos_major, 4);
    EXPECT_EQ(c->dos_minor, 1);
    EXPECT_EQ(c->clock_hundredths, 8639850u);
    EXPECT_EQ(c->video, vpc::VideoAdapter::Mono);
    EXPECT_EQ(c->rows, 43);
    EXPECT_EQ(c->keyboard, vpc::KeyboardKind::Standard);
    EXPECT_EQ(c->model, 0xF9);

    ASSERT_EQ(c->drives.size(), 4u);
    const auto& a = c->drives[0];
    EXPECT_EQ(a.type, vpc::DriveType::Diskette);
    ASSERT_EQ(a.disks.size(), 2u);
    EXPECT_EQ(a.disks[0].dir, "/pc/d1");
    EXPECT_EQ(a.disks[0].state, vpc::DisketteState::Unreadable);
    EXPECT_EQ(a.disks[1].state, vpc::DisketteState::Protected);
    EXPECT_EQ(c->drives[1].letter, 'B');
    EXPECT_EQ(c->drives[1].same_as, 'A');
    EXPECT_EQ(c->drives[2].dir, "/c");
    EXPECT_EQ(c->drives[3].type, vpc::DriveType::Network);
    EXPECT_FALSE(c->drives[3].valid);

    EXPECT_EQ(c->faults.memory_kib, 400u);
    EXPECT_EQ(c->faults.fail_alloc, (std::vector<uint32_t>{3, 5}));
    EXPECT_EQ(c->faults.locked, std::vector<std::string>{"C:\\ZEB\\X.DAT"});
    EXPECT_EQ(c->faults.full, std::vector<char>{'C'});
    EXPECT_EQ(c->environment.at("PATH"), "C:\\DOS");
    EXPECT_EQ(c->environment.at("COMSPEC"), "C:\\COMMAND.COM");
    EXPECT_EQ(c->country, 44);

    ASSERT_TRUE(c->emulator);
    const auto& e = *c->emulator;
    EXPECT_EQ(e.interface, vpc::EmulatorInterface::Session7FNative);
    EXPECT_FALSE(e.answers);
    ASSERT_EQ(e.sessions.size(), 1u);
    const auto& s = e.sessions[0];
    EXPECT_EQ(s.letter, 'E');
    EXPECT_EQ(s.screen, (std::vector<std::string>{"Ready;",
                                                  "Gr\x81\xE1"
                                                  "e"}));
    EXPECT_EQ(s.rows, 32);
    EXPECT_EQ(s.cursor_col, 5);
    ASSERT_EQ(s.fields.size(), 2u);
    EXPECT_EQ(s.fields[1].length, 10);
    EXPECT_EQ(s.status, vpc::SessionStatus::Busy);
    EXPECT_EQ(s.oia, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(s.ready_after, 300u);
    EXPECT_EQ(e.files.at("ZBZIP EXEBIN"), "/pc/host/zbzip.exe");
    EXPECT_EQ(e.transfer, (std::vector<vpc::TransferResult>{vpc::TransferResult::Fails, vpc::TransferResult::Partial}));
}

TEST(MachineDescription, MissingTablesMeanNoDrivesFaultsOrEmulator) {
    std::string error;
    auto c = parse("rows = 50\n", error);
    ASSERT_TRUE(c) << error;
    EXPECT_TRUE(c->drives.empty());
    EXPECT_FALSE(c->faults.memory_kib);
    EXPECT_FALSE(c->emulator);
    EXPECT_EQ(c->start, "A:\\ZBUPDATE.EXE");
}

TEST(MachineDescription, ProblemsNameFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"rows = 25\ncolour = 1\n", "/pc/m.toml:2: unknown key 'colour'"},
        {"rows = 24\n", "/pc/m.toml:1: 'rows' must be 25, 43 or 50"},
        {"\n\nclock = \"25:00:00.00\"\n", "/pc/m.toml:3: 'clock' must be a time of day"},
        {"dos = \"3.3\"\n", "/pc/m.toml:1: 'dos' must be a DOS version"},
        {"model = 300\n", "/pc/m.toml:1: 'model' must be a whole number from 0 to 255"},
        {"country = 7\n", "/pc/m.toml:1: 'country' must be a country code DOS knows"},
        {"keyboard = \"at\"\n", "/pc/m.toml:1: 'keyboard' must be one of enhanced | standard"},
        {"rows = \n", "/pc/m.toml:1: "},
        {"[drives.C]\ntype = \"fixed\"\n", "/pc/m.toml:1: 'drives.C' needs its 'dir'"},
        {"[drives.C]\ntype = \"fixed\"\ndir = \"c\"\nstate = \"empty\"\n",
         "/pc/m.toml:4: 'state' does not belong to a fixed drive"},
        {"[drives.B]\ntype = \"diskette\"\nsame_as = \"A\"\n",
         "/pc/m.toml:3: 'same_as' must name another diskette drive"},
        {"[drives.A]\ntype = \"diskette\"\ndisks = [{ dir = \"x\", kind = 1 }]\n",
         "/pc/m.toml:3: unknown key 'kind' in a diskette"},
        {"[faults]\nfull = [\"CD\"]\n", "/pc/m.toml:2: 'full' must be a drive letter"},
        {"[emulator]\ninterface = \"7F\"\n", "/pc/m.toml:2: 'interface' must be one of none"},
        {"[[emulator.sessions]]\nletter = \"A\"\nscreen = [\"€\"]\n",
         "/pc/m.toml:3: 'screen' holds a character outside code page 437"},
        {"[[emulator.sessions]]\nsize = [2, 5]\ncursor = [2, 0]\n", "/pc/m.toml:3: 'cursor' lies outside"},
        {"[emulator.transfer]\nresult = \"maybe\"\n", "/pc/m.toml:2: 'result' must be one of ok | fails | partial"},
        // Letters outside ASCII belong in quotes; in a comment or a string they pass to what
        // reads the value.
        {"# Gr\u00f6\u00dfe\nrows = 25\nGr\u00f6\u00dfe = 1\n", "/pc/m.toml:3: Error while parsing key-value pair"},
        {"rows = 25 \u00b7\n", "/pc/m.toml:1: Error while parsing"},
        {"[drives.\u00c4]\n", "/pc/m.toml:1: Error while parsing"},
        {"dos = 1x'\u00e4'\n", "/pc/m.toml:1: Error while parsing"},
        {"model = 1.'\u00e4'\n", "/pc/m.toml:1: Error while parsing"},
        {"dos = \"\"\"\\\n \u00e4\"\"\"\n", "/pc/m.toml:1: 'dos' must be a DOS version"},
        {"dos = '''3.30\n\u00e4''''' \u00e4\n", "/pc/m.toml:2: Error while parsing"},
        {"dos = \"\\\"\u00e4\" # \u00e4\n\"\u00e4\" = 1\n", "/pc/m.toml:2: unknown key '\u00e4'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.text, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << "gave: " << error;
    }
}

// What a user mistypes is named as typed, with the key or the quotes meant.
TEST(MachineDescription, TyposAndDoubleQuotedPathsAreNamedWithTheirRemedy) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        // An unknown key is named before what its table lacks.
        {"[drives.C]\ntpye = \"fixed\"\ndir = \"c\"\n",
         "/pc/m.toml:2: unknown key 'tpye' in drives.C; did you mean 'type'?"},
        {"[drive.C]\ntype = \"fixed\"\n", "/pc/m.toml:1: unknown key 'drive'; did you mean 'drives'?"},
        {"Start = 'C:\\X.EXE'\n", "/pc/m.toml:1: unknown key 'Start'; did you mean 'start'?"},
        {"[faults]\nmemroy = 64\n", "/pc/m.toml:2: unknown key 'memroy' in faults; did you mean 'memory'?"},
        {"[[emulator.sessions]]\nready_afer = 5\n",
         "/pc/m.toml:2: unknown key 'ready_afer' in emulator.sessions; did you mean 'ready_after'?"},
        {"[emulator.transfer]\nresults = \"ok\"\n",
         "/pc/m.toml:2: unknown key 'results' in emulator.transfer; did you mean 'result'?"},
        {"[drives.A]\ntype = \"diskette\"\ndisks = [{ dri = \"x\" }]\n",
         "/pc/m.toml:3: unknown key 'dri' in a diskette; did you mean 'dir'?"},
        // Nothing close: no guess.
        {"speed = 8\n", "/pc/m.toml:1: unknown key 'speed'\n"},
        // A host session's letter is a session letter.
        {"[[emulator.sessions]]\nletter = \"AB\"\n", "/pc/m.toml:2: 'letter' must be a session letter, not 'AB'\n"},
        // In double quotes a DOS path's backslashes are escapes: refused, or read as control characters.
        {"start = \"C:\\ZEB\\ZBUPDATE.EXE\"\n",
         "/pc/m.toml:1: Error while parsing string: unknown escape sequence '\\Z'; write DOS paths in single quotes "
         "('C:\\ZEB\\ZBUPDATE.EXE')\n"},
        {"start = \"C:\\temp\\new.exe\"\n",
         "/pc/m.toml:1: 'start' holds a control character; write DOS paths in single quotes "
         "('C:\\ZEB\\ZBUPDATE.EXE')\n"},
        {"[faults]\nlocked = [\"C:\\\\OK\", \"C:\\tab\"]\n", "/pc/m.toml:2: 'locked' holds a control character"},
        {"[environment]\nTEMP = \"C:\\temp\"\n", "/pc/m.toml:2: 'TEMP' holds a control character"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.text, error)) << c.text;
        // A line end at the case's end: the whole message.
        EXPECT_EQ((error + "\n").rfind(c.error, 0), 0u) << c.text << "gave: " << error;
    }
}

TEST(MachineDescription, AFileThatIsNotThereOrNoFileIsAnErrorOfThatFileWithoutALine) {
    std::string error;
    EXPECT_FALSE(vpc::load_machine("/nonexistent/m.toml", error));
    EXPECT_EQ(error, "/nonexistent/m.toml: no such file");
    EXPECT_FALSE(vpc::load_machine("/", error));
    EXPECT_EQ(error, "/: not a regular file (a machine description is a TOML file)");
}

TEST(MachineDescription, TheDemoMachinesValuesAreTheDefaults) {
    const auto root = std::filesystem::temp_directory_path() / ("zb_demo_" + std::to_string(::getpid()));
    std::string error;
    const auto file = vpc::lay_out_demo(root, true, ZB_DEMO_DIR, error);
    ASSERT_FALSE(file.empty()) << error;
    auto demo = vpc::load_machine(file, error);
    ASSERT_TRUE(demo) << error;
    const vpc::MachineConfig defaults;
    EXPECT_EQ(demo->start, defaults.start);
    EXPECT_EQ(demo->clock_hundredths, defaults.clock_hundredths);
    EXPECT_EQ(demo->model, defaults.model);
    EXPECT_EQ(demo->environment, defaults.environment);
    std::filesystem::remove_all(root);
}

}  // namespace
