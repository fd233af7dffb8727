#include "platform/headless/script_input.h"

#include "platform/bios/keyboard.h"

namespace vpc {

ScriptInput::ScriptInput(KeyScript script, std::function<void(Machine&, std::size_t)> at_key_wait)
    : script_(std::move(script)), at_key_wait_(std::move(at_key_wait)) {}

void ScriptInput::wait_for_key(Machine& m) {
    if (at_key_wait_) at_key_wait_(m, keys_);
    ScriptItem item;
    while (script_.next(item)) {
        switch (item.kind) {
        case ScriptItem::Kind::Wait: m.clock.pass_ms(item.wait_ms); break;
        case ScriptItem::Kind::Action: m.script_actions.at(item.action)(item.argument); break;
        case ScriptItem::Kind::Key:
            m.clock.pass_ms(100);
            ++keys_;
            if (auto* kb = m.find<Keyboard>()) kb->type(item.key);
            return;
        }
    }
    m.halt(125);
}

std::size_t ScriptInput::leftover(std::vector<std::string>& first, std::size_t shown) {
    std::size_t count = 0;
    ScriptItem item;
    while (script_.next(item)) {
        if (item.kind != ScriptItem::Kind::Key) continue;
        if (count++ < shown) first.push_back(std::move(item.text));
    }
    return count;
}

}  // namespace vpc
