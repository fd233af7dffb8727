#include "dos/timing.h"

#include "platform/seam/pc.h"

namespace {

constexpr uint32_t kTicksPerDay = 1573040;  // the BIOS tick count restarts at midnight

uint32_t read_ticks() {
    Regs r{};
    r.ah = 0x00;
    int86(0x1A, r);
    return uint32_t(r.cx) << 16 | r.dx;
}

// The tick count as a continuous count from the first reading: a reading below the
// previous one means midnight has passed, and the day's ticks are added from then on.
// Waits compare against this count, so a wait that spans midnight still ends.
struct TickCounter {
    uint32_t last;
    uint32_t days_offset = 0;

    TickCounter() : last(read_ticks()) {}
    uint32_t start() const { return last; }
    uint32_t now() {
        const uint32_t raw = read_ticks();
        if (raw < last) days_offset += kTicksPerDay;
        last = raw;
        return raw + days_offset;
    }
};

}  // namespace

int tone(uint16_t hz, uint16_t ms) {
    if (hz == 0) return 0;  // no divisor for 0 Hz
    const uint32_t divisor = 1331000u / hz;

    const uint8_t speaker = port_in(0x61);
    if (speaker & 0x03) return 0;  // someone else drives the speaker

    port_out(0x43, 0xB6);
    port_out(0x42, uint8_t(divisor));
    port_out(0x42, uint8_t(divisor >> 8));

    // Start at a tick edge, so the tone lasts whole tick periods.
    TickCounter ticks;
    const uint32_t t0 = ticks.start();
    while (ticks.now() == t0) {
    }
    const uint16_t product = uint16_t(ms * 18u);
    const uint32_t end = t0 + product / 1000u + 1;

    port_out(0x61, uint8_t(speaker | 0x03));
    while (!(ticks.now() > end)) {
    }
    port_out(0x61, speaker);
    return 0;
}

int wait_ms(uint16_t ms) {
    TickCounter ticks;
    const uint32_t end = ticks.start() + uint32_t(ms) * 18u / 1000u + 1;
    while (ticks.now() < end) {
    }
    return 0;
}

void alert_tones() {
    tone(1047, 100);
    tone(880, 100);
}

uint32_t time_hundredths() {
    Regs r{};
    r.ah = 0x2C;
    int86(0x21, r);
    return uint32_t(r.ch) * 360000u + uint32_t(r.cl) * 6000u + uint32_t(r.dh) * 100u + r.dl;
}
