// A virtual PC whose drives are fresh host folders, for the DOS tests: describe the
// drives, boot, run code as a DOS program, and look at the host files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine/boot.h"
#include "support/dos_program.h"
#include "support/host_drives.h"
#include "support/test_folder.h"

namespace dos_test {

namespace fs = std::filesystem;

class DosMachine {
public:
    DosMachine() : root_(test_folder::fresh("zb_dos")) {}
    ~DosMachine() { fs::remove_all(root_); }
    DosMachine(const DosMachine&) = delete;
    DosMachine& operator=(const DosMachine&) = delete;

    const fs::path& root() const { return root_; }
    vpc::MachineConfig config;

    // Drives over folders below the root (created when missing).
    DosMachine& fixed(char letter, const std::string& dir) {
        vpc::DriveConfig d;
        d.letter = letter;
        d.type = vpc::DriveType::Fixed;
        d.dir = folder(dir);
        config.drives.push_back(d);
        return *this;
    }
    DosMachine& network(char letter, const std::string& dir, bool valid) {
        fixed(letter, dir);
        config.drives.back().type = vpc::DriveType::Network;
        config.drives.back().valid = valid;
        return *this;
    }
    DosMachine& diskette(char letter, std::vector<std::pair<std::string, vpc::DisketteState>> disks) {
        vpc::DriveConfig d;
        d.letter = letter;
        d.type = vpc::DriveType::Diskette;
        for (auto& [dir, state] : disks) d.disks.push_back(vpc::Diskette{folder(dir), state});
        config.drives.push_back(d);
        return *this;
    }
    DosMachine& same_as(char letter, char physical) {
        vpc::DriveConfig d;
        d.letter = letter;
        d.type = vpc::DriveType::Diskette;
        d.same_as = physical;
        config.drives.push_back(d);
        return *this;
    }

    vpc::Machine& boot() {
        m_ = dos_program::boot(config);
        return *m_;
    }
    vpc::Machine& machine() { return m_ ? *m_ : boot(); }

    // Runs `body` as a DOS program started as `start`; returns its exit status.
    int run(std::function<int()> body, const std::string& start = "C:\\TEST.EXE") {
        return dos_program::run(machine(), std::move(body), start);
    }

    // Host files below the root.
    fs::path host(const std::string& rel) const { return root_ / rel; }
    fs::path folder(const std::string& rel) const {
        fs::create_directories(root_ / rel);
        return root_ / rel;
    }
    void put(const std::string& rel, const std::string& content) const { host_drives::put(host(rel), content); }
    std::string get(const std::string& rel) const { return host_drives::get(host(rel)); }
    bool exists(const std::string& rel) const { return fs::exists(fs::symlink_status(host(rel))); }

private:
    fs::path root_;
    std::unique_ptr<vpc::Machine> m_;
};

}  // namespace dos_test
