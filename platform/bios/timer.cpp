#include "platform/bios/timer.h"

namespace vpc {

namespace {
constexpr uint32_t kTickCount = kBiosData + 0x6C;
constexpr uint32_t kMidnight = kBiosData + 0x70;
constexpr uint64_t kFrameUs = 1000000 / 70;
// The retrace pulse lasts about two scan lines on a real adapter. On the virtual clock,
// where each read moves time on by 1 ms, it must be wider, or a poll loop could step over it.
constexpr uint64_t kRetraceUs = 64;
constexpr uint64_t kVirtualRetraceUs = 1200;
}  // namespace

Timer::Timer(Machine& m) : m_(m), last_ticks_(m.clock.ticks_since_midnight()) {
    m_.memory.write16(kTickCount, uint16_t(last_ticks_));
    m_.memory.write16(kTickCount + 2, uint16_t(last_ticks_ >> 16));
}

uint32_t Timer::poll() {
    m_.clock.poll();
    const uint32_t ticks = m_.clock.ticks_since_midnight();
    if (ticks < last_ticks_) m_.memory.write8(kMidnight, 1);
    last_ticks_ = ticks;
    m_.memory.write16(kTickCount, uint16_t(ticks));
    m_.memory.write16(kTickCount + 2, uint16_t(ticks >> 16));
    return ticks;
}

void Timer::interrupt(Regs& r) {
    if (r.ah == 0x00) {
        const uint32_t ticks = poll();
        r.cx = uint16_t(ticks >> 16);
        r.dx = uint16_t(ticks);
        r.al = m_.memory.read8(kMidnight);
        m_.memory.write8(kMidnight, 0);
        return;
    }
    m_.unimplemented(0x1A, r);
}

uint8_t Timer::read_status() {
    poll();
    const uint64_t pulse = m_.clock.is_virtual() ? kVirtualRetraceUs : kRetraceUs;
    const bool retrace = m_.clock.elapsed_us() % kFrameUs < pulse;
    return retrace ? 0x09 : 0x00;
}

Timer& install_timer(Machine& m) {
    Timer& t = m.add<Timer>(m);
    m.install_handler(0x1A, [&t](Regs& r) { t.interrupt(r); });
    // The colour adapter's status port; a mono adapter has none there.
    if (m.config().video == VideoAdapter::Colour) m.map_port(0x3DA, [&t] { return t.read_status(); }, nullptr);
    return t;
}

}  // namespace vpc
