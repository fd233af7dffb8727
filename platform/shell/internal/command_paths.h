// Paths as the internal commands handle them: joined and split, tested for a directory
// or a device, and qualified through DOS.
#pragma once

#include <string>
#include <utility>

#include "platform/shell/shell.h"

namespace vpc::shell {

std::string join(const std::string& dir, const std::string& name);
// "C:\ZEB\X.DAT" -> "C:\ZEB\" and "X.DAT".
std::pair<std::string, std::string> split_path(const std::string& full);
bool is_directory(const std::string& full);
// The path names the device (CON, NUL, ...) in any directory, with or without extension.
bool is_device_name(const std::string& path, const char* device);
// A qualified path, or the error message and false.
[[nodiscard]] bool qualify(Shell& sh, const std::string& path, std::string& full);

}  // namespace vpc::shell
