// What the session "run" of a benchmark's own tmux server (socket `name`) shows.
#pragma once

#include <cstdio>
#include <string>

namespace bench_tmux {

inline std::string pane(const std::string& name) {
    std::string text;
    if (FILE* p = ::popen(("tmux -L " + name + " capture-pane -p -t run 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
        ::pclose(p);
    }
    return text;
}

}  // namespace bench_tmux
