// A machine's folder is used by one run at a time: the run holds a lock on the folder,
// and a second run on it is refused with the process that holds it.
#pragma once

#include <filesystem>
#include <string>

#include "platform/kernel/hostdir.h"

namespace vpc {

class RunLock {
public:
    // Takes the lock of the folder `dir` (created when missing) for as long as this object
    // lives; false with `error` set when another run holds it or the folder cannot be had.
    bool take(const std::filesystem::path& dir, std::string& error);

private:
    Fd fd_;
};

}  // namespace vpc
