#include "apps/script_input.h"

#include "platform/bios/keyboard.h"

namespace vpc {

ScriptInput::ScriptInput(std::vector<ScriptItem> items, std::function<void(Machine&, std::size_t)> at_key_wait)
    : items_(std::move(items)), at_key_wait_(std::move(at_key_wait)) {}

void ScriptInput::wait_for_key(Machine& m) {
    if (at_key_wait_) at_key_wait_(m, keys_);
    while (next_ < items_.size()) {
        const ScriptItem& item = items_[next_++];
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

std::vector<std::string> ScriptInput::leftover() const {
    std::vector<std::string> keys;
    for (std::size_t i = next_; i < items_.size(); ++i)
        if (items_[i].kind == ScriptItem::Kind::Key) keys.push_back(items_[i].text);
    return keys;
}

}  // namespace vpc
