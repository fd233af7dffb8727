#include "platform/bios/speaker.h"

namespace vpc {

Speaker::Speaker(Machine& m) : m_(m) {}

void Speaker::write_control(uint8_t v) {
    // Only channel 2 (bits 6-7 = 10b) drives the speaker; a new control word restarts
    // the low/high byte sequence.
    if ((v >> 6) == 2) low_next_ = true;
}

void Speaker::write_counter(uint8_t v) {
    if (low_next_)
        divisor_ = uint16_t((divisor_ & 0xFF00) | v);
    else
        divisor_ = uint16_t((divisor_ & 0x00FF) | v << 8);
    low_next_ = !low_next_;
}

void Speaker::write_gate(uint8_t v) {
    port61_ = v;
    const bool on = (v & 3) == 3;
    if (on && !sounding_) {
        tones_.push_back(Tone{divisor_, m_.clock.elapsed_us(), 0});
        if (m_.display) m_.display->bell();
    } else if (!on && sounding_) {
        tones_.back().end_us = m_.clock.elapsed_us();
    }
    sounding_ = on;
}

void Speaker::beep() {
    // 0533h at about 896 Hz for half a second, as the BIOS sounds it.
    const uint64_t now = m_.clock.elapsed_us();
    tones_.push_back(Tone{0x0533, now, now + 500000});
    if (m_.display) m_.display->bell();
}

Speaker& install_speaker(Machine& m) {
    Speaker& s = m.add<Speaker>(m);
    m.map_port(0x42, nullptr, [&s](uint8_t v) { s.write_counter(v); });
    m.map_port(0x43, nullptr, [&s](uint8_t v) { s.write_control(v); });
    m.map_port(
        0x61, [&s] { return s.read_gate(); }, [&s](uint8_t v) { s.write_gate(v); });
    return s;
}

}  // namespace vpc
