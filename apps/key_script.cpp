#include "apps/key_script.h"

#include "platform/seam/cp437.h"

namespace vpc {

std::optional<std::vector<ScriptItem>> parse_key_script(const std::string& text, const std::string& origin,
                                                        const std::function<bool(const std::string&)>& is_action,
                                                        std::string& error) {
    std::vector<ScriptItem> items;
    std::size_t line = 1;
    auto fail = [&](const std::string& problem) {
        error = origin + ":" + std::to_string(line) + ": " + problem;
        return std::nullopt;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (c == '\r') {
            ++i;
            continue;
        }
        ScriptItem item;
        item.line = line;
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            item.key = char_stroke(uint8_t(c));
            item.text = std::string(2, c);
            i += 2;
        } else if (c == '}') {
            return fail("a lone '}' (write '}}' for the brace)");
        } else if (c == '{') {
            const std::size_t close = text.find('}', i + 1);
            const std::size_t newline = text.find('\n', i + 1);
            if (close == std::string::npos || close > newline) return fail("'{' without its '}'");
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
            } else if (is_action && is_action(name.substr(0, colon))) {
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
        items.push_back(std::move(item));
    }
    return items;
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
