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
        for (int i = 2; i < argc; ++i) line += (i > 2 ? " " : "") + std::string(argv[i]);
        return run_command(m, line);
    }
    return run_prompt(m);
}

}  // namespace vpc
