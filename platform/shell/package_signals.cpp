#include "platform/shell/internal/package_signals.h"

namespace vpc::shell {

namespace {

// The runs the handler tells (the innermost first, when runs nest).
std::atomic<PackageSignals*> g_active{nullptr};

}  // namespace

PackageSignals::PackageSignals() : outer_(g_active.load()) {
    g_active = this;
    struct sigaction mine {};
    mine.sa_handler = [](int sig) {
        for (PackageSignals* s = g_active.load(); s; s = s->outer_) s->caught_ = sig;
    };
    // The host calls the signal meets go on: the runner stops at its own next step.
    mine.sa_flags = SA_RESTART;
    sigemptyset(&mine.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], nullptr, &previous_[i]);
        if (previous_[i].sa_handler == SIG_IGN) continue;
        taken_[i] = sigaction(kSignals[i], &mine, nullptr) == 0;
    }
}

PackageSignals::~PackageSignals() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (taken_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
    g_active = outer_;
    if (const int sig = caught_.load()) raise(sig);
}

}  // namespace vpc::shell
