#include "platform/bios/timer.h"

#include <ctime>

namespace vpc {

namespace {
constexpr uint32_t kTickCount = kBiosData + 0x6C;
constexpr uint32_t kMidnight = kBiosData + 0x70;
constexpr uint64_t kFrameUs = 1000000 / 70;
// The retrace pulse lasts about two scan lines on a real adapter. On the virtual clock,
// where each read moves time on by 1 ms, it must be wider, or a poll loop could step over it.
constexpr uint64_t kRetraceUs = 64;
constexpr uint64_t kVirtualRetraceUs = 1200;

// Days from 1 January 1970 of a date of the Gregorian calendar, and back.
int64_t days_of(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
CalendarDate date_of(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    CalendarDate c;
    c.day = int(doy - (153 * mp + 2) / 5 + 1);
    c.month = int(mp < 10 ? mp + 3 : mp - 9);
    c.year = int(yoe + era * 400 + (c.month <= 2));
    c.weekday = int(((days - 719468) % 7 + 11) % 7);  // 1 January 1970 was a Thursday
    return c;
}
const int64_t kDay1980 = days_of(1980, 1, 1);

int64_t host_day_now() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return days_of(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) - kDay1980;
}

uint8_t bcd(int v) { return uint8_t((v / 10) << 4 | v % 10); }
// A BCD byte's value, or -1 when a digit is not decimal.
int from_bcd(uint8_t b) { return (b >> 4) > 9 || (b & 15) > 9 ? -1 : (b >> 4) * 10 + (b & 15); }
}  // namespace

Timer::Timer(Machine& m) : m_(m), last_ticks_(m.clock.ticks_since_midnight()), boot_day_(host_day_now()) {
    m_.memory.write16(kTickCount, uint16_t(last_ticks_));
    m_.memory.write16(kTickCount + 2, uint16_t(last_ticks_ >> 16));
}

uint32_t Timer::poll() {
    m_.clock.poll();
    m_.time_passed();
    return follow_clock();
}

uint32_t Timer::follow_clock() {
    const uint32_t ticks = m_.clock.ticks_since_midnight();
    if (ticks < last_ticks_) m_.memory.write8(kMidnight, 1);
    last_ticks_ = ticks;
    m_.memory.write16(kTickCount, uint16_t(ticks));
    m_.memory.write16(kTickCount + 2, uint16_t(ticks >> 16));
    return ticks;
}

CalendarDate Timer::date() const {
    return date_of(kDay1980 + boot_day_ + day_offset_ + int64_t(m_.clock.days_since_boot()));
}

bool Timer::set_date(int year, int month, int day) {
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
    const CalendarDate c = date_of(days_of(year, month, day));
    if (c.day != day || c.month != month) return false;  // 30 February
    day_offset_ = days_of(year, month, day) - kDay1980 - boot_day_ - int64_t(m_.clock.days_since_boot());
    return true;
}

void Timer::set_time_of_day_us(uint64_t us) {
    m_.clock.set_time_of_day_us(us);
    // A time set back is no midnight.
    last_ticks_ = m_.clock.ticks_since_midnight();
    m_.memory.write8(kMidnight, 0);
    poll();
}

bool Timer::waits(const Answer& last, uint32_t value) {
    if (m_.clock.is_virtual() || value != last.value || m_.activities() != last.activity + 1) return false;
    if (m_.display) m_.display->refresh(m_, true);
    return true;
}

void Timer::interrupt(Regs& r) {
    switch (r.ah) {
    case 0x00: {
        uint32_t ticks = poll();
        if (waits(told_ticks_, ticks)) {
            m_.clock.pass_until_us(m_.clock.next_tick_us());
            ticks = poll();
        }
        answered(told_ticks_, ticks);
        r.cx = uint16_t(ticks >> 16);
        r.dx = uint16_t(ticks);
        r.al = m_.memory.read8(kMidnight);
        m_.memory.write8(kMidnight, 0);
        return;
    }
    case 0x01: set_time_of_day_us(Clock::tick_start_of_day_us(uint32_t(r.cx) << 16 | r.dx)); return;
    case 0x02: {
        poll();
        const uint32_t t = m_.clock.time_of_day_hundredths();
        r.ch = bcd(int(t / 360000));
        r.cl = bcd(int(t / 6000 % 60));
        r.dh = bcd(int(t / 100 % 60));
        r.dl = 0;  // no daylight saving
        r.carry = false;
        return;
    }
    case 0x03: {
        const int h = from_bcd(r.ch), m = from_bcd(r.cl), sec = from_bcd(r.dh);
        r.carry = h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59;
        if (!r.carry) set_time_of_day_us((uint64_t(h) * 3600 + uint64_t(m) * 60 + uint64_t(sec)) * 1000000);
        return;
    }
    case 0x04: {
        const CalendarDate c = date();
        r.ch = bcd(c.year / 100);
        r.cl = bcd(c.year % 100);
        r.dh = bcd(c.month);
        r.dl = bcd(c.day);
        r.carry = false;
        return;
    }
    case 0x05: {
        const int century = from_bcd(r.ch), year = from_bcd(r.cl);
        r.carry = century < 0 || year < 0 || !set_date(century * 100 + year, from_bcd(r.dh), from_bcd(r.dl));
        return;
    }
    }
    m_.unimplemented(0x1A, r);
}

uint8_t Timer::read_status() {
    poll();
    const uint64_t pulse = m_.clock.is_virtual() ? kVirtualRetraceUs : kRetraceUs;
    uint8_t value = m_.clock.elapsed_us() % kFrameUs < pulse ? 0x09 : 0x00;
    if (waits(told_status_, value)) {
        // Until the pulse ends, or until the next one begins.
        const uint64_t now = m_.clock.elapsed_us(), frame_start = now - now % kFrameUs;
        m_.clock.pass_until_us(value ? frame_start + pulse : frame_start + kFrameUs);
        poll();
        // The edge has come: the program sees it, even when the host woke it up later
        // than the short pulse lasts.
        value = value ? 0x00 : 0x09;
    }
    answered(told_status_, value);
    return value;
}

Timer& install_timer(Machine& m) {
    Timer& t = m.add<Timer>(m);
    m.install_handler(0x1A, [&t](Regs& r) { t.interrupt(r); });
    // The timer's interrupt, as the processor delivers it to a program's machine code: the
    // tick count moves on to the clock's (the interrupt is no look at the clock that moves
    // PC time on) and INT 1Ch, which a program may hook, follows.
    m.install_handler(0x08, [&t, &m](Regs&) {
        t.follow_clock();
        Regs r{};
        m.interrupt(0x1C, r);
    });
    m.install_handler(0x1C, [](Regs&) {});
    // The colour adapter's status port; a mono adapter has none there.
    if (m.config().video == VideoAdapter::Colour)
        m.map_port(
            0x3DA, [&t] { return t.read_status(); }, nullptr);
    return t;
}

}  // namespace vpc
