// The PC's clock. Real time when a person watches; virtual in headless runs, where
// PC time advances only when the program looks at the clock or receives a key, so
// runs are deterministic and never sleep.
#pragma once

#include <chrono>
#include <cstdint>

namespace vpc {

constexpr uint32_t kHundredthsPerDay = 8640000;
constexpr uint32_t kTicksPerDay = 1573040;  // the BIOS tick count's wrap at midnight

class Clock {
public:
    Clock(bool virtual_time, uint32_t start_hundredths);

    bool is_virtual() const { return virtual_; }
    // PC time since boot, in microseconds.
    uint64_t elapsed_us() const;
    // The program looked at the clock: virtual time moves on by 1 ms.
    void poll() { advance_us(1000); }
    void advance_us(uint64_t us);
    // Lets `ms` of PC time pass: virtual time jumps, real time sleeps.
    void pass_ms(uint32_t ms);

    // Real time: sleeps until PC time reaches `us` since boot (virtual time: jumps there).
    void pass_until_us(uint64_t us);

    uint32_t time_of_day_hundredths() const;
    // The BIOS tick count: 1573040 ticks a day from midnight.
    uint32_t ticks_since_midnight() const;
    // The time of day, in microseconds, at which the tick count becomes `tick`.
    static uint64_t tick_start_of_day_us(uint32_t tick);
    // The midnights the clock has passed since boot.
    uint32_t days_since_boot() const;
    // Sets the PC's time of day (never the host's): the clock runs on from there, on
    // the same day.
    void set_time_of_day_us(uint64_t us);
    // PC time since boot at which the tick count next moves on.
    uint64_t next_tick_us() const;
    // PC time since the program last waited for a key (for the headless timeout).
    uint64_t us_since_key_wait() const { return elapsed_us() - last_key_wait_us_; }
    void mark_key_wait() { last_key_wait_us_ = elapsed_us(); }

private:
    // PC time since the midnight before boot.
    uint64_t us_since_boot_midnight() const;

    bool virtual_;
    uint32_t start_hundredths_;
    int64_t set_offset_us_ = 0;  // what setting the time moved the clock by
    uint64_t virtual_us_ = 0;
    uint64_t last_key_wait_us_ = 0;
    std::chrono::steady_clock::time_point host_start_;
};

}  // namespace vpc
