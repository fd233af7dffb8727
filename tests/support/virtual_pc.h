// The base of the tests' PCs: a fresh host folder of the running test for the drives,
// the machine's description, the host files below the folder, and the PC booted from
// the description with a virtual clock, on which a test's body runs as a DOS program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/machine/boot.h"
#include "support/dos_program.h"
#include "support/host_drives.h"
#include "support/test_folder.h"

namespace test_pc {

namespace fs = std::filesystem;

class VirtualPc {
public:
    // The folder is <temp>/<prefix>N_<pid>_<suite>_<test>, N counting the PCs of the test
    // process, so that two PCs of one test never share one.
    explicit VirtualPc(const std::string& prefix) : root_(test_folder::fresh(prefix + std::to_string(++count()))) {}
    virtual ~VirtualPc() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    VirtualPc(const VirtualPc&) = delete;
    VirtualPc& operator=(const VirtualPc&) = delete;

    const fs::path& root() const { return root_; }
    vpc::MachineConfig config;

    // Drives over folders below the root (created when missing).
    VirtualPc& fixed(char letter, const std::string& dir) {
        vpc::DriveConfig d;
        d.letter = letter;
        d.type = vpc::DriveType::Fixed;
        d.dir = folder(dir);
        config.drives.push_back(d);
        return *this;
    }
    VirtualPc& network(char letter, const std::string& dir, bool valid) {
        fixed(letter, dir);
        config.drives.back().type = vpc::DriveType::Network;
        config.drives.back().valid = valid;
        return *this;
    }
    VirtualPc& diskette(char letter, std::vector<std::pair<std::string, vpc::DisketteState>> disks) {
        vpc::DriveConfig d;
        d.letter = letter;
        d.type = vpc::DriveType::Diskette;
        for (auto& [dir, state] : disks) d.disks.push_back(vpc::Diskette{folder(dir), state});
        config.drives.push_back(d);
        return *this;
    }
    VirtualPc& same_as(char letter, char physical) {
        vpc::DriveConfig d;
        d.letter = letter;
        d.type = vpc::DriveType::Diskette;
        d.same_as = physical;
        config.drives.push_back(d);
        return *this;
    }
    // Drive A: a diskette drive over root/a, drive C: fixed over root/c.
    void diskette_a_fixed_c() {
        folder("a");
        folder("c");
        config.drives = host_drives::diskette_a_fixed_c(root_);
    }

    // Boots the PC of the description (anew); a wait that never ends fails fast.
    vpc::Machine& boot() {
        m = dos_program::boot(config);
        return *m;
    }
    vpc::Machine& machine() { return m ? *m : boot(); }
    // Runs `body` as a DOS program started as `start`; returns its exit status.
    int run(std::function<int()> body, const std::string& start = "C:\\TEST.EXE") {
        return dos_program::run(machine(), std::move(body), start);
    }

    // Host files below the root.
    fs::path host(const std::string& rel) const { return root_ / rel; }
    fs::path folder(const std::string& rel) const {
        const fs::path dir = rel.empty() ? root_ : root_ / rel;
        fs::create_directories(dir);
        return dir;
    }
    void put(const std::string& rel, const std::string& content) const { host_drives::put(host(rel), content); }
    std::string get(const std::string& rel) const { return host_drives::get(host(rel)); }
    bool exists(const std::string& rel) const { return fs::exists(fs::symlink_status(host(rel))); }

    std::unique_ptr<vpc::Machine> m;

private:
    static int& count() {
        static int n = 0;
        return n;
    }
    fs::path root_;
};

}  // namespace test_pc
