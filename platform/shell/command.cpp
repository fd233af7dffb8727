#include "platform/shell/command.h"

#include "platform/shell/shell.h"

namespace vpc {

int run_command(Machine& m, const std::string& line) {
    shell::Shell sh(m);
    sh.execute(line);
    const int code = sh.errorlevel & 0xFF;
    return code == 0 && sh.failed ? 1 : code;
}

int run_prompt(Machine& m) {
    shell::Shell sh(m);
    sh.prompt_loop();
    return sh.errorlevel & 0xFF;
}

int command_main(int argc, char** argv) {
    Machine& m = current_machine();
    if (argc >= 2 && (std::string(argv[1]) == "/C" || std::string(argv[1]) == "/c")) {
        std::string line;
#if !defined(__clang__)
// GCC 12 reports a false -Wrestrict in this std::string concatenation (GCC bug 105329).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
        for (int i = 2; i < argc; ++i) line += (i > 2 ? " " : "") + std::string(argv[i]);
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        return run_command(m, line);
    }
    return run_prompt(m);
}

}  // namespace vpc
