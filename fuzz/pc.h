// What the fuzz targets share: an input split into the name a program asks for and
// the bytes of a file, and a fresh PC per input with drives A: and C: over folders of
// this process, on which a body runs as a DOS program with a key script. Anything the
// PC notices (a heap block released twice, a block it never handed out) ends the run
// as a finding, as a sanitizer report does.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "apps/programs.h"
#include "platform/headless/headless.h"

namespace fuzz {

namespace fs = std::filesystem;

// Input bytes as a name (the first line, at most 40 bytes) and the rest.
struct NamedInput {
    std::string name;
    std::string bytes;
};

inline NamedInput split_input(const uint8_t* data, std::size_t size) {
    const std::string all(reinterpret_cast<const char*>(data), size);
    const std::size_t eol = all.find('\n');
    if (eol == std::string::npos) return {all.substr(0, 40), ""};
    return {all.substr(0, eol < 40 ? eol : 40), all.substr(eol + 1)};
}

// The folders of this process's drives, emptied for every input.
inline const fs::path& root() {
    static const fs::path dir = [] {
        const fs::path shm = "/dev/shm";
        const fs::path base = fs::is_directory(shm) ? shm : fs::temp_directory_path();
        return base / ("zb_fuzz_" + std::to_string(::getpid()));
    }();
    return dir;
}

inline void fresh_drives() {
    std::error_code ec;
    fs::remove_all(root(), ec);
    fs::create_directories(root() / "a");
    fs::create_directories(root() / "c");
}

// A host file of drive C: ("ZEB/ZEBSTART.BAT").
inline void put(const std::string& rel, const std::string& bytes) {
    const fs::path p = root() / "c" / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string file_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file the build put beside the programs (bin/ZBUPDATE.MSG).
inline std::string built(const std::string& rel) { return file_of(fs::path(ZB_BINARY_DIR) / "bin" / rel); }

inline std::function<void()>& body() {
    static std::function<void()> b;
    return b;
}

inline int body_main(int, char**) {
    body()();
    return 0;
}

// A machine with a diskette drive A: and a fixed drive C: over this process's folders.
inline vpc::MachineConfig machine() {
    vpc::MachineConfig config;
    vpc::DriveConfig a;
    a.letter = 'A';
    a.type = vpc::DriveType::Diskette;
    a.disks.push_back(vpc::Diskette{root() / "a", vpc::DisketteState::Ready});
    vpc::DriveConfig c;
    c.letter = 'C';
    c.type = vpc::DriveType::Fixed;
    c.dir = root() / "c";
    config.drives = {a, c};
    return config;
}

// Runs `main` (none: the program the start path names) as `start` with these keys.
inline vpc::HeadlessOutcome run(const std::string& start, const std::string& keys, vpc::ProgramMain main,
                                std::vector<std::string> args = {}) {
    vpc::HeadlessRun run;
    run.config = machine();
    run.start = start;
    run.programs = vpc::system_programs();
    run.args = std::move(args);
    run.keys = keys;
    run.timeout_s = 30;
    auto outcome = vpc::run_headless(run, main);
    if (!outcome.error.empty() && outcome.status == 126) {
        std::fprintf(stderr, "launcher error: %s\n", outcome.error.c_str());
        std::abort();
    }
    for (const auto& report : outcome.machine->reports()) {
        std::fprintf(stderr, "virtual PC: %s\n", report.c_str());
        std::abort();
    }
    return outcome;
}

// Runs `b` as the program C:\TEST.EXE.
inline vpc::HeadlessOutcome run_body(std::function<void()> b, const std::string& keys) {
    body() = std::move(b);
    auto outcome = run("C:\\TEST.EXE", keys, body_main);
    body() = nullptr;
    return outcome;
}

}  // namespace fuzz
