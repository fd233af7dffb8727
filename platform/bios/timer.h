// The BIOS time of day (INT 1Ah) with the tick count kept current at 0040:006C, and
// the colour adapter's status port 3DAh, whose bit 3 shows the vertical retrace.
#pragma once

#include "platform/pc/machine.h"

namespace vpc {

class Timer : public Component {
public:
    explicit Timer(Machine& m);

    // A look at the clock: PC time moves on, 0040:006C follows. Returns the ticks.
    uint32_t poll();
    void interrupt(Regs& r);
    // Port 3DAh: bit 3 (and bit 0) set during the vertical retrace, about 70 times a second.
    uint8_t read_status();

private:
    Machine& m_;
    uint32_t last_ticks_;
};

Timer& install_timer(Machine& m);

}  // namespace vpc
