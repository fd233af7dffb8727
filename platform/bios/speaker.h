// The PC speaker: timer channel 2 (ports 42h, 43h) and the gate bits of port 61h.
// Every tone it sounds is recorded, so that tests can hear what a program played.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/machine.h"

namespace vpc {

struct Tone {
    uint16_t divisor;   // timer channel 2's divisor of 1193180 Hz
    uint64_t start_us;  // PC time since boot
    uint64_t end_us;
};

class Speaker : public Component {
public:
    explicit Speaker(Machine& m);

    // Tones in the order they started; the last may still sound (end_us 0).
    const std::vector<Tone>& tones() const { return tones_; }
    // The BIOS's beep for BEL: a short tone of its own.
    void beep();

    // Port handlers: 43h control word, 42h channel 2's counter, 61h gate and data bits.
    void write_control(uint8_t v);
    void write_counter(uint8_t v);
    void write_gate(uint8_t v);
    uint8_t read_gate() const { return port61_; }

private:
    Machine& m_;
    uint8_t port61_ = 0;
    uint16_t divisor_ = 0;
    bool low_next_ = true;  // channel 2 takes the low byte next
    bool sounding_ = false;
    std::vector<Tone> tones_;
};

Speaker& install_speaker(Machine& m);

}  // namespace vpc
