// Timing and tones: waits on the BIOS tick count, tones on the PC speaker, the DOS
// time of day.
#pragma once

#include <cstdint>

// Sounds `hz` for `ms` milliseconds (at most 1820); returns 0.
int tone(uint16_t hz, uint16_t ms);
// Waits `ms` milliseconds; returns 0.
int wait_ms(uint16_t ms);
// 1047 Hz for 100 ms, then 880 Hz for 100 ms.
void alert_tones();
// The time of day in hundredths of a second, 0 to 8,639,999.
uint32_t time_hundredths();
