// Key scripts: the keys of a headless run, written as text. Every character stands
// for itself; {Name} is a key, {Wait:N} lets N ms of PC time pass, {Name:ARG} is an
// action on the machine (registered by its services, such as {Swap:A}).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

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

// A script read one item at a time, as the run takes them: the time is linear in the
// script's length and nothing but its text is kept, whatever its size.
class KeyScript {
public:
    // `is_action` tells the machine's action names.
    KeyScript(std::string text, std::string origin, std::function<bool(const std::string&)> is_action);
    // The next item: true; false at the end of the script or at an error.
    bool next(ScriptItem& item);
    // Reads the whole script and starts over: true, or false with `error` set to
    // "ORIGIN:LINE: problem".
    bool check(std::string& error);

private:
    bool fail(const std::string& problem);

    std::string text_;
    std::string origin_;
    std::function<bool(const std::string&)> is_action_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    std::string error_;
};

// The key script that types `text` as it is: its braces as keys, each line end as Enter.
std::string typed_script(const std::string& text);

}  // namespace vpc
