// A page runs one program at a time, on the page's own thread, and another tab's run
// cannot be told from the browser's file system (it has no locks): the lock is taken
// once the folder is there.
#include "platform/machine/run_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

namespace vpc {

bool RunLock::take(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    fd_ = Fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd_) {
        error = dir.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace vpc
