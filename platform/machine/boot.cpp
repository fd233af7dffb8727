#include "platform/machine/boot.h"

namespace vpc {

std::unique_ptr<Machine> boot(const MachineConfig& config, bool virtual_time) {
    auto m = std::make_unique<Machine>(config, virtual_time);
    return m;
}

}  // namespace vpc
