// A paste of 2,000 and of 20,000 characters (25 and 250 lines of 79) into COPY CON at the
// zbdos prompt in a pseudo-terminal of 80 x 25 of this process's own, written as a
// terminal pastes the clipboard (line ends as Enter, bracketed where the program asks for
// it), against the same paste into `cat` in the same kind of terminal; `cat`, which only
// passes the bytes on, is the floor. Each is timed from the paste until its file holds the
// whole text, which must arrive character for character. Targets: a ratio of at most 2
// for 2,000 characters, of at most 1.5 for 20,000.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "process.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

const fs::path kRoot = fs::temp_directory_path() / ("zb_bench_paste_" + std::to_string(getpid()));
struct RemoveAtExit {
    ~RemoveAtExit() { fs::remove_all(kRoot); }
} remove_at_exit;

// `lines` lines of 79 characters a person might type, each with its line end.
std::string paste_text(int lines) {
    const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,:;-+=()/*!?";
    std::mt19937 random(7);
    std::string text;
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < 79; ++i) text += chars[random() % chars.size()];
        text += '\n';
    }
    return text;
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A program in a pseudo-terminal; what it writes is read (and kept in `seen`) while
// keys are written to it, so neither side blocks the other.
struct Terminal {
    int fd = -1;
    pid_t pid = -1;
    std::string seen;

    explicit Terminal(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        pid = forkpty(&fd, nullptr, nullptr, &size);
        if (pid == 0) {
            setenv("TERM", "xterm-256color", 1);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    // Ends the program; its peak resident memory in MiB.
    double end() {
        double peak = 0;
        if (pid > 0) {
            kill(pid, SIGKILL);
            int status = 0;
            rusage use{};
            wait4(pid, &status, 0, &use);
            peak = double(use.ru_maxrss) / 1024.0;
            pid = -1;
        }
        if (fd >= 0) ::close(fd);
        fd = -1;
        return peak;
    }
    ~Terminal() { end(); }

    // Writes `keys` while reading the output, until `done()` holds (true) or `seconds`
    // have passed (false).
    bool pump(std::string keys, const std::function<bool()>& done, double seconds) {
        const auto end = clock_type::now() + std::chrono::duration<double>(seconds);
        char buffer[16384];
        while (clock_type::now() < end) {
            if (keys.empty() && done()) return true;
            pollfd p{fd, short(POLLIN | (keys.empty() ? 0 : POLLOUT)), 0};
            if (::poll(&p, 1, 1) < 0) return false;
            if (p.revents & POLLIN) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0) seen.append(buffer, std::size_t(n));
            }
            if ((p.revents & POLLOUT) && !keys.empty()) {
                const ssize_t n = ::write(fd, keys.data(), keys.size());
                if (n > 0) keys.erase(0, std::size_t(n));
            }
        }
        return false;
    }
};

// The text as a terminal pastes it: line ends as carriage returns, in the brackets of a
// bracketed paste when the program switched that on.
std::string as_pasted(const std::string& text, const std::string& seen) {
    std::string keys = text;
    std::replace(keys.begin(), keys.end(), '\n', '\r');
    if (seen.find("\033[?2004h") != std::string::npos) keys = "\033[200~" + keys + "\033[201~";
    return keys;
}

struct Paste {
    double seconds = -1;  // -1 when the file did not get the whole text within ten seconds
    double peak_mib = 0;
};

// Starts `args`, waits until it has written `ready`, types `before` and lets it settle;
// then times pasting `text` until `file` holds `expected`.
Paste paste_into(const std::vector<std::string>& args, const std::string& ready, const std::string& before,
                 const std::string& text, const fs::path& file, const std::string& expected) {
    fs::remove(file);
    Terminal t(args);
    Paste result;
    const auto never = [] { return false; };
    if (t.fd < 0 || !t.pump(
                        "", [&] { return t.seen.find(ready) != std::string::npos; }, 10))
        return result;
    t.pump(before, never, 0.3);  // time for the keys before to be read; the program then waits
    const auto start = clock_type::now();
    std::error_code e;
    const bool arrived = t.pump(
        as_pasted(text, t.seen), [&] { return fs::file_size(file, e) >= expected.size() && !e; }, 10);
    if (arrived) result.seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    result.peak_mib = t.end();
    if (read_all(file) != expected) result.seconds = -1;
    return result;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Medians of the runs: the machine is shared.
void BM_PasteIntoZbdosAgainstCat(benchmark::State& state) {
    const int lines = int(state.range(0));
    const std::string text = paste_text(lines);
    std::string dos_text;  // as COPY CON stores it: CR LF line ends
    for (char c : text) dos_text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    fs::create_directories(kRoot);
    // The demo machine, laid out before anything is timed.
    bench_process::run({bench_process::launcher("zbdos"), "--root", (kRoot / "pc").string(), "--keys", "{Esc}"});
    const std::vector<std::string> zbdos = {bench_process::launcher("zbdos"), "--root", (kRoot / "pc").string()};
    const std::vector<std::string> cat = {"sh", "-c", "exec cat > " + (kRoot / "cat.txt").string()};
    std::vector<double> ours, theirs;
    double peak = 0;
    for (auto _ : state) {
        // COPY CON's text ends with Ctrl+Z on a line of its own.
        const Paste a = paste_into(zbdos, "C:\\>", "COPY CON PASTE.TXT\r", text + "\x1a\n",
                                   kRoot / "pc" / "c" / "PASTE.TXT", dos_text);
        const Paste b = paste_into(cat, "", "", text, kRoot / "cat.txt", text);
        if (a.seconds < 0 || b.seconds < 0) {
            state.SkipWithError(a.seconds < 0 ? "the paste into zbdos did not arrive whole"
                                              : "the paste into cat did not arrive");
            return;
        }
        ours.push_back(a.seconds);
        theirs.push_back(b.seconds);
        peak = std::max(peak, a.peak_mib);
    }
    state.counters["zbdos_ms"] = median(ours) * 1000;
    state.counters["cat_ms"] = median(theirs) * 1000;
    state.counters["ratio"] = median(ours) / median(theirs);
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_PasteIntoZbdosAgainstCat)
    ->ArgName("lines")
    ->Arg(25)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
