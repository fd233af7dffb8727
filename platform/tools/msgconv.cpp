// Converts a message file from its readable UTF-8 source into the code page 437
// file that the installer reads: every line becomes CR LF terminated. A line longer
// than 80 characters, or a character code page 437 lacks, stops the build.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/seam/cp437.h"

namespace {

constexpr std::size_t kRecordColumns = 80;

bool convert_line(const std::string& line, std::string& out, int number) {
    std::size_t i = 0, columns = 0;
    while (i < line.size()) {
        const long c = cp437::decode_utf8(line.data(), line.size(), i);
        const int b = c < 0 ? -1 : cp437::from_unicode(static_cast<char32_t>(c));
        if (b < 0 || b == 0x1A) {
            std::cerr << "line " << number << ": character not in code page 437\n";
            return false;
        }
        out.push_back(static_cast<char>(b));
        ++columns;
    }
    if (columns > kRecordColumns) {
        std::cerr << "line " << number << ": " << columns << " columns, at most 80\n";
        return false;
    }
    out += "\r\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: msgconv SOURCE.txt TARGET.MSG\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::string out, line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!convert_line(line, out, number)) return 1;
    }
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out;
    if (!file) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
