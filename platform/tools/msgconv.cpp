// Converts a message file from its readable UTF-8 source into the code page 437
// file that the installer reads: every line becomes CR LF terminated. A line longer
// than 80 characters, or a character code page 437 lacks, stops the build.
// With --index (panel libraries and help files) a label index goes in front
// (label_index.h).
#include <fstream>
#include <iostream>
#include <string>

#include "platform/seam/cp437.h"
#include "platform/tools/label_index.h"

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
    const bool indexed = argc == 4 && std::string(argv[1]) == "--index";
    if (argc != 3 && !indexed) {
        std::cerr << "usage: msgconv [--index] SOURCE.txt TARGET\n";
        return 2;
    }
    const char* source = argv[indexed ? 2 : 1];
    const char* target = argv[indexed ? 3 : 2];
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << source << "\n";
        return 1;
    }
    std::string out, line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!convert_line(line, out, number)) return 1;
    }
    if (indexed) {
        std::string index;
        if (!msgconv::label_index(out, index)) return 1;
        out = index + out;
    }
    std::ofstream file(target, std::ios::binary | std::ios::trunc);
    file << out;
    if (!file) {
        std::cerr << "cannot write " << target << "\n";
        return 1;
    }
    return 0;
}
