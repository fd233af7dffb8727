// The keyboard of a headless run: a key script whose next key arrives when the
// program waits for one, as if typed at that moment.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "apps/key_script.h"
#include "platform/pc/machine.h"

namespace vpc {

class ScriptInput : public KeyInput {
public:
    // `at_key_wait` (optional) runs at each wait, with the number of keys delivered so far.
    explicit ScriptInput(std::vector<ScriptItem> items,
                         std::function<void(Machine&, std::size_t)> at_key_wait = nullptr);

    // Runs the actions and waits before the next key, then types it (100 ms of PC time
    // pass for it). Without a key left the run ends with 125.
    void wait_for_key(Machine& m) override;

    // The keys not delivered, as written in the script.
    std::vector<std::string> leftover() const;

private:
    std::vector<ScriptItem> items_;
    std::size_t next_ = 0;
    std::size_t keys_ = 0;
    std::function<void(Machine&, std::size_t)> at_key_wait_;
};

}  // namespace vpc
