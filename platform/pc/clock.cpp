#include "platform/pc/clock.h"

#include <thread>

namespace vpc {

Clock::Clock(bool virtual_time, uint32_t start_hundredths)
    : virtual_(virtual_time), start_hundredths_(start_hundredths % kHundredthsPerDay),
      host_start_(std::chrono::steady_clock::now()) {}

uint64_t Clock::elapsed_us() const {
    if (virtual_) return virtual_us_;
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - host_start_)
                        .count());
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

uint32_t Clock::time_of_day_hundredths() const {
    return uint32_t((start_hundredths_ + elapsed_us() / 10000) % kHundredthsPerDay);
}

uint32_t Clock::ticks_since_midnight() const {
    // 1193180 / 65536 ticks a second; computed from microseconds so it never drifts.
    const uint64_t us_of_day = uint64_t(start_hundredths_) * 10000 + elapsed_us();
    return uint32_t((us_of_day * 1193180 / 65536 / 1000000) % kTicksPerDay);
}

}  // namespace vpc
