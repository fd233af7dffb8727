// The keyboard's vocabulary: the keys that type the characters of code page 437, and
// the names of the other keys ({Enter}, {F3}, {Ctrl+End} ...) that key scripts write and
// the terminal decodes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/bios/keyboard.h"

namespace vpc {

// The key that types a character of code page 437: its scan code and the shift state
// (keypad entry, without a scan code, for characters that no key carries).
KeyStroke char_stroke(uint8_t ch);

// The key of a {Name}, or none when there is no key of that name.
std::optional<KeyStroke> named_key(const std::string& name);

}  // namespace vpc
