// Function 4Bh 00h: a program starts another program. The programs DOS can load are the
// machine's own, found by their file name; the child's end is told by 4Dh.
#include "platform/kernel/dos.h"

namespace vpc {

using namespace dos_error;

ProgramMain program_for_path(const Machine& m, const std::string& dos_path) {
    std::string name = dos_path.substr(dos_path.find_last_of(":\\/") + 1);  // npos + 1 is 0
    for (char& ch : name) ch = char(dos_upper(uint8_t(ch)));
    const auto it = m.programs.find(name);
    return it == m.programs.end() ? nullptr : it->second;
}

uint16_t Dos::exec(const std::string& path, const std::string& tail, int& status) {
    // The machine's programs need no file on a drive: the name alone finds them.
    const ProgramMain program = program_for_path(m_, path);
    DosPath p;
    const uint16_t parsed = parse(path, p);
    if (!program) {
        if (parsed) return parsed;
        if (p.name.empty() || p.wildcards) return kFileNotFound;
        // A file of another kind is no program DOS can load on this PC.
        Fd dir;
        const bool exists = medium(p.drive, false) == 0 && host_dir(p, dir) == 0 && lookup(dir.get(), p.name);
        return exists ? kBadFormat : kFileNotFound;
    }
    // The command tail splits into the program's arguments at blanks and tabs.
    std::vector<std::string> args;
    std::string word;
    for (char c : tail + " ") {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) args.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    std::string started = path;
    for (char& ch : started) ch = char(dos_upper(uint8_t(ch)));
    status = m_.run_program(program, parsed ? started : p.text(), args);
    return 0;
}

}  // namespace vpc
