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

uint32_t Clock::ticks_since_midnight() const {
    // 1193180 / 65536 ticks a second; computed from microseconds so it never drifts.
    return uint32_t(us_since_boot_midnight() * 1193180 / 65536 / 1000000 % kTicksPerDay);
}

uint32_t Clock::days_since_boot() const { return uint32_t(us_since_boot_midnight() / kUsPerDay); }

void Clock::set_time_of_day_us(uint64_t us) {
    const uint64_t target = uint64_t(days_since_boot()) * kUsPerDay + us % kUsPerDay;
    set_offset_us_ += int64_t(target) - int64_t(us_since_boot_midnight());
}

uint64_t Clock::next_tick_us() const {
    const uint64_t now = us_since_boot_midnight();
    const uint64_t ticks = now * 1193180 / 65536 / 1000000;
    // The first microsecond whose tick count is the next one.
    const uint64_t next = ((ticks + 1) * 65536 * 1000000 + 1193180 - 1) / 1193180;
    return elapsed_us() + (next - now);
}

}  // namespace vpc
