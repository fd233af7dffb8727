#include "platform/headless/headless.h"

#include <cctype>
#include <cstdio>

#include "platform/headless/screen_dump.h"
#include "platform/headless/script_input.h"
#include "platform/kernel/dos.h"
#include "platform/machine/boot.h"

namespace vpc {

int run_until_end(Machine& m, ProgramMain main, const std::string& dos_path, const std::vector<std::string>& args,
                  std::optional<std::string>* halt) {
    MachineBinding bind(m);
    try {
        return m.run_program(main, dos_path, args);
    } catch (const MachineHalt& h) {
        if (halt) *halt = h.reason;
        if (!h.reason.empty()) std::fprintf(stderr, "%s: %s\n", m.reporter.c_str(), h.reason.c_str());
        return h.status;
    }
}

HeadlessOutcome run_headless(const HeadlessRun& run, ProgramMain main) {
    return run_headless_on(boot(run.config, /*virtual_time=*/true), run, main);
}

HeadlessOutcome run_headless_on(std::unique_ptr<Machine> booted, const HeadlessRun& run, ProgramMain main) {
    HeadlessOutcome out;
    out.machine = std::move(booted);
    Machine& m = *out.machine;
    for (auto& [name, entry] : run.programs) m.programs.emplace(name, entry);
    m.timeout_us = uint64_t(run.timeout_s * 1e6);

    auto fail = [&](std::string error) {
        out.status = 126;
        out.error = std::move(error);
        return std::move(out);
    };
    if (run.before_start) run.before_start(m);
    KeyScript script(run.keys, run.keys_origin,
                     [&m](const std::string& name) { return m.script_actions.count(name) > 0; });
    if (!script.check(out.error)) return fail(out.error);
    const std::string start = run.start.empty() ? run.config.start : run.start;
    if (!main) main = program_for_path(m, start);
    if (!main) {
        const std::string where = run.config.file.empty() ? std::string("demo machine") : run.config.file.string();
        return fail(where + ": start '" + start + "' names no program this machine can run");
    }

    ScriptInput input(std::move(script), run.at_key_wait);
    m.input = &input;
    out.status = run_until_end(m, main, start, run.args, &out.halt);
    m.input = nullptr;

    out.screen = screen_lines(m);
    out.attrs = attribute_lines(m);
    if (auto* speaker = m.find<Speaker>()) out.tones = speaker->tones();
    out.leftover_count = input.leftover(out.leftover_keys, 100);
    if (out.leftover_count > 0) {
        std::string keys;
        for (const auto& k : out.leftover_keys) keys += k;
        if (out.leftover_count > out.leftover_keys.size())
            keys += " ... (" + std::to_string(out.leftover_count) + " keys in all)";
        std::fprintf(stderr, "%s: keys left over when the program ended: %s\n", m.reporter.c_str(), keys.c_str());
    }
    return out;
}

}  // namespace vpc
