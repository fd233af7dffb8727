#include "apps/launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "apps/closing_report.h"
#include "apps/console_text.h"
#include "apps/data_folder.h"
#include "apps/machine_title.h"
#include "apps/options.h"
#include "apps/programs.h"
#include "platform/headless/headless.h"
#include "platform/headless/key_script.h"
#include "platform/headless/screen_dump.h"
#include "platform/kernel/dos.h"
#include "platform/machine/boot.h"
#include "platform/machine/config.h"
#include "platform/machine/demo.h"
#include "platform/machine/host_trust.h"
#include "platform/machine/run_lock.h"
#include "platform/picture/png.h"
#include "platform/picture/recording.h"
#include "platform/terminal/session.h"
#include "zb_version.h"

namespace vpc {

namespace {

constexpr int kLauncherError = 126;

// A message of the launcher, after the program's name.
void say(const std::string& name, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), message.c_str());
}

// For a --start path without a backslash after its drive: the shell takes the
// backslashes of a path typed without quotes (C:\ZEB\ZBUPDATE.EXE arrives as
// C:ZEBZBUPDATE.EXE), so the message that the path was not found says how to give it.
std::string start_hint(const Options& o) {
    const std::string& p = o.start.value_or("");
    const bool lost = p.size() > 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' &&
                      p.find_first_of("\\/") == std::string::npos;
    return lost ? " (without quotes the shell takes a path's backslashes: give it in single quotes, "
                  "--start 'C:\\ZEB\\ZBUPDATE.EXE')"
                : "";
}

bool read_file(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

bool write_dumps(const Options& o, const Machine& m, const std::vector<std::string>& screen,
                 const std::vector<std::string>& attrs) {
    bool ok = true;
    if (o.screen && !write_lines(*o.screen, screen)) {
        say(m.reporter, *o.screen + ": cannot write the screen file");
        ok = false;
    }
    if (o.attrs && !write_lines(*o.attrs, attrs)) {
        say(m.reporter, *o.attrs + ": cannot write the attributes file");
        ok = false;
    }
    return ok;
}

// The picture and the recording at the end of a run.
bool write_pictures(const Options& o, Machine& m, ScreenRecorder& recorder) {
    bool ok = true;
    if (o.record && !recorder.finish(m, *o.record)) {
        say(m.reporter, *o.record + ": cannot write the recording");
        ok = false;
    }
    if (o.png && !write_screen_png(*o.png, m)) {
        say(m.reporter, *o.png + ": cannot write the picture");
        ok = false;
    }
    return ok;
}

// A word for the shell: as it is, or in single quotes.
std::string shell_word(const std::string& w) {
    if (!w.empty() && w.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./-+=:,") ==
                          std::string::npos)
        return w;
    std::string quoted = "'";
    for (char c : w) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// How the user starts zbdos on the machine of this run: by its name when the shell finds
// this build's zbdos so, else by its path; with the run's machine unless it is the
// default demo machine.
std::string zbdos_command(const char* argv0, const Options& o, const LauncherProgram& program,
                          const MachineConfig& config) {
    const auto zbdos = executable_folder(argv0) / "zbdos";
    std::string command = shown_path(zbdos);
    if (command.find('/') == std::string::npos) command = "./" + command;
    // This build's zbdos is looked at once, each folder of PATH's candidate once.
    struct stat own {};
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path && ::stat(zbdos.c_str(), &own) == 0 ? path : "");
    std::error_code ec;
    for (std::string dir; std::getline(dirs, dir, ':');) {
        struct stat found {};
        if (!dir.empty() && ::stat((dir + "/zbdos").c_str(), &found) == 0 && found.st_dev == own.st_dev &&
            found.st_ino == own.st_ino) {
            command = "zbdos";
            break;
        }
    }
    command = shell_word(command);
    if (o.machine || program.machine) return command + " --machine " + shell_word(shown_path(config.file));
    if (o.root_given && std::filesystem::path(o.root).lexically_normal() != std::filesystem::path("zeb-pc"))
        return command + " --root " + shell_word(shown_path(std::filesystem::absolute(o.root, ec)));
    return command;
}

// The host's local time of day, in hundredths of a second.
uint32_t host_time_of_day() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return uint32_t(local.tm_hour * 360000 + local.tm_min * 6000 + local.tm_sec * 100);
}

