// The installer's message file: every message number the system raises has its
// record, and every line keeps the record layout the message box reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Every "99xx" literal in the system's sources, with a file that raises it.
std::map<std::string, std::string> raised_numbers() {
    std::map<std::string, std::string> found;
    for (const char* area : {"installer", "panel", "host", "dos", "logo"}) {
        const fs::path dir = fs::path(ZB_SOURCE_DIR) / area;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string text = read_all(entry.path());
            // A quoted "99xx" literal.
            for (std::size_t at = text.find("\"99"); at != std::string::npos; at = text.find("\"99", at + 1)) {
                if (at + 5 >= text.size() || text[at + 5] != '"') continue;
                const std::string n = text.substr(at + 1, 4);
                if (is_digit(n[2]) && is_digit(n[3]))
                    found.emplace(n, entry.path().lexically_relative(ZB_SOURCE_DIR).string());
            }
        }
    }
    return found;
}

std::vector<std::string> message_lines() {
    const std::string file = read_all(ZB_MESSAGE_FILE);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < file.size()) {
        const std::size_t end = file.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line has no line end: " << file.substr(start);
            break;
        }
        lines.push_back(file.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

TEST(MessageFile, HasARecordForEveryMessageNumberTheSystemRaises) {
    std::set<std::string> records;
    for (const auto& line : message_lines())
        if (line.size() >= 4 && is_digit(line[0])) records.insert(line.substr(0, 4));
    const auto raised = raised_numbers();
    for (const auto& [number, source] : raised)
        EXPECT_TRUE(records.count(number)) << "message " << number << " (raised in " << source << ") has no record";
    // The numbers the panel manager raises from its own code are there even before that code is.
    for (const char* number : {"9900", "9901", "9920", "9930", "9944", "9958", "9965", "9990"})
        EXPECT_TRUE(records.count(number)) << number;
}

TEST(MessageFile, EveryLineIsARecordAContinuationOrAComment) {
    const auto lines = message_lines();
    ASSERT_FALSE(lines.empty());
    std::set<std::string> seen;
    bool after_record = false;
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_LE(line.size(), 80u) << "longer than the 80 columns that are read";
        EXPECT_EQ(line.find('\x1A'), std::string::npos) << "end-of-file byte inside the file";
        EXPECT_EQ(line.find('\r'), std::string::npos);
        if (line.rfind("     ", 0) == 0) {
            EXPECT_TRUE(after_record) << "continuation line without a record before it";
            after_record = false;  // at most one continuation: four lines of text
            continue;
        }
        after_record = false;
        if (line[0] == '*') continue;
        ASSERT_GE(line.size(), 6u);
        const std::string number = line.substr(0, 4);
        for (char c : number) EXPECT_TRUE(is_digit(c));
        EXPECT_GE(number, "9900");
        EXPECT_LE(number, "9990");
        EXPECT_TRUE(seen.insert(number).second) << "second record for " << number;
        EXPECT_EQ(line[4], ' ') << "this installer has no help file: no record may ask for help";
        if (line.size() > 42) {
            EXPECT_EQ(line[42], ' ') << "column 43 is replaced by the line break";
        }
        EXPECT_NE(line[5], ' ') << "line 1 of the text starts in column 6";
        after_record = true;
    }
}

TEST(MessageFile, IsStoredInCodePage437) {
    // "Hauptspeicher für" must arrive with ü as 81h, not as its UTF-8 bytes.
    const std::string file = read_all(ZB_MESSAGE_FILE);
    EXPECT_NE(file.find("f\x81r die"), std::string::npos);
    EXPECT_EQ(file.find("\xC3"), std::string::npos);
}

}  // namespace
