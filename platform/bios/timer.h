// The BIOS time of day (INT 1Ah) with the tick count kept current at 0040:006C, the
// real-time clock's time and date (an AT's, functions 02h to 05h: the PC's one clock),
// and the colour adapter's status port 3DAh, whose bit 3 shows the vertical retrace.
// When a person watches, a program that polls either in a loop is put to sleep until the
// answer changes (the next tick, the next edge of the retrace), instead of spinning
// the host's processor; headless runs stay on the virtual clock.
#pragma once

#include "platform/pc/machine.h"

namespace vpc {

// A day of the calendar; `weekday` 0 is Sunday.
struct CalendarDate {
    int year = 1980, month = 1, day = 1, weekday = 2;
};

class Timer : public Component {
public:
    explicit Timer(Machine& m);

    // The PC's date. It starts as the host's date at boot and turns at the PC's midnight;
    // setting it (or the time) changes only the PC's clock, for the rest of the run.
    CalendarDate date() const;
    // False for a day that does not exist or lies outside 1980 to 2099.
    [[nodiscard]] bool set_date(int year, int month, int day);
    void set_time_of_day_us(uint64_t us);

    // A look at the clock: PC time moves on, 0040:006C follows. Returns the ticks.
    uint32_t poll();
    // 0040:006C (and the midnight flag at 0040:0070) brought to the clock's tick count,
    // PC time left as it is. Returns the ticks.
    uint32_t follow_clock();
    void interrupt(Regs& r);
    // Port 3DAh: bit 3 (and bit 0) set during the vertical retrace, about 70 times a second.
    uint8_t read_status();

private:
    // What a program was last told, and the machine's activity count then.
    struct Answer {
        uint32_t value = 0;
        uint64_t activity = ~uint64_t(0);
    };
    // A program in a run watched in real time that asks again, with nothing else done
    // since, for what it was just told is waiting for it to change: true when so (the
    // display is brought up to date first, as the program now waits).
    bool waits(const Answer& last, uint32_t value);
    void answered(Answer& last, uint32_t value) { last = Answer{value, m_.activities()}; }

    Machine& m_;
    uint32_t last_ticks_;
    int64_t boot_day_;        // days from 1 January 1980 to the date at boot
    int64_t day_offset_ = 0;  // what setting the date moved it by
    Answer told_ticks_, told_status_;
};

Timer& install_timer(Machine& m);

}  // namespace vpc
