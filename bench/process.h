// Runs a whole host process the way every benchmark here runs its programs and their
// references alike: spawned with the output thrown away, then reaped with wait4, which
// gives its wall time, CPU time and peak resident memory as the operating system saw them.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace bench_process {

struct Cost {
    int status = -1;  // the exit status, -1 when it could not run or was killed
    double wall_s = 0;
    double cpu_s = 0;     // user and system time
    double peak_mib = 0;  // ru_maxrss
};

inline Cost run(const std::vector<std::string>& args, const std::string& dir = "") {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // The child's peak counts what its memory held before exec too, and a spawned child
    // shares this process's memory until then: the peak so far is reset to what this
    // process holds now, or every child would show this process's own peak.
    if (const int clear = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC); clear >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(clear, "5", 1);
        ::close(clear);
    }
    Cost cost;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage use{};
        if (wait4(pid, &status, 0, &use) == pid && WIFEXITED(status)) cost.status = WEXITSTATUS(status);
        cost.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cost.cpu_s = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                     double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
        cost.peak_mib = double(use.ru_maxrss) / 1024.0;
    }
    posix_spawn_file_actions_destroy(&actions);
    return cost;
}

// The launcher `name` (zbupdate, zbdos, logo) of this build.
inline std::string launcher(const std::string& name) { return std::string(ZB_BINARY_DIR) + "/bin/" + name; }

}  // namespace bench_process
