// Tests in a real terminal: a tmux server of the test's own runs a program in one pane,
// types keys into it and reads the screen back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace tmux_test {

// Runs a host shell command and returns what it printed.
inline std::string shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    return out;
}

inline bool have_tmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// A tmux server of its own, with one 80 × 30 pane running `command`.
class Tmux {
public:
    Tmux(const std::string& name, const std::string& term, const std::string& command) {
        const std::string base = "/tmp/zb-tmux-" + std::to_string(getpid()) + "-" + name;
        socket_ = base + ".sock";
        conf_ = base + ".conf";
        std::ofstream(conf_) << "set -g default-terminal " << term << "\nset -g status off\n";
        shell("LANG=C.UTF-8 tmux -u -f " + conf_ + " -S " + socket_ + " new-session -d -x 80 -y 30 \"LANG=C.UTF-8 " +
              command + "; echo DONE \\$?; sleep 60\" 2>&1");
    }
    ~Tmux() {
        shell("tmux -S " + socket_ + " kill-server 2>/dev/null");
        std::remove(socket_.c_str());
        std::remove(conf_.c_str());
    }
    std::string screen() const { return shell("tmux -S " + socket_ + " capture-pane -p -t 0 2>/dev/null"); }
    // The screen with its colours and attributes as SGR sequences.
    std::string screen_with_colours() const {
        return shell("tmux -S " + socket_ + " capture-pane -p -e -t 0 2>/dev/null");
    }
    // The screen with what scrolled off above it, wrapped lines joined.
    std::string screen_and_history() const {
        return shell("tmux -S " + socket_ + " capture-pane -p -J -S -500 -t 0 2>/dev/null");
    }
    void send(const std::string& key, bool literal = false) const {
        shell("tmux -S " + socket_ + " send-keys -t 0 " + (literal ? "-l '" : "'") + key + "'");
    }
    // Sends `key`, then `text` literally `ms` milliseconds later, as a slow link splits a
    // sequence; the tmux server keeps the time between them, not the test.
    void send_split(const std::string& key, const std::string& text, int ms) const {
        shell("tmux -S " + socket_ + " send-keys -t 0 '" + key + "' \\; run-shell 'sleep " +
              std::to_string(ms / 1000.0) + "' \\; send-keys -t 0 -l '" + text + "'");
    }
    // Pastes `text` as the terminal pastes the clipboard: marked as a paste where the
    // program asked for bracketed paste and `bracketed` is set, else as a burst of keys.
    void paste(const std::string& text, bool bracketed) const {
        shell("tmux -S " + socket_ + " set-buffer -- '" + text + "'");
        shell("tmux -S " + socket_ + " paste-buffer -d " + (bracketed ? "-p " : "") + "-t 0");
    }
    // Makes the terminal `cols` × `rows`, as a user drags the window.
    void resize(int cols, int rows) const {
        shell("tmux -S " + socket_ + " resize-window -t 0 -x " + std::to_string(cols) + " -y " + std::to_string(rows));
    }
    // The pane's title, as the program running in it set it.
    std::string title() const {
        const std::string t = shell("tmux -S " + socket_ + " display -p -t 0 '#{pane_title}'");
        return t.substr(0, t.find('\n'));
    }
    // The process that the pane's shell runs.
    std::string program_pid() const {
        const std::string shell_pid = shell("tmux -S " + socket_ + " display -p -t 0 '#{pane_pid}'");
        return shell("pgrep -P " + shell_pid.substr(0, shell_pid.find('\n')) + " | head -1");
    }
    // Waits until the screen shows `text`; returns the screen.
    std::string wait_for(const std::string& text, int seconds = 20) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::string s;
        do {
            s = screen();
            if (s.find(text) != std::string::npos) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < end);
        ADD_FAILURE() << "the terminal never showed \"" << text << "\":\n" << s;
        return s;
    }

private:
    std::string socket_, conf_;
};

}  // namespace tmux_test
