// The system's code is a DOS program: it reaches the PC only through the platform's
// seam headers and never through the host's C library or operating system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kAllowedAngle = {"cstdint", "cstddef", "cstring",     "cstdlib",
                                             "cstdio",  "new",     "type_traits", "array"};
// Every DOS program of the system, the sample program and the demo application included.
const char* const kSystemDirs[] = {"installer", "panel", "host", "dos", "logo", "pmdemo", "demo/zb"};

std::vector<fs::path> system_sources() {
    std::vector<fs::path> files;
    for (const char* dir : kSystemDirs) {
        const fs::path root = fs::path(ZB_SOURCE_DIR) / dir;
        if (!fs::exists(root)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.path().extension() == ".cpp" || e.path().extension() == ".h") files.push_back(e.path());
    }
    return files;
}

// Calls `check(file, n, line)` for each line of the system's sources, n counting from 1.
template <class Check>
void each_source_line(Check check) {
    for (const auto& file : system_sources()) {
        std::ifstream in(file);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) check(file, ++n, line);
    }
}

TEST(Seam, SystemIncludesOnlyTheSeamAndFreestandingHeaders) {
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    each_source_line([&](const fs::path& file, int n, const std::string& line) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) return;
        const std::string name = m[2];
        if (m[1] == "<") {
            EXPECT_TRUE(kAllowedAngle.count(name)) << file << ":" << n << " includes <" << name << ">";
        } else if (name.rfind("platform/", 0) == 0) {
            EXPECT_EQ(name.rfind("platform/seam/", 0), 0u) << file << ":" << n << " includes " << name;
        }
    });
}

TEST(Seam, SystemCallsTheDosRuntimeNotTheHostOne) {
    // Host library calls that would bypass the virtual PC's DOS, heap or exit.
    const std::regex host_call(
        R"((^|[^\w.>:])(std::)?(malloc|calloc|realloc|free|exit|abort|system|getenv|fopen|fclose|fgets|fputs|fread|fwrite|fprintf|printf|puts|remove|rename|mkdir|chdir|time|clock)\s*\()");
    each_source_line([&](const fs::path& file, int n, const std::string& line) {
        const auto comment = line.find("//");
        const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
        EXPECT_FALSE(std::regex_search(code, host_call)) << file << ":" << n << ": " << line;
    });
}

}  // namespace
