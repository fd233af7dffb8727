// Key scripts: the keys of a headless run, written as text. Every character stands
// for itself; {Name} is a key, {Wait:N} lets N ms of PC time pass, {Name:ARG} is an
// action on the machine (registered by its services, such as {Swap:A}).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/key_names.h"

namespace vpc {

struct ScriptItem {
    enum class Kind { Key, Wait, Action };
    Kind kind = Kind::Key;
    KeyStroke key{0, 0};   // Key
    uint32_t wait_ms = 0;  // Wait
    std::string action;    // Action: its name and argument
    std::string argument;
    std::string text;  // as written, for messages
    std::size_t line = 1;
};

// Parses a script. `is_action` tells the machine's action names. On failure returns
// none and sets `error` to "ORIGIN:LINE: problem".
std::optional<std::vector<ScriptItem>> parse_key_script(const std::string& text, const std::string& origin,
                                                        const std::function<bool(const std::string&)>& is_action,
                                                        std::string& error);

// The key script that types `text` as it is: its braces as keys, each line end as Enter.
std::string typed_script(const std::string& text);

}  // namespace vpc
