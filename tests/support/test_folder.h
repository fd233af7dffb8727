// A fresh, empty host folder of the running test, named after the test and this process
// so that tests running side by side never share one. What is left of it when the test
// process ends (a test that failed or skipped half way) goes then.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace test_folder {

struct Made {
    std::vector<std::filesystem::path> folders;
    ~Made() {
        for (const auto& f : folders) {
            std::error_code ec;
            std::filesystem::remove_all(f, ec);
        }
    }
};
inline Made& made() {
    static Made m;
    return m;
}

// <temp>/<prefix>_<pid>_<suite>_<test>, emptied; the '/' of parameterised names becomes '_'
// so that the folder is one level below <temp> and removing it leaves nothing behind.
inline std::filesystem::path fresh(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + "_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    const auto root = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    made().folders.push_back(root);
    return root;
}

}  // namespace test_folder
