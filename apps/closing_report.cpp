#include "apps/closing_report.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "apps/report_places.h"
#include "platform/kernel/dos.h"

namespace vpc {

namespace {

constexpr const char* kStartFile = "C:\\ZEB.BAT";

// The program's name as DOS shows it: the start path's file name without extension.
std::string dos_name(const std::string& dos_path) {
    std::string name = dos_path.substr(dos_path.find_last_of("\\:/") + 1);
    return name.substr(0, name.find('.'));
}

// The program directory that the start file changes to ("CD C:\ZEB"), or empty.
std::string program_directory(const std::string& start_file) {
    std::istringstream lines(start_file);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 5 && (line[0] == 'C' || line[0] == 'c') && (line[1] == 'D' || line[1] == 'd') &&
            line[2] == ' ' && line[4] == ':')
            return line.substr(3);
    }
    return {};
}

// The host folder of a DOS directory, or empty when it is not there.
std::string host_folder(Machine& m, const std::string& dos_dir) {
    Dos* dos = m.find<Dos>();
    if (!dos) return {};
    std::string host;
    const bool root = dos_dir.size() <= 3;  // "C:" or "C:\": the drive's own folder
    if (!root) return dos->host_path(dos_dir, host) == 0 ? host : std::string();
    for (const DriveConfig& d : m.config().drives)
        if (d.letter == std::toupper(static_cast<unsigned char>(dos_dir[0])) && !d.dir.empty()) return d.dir.string();
    return {};
}

// The diskette in A:, with its place among the drive's diskettes when it has several.
std::string diskette_in_a(Machine& m) {
    const Dos* dos = m.find<Dos>();
    const std::string dir = dos ? dos->inserted_diskette('A') : std::string();
    if (dir.empty()) return {};
    std::string line = diskette_place(dir);
    for (const DriveConfig& d : m.config().drives) {
        if (d.letter != 'A' || d.disks.size() < 2) continue;
        for (std::size_t i = 0; i < d.disks.size(); ++i)
            if (d.disks[i].dir == dir)
                line += " (" + std::to_string(i + 1) + " of " + std::to_string(d.disks.size()) + ")";
    }
    return line;
}

// A line of the report: its label, then the text at one column.
void report_line(std::FILE* out, const char* label, const std::string& text) {
    if (!text.empty()) std::fprintf(out, "  %-16s%s\n", label, text.c_str());
}

}  // namespace

std::string shown_path(const std::filesystem::path& p) {
    std::error_code ec;
    const auto here = std::filesystem::current_path(ec);
    const auto relative = p.lexically_normal().lexically_relative(here);
    if (ec || relative.empty() || *relative.begin() == "..") return p.lexically_normal().string();
    return relative == "." ? "." : relative.string();
}

StartFile find_start_file(Machine& m) {
    StartFile f;
    Dos* dos = m.find<Dos>();
    if (!dos || dos->host_path(kStartFile, f.host) != 0) return {};
    std::error_code ec;
    f.written = std::filesystem::last_write_time(f.host, ec);
    std::ifstream in(f.host, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    f.text = text.str();
    return f;
}

void print_closing_report(Machine& m, const MachineConfig& config, const LauncherProgram& program, const RunEnd& end,
                          const StartFile& before, std::FILE* out) {
    const StartFile after = find_start_file(m);
    const bool installed =
        !after.host.empty() && (before.host.empty() || after.written != before.written || after.text != before.text);
    const std::string name = dos_name(end.dos_path);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", end.timeout_s);

    // How the run ended; the machine's halts for 124 and 125 as a message, since a script
    // that runs headless looks there (a program may end with those codes itself).
    if (end.halt && end.status == 124) {
        std::fprintf(stderr,
                     "%s: stopped after %s s of PC time in which %s did not wait for a key (exit status 124; "
                     "--timeout sets the time)\n",
                     program.name, seconds, name.c_str());
    } else if (end.halt && end.status == 125) {
        if (end.with_keys)
            std::fprintf(stderr, "%s: the key script ran out while %s waits for a key (exit status 125)\n",
                         program.name, name.c_str());
        else
            std::fprintf(stderr,
                         "%s: %s waits for a key, and a run with --headless has none (exit status 125; give them "
                         "with --keys)\n",
                         program.name, name.c_str());
    } else if (end.halt && end.status == 130) {
        std::fprintf(out, "The run was ended with %s (exit status 130).\n", end.ended_by_signal ? "SIGINT" : "Ctrl+F9");
    } else if (end.halt && end.status == 129) {
        std::fprintf(out, "The run ended: the terminal was closed (exit status 129).\n");
    } else if (end.halt) {
        std::fprintf(out, "The PC stopped %s%s (exit status %d).\n", name.c_str(),
                     end.halt->empty() ? "" : (": " + *end.halt).c_str(), end.status);
    } else {
        const std::string meaning =
            program.exit_meaning ? program.exit_meaning(end.status, installed, config) : std::string();
        std::fprintf(out, "%s ended with exit code %d%s.\n", name.c_str(), end.status,
                     meaning.empty() ? (end.status == 0 ? " (normal end)" : "") : (": " + meaning).c_str());
    }

    // The installed application: where it lies and how to start it, after a run that
    // installed it or of a program that starts it; a diskette a program used.
    const bool tells = installed || (program.tells_application && !end.one_command);
    if (const std::string dir = program_directory(after.text); tells && !dir.empty()) {
        const std::string host = host_folder(m, dir);
        report_line(out, "ZEB:", dir + installed_place(host));
        report_line(out, "Start it with:", start_hint(end.zbdos));
    }
    if (const Dos* dos = m.find<Dos>(); dos && dos->diskette_used('A'))
        report_line(out, "Diskette in A:", diskette_in_a(m));
    report_line(out, "Recording:", end.recording.empty() ? end.recording : shown_path(end.recording));
    report_line(out, "Drive folders:", drive_places(config));
}

}  // namespace vpc
