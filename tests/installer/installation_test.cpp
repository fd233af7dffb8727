// Whole installations on the virtual PC: a machine, a key script, and what must come
// out — the exit status, the start file, the copied batch file, the profile, the
// data-name files and what the user was shown on the way.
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
    std::string when;   // the first screen at a key wait that shows this text
    int row;            // must have this row (1-based) ...
    std::string starts; // ... starting with this text
};

// A message box: its whole text, the window it stands in ("WARNING" or "ERROR", told by
// the frame's colour), and the row of the field the cursor is in once it is closed.
struct Box {
    std::string text;
    bool error = false;
    int focus_row = 0;  // 0: not looked at
};

struct Scenario {
    const char* name;
    std::function<void(InstallerPc&)> setup;
    std::string keys;
    std::vector<std::string> args;
    std::string start = "A:\\ZBUPDATE.EXE";
    int status = 0;
    std::map<std::string, std::string> files;  // host path below the root -> exact bytes
    std::vector<std::string> absent;
    std::optional<Profile> profile;             // of C:\ZEB\ZBUPDATE.PRO; none: no profile there
    std::vector<std::string> shown;             // texts some screen at a key wait showed
    std::vector<Look> looks;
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
        pc.config_.emulator->transfer = results;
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
    t.push_back({"DisketteFromTheDemoPackage", [](InstallerPc& pc) { pc.package_diskette(); },
                 "{Enter}{KPEnter}{KPEnter}{Enter}", {}, "A:\\ZBUPDATE.EXE", 0,
                 [] {
                     auto f = installed("C:\\ZEB", "A:\\", "ABR");
                     f["c/ZEB/ZBABR.NAM"] = name_file(false);  // a diskette installation patches nothing
                     return f;
                 }(),
                 {"c/ZEB/ZEBSTART.BAT", "c/ZEB/ZBZIP.EXE", "a/ZBUPDATE.PRO"}, std::nullopt,
                 {"Verzeichnis anlegen", "Die Zebulatur ist installiert."}, {}});
    t.push_back({"TwoDiskettesWithTheChangeOfDiskette",
                 [](InstallerPc& pc) {
                     pc.package_diskette("d1", "ZBZIP1.EXE");
                     pc.put("d2/ZBZIP2.EXE", InstallerPc::demo("ZBZIP2.EXE"));
                     pc.config_.drives[0].disks = {{pc.host("d1"), vpc::DisketteState::Ready},
                                                   {pc.host("d2"), vpc::DisketteState::Ready}};
                 },
                 "{Enter}{KPEnter}{KPEnter}{Swap:A}{Enter}{Enter}", {}, "A:\\ZBUPDATE.EXE", 0,
                 [] {
                     auto f = installed("C:\\ZEB", "A:\\", "ABR");
                     f["c/ZEB/ZBUPDATE.MSG"] = InstallerPc::demo("ZBUPDATE.MSG");  // from the second part
                     return f;
                 }(),
                 {"c/ZEB/ZEBSTART.BAT"}, std::nullopt, {"Bitte ZEB Diskette 2 einlegen!"}, {}});
    t.push_back({"RootOfDriveAsProgramDirectory",
                 [](InstallerPc& pc) {
                     pc.installer_on_c();
                     pc.package_diskette();
                 },
                 "{Enter}" + program_dir("C:\\") + "{KPEnter}{Enter}", {}, kOnC, 0,
                 {{"c/ZEB.BAT", demo_start_file("C:\\", "A:\\", "ABR")}, {"c/ZEBP.BAT", zebp()}},
                 {"c/ZEBSTART.BAT"}, profile("C:\\", "A:\\", "ABR", "", 0), {}, {}});
    t.push_back({"HostReceiveReadySessionNeedsNoConfirmation", host_with("RECEIVE.EXE"),
                 "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{Enter}", {}, kOnC, 0,
                 installed("C:\\ZEB", "C:\\ZEB", "ABR", true), kCleanedUp,
                 profile("C:\\ZEB", "C:\\ZEB", "ABR", "C:\\EMU\\RECEIVE.EXE", 1), {}, {}});
    // An empty diskette drive is still a diskette drive: offered, and its root accepted
    // as the data directory.
    t.push_back({"EmptyDisketteDriveOfferedAndItsRootAcceptedForData",
                 [](InstallerPc& pc) {
                     host_with("RECEIVE.EXE")(pc);
                     pc.config_.drives[0].disks = {{pc.host("a"), vpc::DisketteState::Empty}};
                 },
                 "{Enter}{KPEnter}{Enter}", {}, kOnC, 0, installed("C:\\ZEB", "A:\\", "ABR"), kCleanedUp,
                 profile("C:\\ZEB", "A:\\", "ABR", "C:\\EMU\\RECEIVE.EXE", 1), {"Disketten-Laufwerk A:"}, {}});
    t.push_back({"HostReceiveSessionNotReadyConfirmedWithNickname", host_with("RECEIVE.EXE"),
                 "{Enter}{Down} " + data_dir("C:\\ZEB") + "{Enter}XY{KPEnter}{KPEnter}{Enter}", {}, kOnC, 0,
                 installed("C:\\ZEB", "C:\\ZEB", "XY", true), kCleanedUp,
                 profile("C:\\ZEB", "C:\\ZEB", "XY", "C:\\EMU\\RECEIVE.EXE", 1),
                 {"Bitte stellen Sie sicher, daß die", "Host-Session . . : B"}, {}});
    t.push_back({"HostSessionNotReadyDeclined", host_with("RECEIVE.EXE"),
                 "{Enter}{Down} " + data_dir("C:\\ZEB") + "{KPEnter}{Esc}{Esc}", {}, kOnC, 0, {},
                 kNothingInstalled, std::nullopt, {"Bitte stellen Sie sicher, daß die"}, {}});
    t.push_back({"HostT41copy", host_with("T41COPY.EXE"), "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{KPEnter}{Enter}",
                 {}, kOnC, 0, installed("C:\\ZEB", "C:\\ZEB", "ABR", true), kCleanedUp,
                 profile("C:\\ZEB", "C:\\ZEB", "ABR", "C:\\EMU\\T41COPY.EXE", 2), {}, {}});
    t.push_back({"HostKojacopy", host_with("KOJACOPY.COM"),
                 "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{KPEnter}{Enter}", {}, kOnC, 0,
                 installed("C:\\ZEB", "C:\\ZEB", "ABR", true), kCleanedUp,
                 profile("C:\\ZEB", "C:\\ZEB", "ABR", "C:\\EMU\\KOJACOPY.COM", 3), {}, {}});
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
        t.push_back({f.name, host_with(f.program, {TransferResult::Fails, TransferResult::Ok}),
                     "{Enter}" + std::string(f.select) + data_dir("C:\\ZEB") + "{KPEnter}" + f.confirm + "{Enter}" +
                         "{KPEnter}" + f.confirm + "{Enter}",
                     {}, kOnC, 0, installed("C:\\ZEB", "C:\\ZEB", "ABR", true), kCleanedUp,
                     profile("C:\\ZEB", "C:\\ZEB", "ABR", std::string("C:\\EMU\\") + f.program,
                             kind == "RECEIVE" ? 1 : kind == "T41COPY" ? 2 : 3),
                     {"war nicht erfolgreich!"}, {{"Das Transferieren der ZEB Datei", 1, f.line}}});
    }
    t.push_back({"PartialTransferThenRetry", host_with("RECEIVE.EXE", {TransferResult::Partial, TransferResult::Ok}),
                 "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{Enter}{KPEnter}{Enter}", {}, kOnC, 0,
                 installed("C:\\ZEB", "C:\\ZEB", "ABR", true), kCleanedUp,
                 profile("C:\\ZEB", "C:\\ZEB", "ABR", "C:\\EMU\\RECEIVE.EXE", 1), {"war nicht erfolgreich!"}, {}});
    t.push_back({"BlankSessionWithT41copyTakesSessionE", host_with("T41COPY.EXE", {TransferResult::Ok}, EmulatorInterface::None),
                 "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{KPEnter}{Enter}", {}, kOnC, 0,
                 installed("C:\\ZEB", "C:\\ZEB", "ABR", true), kCleanedUp,
                 profile("C:\\ZEB", "C:\\ZEB", "ABR", "C:\\EMU\\T41COPY.EXE", 2), {"Host-Session . . : E"},
                 {{"Host-Session . . : E", 1, "C:\\EMU\\T41COPY.EXE h:ZBZIP EXEBIN * C:\\ZEB\\ZBZIP.EXE /b"}}});
    t.back().looks.clear();  // the command line is written after the confirmation
    t.push_back({"BlankSessionWithReceiveAsksTheLetter",
                 host_with("RECEIVE.EXE", {TransferResult::Fails, TransferResult::Ok}, EmulatorInterface::None),
                 "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}" + "{KPEnter}{Enter}" + "A{KPEnter}{KPEnter}" +
                     "{Enter}{KPEnter}A{KPEnter}{KPEnter}{Enter}",
                 {}, kOnC, 0, installed("C:\\ZEB", "C:\\ZEB", "ABR", true), kCleanedUp,
                 profile("C:\\ZEB", "C:\\ZEB", "ABR", "C:\\EMU\\RECEIVE.EXE", 1),
                 {"Bitte geben Sie die gewünschte", "Die Host Session muß angegeben"},
                 {{"Das Transferieren der ZEB Datei", 1, "C:\\EMU\\RECEIVE.EXE C:\\ZEB\\ZBZIP.EXE A:ZBZIP EXEBIN * "}}});
    t.push_back({"EscOnTheSessionPromptReturnsToTheMainPanel",
                 host_with("RECEIVE.EXE", {TransferResult::Ok}, EmulatorInterface::None),
                 "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{Esc}{Esc}", {}, kOnC, 0, {}, kNothingInstalled, std::nullopt,
                 {"Bitte geben Sie die gewünschte"}, {}});
    t.push_back({"NotOffersOnlyDisketteAndRecordsKind4",
                 [](InstallerPc& pc) {
                     host_with("RECEIVE.EXE")(pc);
                     pc.package_diskette();
                 },
                 "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{Enter}", {"/not"}, kOnC, 0,
                 installed("C:\\ZEB", "C:\\ZEB", "ABR"), {"c/ZEB/ZEBSTART.BAT"}, profile("C:\\ZEB", "C:\\ZEB", "ABR", "", 4),
                 {"Die Zebulatur wird installiert von:"}, {}});
    t.push_back({"MonoShowsTheTransferCommandLine", host_with("RECEIVE.EXE", {TransferResult::Fails}),
                 "{Enter}" + data_dir("C:\\ZEB") + "{KPEnter}{Enter}{Esc}", {"/MONO"}, kOnC, 0, {}, kNothingInstalled,
                 std::nullopt, {},
                 {{"Das Transferieren der ZEB Datei", 1, "C:\\EMU\\RECEIVE.EXE C:\\ZEB\\ZBZIP.EXE A:ZBZIP EXEBIN * "}}});
    t.push_back({"Dos211EndsWithExitCode1", [](InstallerPc& pc) { pc.package_diskette(), pc.config_.dos_major = 2, pc.config_.dos_minor = 11; },
                 "", {}, "A:\\ZBUPDATE.EXE", 1, {}, kNothingInstalled, std::nullopt, {}, {}});
    t.push_back({"Dos225Runs", [](InstallerPc& pc) { pc.package_diskette(), pc.config_.dos_major = 2, pc.config_.dos_minor = 25; },
                 "{Esc}", {}, "A:\\ZBUPDATE.EXE", 0, {}, kNothingInstalled, std::nullopt, {"Benutzerunterstützung:"}, {}});
    t.push_back({"SoftwareDistributionPresentEndsAfterItsWarning",
                 [](InstallerPc& pc) {
                     pc.installer_on_c();
                     pc.package_diskette();
                     pc.put("c/QRNSDIST/UTIL/QRNSINST.EXE", "qrns");
                 },
                 "{Enter}{Enter}", {}, kOnC, 0, {}, kNothingInstalled, std::nullopt,
                 {"Sie haben QRNS installiert.", "um die ZEB zu aktualisieren!"}, {}});
    t.push_back({"EscOnTheInformationWindow", [](InstallerPc& pc) { pc.package_diskette(); }, "{Esc}", {},
                 "A:\\ZBUPDATE.EXE", 0, {}, kNothingInstalled, std::nullopt, {}, {}});
    t.push_back({"F3OnTheInformationWindow", [](InstallerPc& pc) { pc.package_diskette(); }, "{F3}", {},
                 "A:\\ZBUPDATE.EXE", 0, {}, kNothingInstalled, std::nullopt, {}, {}});
    t.push_back({"EscOnTheMainPanel", [](InstallerPc& pc) { pc.package_diskette(); }, "{Enter}{Esc}", {},
                 "A:\\ZBUPDATE.EXE", 0, {}, kNothingInstalled, std::nullopt, {"Disketten-Laufwerk A:"}, {}});

    // Every validation message, then Esc on the main panel. One diskette drive A: with B:
    // as its second letter; the main panel has field 2 on row 14 and field 3 on row 15.
    const auto with_b = [](InstallerPc& pc) {
        pc.installer_on_c();
        pc.package_diskette();
        vpc::DriveConfig b;
        b.letter = 'B';
        b.type = vpc::DriveType::Diskette;
        b.same_as = 'A';
        pc.config_.drives.insert(pc.config_.drives.begin() + 1, b);
    };
    const struct {
        const char* name;
        std::string keys;
        Box box;
    } invalid[] = {
        {"ProgramDirectoryEmpty", program_dir(""), {"Verzeichnis für ZEB-Programme\nmuß angegeben werden.", false, 14}},
        {"DataDirectoryEmpty", data_dir(""), {"Verzeichnis für ZEB-Daten\nmuß angegeben werden.", false, 15}},
        {"NoDriveLetter", program_dir("ZEB"), {"Das Ziel muß mit Laufwerk und\nVerzeichnis angegeben werden.", false, 14}},
        {"NoBackslashAfterTheColon", data_dir("C:ZEB"),
         {"Das Ziel muß mit Laufwerk und\nVerzeichnis angegeben werden.", false, 15}},
        {"ProgramsOnADiskette", program_dir("A:\\ZEB"),
         {"Die ZEB-Programme können nicht\nauf einem Disketten-Laufwerk\ninstalliert werden!", false, 14}},
        {"DataInADisketteSubdirectory", data_dir("A:\\DATEN"),
         {"Ungültiger Pfad. Bitte beachten Sie\nauch, daß auf einer Diskette keine\nUnterverzeichnisse für die\n"
          "Installation der ZEB erlaubt sind!",
          false, 15}},
        {"DataOnADisketteWithoutTheBackslash", data_dir("A:X"),
         {"Ungültiger Pfad. Bitte beachten Sie\nauch, daß auf einer Diskette keine\nUnterverzeichnisse für die\n"
          "Installation der ZEB erlaubt sind!",
          false, 15}},
        {"SecondLetterOfTheOnlyDisketteDrive", data_dir("B:\\"), {"Ungültiges Laufwerk angegeben!", false, 15}},
        {"NoSuchDrive", program_dir("Q:\\ZEB"), {"Das angegebene Laufwerk existiert\nnicht.", false, 14}},
        {"DirectoryNameTooLong", program_dir("C:\\VERYLONGNAME\\X"), {"Der angegebene Pfad ist ungültig.", false, 14}},
    };
    for (const auto& v : invalid)
        t.push_back({v.name, with_b, "{Enter}" + v.keys + "{KPEnter}{Enter}{Esc}", {}, kOnC, 0, {}, kNothingInstalled,
                     std::nullopt, {}, {}, v.box});
    // A directory that cannot be created (the drive is full): the error box, then the
    // cursor in that field.
    t.push_back({"DirectoryCannotBeCreated",
                 [](InstallerPc& pc) {
                     pc.installer_on_c();
                     pc.package_diskette();
                     pc.config_.faults.full = {'C'};
                 },
                 "{Enter}" + data_dir("C:\\ZEB\\NEU") + "{KPEnter}{KPEnter}{Enter}{Esc}", {}, kOnC, 0, {},
                 {"c/ZEB/NEU", "c/ZEB.BAT"}, std::nullopt, {"existiert nicht."}, {},
                 Box{"Das angegebene Verzeichnis konnte\nnicht angelegt werden.", true, 15}});

    t.push_back({"CreatePathChosen",
                 [](InstallerPc& pc) {
                     pc.installer_on_c();
                     pc.package_diskette();
                 },
                 "{Enter}" + program_dir("C:\\ZEB\\NEU") + "{KPEnter}{KPEnter}{Enter}", {}, kOnC, 0,
                 [] {
                     auto f = installed("C:\\ZEB\\NEU", "A:\\", "ABR");
                     f["c/ZEB/NEU/ZB.EXE"] = slurp(fs::path(ZB_SOURCE_DIR) / "demo/package/ZB.EXE");
                     return f;
                 }(),
                 {"c/ZEB/NEU/ZEBSTART.BAT"}, profile("C:\\ZEB\\NEU", "A:\\", "ABR", "", 0),
                 {"Das angegebene Verzeichnis", "C:\\ZEB\\NEU", "existiert nicht."}, {}});
    t.push_back({"CreatePathDeclinedForAnotherDirectory",
                 [](InstallerPc& pc) {
                     pc.installer_on_c();
                     pc.package_diskette();
                 },
                 "{Enter}" + program_dir("C:\\ZEB\\NEU") + "{KPEnter}{Down} {KPEnter}{Esc}", {}, kOnC, 0, {},
                 {"c/ZEB/NEU", "c/ZEB.BAT"}, std::nullopt, {"Anderes Verzeichnis angeben"}, {}});
    t.push_back({"DisketteNotReadyConfirmedAfterInserting",
                 [](InstallerPc& pc) {
                     pc.installer_on_c();
                     pc.package_diskette("disk");
                     pc.config_.drives[0].disks = {{pc.host("a"), vpc::DisketteState::Empty},
                                                   {pc.host("disk"), vpc::DisketteState::Ready}};
                 },
                 "{Enter}{KPEnter}{Swap:A}{KPEnter}{Enter}", {}, kOnC, 0, installed("C:\\ZEB", "A:\\", "ABR"),
                 {"c/ZEB/ZEBSTART.BAT"}, profile("C:\\ZEB", "A:\\", "ABR", "", 0),
                 {"Bitte legen Sie die Installations-Diskette"}, {}});
    t.push_back({"DisketteNotReadyDeclined",
                 [](InstallerPc& pc) {
                     pc.installer_on_c();
                     pc.config_.drives[0].disks = {{pc.host("a"), vpc::DisketteState::Empty}};
                 },
                 "{Enter}{KPEnter}{Esc}{Esc}", {}, kOnC, 0, {}, kNothingInstalled, std::nullopt,
                 {"Bitte legen Sie die Installations-Diskette"}, {}});
    t.push_back({"NoPackageOnTheDiskette",
                 [](InstallerPc& pc) {
                     pc.installer_on_c();
                     pc.put("a/README.TXT", "no package");
                 },
                 "{Enter}{KPEnter}{Enter}{Esc}", {}, kOnC, 0, {}, kNothingInstalled, std::nullopt,
                 {"Diese Diskette ist keine"}, {}});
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