// The run that a person watches on a machine booted with a real-time clock: the
// terminal's display and keyboard.
int run_attached(std::unique_ptr<Machine> m, const MachineConfig& config, const LauncherProgram& program, RunEnd& end,
                 const Options& o) {
    const char* name = program.name;
    ProgramMain main = program.main;
    const std::string& dos_path = end.dos_path;
    for (auto& [name, entry] : system_programs()) m->programs.emplace(name, entry);
    if (!main) main = program_for_path(*m, dos_path);
    if (!main) {
        say(m->reporter, (config.file.empty() ? "demo machine" : config.file.string()) + ": start '" + dos_path +
                             "' names no program this machine can run" + start_hint(o));
        return kLauncherError;
    }
    // The display and keyboard for the length of the run; the terminal is put back on
    // every way out, with the program's last screen left visible.
    std::optional<TerminalSession> terminal;
    try {
        terminal.emplace(*m);
    } catch (const std::runtime_error& e) {
        say(m->reporter, e.what());
        return kLauncherError;
    }
    terminal->display().title_from([&m, name] { return machine_title(*m, name); });
    // A diskette change and a screenshot are told below the PC's screen as they happen.
    std::string happened;
    const Dos* dos = m->find<Dos>();
    std::string diskette_seen = dos ? dos->inserted_diskette('A') : "";
    terminal->display().status_from([&] {
        if (const std::string disk = dos ? dos->inserted_diskette('A') : ""; disk != diskette_seen) {
            diskette_seen = disk;
            happened = "Diskette in A: " + shown_path(disk);
        }
        return happened;
    });
    ScreenRecorder recorder;
    if (o.record) recorder.start(*m);
    // The screenshot key saves pictures beside the machine description, or where the
    // user started when that folder is not theirs to write (an installed program's own).
    std::vector<std::filesystem::path> screenshots;
    const auto here = std::filesystem::current_path() / "screenshots";
    const auto beside = config.file.empty() ? here : config.file.parent_path() / "screenshots";
    terminal->input().on_screenshot = [&](Machine& pc) {
        for (const auto& folder : {beside, here}) {
            if (auto file = save_screenshot(folder, pc); !file.empty()) {
                screenshots.push_back(file);
                happened = "Screenshot saved: " + shown_path(file);
                if (pc.display) pc.display->refresh(pc, true);
                return;
            }
        }
        if (pc.display) pc.display->bell();
    };
    const StartFile before = find_start_file(*m);
    const int status = end.status = run_until_end(*m, main, dos_path, o.args, &end.halt);
    const bool pictures = write_pictures(o, *m, recorder);
    terminal.reset();
    end.ended_by_signal = TerminalInput::ended_on_request();
    print_closing_report(*m, config, program, end, before);
    // "Screenshots saved in FOLDER:" and their names, a line for each folder used.
    for (std::size_t i = 0; i < screenshots.size();) {
        const auto folder = screenshots[i].parent_path();
        std::string names;
        for (; i < screenshots.size() && screenshots[i].parent_path() == folder; ++i) {
            names += ' ';
            names += screenshots[i].filename().string();
        }
        std::printf("Screenshots saved in %s:\n %s\n", folder.c_str(), names.c_str());
    }
    if (!write_dumps(o, *m, screen_lines(*m), attribute_lines(*m)) || !pictures) return kLauncherError;
    return status;
}

// True when the folder, or the nearest folder above it that exists, may be written.
bool writable_place(const std::filesystem::path& dir) {
    std::error_code ec;
    auto p = std::filesystem::absolute(dir, ec);
    while (!p.empty() && !std::filesystem::exists(p, ec) && p.has_relative_path()) p = p.parent_path();
    return ::access(p.c_str(), W_OK | X_OK) == 0;
}

