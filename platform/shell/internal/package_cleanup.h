// The package runner's temporary files, for a signal that ends the process while they
// exist: the handler removes them (unlink only, as a handler may) and passes the signal
// on to the handling that was there before (the terminal's, or the default).
#pragma once

#include <atomic>
#include <csignal>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vpc::shell {

class PackageCleanup {
public:
    // Takes SIGINT, SIGTERM, SIGHUP and SIGQUIT (those not ignored) for its lifetime.
    PackageCleanup();
    // Removes the host files still registered (the runner left through an exception)
    // and gives the signals back.
    ~PackageCleanup();
    PackageCleanup(const PackageCleanup&) = delete;
    PackageCleanup& operator=(const PackageCleanup&) = delete;

    // Registers a host file to remove (none: an empty path); returns its slot.
    std::size_t add(const std::string& host_path);
    // The file was removed or took its place: it stays.
    void release(std::size_t slot);

    // Removes every registered file; safe inside a signal handler.
    void remove_all() const;

private:
    struct File {
        std::unique_ptr<char[]> path;
        std::atomic<bool> live{true};
        File* next = nullptr;
    };
    std::vector<std::unique_ptr<File>> files_;
    std::atomic<File*> head_{nullptr};
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    struct sigaction previous_[std::size(kSignals)] = {};
    bool taken_[std::size(kSignals)] = {};
    PackageCleanup* outer_ = nullptr;
};

}  // namespace vpc::shell
