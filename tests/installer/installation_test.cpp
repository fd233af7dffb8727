// Whole installations on the virtual PC: a machine, a key script, and what must come
// out — the exit status, the start file, the copied batch file, the profile, the
// data-name files and what the user was shown on the way.
#include <algorithm>
#include <functional>
#include <optional>

#include "installer_pc.h"
#include "panel/core/panel.h"

namespace {

using namespace installer_test;
using vpc::EmulatorInterface;
using vpc::TransferResult;

// Keys on the main panel: from the source list into the data-directory field, typing
// a value there (overwriting, then blanking the rest).
std::string data_dir(const std::string& value) { return "{Enter}{Enter}" + value + "{Ctrl+End}"; }
std::string program_dir(const std::string& value) { return "{Enter}" + value + "{Ctrl+End}"; }

struct Look {
    std::string when;    // the first screen at a key wait that shows this text
    int row;             // must have this row (1-based) ...
    std::string starts;  // ... starting with this text
};

// A message box: its whole text, the window it stands in ("WARNING" or "ERROR", told by
// the frame's colour), and the row of the field the cursor is in once it is closed.
struct Box {
    std::string text;
    bool error = false;
    int focus_row = 0;  // 0: not looked at
};

struct Scenario {
    const char* name = "";
    std::function<void(InstallerPc&)> setup{};
    std::string keys{};
    std::vector<std::string> args{};
    std::string start = "A:\\ZBUPDATE.EXE";
    int status = 0;
    std::map<std::string, std::string> files{};  // host path below the root -> exact bytes
    std::vector<std::string> absent{};
    std::optional<Profile> profile{};  // of C:\ZEB\ZBUPDATE.PRO; none: no profile there
    std::vector<std::string> shown{};  // texts some screen at a key wait showed
    std::vector<Look> looks{};
    std::optional<Box> box = std::nullopt;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

const char* const kOnC = "C:\\ZEB\\ZBUPDATE.EXE";

std::string zebp() { return slurp(fs::path(ZB_SOURCE_DIR) / "demo/package/ZEBP.BAT"); }
std::string name_file(bool patched) {
    std::string s = slurp(fs::path(ZB_SOURCE_DIR) / "demo/package/ZBABR.NAM");
    if (patched) s.replace(134, 2, " 2");
    return s;
}

// A host download into C:\ZEB with the data directory C:\ZEB, from the installer in C:\ZEB.
std::function<void(InstallerPc&)> host_with(const std::string& program,
                                            std::vector<TransferResult> results = {TransferResult::Ok},
                                            EmulatorInterface kind = EmulatorInterface::Session7F) {
    return [=](InstallerPc& pc) {
        pc.installer_on_c();
        pc.emulator(kind);
        pc.config.emulator->transfer = results;
        pc.put("c/EMU/" + program, "transfer program");
    };
}

std::map<std::string, std::string> installed(const std::string& pgm, const std::string& data, const std::string& nick,
                                             bool patched_here = false) {
    std::map<std::string, std::string> f{{"c/ZEB.BAT", demo_start_file(pgm, data, nick)}, {"c/ZEBP.BAT", zebp()}};
    if (patched_here) f["c/ZEB/ZBABR.NAM"] = name_file(true);
    return f;
}

Profile profile(const std::string& pgm, const std::string& data, const std::string& nick, const std::string& path,
                int kind) {
    return Profile{pgm, data, nick, path, kind, 136};
}

const std::vector<std::string> kCleanedUp = {"c/ZEB/ZEBSTART.BAT", "c/ZEB/ZBZIP.EXE"};
const std::vector<std::string> kNothingInstalled = {"c/ZEB.BAT", "c/ZEBP.BAT", "c/ZEB/ZB.EXE", "c/ZEB/ZBUPDATE.PRO"};

std::vector<Scenario> scenarios() {
    std::vector<Scenario> t;
    t.push_back({.name = "DisketteFromTheDemoPackage",
                 .setup = [](InstallerPc& pc) { pc.package_diskette(); },
                 .keys = "{Enter}{KPEnter}{KPEnter}{Enter}",
                 .files =
                     [] {
                         auto f = installed("C:\\ZEB", "A:\\", "ABR");
                         f["c/ZEB/ZBABR.NAM"] = name_file(false);  // a diskette installation patches nothing
                         return f;
                     }(),
                 .absent = {"c/ZEB/ZEBSTART.BAT", "c/ZEB/ZBZIP.EXE", "a/ZBUPDATE.PRO"},
                 .shown = {"Verzeichnis anlegen", "Die Zebulatur ist installiert."}});
    t.push_back({.name = "TwoDiskettesWithTheChangeOfDiskette",
                 .setup =
                     [](InstallerPc& pc) {
                         pc.package_diskette("d1", "ZBZIP1.EXE");
                         pc.put("d2/ZBZIP2.EXE", InstallerPc::demo("ZBZIP2.EXE"));
                         pc.config.drives[0].disks = {{pc.host("d1"), vpc::DisketteState::Ready},
                                                      {pc.host("d2"), vpc::DisketteState::Ready}};
                     },
                 .keys = "{Enter}{KPEnter}{KPEnter}{Swap:A}{Enter}{Enter}",
                 .files =
                     [] {
                         auto f = installed("C:\\ZEB", "A:\\", "ABR");
                         f["c/ZEB/ZBUPDATE.MSG"] = InstallerPc::demo("ZBUPDATE.MSG");  // from the second part
                         return f;
                     }(),
                 .absent = {"c/ZEB/ZEBSTART.BAT"},
                 .shown = {"Bitte ZEB Diskette 2 einlegen!"}});
    t.push_back({.name = "RootOfDriveAsProgramDirectory",
                 .setup =
                     [](InstallerPc& pc) {
                         pc.installer_on_c();
                         pc.package_diskette();
                     },
                 .keys = "{Enter}" + program_dir("C:\\") + "{KPEnter}{Enter}",
                 .start = kOnC,
                 .files = {{"c/ZEB.BAT", demo_start_file("C:\\", "A:\\", "ABR")}, {"c/ZEBP.BAT", zebp()}},
                 .absent = {"c/ZEBSTART.BAT"},
                 .profile = profile("C:\\", "A:\\", "ABR", "", 0)});
    t.push_back({.name = "HostReceiveReadySessionNeedsNoConfirmation",
                 .setup = host_with("RECEIVE.EXE"),
                 .keys = "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{Enter}",
                 .start = kOnC,
                 .files = installed("C:\\ZEB", "C:\\ZEB", "ABR", true),
                 .absent = kCleanedUp,
                 .profile = profile("C:\\ZEB", "C:\\ZEB", "ABR", "C:\\EMU\\RECEIVE.EXE", 1)});
    // An empty diskette drive is still a diskette drive: offered, and its root accepted
    // as the data directory.
    t.push_back({.name = "EmptyDisketteDriveOfferedAndItsRootAcceptedForData",
                 .setup =
                     [](InstallerPc& pc) {
                         host_with("RECEIVE.EXE")(pc);
                         pc.config.drives[0].disks = {{pc.host("a"), vpc::DisketteState::Empty}};
                     },
                 .keys = "{Enter}{KPEnter}{Enter}",
                 .start = kOnC,
                 .files = installed("C:\\ZEB", "A:\\", "ABR"),
                 .absent = kCleanedUp,
                 .profile = profile("C:\\ZEB", "A:\\", "ABR", "C:\\EMU\\RECEIVE.EXE", 1),
                 .shown = {"Disketten-Laufwerk A:"}});
    t.push_back({.name = "HostReceiveSessionNotReadyConfirmedWithNickname",
                 .setup = host_with("RECEIVE.EXE"),
                 .keys = "{Enter}{Down} " + data_dir("C:\\ZEB") + "{Enter}XY{KPEnter}{KPEnter}{Enter}",
                 .start = kOnC,
                 .files = installed("C:\\ZEB", "C:\\ZEB", "XY", true),
                 .absent = kCleanedUp,
                 .profile = profile("C:\\ZEB", "C:\\ZEB", "XY", "C:\\EMU\\RECEIVE.EXE", 1),
                 .shown = {"Bitte stellen Sie sicher, daß die", "Host-Session . . : B"}});
    t.push_back({.name = "HostSessionNotReadyDeclined",
                 .setup = host_with("RECEIVE.EXE"),
                 .keys = "{Enter}{Down} " + data_dir("C:\\ZEB") + "{KPEnter}{Esc}{Esc}",
                 .start = kOnC,
                 .absent = kNothingInstalled,
                 .shown = {"Bitte stellen Sie sicher, daß die"}});
    t.push_back({.name = "HostT41copy",
                 .setup = host_with("T41COPY.EXE"),
                 .keys = "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{KPEnter}{Enter}",
                 .start = kOnC,
                 .files = installed("C:\\ZEB", "C:\\ZEB", "ABR", true),
                 .absent = kCleanedUp,
                 .profile = profile("C:\\ZEB", "C:\\ZEB", "ABR", "C:\\EMU\\T41COPY.EXE", 2)});
    t.push_back({.name = "HostKojacopy",
                 .setup = host_with("KOJACOPY.COM"),
                 .keys = "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{KPEnter}{Enter}",
                 .start = kOnC,
                 .files = installed("C:\\ZEB", "C:\\ZEB", "ABR", true),
                 .absent = kCleanedUp,
                 .profile = profile("C:\\ZEB", "C:\\ZEB", "ABR", "C:\\EMU\\KOJACOPY.COM", 3)});
    // A failed transfer shows its command line on row 1 behind the error; the retry installs.
    const struct {
        const char* name;
        const char* program;
        const char* select;
        const char* confirm;
        const char* line;
    } failing[] = {
        {"FailedReceiveWithLetterThenRetry", "RECEIVE.EXE", "", "",
         "C:\\EMU\\RECEIVE.EXE C:\\ZEB\\ZBZIP.EXE A:ZBZIP EXEBIN * "},
        {"FailedT41copyThenRetry", "T41COPY.EXE", "", "{KPEnter}",
         "C:\\EMU\\T41COPY.EXE h:ZBZIP EXEBIN * C:\\ZEB\\ZBZIP.EXE /b"},
        {"FailedKojacopyOnSessionBThenRetry", "KOJACOPY.COM", "{Down} ", "{KPEnter}",
         "C:\\EMU\\KOJACOPY.COM hB:ZBZIP EXEBIN * C:\\ZEB\\ZBZIP.EXE /B /ST"},
    };
    for (const auto& f : failing) {
        const std::string kind = std::string(f.program).substr(0, std::string(f.program).find('.'));
        t.push_back({.name = f.name,
                     .setup = host_with(f.program, {TransferResult::Fails, TransferResult::Ok}),
                     .keys = "{Enter}" + std::string(f.select) + data_dir("C:\\ZEB") + "{KPEnter}" + f.confirm +
                             "{Enter}" + "{KPEnter}" + f.confirm + "{Enter}",
                     .start = kOnC,
                     .files = installed("C:\\ZEB", "C:\\ZEB", "ABR", true),
                     .absent = kCleanedUp,
                     .profile = profile("C:\\ZEB", "C:\\ZEB", "ABR", std::string("C:\\EMU\\") + f.program,
                                        kind == "RECEIVE"   ? 1
                                        : kind == "T41COPY" ? 2
                                                            : 3),
                     .shown = {"war nicht erfolgreich!"},
                     .looks = {{"Das Transferieren der ZEB Datei", 1, f.line}}});
    }
    t.push_back({.name = "PartialTransferThenRetry",
                 .setup = host_with("RECEIVE.EXE", {TransferResult::Partial, TransferResult::Ok}),
                 .keys = "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{Enter}{KPEnter}{Enter}",
                 .start = kOnC,
                 .files = installed("C:\\ZEB", "C:\\ZEB", "ABR", true),
                 .absent = kCleanedUp,
                 .profile = profile("C:\\ZEB", "C:\\ZEB", "ABR", "C:\\EMU\\RECEIVE.EXE", 1),
                 .shown = {"war nicht erfolgreich!"}});
    t.push_back(
        {.name = "BlankSessionWithT41copyTakesSessionE",
         .setup = host_with("T41COPY.EXE", {TransferResult::Ok}, EmulatorInterface::None),
         .keys = "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{KPEnter}{Enter}",
         .start = kOnC,
         .files = installed("C:\\ZEB", "C:\\ZEB", "ABR", true),
         .absent = kCleanedUp,
         .profile = profile("C:\\ZEB", "C:\\ZEB", "ABR", "C:\\EMU\\T41COPY.EXE", 2),
         .shown = {"Host-Session . . : E"},
         .looks = {{"Host-Session . . : E", 1, "C:\\EMU\\T41COPY.EXE h:ZBZIP EXEBIN * C:\\ZEB\\ZBZIP.EXE /b"}}});
    t.back().looks.clear();  // the command line is written after the confirmation
    t.push_back(
        {.name = "BlankSessionWithReceiveAsksTheLetter",
         .setup = host_with("RECEIVE.EXE", {TransferResult::Fails, TransferResult::Ok}, EmulatorInterface::None),
         .keys = "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}" + "{KPEnter}{Enter}" + "A{KPEnter}{KPEnter}" +
                 "{Enter}{KPEnter}A{KPEnter}{KPEnter}{Enter}",
         .start = kOnC,
         .files = installed("C:\\ZEB", "C:\\ZEB", "ABR", true),
         .absent = kCleanedUp,
         .profile = profile("C:\\ZEB", "C:\\ZEB", "ABR", "C:\\EMU\\RECEIVE.EXE", 1),
         .shown = {"Bitte geben Sie die gewünschte", "Die Host Session muß angegeben"},
         .looks = {
             {"Das Transferieren der ZEB Datei", 1, "C:\\EMU\\RECEIVE.EXE C:\\ZEB\\ZBZIP.EXE A:ZBZIP EXEBIN * "}}});
    t.push_back({.name = "EscOnTheSessionPromptReturnsToTheMainPanel",
                 .setup = host_with("RECEIVE.EXE", {TransferResult::Ok}, EmulatorInterface::None),
                 .keys = "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{Esc}{Esc}",
                 .start = kOnC,
                 .absent = kNothingInstalled,
                 .shown = {"Bitte geben Sie die gewünschte"}});
    t.push_back({.name = "NotOffersOnlyDisketteAndRecordsKind4",
                 .setup =
                     [](InstallerPc& pc) {
                         host_with("RECEIVE.EXE")(pc);
                         pc.package_diskette();
                     },
                 .keys = "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{Enter}",
                 .args = {"/not"},
                 .start = kOnC,
                 .files = installed("C:\\ZEB", "C:\\ZEB", "ABR"),
                 .absent = {"c/ZEB/ZEBSTART.BAT"},
                 .profile = profile("C:\\ZEB", "C:\\ZEB", "ABR", "", 4),
                 .shown = {"Die Zebulatur wird installiert von:"}});
    t.push_back({.name = "MonoShowsTheTransferCommandLine",
                 .setup = host_with("RECEIVE.EXE", {TransferResult::Fails}),
                 .keys = "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{Enter}{Esc}",
                 .args = {"/MONO"},
                 .start = kOnC,
                 .absent = kNothingInstalled,
                 .looks = {{"Das Transferieren der ZEB Datei", 1,
                            "C:\\EMU\\RECEIVE.EXE C:\\ZEB\\ZBZIP.EXE A:ZBZIP EXEBIN * "}}});
    t.push_back(
        {.name = "Dos211EndsWithExitCode1",
         .setup = [](InstallerPc& pc) { pc.package_diskette(), pc.config.dos_major = 2, pc.config.dos_minor = 11; },
         .keys = "",
         .status = 1,
         .absent = kNothingInstalled});
    t.push_back(
        {.name = "Dos225Runs",
         .setup = [](InstallerPc& pc) { pc.package_diskette(), pc.config.dos_major = 2, pc.config.dos_minor = 25; },
         .keys = "{Esc}",
         .absent = kNothingInstalled,
         .shown = {"Benutzerunterstützung:"}});
    t.push_back({.name = "SoftwareDistributionPresentEndsAfterItsWarning",
                 .setup =
                     [](InstallerPc& pc) {
                         pc.installer_on_c();
                         pc.package_diskette();
                         pc.put("c/QRNSDIST/UTIL/QRNSINST.EXE", "qrns");
                     },
                 .keys = "{Enter}{Enter}",
                 .start = kOnC,
                 .absent = kNothingInstalled,
                 .shown = {"Sie haben QRNS installiert.", "um die ZEB zu aktualisieren!"}});
    t.push_back({.name = "EscOnTheInformationWindow",
                 .setup = [](InstallerPc& pc) { pc.package_diskette(); },
                 .keys = "{Esc}",
                 .absent = kNothingInstalled});
    t.push_back({.name = "F3OnTheInformationWindow",
                 .setup = [](InstallerPc& pc) { pc.package_diskette(); },
                 .keys = "{F3}",
                 .absent = kNothingInstalled});
    t.push_back({.name = "EscOnTheMainPanel",
                 .setup = [](InstallerPc& pc) { pc.package_diskette(); },
                 .keys = "{Enter}{Esc}",
                 .absent = kNothingInstalled,
                 .shown = {"Disketten-Laufwerk A:"}});

    // Every validation message, then Esc on the main panel. One diskette drive A: with B:
    // as its second letter; the main panel has field 2 on row 14 and field 3 on row 15.
    const auto with_b = [](InstallerPc& pc) {
        pc.installer_on_c();
        pc.package_diskette();
        vpc::DriveConfig b;
        b.letter = 'B';
        b.type = vpc::DriveType::Diskette;
        b.same_as = 'A';
        auto& drives = pc.config.drives;
        drives.insert(std::find_if(drives.begin(), drives.end(), [](const auto& d) { return d.letter > 'B'; }), b);
    };
    const struct {
        const char* name;
        std::string keys;
        Box box;
    } invalid[] = {
        {"ProgramDirectoryEmpty", program_dir(""), {"Verzeichnis für ZEB-Programme\nmuß angegeben werden.", false, 14}},
        {"DataDirectoryEmpty", data_dir(""), {"Verzeichnis für ZEB-Daten\nmuß angegeben werden.", false, 15}},
        {"NoDriveLetter",
         program_dir("ZEB"),
         {"Das Ziel muß mit Laufwerk und\nVerzeichnis angegeben werden.", false, 14}},
        {"NoBackslashAfterTheColon",
         data_dir("C:ZEB"),
         {"Das Ziel muß mit Laufwerk und\nVerzeichnis angegeben werden.", false, 15}},
        {"ProgramsOnADiskette",
         program_dir("A:\\ZEB"),
         {"Die ZEB-Programme können nicht\nauf einem Disketten-Laufwerk\ninstalliert werden!", false, 14}},
        {"DataInADisketteSubdirectory",
         data_dir("A:\\DATEN"),
         {"Ungültiger Pfad. Bitte beachten Sie\nauch, daß auf einer Diskette keine\nUnterverzeichnisse für die\n"
          "Installation der ZEB erlaubt sind!",
          false, 15}},
        {"DataOnADisketteWithoutTheBackslash",
         data_dir("A:X"),
         {"Ungültiger Pfad. Bitte beachten Sie\nauch, daß auf einer Diskette keine\nUnterverzeichnisse für die\n"
          "Installation der ZEB erlaubt sind!",
          false, 15}},
        {"SecondLetterOfTheOnlyDisketteDrive", data_dir("B:\\"), {"Ungültiges Laufwerk angegeben!", false, 15}},
        {"NoSuchDrive", program_dir("Q:\\ZEB"), {"Das angegebene Laufwerk existiert\nnicht.", false, 14}},
        {"DirectoryNameTooLong", program_dir("C:\\VERYLONGNAME\\X"), {"Der angegebene Pfad ist ungültig.", false, 14}},
    };
    for (const auto& v : invalid)
        t.push_back({.name = v.name,
                     .setup = with_b,
                     .keys = "{Enter}" + v.keys + "{KPEnter}{Enter}{Esc}",
                     .start = kOnC,
                     .absent = kNothingInstalled,
                     .box = v.box});
    // A directory that cannot be created (the drive is full): the error box, then the
    // cursor in that field.
    t.push_back({.name = "DirectoryCannotBeCreated",
                 .setup =
                     [](InstallerPc& pc) {
                         pc.installer_on_c();
                         pc.package_diskette();
                         pc.config.faults.full = {'C'};
                     },
                 .keys = "{Enter}" + data_dir("C:\\ZEB\\NEU") + "{KPEnter}{KPEnter}{Enter}{Esc}",
                 .start = kOnC,
                 .absent = {"c/ZEB/NEU", "c/ZEB.BAT"},
                 .shown = {"existiert nicht."},
                 .box = Box{"Das angegebene Verzeichnis konnte\nnicht angelegt werden.", true, 15}});

    t.push_back({.name = "CreatePathChosen",
                 .setup =
                     [](InstallerPc& pc) {
                         pc.installer_on_c();
                         pc.package_diskette();
                     },
                 .keys = "{Enter}" + program_dir("C:\\ZEB\\NEU") + "{KPEnter}{KPEnter}{Enter}",
                 .start = kOnC,
                 .files =
                     [] {
                         auto f = installed("C:\\ZEB\\NEU", "A:\\", "ABR");
                         f["c/ZEB/NEU/ZB.EXE"] = slurp(fs::path(ZB_SOURCE_DIR) / "demo/package/ZB.EXE");
                         return f;
                     }(),
                 .absent = {"c/ZEB/NEU/ZEBSTART.BAT"},
                 .profile = profile("C:\\ZEB\\NEU", "A:\\", "ABR", "", 0),
                 .shown = {"Das angegebene Verzeichnis", "C:\\ZEB\\NEU", "existiert nicht."}});
    // Parent steps above the root end at the root; what was checked is where it installs.
    t.push_back({.name = "ParentStepsAboveTheRootEndAtTheRoot",
                 .setup =
                     [](InstallerPc& pc) {
                         pc.installer_on_c();
                         pc.package_diskette();
                     },
                 .keys = "{Enter}" + program_dir("C:\\ZEB\\..\\..\\NEU") + "{KPEnter}{KPEnter}{Enter}",
                 .start = kOnC,
                 .files =
                     [] {
                         auto f = installed("C:\\NEU", "A:\\", "ABR");
                         f["c/NEU/ZB.EXE"] = slurp(fs::path(ZB_SOURCE_DIR) / "demo/package/ZB.EXE");
                         return f;
                     }(),
                 .absent = {"c/NEU/ZEBSTART.BAT"},
                 .profile = profile("C:\\NEU", "A:\\", "ABR", "", 0),
                 .shown = {"Das angegebene Verzeichnis", "C:\\NEU", "existiert nicht."}});
    t.push_back({.name = "CreatePathDeclinedForAnotherDirectory",
                 .setup =
                     [](InstallerPc& pc) {
                         pc.installer_on_c();
                         pc.package_diskette();
                     },
                 .keys = "{Enter}" + program_dir("C:\\ZEB\\NEU") + "{KPEnter}{Down} {KPEnter}{Esc}",
                 .start = kOnC,
                 .absent = {"c/ZEB/NEU", "c/ZEB.BAT"},
                 .shown = {"Anderes Verzeichnis angeben"}});
    t.push_back({.name = "DisketteNotReadyConfirmedAfterInserting",
                 .setup =
                     [](InstallerPc& pc) {
                         pc.installer_on_c();
                         pc.package_diskette("disk");
                         pc.config.drives[0].disks = {{pc.host("a"), vpc::DisketteState::Empty},
                                                      {pc.host("disk"), vpc::DisketteState::Ready}};
                     },
                 .keys = "{Enter}{KPEnter}{Swap:A}{KPEnter}{Enter}",
                 .start = kOnC,
                 .files = installed("C:\\ZEB", "A:\\", "ABR"),
                 .absent = {"c/ZEB/ZEBSTART.BAT"},
                 .profile = profile("C:\\ZEB", "A:\\", "ABR", "", 0),
                 .shown = {"Bitte legen Sie die Installations-Diskette"}});
    t.push_back({.name = "DisketteNotReadyDeclined",
                 .setup =
                     [](InstallerPc& pc) {
                         pc.installer_on_c();
                         pc.config.drives[0].disks = {{pc.host("a"), vpc::DisketteState::Empty}};
                     },
                 .keys = "{Enter}{KPEnter}{Esc}{Esc}",
                 .start = kOnC,
                 .absent = kNothingInstalled,
                 .shown = {"Bitte legen Sie die Installations-Diskette"}});
    t.push_back({.name = "NoPackageOnTheDiskette",
                 .setup =
                     [](InstallerPc& pc) {
                         pc.installer_on_c();
                         pc.put("a/README.TXT", "no package");
                     },
                 .keys = "{Enter}{KPEnter}{Enter}{Esc}",
                 .start = kOnC,
                 .absent = kNothingInstalled,
                 .shown = {"Diese Diskette ist keine"}});
    return t;
}

class Installation : public InstallerPc, public ::testing::WithParamInterface<Scenario> {};

TEST_P(Installation, EndsWithTheExpectedFilesAndScreens) {
    const Scenario& s = GetParam();
    if (s.setup) s.setup(*this);
    const Outcome o = run(s.keys, s.args, s.start);
    std::string seen;
    for (std::size_t i = 0; i < o.waits.size(); ++i) seen += "--- wait " + std::to_string(i) + "\n" + o.waits[i].text();
    seen += "--- end\n" + o.last().text();
    EXPECT_EQ(o.run.status, s.status) << o.run.error << seen;
    EXPECT_TRUE(o.run.leftover_keys.empty()) << seen;
    for (const auto& [path, bytes] : s.files) {
        EXPECT_TRUE(exists(path)) << path;
        EXPECT_EQ(get(path), bytes) << path;
    }
    for (const auto& path : s.absent) EXPECT_FALSE(exists(path)) << path;
    if (s.profile) {
        const Profile p = read_profile_file(get("c/ZEB/ZBUPDATE.PRO"));
        EXPECT_EQ(p.size, 136u);
        EXPECT_EQ(p.program_dir, s.profile->program_dir);
        EXPECT_EQ(p.data_dir, s.profile->data_dir);
        EXPECT_EQ(p.nickname, s.profile->nickname);
        EXPECT_EQ(p.transfer_path, s.profile->transfer_path);
        EXPECT_EQ(p.kind, s.profile->kind);
    } else {
        EXPECT_FALSE(exists("c/ZEB/ZBUPDATE.PRO"));
    }
    auto cp437 = [](std::string t) { return t; };
    for (const auto& text : s.shown) {
        bool found = false;
        for (const auto& w : o.waits) found = found || w.shows(cp437(text));
        EXPECT_TRUE(found) << "never shown: " << text << "\n" << seen;
    }
    for (const auto& look : s.looks) {
        const Screen* at = nullptr;
        for (const auto& w : o.waits)
            if (!at && w.shows(look.when)) at = &w;
        ASSERT_TRUE(at) << "never shown: " << look.when << "\n" << seen;
        EXPECT_EQ(at->rows[std::size_t(look.row - 1)].substr(0, look.starts.size()), look.starts) << seen;
    }
    if (s.box) {
        std::vector<std::string> lines;
        for (std::size_t from = 0;;) {
            const std::size_t nl = s.box->text.find('\n', from);
            lines.push_back(s.box->text.substr(from, nl - from));
            if (nl == std::string::npos) break;
            from = nl + 1;
        }
        // The message windows stand at row 14, column 35; the text begins on their third inner row.
        std::size_t at = o.waits.size();
        for (std::size_t i = 0; i < o.waits.size() && at == o.waits.size(); ++i)
            if (o.waits[i].at(17, 37, int(u32(lines[0]).size())) == u32(lines[0])) at = i;
        ASSERT_LT(at, o.waits.size()) << "never shown: " << s.box->text << "\n" << seen;
        const Screen& w = o.waits[at];
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const std::u32string want = u32(lines[l]) + U' ';  // and nothing after it
            EXPECT_EQ(w.at(17 + int(l), 37, int(want.size())), want) << w.text();
        }
        EXPECT_EQ(w.at(17 + int(lines.size()), 37, 10), std::u32string(10, U' ')) << w.text();
        EXPECT_EQ(w.attr(14, 35), colour_table_colour[s.box->error ? 37 : 33]) << w.text();
        if (s.box->focus_row) {
            ASSERT_LT(at + 1, o.waits.size());
            EXPECT_EQ(o.waits[at + 1].cursor_row, s.box->focus_row) << o.waits[at + 1].text();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Installation, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& i) { return std::string(i.param.name); });

}  // namespace
