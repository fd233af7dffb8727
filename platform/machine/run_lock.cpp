#include "platform/machine/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vpc {

namespace {

// The process that holds a lock of flock() on the file with this device and inode, from
// the kernel's list of locks; 0 when it is not listed.
long lock_holder(const struct stat& st) {
    std::ifstream locks("/proc/locks");
    // "1: FLOCK  ADVISORY  WRITE 4711 08:01:1234567 0 EOF": major:minor in hex, the inode in decimal.
    const std::string want_dev = [&] {
        char text[32];
        std::snprintf(text, sizeof text, "%02x:%02x:", ::major(st.st_dev), ::minor(st.st_dev));
        return std::string(text);
    }();
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, file;
        long pid = 0;
        if (!(fields >> number >> kind) || kind != "FLOCK") continue;
        if (!(fields >> advisory >> access >> pid >> file)) continue;
        if (file.rfind(want_dev, 0) == 0 && file.substr(want_dev.size()) == std::to_string(st.st_ino)) return pid;
    }
    return 0;
}

}  // namespace

bool RunLock::take(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    fd_ = Fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd_) {
        error = dir.string() + ": " + std::strerror(errno);
        return false;
    }
    // A run that ends between the two looks leaves the lock free for this one.
    long pid = 0;
    struct stat st {};
    for (int attempt = 0; attempt < 3 && pid == 0; ++attempt) {
        if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) return true;
        if (::fstat(fd_.get(), &st) == 0) pid = lock_holder(st);
    }
    error = "the machine at " + dir.string() + " is in use by " +
            (pid > 0 ? "process " + std::to_string(pid) : std::string("another process")) +
            "; wait until that run ends, or give this one another folder with --root";
    fd_ = Fd();
    return false;
}

}  // namespace vpc