// The data a run needs without --machine: the program's own machine, or the demo
// machine's package; each file relative to the data folder.
std::vector<std::string> data_needed(const LauncherProgram& program) {
    if (program.machine) return {program.machine};
    std::vector<std::string> needed;
    for (const char* name : kDemoPackageFiles) needed.push_back(std::string("demo/") + name);
    return needed;
}

// True when the DOS path names a file on its drive.
bool start_file_exists(Machine& m, const std::string& dos_path) {
    Dos* dos = m.find<Dos>();
    uint8_t dta[64] = {};
    return dos && dos->find_first(dos_path, 0x01 | 0x02 | 0x04 | 0x20, dta) == 0;
}

}  // namespace

int launcher_main(int argc, char** argv, const LauncherProgram& built) {
    // The program says the name it was started by: installed, logo and pmdemo are zblogo
    // and zbpmdemo.
    LauncherProgram program = built;
    const std::string invoked = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "";
    if (!invoked.empty()) program.name = invoked.c_str();
    Options o;
    std::string error;
    if (!parse_options(std::vector<std::string>(argv + 1, argv + argc), o, error)) {
        say(program.name, error);
        return kLauncherError;
    }
    if (!o.root_given) o.root = default_root(executable_folder(argv[0])).string();
    if (o.help) {
        const std::string root = std::filesystem::path(o.root).is_absolute() ? o.root : "./" + o.root;
        std::fputs(help_text(program, root).c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("%s %s (commit %s, built %s)\n", program.name, ZB_VERSION, ZB_COMMIT, ZB_BUILD_DATE);
        return 0;
    }

    std::optional<MachineConfig> config;
    if (o.machine && o.fresh) {
        say(program.name, "--fresh lays out the demo machine anew and cannot go with --machine");
        return kLauncherError;
    }
    // A machine is taken only from the user's own files and folders; one named with
    // --machine is the user's choice, told of what others could change in it.
    RunLock lock;
    if (o.machine) {
        if (const std::string why = distrust(*o.machine); !why.empty()) say(program.name, "warning: " + why);
        config = load_machine(*o.machine, error);
    } else if (const auto data = find_data(executable_folder(argv[0]), data_needed(program), error); data.empty()) {
        say(program.name, error);
        return kLauncherError;
    } else if (program.machine) {
        config = load_machine(data / program.machine, error);
    } else {
        const std::string not_yours = "; name its machine.toml with --machine to use it all the same";
        const auto where_not_writable = [&] {
            return " (the demo machine is laid out in " + shown_path(std::filesystem::absolute(o.root)) +
                   ", where you may not write: give it a folder of yours with --root DIR)";
        };
        if (error = distrust(o.root); !error.empty()) {
            say(program.name, error + not_yours);
            return kLauncherError;
        }
        if (!lock.take(o.root, error)) {
            // The lock is taken on the root folder, which a place the user may not write
            // cannot hold.
            if (!writable_place(o.root)) error += where_not_writable();
            say(program.name, error);
            return kLauncherError;
        }
        std::filesystem::path kept;
        const auto file = lay_out_demo(o.root, o.fresh, data / "demo", error, &kept);
        if (!kept.empty())
            say(program.name, "the demo machine is laid out anew; its earlier files are in " + kept.string() + "/");
        if (!file.empty()) {
            for (const auto& f : {file, std::filesystem::path(o.root) / ".zb-demo"})
                if (error.empty() && !(error = distrust(f)).empty()) error += not_yours;
            if (error.empty()) config = load_machine(file, error);
        } else if (!writable_place(o.root)) {
            error += where_not_writable();
        }
    }
    if (!config) {
        say(program.name, error);
        return kLauncherError;
    }
    // The program's own machine lies among its installed files; the user's own lie where
    // the user put them.
    if (const std::string why = program.machine ? "" : refused_drive_folder(*config); !why.empty()) {
        say(program.name, why);
        return kLauncherError;
    }
    const std::string dos_path = o.start ? *o.start : program.dos_path ? program.dos_path : config->start;
    // The machine is booted once, for the check of the start file and the run. A person
    // watches in real time: the PC's clock shows the host's time of day (the
    // description's `clock` is for headless runs).
    // Without a terminal to show the PC on or to read keys from, the run is headless: a
    // pipe gets DOS's console text, the report goes to standard error.
    const bool scripted = o.keys || o.keys_file || o.headless || !o.commands.empty();
    const bool piped = !scripted && ((!::isatty(STDOUT_FILENO) && !o.screen) || !::isatty(STDIN_FILENO));
    const bool attached = !scripted && !piped;
    if (attached) config->clock_hundredths = host_time_of_day();
    auto m = boot(*config, /*virtual_time=*/!attached, program.name);
    if (program.start_must_exist && !start_file_exists(*m, dos_path)) {
        say(program.name, "the start file " + dos_path + " does not exist on its drive" + start_hint(o));
        return kLauncherError;
    }

    // What the PC noticed while it booted (a drive folder it cannot open) would only show
    // after the run, or a program would quietly go without the drive: the PC does not
    // start without its drives.
    if (!m->reports().empty()) {
        say(program.name, "the PC cannot start as described; fix the description or create the folder");
        return kLauncherError;
    }
    RunEnd end;
    end.dos_path = dos_path;
    end.with_keys = o.keys || o.keys_file;
    end.timeout_s = o.timeout_s;
    end.zbdos = zbdos_command(argv[0], o, program, *config);
    end.one_command = !o.args.empty() && (o.args[0] == "/C" || o.args[0] == "/c");
    end.recording = o.record.value_or("");
    if (attached) return run_attached(std::move(m), *config, program, end, o);

    HeadlessRun run;
    run.config = std::move(*config);
    run.start = dos_path;
    run.programs = system_programs();
    run.args = o.args;
    run.timeout_s = o.timeout_s;
    if (o.keys) {
        run.keys = *o.keys;
        run.keys_origin = "--keys";
    } else if (o.keys_file) {
        if (!read_file(*o.keys_file, run.keys)) {
            say(program.name, *o.keys_file + ":1: cannot read the key file");
            return kLauncherError;
        }
        run.keys_origin = *o.keys_file;
    } else if (!o.commands.empty()) {
        for (const auto& c : o.commands) run.keys += typed_script(c + "\n");
        run.keys += "EXIT{Enter}";
        run.keys_origin = "-c";
    } else if (piped && !::isatty(STDIN_FILENO)) {
        std::ostringstream typed;
        typed << std::cin.rdbuf();
        run.keys = typed_script(typed.str());
        run.keys_origin = "standard input";
    }
    end.with_keys = !run.keys.empty();
    // DOS's console text reaches standard output unless a screen dump takes it.
    ConsoleText console;
    const bool copy_console = o.screen != "-" && o.attrs != "-";
    ScreenRecorder recorder;
    run.before_start = [&](Machine& m) {
        if (Dos* dos = m.find<Dos>(); dos && copy_console) {
            dos->console_copy = [&console](int handle, uint8_t c) { console.put(handle, c); };
            // The PC's refreshes are when the text written so far goes out.
            console.behind = m.display;
            m.display = &console;
        }
        if (o.record) recorder.start(m);
    };
    const StartFile before = find_start_file(*m);
    HeadlessOutcome out = run_headless_on(std::move(m), run, program.main);
    if (Dos* dos = out.machine->find<Dos>()) dos->console_copy = nullptr;
    if (out.machine->display == &console) out.machine->display = console.behind;
    console.finish();
    if (out.status == kLauncherError && !out.error.empty()) {
        say(program.name, out.error + start_hint(o));
        return kLauncherError;
    }
    end.status = out.status;
    end.halt = out.halt;
    // Standard output that is no terminal (a pipe, a file) is DOS's or the dumps': the
    // report goes beside it.
    print_closing_report(*out.machine, run.config, program, end, before, ::isatty(STDOUT_FILENO) ? stdout : stderr);
    const bool pictures = write_pictures(o, *out.machine, recorder);
    if (!write_dumps(o, *out.machine, out.screen, out.attrs) || !pictures) return kLauncherError;
    return out.status;
}

}  // namespace vpc
