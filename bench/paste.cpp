// A paste of 2,000 and of 20,000 characters (25 and 250 lines of 79) into COPY CON at the
// zbdos prompt in a tmux terminal (80 x 25), as the terminal pastes the clipboard
// (bracketed where the program asks for it), against the same text pasted into `cat` in
// the same terminal. Each is timed from the paste until its file holds the whole text,
// which must arrive character for character. Targets: a ratio of at most 2 for 2,000
// characters, of at most 1.5 for 20,000.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "process.h"
#include "tmux_pane.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

const std::string kSocket = "zb_bench_paste_" + std::to_string(getpid());
const fs::path kRoot = fs::temp_directory_path() / kSocket;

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

bool have_tmux() { return bench_process::run({"tmux", "-V"}).status == 0; }

void tmux(const std::vector<std::string>& args) {
    std::vector<std::string> command = {"tmux", "-L", kSocket};
    command.insert(command.end(), args.begin(), args.end());
    bench_process::run(command);
}

bool wait_for_pane(const std::string& marker) {
    const auto end = clock_type::now() + std::chrono::seconds(10);
    while (clock_type::now() < end) {
        if (bench_tmux::pane(kSocket).find(marker) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

constexpr int kLines[] = {25, 250};

struct Server {
    Server() {
        if (!have_tmux()) return;
        fs::create_directories(kRoot);
        for (int lines : kLines) {
            const std::string n = std::to_string(lines);
            std::ofstream(kRoot / ("paste" + n + ".txt"), std::ios::binary) << paste_text(lines);
            // COPY CON's text ends with Ctrl+Z on a line of its own.
            std::ofstream(kRoot / ("paste-dos" + n + ".txt"), std::ios::binary) << paste_text(lines) << "\x1a\n";
        }
        // The demo machine, laid out before anything is timed.
        bench_process::run({bench_process::launcher("zbdos"), "--root", (kRoot / "pc").string(), "--keys", "{Esc}"});
        ok = bench_process::run({"tmux", "-L", kSocket, "new-session", "-d", "-s", "keep", "-x", "80", "-y", "25"})
                 .status == 0;
        for (int lines : kLines) {
            const std::string n = std::to_string(lines);
            tmux({"load-buffer", "-b", "cat" + n, (kRoot / ("paste" + n + ".txt")).string()});
            tmux({"load-buffer", "-b", "dos" + n, (kRoot / ("paste-dos" + n + ".txt")).string()});
        }
    }
    ~Server() {
        if (ok) tmux({"kill-server"});
        fs::remove_all(kRoot);
    }
    bool ok = false;
};

// Seconds from pasting buffer `buffer` into the session running `command` (which shows
// `ready` when it reads) until `file` holds `expected`; -1 when it does not within ten
// seconds or holds something else.
double paste_into(const std::string& command, const std::string& ready, const std::vector<std::string>& before,
                  const std::string& buffer, const fs::path& file, const std::string& expected) {
    fs::remove(file);
    tmux({"new-session", "-d", "-s", "run", "-x", "80", "-y", "25", command});
    double seconds = -1;
    if (wait_for_pane(ready)) {
        for (const std::string& keys : before) tmux({"send-keys", "-t", "run", keys});
        // Time for the keys before to be read; the program then waits for the paste.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto start = clock_type::now();
        tmux({"paste-buffer", "-p", "-b", buffer, "-t", "run"});
        std::error_code e;
        while (clock_type::now() - start < std::chrono::seconds(10)) {
            if (fs::file_size(file, e) >= expected.size() && !e) {
                seconds = std::chrono::duration<double>(clock_type::now() - start).count();
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (read_all(file) != expected) seconds = -1;
    }
    tmux({"kill-session", "-t", "run"});
    return seconds;
}

void BM_PasteIntoZbdosAgainstCat(benchmark::State& state) {
    static Server server;
    if (!server.ok) {
        state.SkipWithError("tmux is not installed or cannot start");
        return;
    }
    const int lines = int(state.range(0));
    const std::string text = paste_text(lines);
    std::string dos_text;  // as COPY CON stores it: CR LF line ends
    for (char c : text) dos_text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string zbdos = bench_process::launcher("zbdos") + " --root " + (kRoot / "pc").string();
    const std::string cat = "cat > " + (kRoot / "cat.txt").string();
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const std::string n = std::to_string(lines);
        const double a = paste_into(zbdos, "C:\\>", {"COPY CON PASTE.TXT", "Enter"}, "dos" + n,
                                    kRoot / "pc" / "c" / "PASTE.TXT", dos_text);
        const double b = paste_into(cat, "", {}, "cat" + n, kRoot / "cat.txt", text);
        if (a < 0 || b < 0) {
            state.SkipWithError(a < 0 ? "the paste into zbdos did not arrive whole"
                                      : "the paste into cat did not arrive");
            return;
        }
        ours += a;
        theirs += b;
    }
    const double n = double(state.iterations());
    state.counters["zbdos_ms"] = ours * 1000 / n;
    state.counters["cat_ms"] = theirs * 1000 / n;
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_PasteIntoZbdosAgainstCat)
    ->ArgName("lines")
    ->Arg(25)
    ->Arg(250)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
