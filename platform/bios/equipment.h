// Equipment and configuration: the equipment word at 0040:0010 (INT 11h), the system
// configuration table (INT 15h C0h) and the keyboard flag byte at 0040:0096.
#pragma once

#include <cstdint>

#include "platform/pc/machine.h"

namespace vpc {

// The equipment word a machine of this description reports.
uint16_t equipment_word(const PcConfig& config);

class Equipment : public Component {
public:
    explicit Equipment(Machine& m);
    void interrupt_11(Regs& r);
    void interrupt_15(Regs& r);

private:
    Machine& m_;
    FarPtr table_{0, 0};
};

Equipment& install_equipment(Machine& m);

}  // namespace vpc
