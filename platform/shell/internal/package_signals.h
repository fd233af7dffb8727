// The signals that end the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT) while a package is
// extracted: the handler only notes the signal. The runner sees it at its next step,
// removes what it wrote as after any failure, and the signal then ends the process
// through the handling that was there before (the terminal's, or the default).
#pragma once

#include <atomic>
#include <csignal>
#include <iterator>

namespace vpc::shell {

class PackageSignals {
public:
    // Takes the signals not ignored for its lifetime.
    PackageSignals();
    // Gives them back, and raises again the signal caught, if any.
    ~PackageSignals();
    PackageSignals(const PackageSignals&) = delete;
    PackageSignals& operator=(const PackageSignals&) = delete;

    // Whether one of the signals arrived.
    bool caught() const { return caught_ != 0; }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    struct sigaction previous_[std::size(kSignals)] = {};
    bool taken_[std::size(kSignals)] = {};
    std::atomic<int> caught_{0};
    PackageSignals* outer_ = nullptr;  // the run this one is nested in
};

}  // namespace vpc::shell
