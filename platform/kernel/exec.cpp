// Function 4Bh 00h and what DOS builds for each program it starts: the environment block
// and the PSP. The programs DOS can load are the machine's own, found by their file name;
// the child's end is told by 4Dh.
#include "platform/kernel/dos.h"
#include "platform/kernel/internal/fcb_name.h"
#include "platform/kernel/psp.h"

namespace vpc {

using namespace dos_error;

ProgramMain program_for_path(const Machine& m, const std::string& dos_path) {
    std::string name = dos_path.substr(dos_path.find_last_of(":\\/") + 1);  // npos + 1 is 0
    for (char& ch : name) ch = char(dos_upper(uint8_t(ch)));
    const auto it = m.programs.find(name);
    return it == m.programs.end() ? nullptr : it->second;
}

const std::string* Dos::variable(const std::string& name) const {
    for (const auto& [n, value] : environment)
        if (n == name) return &value;
    return nullptr;
}

void Dos::set_variable(const std::string& name, const std::string& value) {
    std::erase_if(environment, [&](const auto& v) { return v.first == name; });
    if (!value.empty()) environment.emplace_back(name, value);
}

std::vector<std::string> Dos::variables() const {
    std::vector<std::string> v;
    for (const auto& [name, value] : environment) v.push_back(name + "=" + value);
    return v;
}

uint16_t Dos::program_environment() const { return program_handles_.empty() ? 0 : program_handles_.back().environment; }

uint16_t Dos::exec(const std::string& path, ProgramStart start, int& status) {
    // The machine's programs need no file on a drive: the name alone finds them.
    const ProgramMain program = program_for_path(m_, path);
    DosPath p;
    const uint16_t parsed = parse(path, p);
    if (!program) {
        if (parsed) return parsed;
        if (p.name.empty() || p.wildcards) return kFileNotFound;
    }
    if (!start.environment) start.environment = program_environment();
    std::vector<std::string> inherited;
    if (start.environment && !environment_variables(m_.memory, start.environment, inherited)) return kBadEnvironment;
    // The program's C runtime splits the command tail into its arguments at blanks and
    // tabs; double quotes group blanks and are removed.
    std::vector<std::string> args;
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : start.tail.value_or("") + " ") {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (in_word) args.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    // Any other file is loaded from its drive, when it is a program file.
    if (!program) {
        SharedFd dir;
        const bool exists = medium(p.drive, false) == 0 && host_dir(p, dir) == 0 && lookup(dir, p.name);
        return exists ? exec_file(p, args, std::move(start), status) : kFileNotFound;
    }
    // Only a program file's machine code can be loaded for its caller to run.
    if (start.load_only) return kBadFormat;
    std::string started = path;
    for (char& ch : started) ch = char(dos_upper(uint8_t(ch)));
    status = m_.run_program(program, parsed ? started : p.text(), args, std::move(start));
    return 0;
}

void Dos::build_program_blocks(Program& p, Running& r, uint16_t parent) {
    PspFields f;
    f.parent = parent;
    f.vectors = r.saved_vectors;
    if (p.start.tail) {
        f.tail = *p.start.tail;
    } else {
        for (const auto& a : p.args) f.tail += " " + a;
    }
    // The FCBs: the parent's, else the first two names of the tail as 29h parses them.
    if (p.start.fcbs) {
        f.fcbs = *p.start.fcbs;
    } else {
        const auto* text = reinterpret_cast<const uint8_t*>(f.tail.data());
        std::size_t at = 0;
        for (PspFcb& fcb : f.fcbs)
            at += parse_fcb_name(text + at, f.tail.size() - at, kParseSkipSeparators, fcb.data(), [this](int d) {
                      return drive_exists(d);
                  }).used;
    }
    // The environment: a copy of the one the starter named (the command processor's
    // when none), then the program's own path.
    std::vector<std::string> vars = variables();
    if (p.start.environment) environment_variables(m_.memory, p.start.environment, vars);
    const std::vector<uint8_t> env = environment_block(vars, p.path);
    const uint32_t env_at = m_.arena.allocate_bytes(env.size(), kDosOwner);
    if (env_at) std::copy(env.begin(), env.end(), m_.memory.at(env_at));
    // The PSP, with the default transfer area at its offset 80h. The program owns both
    // blocks, as every block it allocates.
    const uint32_t psp_at = m_.arena.allocate_bytes(256, kDosOwner);
    if (!psp_at) {
        if (env_at) m_.arena.release_at(env_at);
        return;
    }
    r.psp = p.owner = uint16_t(psp_at >> 4);
    m_.arena.set_owner(r.psp, r.psp);
    if (env_at) {
        r.environment = f.environment = uint16_t(env_at >> 4);
        m_.arena.set_owner(r.environment, r.psp);
    }
    fill_psp(m_.memory, r.psp, f);
    dta_ = FarPtr{r.psp, 0x80};
}

}  // namespace vpc
