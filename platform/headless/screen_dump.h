// The screen as the adapter shows it in its current mode, as text: one line of 80
// UTF-8 glyphs per row, and one line of 80 two-digit hexadecimal attributes per row.
// A 40-column or graphics mode dumps blank lines.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/machine.h"

namespace vpc {

std::vector<std::string> screen_lines(const Machine& m);
std::vector<std::string> attribute_lines(const Machine& m);

// Writes lines, each ending in a line feed, to the file ("-": standard output); false
// when it cannot be written.
[[nodiscard]] bool write_lines(const std::filesystem::path& file, const std::vector<std::string>& lines);

}  // namespace vpc
