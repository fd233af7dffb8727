#include "platform/shell/internal/package_cleanup.h"

#include <unistd.h>

#include <cstring>

namespace vpc::shell {

namespace {

// The cleanup the handlers serve (the innermost, when runs nest).
std::atomic<PackageCleanup*> g_active{nullptr};

}  // namespace

PackageCleanup::PackageCleanup() : outer_(g_active.load()) {
    g_active = this;
    struct sigaction mine {};
    mine.sa_handler = [](int sig) {
        PackageCleanup* outermost = nullptr;
        for (PackageCleanup* c = g_active.load(); c; c = c->outer_) {
            c->remove_all();
            outermost = c;
        }
        if (!outermost) return;
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            if (kSignals[i] == sig && outermost->taken_[i]) sigaction(sig, &outermost->previous_[i], nullptr);
        raise(sig);
    };
    mine.sa_flags = SA_NODEFER;
    sigemptyset(&mine.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], nullptr, &previous_[i]);
        if (previous_[i].sa_handler == SIG_IGN) continue;
        taken_[i] = sigaction(kSignals[i], &mine, nullptr) == 0;
    }
}

PackageCleanup::~PackageCleanup() {
    remove_all();
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (taken_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
    g_active = outer_;
}

std::size_t PackageCleanup::add(const std::string& host_path) {
    auto f = std::make_unique<File>();
    f->path = std::make_unique<char[]>(host_path.size() + 1);
    std::memcpy(f->path.get(), host_path.c_str(), host_path.size() + 1);
    f->next = head_.load();
    head_ = f.get();
    files_.push_back(std::move(f));
    return files_.size() - 1;
}

void PackageCleanup::release(std::size_t slot) { files_[slot]->live = false; }

void PackageCleanup::remove_all() const {
    for (File* f = head_.load(); f; f = f->next)
        if (f->live.exchange(false) && f->path[0]) ::unlink(f->path.get());
}

}  // namespace vpc::shell
