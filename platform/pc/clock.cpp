#include "platform/pc/clock.h"

#include <algorithm>
#include <thread>

namespace vpc {

namespace {
constexpr uint64_t kUsPerDay = uint64_t(kHundredthsPerDay) * 10000;
}

Clock::Clock(bool virtual_time, uint32_t start_hundredths)
    : virtual_(virtual_time),
      start_hundredths_(start_hundredths % kHundredthsPerDay),
      host_start_(std::chrono::steady_clock::now()) {}

uint64_t Clock::elapsed_us() const {
    if (virtual_) return virtual_us_;
    return uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - host_start_).count());
}

void Clock::advance_us(uint64_t us) {
    if (virtual_) virtual_us_ += us;
}

void Clock::pass_ms(uint32_t ms) {
    if (virtual_)
        virtual_us_ += uint64_t(ms) * 1000;
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint64_t Clock::us_since_boot_midnight() const {
    return uint64_t(int64_t(start_hundredths_) * 10000 + int64_t(elapsed_us()) + set_offset_us_);
}

void Clock::pass_until_us(uint64_t us) {
    if (virtual_)
        virtual_us_ = std::max(virtual_us_, us);
    else
        std::this_thread::sleep_until(host_start_ + std::chrono::microseconds(us));
}

uint32_t Clock::time_of_day_hundredths() const {
    return uint32_t(us_since_boot_midnight() / 10000 % kHundredthsPerDay);
}

// The BIOS counts 1573040 ticks a day (about 18.2065 a second) and restarts at midnight:
// the count is computed from the time of day, so it never drifts from it.
uint32_t Clock::ticks_since_midnight() const {
    return uint32_t(us_since_boot_midnight() % kUsPerDay * kTicksPerDay / kUsPerDay);
}

uint64_t Clock::tick_start_of_day_us(uint32_t tick) {
    return (uint64_t(tick) * kUsPerDay + kTicksPerDay - 1) / kTicksPerDay;
}

uint32_t Clock::days_since_boot() const { return uint32_t(us_since_boot_midnight() / kUsPerDay); }

void Clock::set_time_of_day_us(uint64_t us) {
    const uint64_t target = uint64_t(days_since_boot()) * kUsPerDay + us % kUsPerDay;
    set_offset_us_ += int64_t(target) - int64_t(us_since_boot_midnight());
}

uint64_t Clock::next_tick_us() const {
    const uint64_t now = us_since_boot_midnight() % kUsPerDay;
    // The first microsecond whose tick count is the next one (midnight after the last).
    return elapsed_us() + (tick_start_of_day_us(ticks_since_midnight() + 1) - now);
}

}  // namespace vpc
