#include "platform/headless/key_script.h"

#include <utility>

#include "platform/seam/cp437.h"

namespace vpc {

KeyScript::KeyScript(std::string text, std::string origin, std::function<bool(const std::string&)> is_action)
    : text_(std::move(text)), origin_(std::move(origin)), is_action_(std::move(is_action)) {}

bool KeyScript::fail(const std::string& problem) {
    error_ = origin_ + ":" + std::to_string(line_) + ": " + problem;
    at_ = text_.size();
    return false;
}

bool KeyScript::check(std::string& error) {
    ScriptItem item;
    while (next(item)) {
    }
    error = std::exchange(error_, std::string());
    at_ = 0;
    line_ = 1;
    return error.empty();
}

bool KeyScript::next(ScriptItem& item) {
    const std::string& text = text_;
    std::size_t& i = at_;
    for (; i < text.size() && (text[i] == '\n' || text[i] == '\r'); ++i)
        if (text[i] == '\n') ++line_;
    if (i >= text.size()) return false;
    const char c = text[i];
    item = ScriptItem{};
    item.line = line_;
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
        item.key = char_stroke(uint8_t(c));
        item.text = std::string(2, c);
        i += 2;
    } else if (c == '}') {
        return fail("a lone '}' (write '}}' for the brace)");
    } else if (c == '{') {
        // The name ends at the next '}' of its line.
        const std::size_t close = text.find_first_of("}\n", i + 1);
        if (close == std::string::npos || text[close] != '}') return fail("'{' without its '}'");
        const std::string name = text.substr(i + 1, close - i - 1);
        item.text = "{" + name + "}";
        i = close + 1;
        const std::size_t colon = name.find(':');
        if (auto key = named_key(name)) {
            item.key = *key;
        } else if (colon != std::string::npos && name.substr(0, colon) == "Wait") {
            const std::string n = name.substr(colon + 1);
            if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos)
                return fail("{Wait:N} needs a number of milliseconds, not '" + n + "'");
            item.kind = ScriptItem::Kind::Wait;
            item.wait_ms = uint32_t(std::stoul(n));
        } else if (is_action_ && is_action_(name.substr(0, colon))) {
            item.kind = ScriptItem::Kind::Action;
            item.action = name.substr(0, colon);
            item.argument = colon == std::string::npos ? std::string() : name.substr(colon + 1);
        } else {
            return fail("unknown key name '" + item.text + "'");
        }
    } else {
        const std::size_t start = i;
        const long u = cp437::decode_utf8(text.data(), text.size(), i);
        if (u < 0) return fail("malformed UTF-8");
        item.text = text.substr(start, i - start);
        if (u == '\t') {
            item.key = *named_key("Tab");
        } else {
            const int b = u < 0x20 || u == 0x7F ? -1 : cp437::from_unicode(char32_t(u));
            if (b < 0) return fail("'" + item.text + "' is not a character of code page 437");
            item.key = char_stroke(uint8_t(b));
        }
    }
    return true;
}

std::string typed_script(const std::string& text) {
    std::string script;
    for (char c : text) {
        if (c == '\n')
            script += "{Enter}";
        else if (c == '{' || c == '}')
            script += std::string(2, c);
        else if (c != '\r')
            script += c;
    }
    return script;
}

}  // namespace vpc
