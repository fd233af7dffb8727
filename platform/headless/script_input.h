// The keyboard of a headless run: a key script whose next key arrives when the
// program waits for one, as if typed at that moment.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/key_script.h"
#include "platform/pc/machine.h"

namespace vpc {

class ScriptInput : public KeyInput {
public:
    // `script` has been checked; `at_key_wait` (optional) runs at each wait, with the
    // number of keys delivered so far.
    explicit ScriptInput(KeyScript script, std::function<void(Machine&, std::size_t)> at_key_wait = nullptr);

    // Runs the actions and waits before the next key, then types it (100 ms of PC time
    // pass for it). Without a key left the run ends with 125.
    void wait_for_key(Machine& m) override;

    // The keys not delivered: how many, and the first `shown` of them as written in the
    // script. Reads the script to its end.
    std::size_t leftover(std::vector<std::string>& first, std::size_t shown);

private:
    KeyScript script_;
    std::size_t keys_ = 0;
    std::function<void(Machine&, std::size_t)> at_key_wait_;
};

}  // namespace vpc
