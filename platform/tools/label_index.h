// The label index in front of a panel library or help file in code page 437: one entry
// per label line (":NAME"), the name in columns 1 to 12 and the byte offset of the label
// line in columns 13 to 20, between ":LABEL_INDEX" and ":INDEX_END".
#pragma once

#include <cstdio>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace msgconv {

constexpr std::size_t kLabelName = 11;

// The label index of CR LF terminated lines, for a file in which it comes first; false
// (with the reason on standard error) for a label longer than 11 characters.
inline bool label_index(const std::string& body, std::string& index) {
    std::vector<std::pair<std::string, std::size_t>> labels;
    for (std::size_t at = 0; at < body.size();) {
        const std::size_t end = body.find("\r\n", at);
        const std::string line = body.substr(at, end - at);
        if (line.size() > 1 && line[0] == ':') {
            if (line.size() - 1 > kLabelName) {
                std::cerr << "label " << line << ": longer than 11 characters\n";
                return false;
            }
            labels.emplace_back(line.substr(1), at);
        }
        at = end + 2;
    }
    const std::size_t size = 14 + labels.size() * 22 + 12;
    index = ":LABEL_INDEX\r\n";
    for (const auto& [name, at] : labels) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%-12s%8zu\r\n", name.c_str(), size + at);
        index += entry;
    }
    index += ":INDEX_END\r\n";
    return true;
}

}  // namespace msgconv
