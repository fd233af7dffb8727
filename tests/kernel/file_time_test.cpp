// The date and time DOS gives an open file (5701h) land on the host as that local time,
// at the changes of the offset from UTC too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "kernel/dos_machine.h"
#include "platform/kernel/dos.h"

namespace {

// The host's time zone for the length of a test.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        if (const char* was = std::getenv("TZ")) was_ = was;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~TimeZone() {
        if (was_)
            ::setenv("TZ", was_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> was_;
};

time_t utc(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return timegm(&tm);
}

TEST(FileTimes, LocalTimesLandOnTheHostAtChangesOfTheOffsetToo) {
    // Central European time, written out so that no time zone file is needed: an hour
    // ahead of UTC, two from the last Sunday of March (02:00) to that of October (03:00).
    const TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // emscripten's C library takes the zone from its JavaScript host, never from TZ.
    const time_t noon = utc(2026, 1, 15, 11, 0);
    std::tm local{};
    if (!localtime_r(&noon, &local) || local.tm_hour != 12) GTEST_SKIP() << "the C library does not follow TZ's rules";
    dos_test::DosMachine pc;
    pc.fixed('C', "c");
    vpc::Dos& d = *pc.machine().find<vpc::Dos>();
    // An hour the clocks skip or go over twice is taken with the offset before the change.
    const struct {
        const char* what;
        int month, day, hour, minute;
        time_t host;
    } cases[] = {
        {"winter", 1, 15, 12, 0, utc(2026, 1, 15, 11, 0)},
        {"summer", 7, 1, 12, 0, utc(2026, 7, 1, 10, 0)},
        {"skipped in March", 3, 29, 2, 30, utc(2026, 3, 29, 1, 30)},
        {"twice in October", 10, 25, 2, 30, utc(2026, 10, 25, 0, 30)},
        {"after October's change", 10, 25, 3, 30, utc(2026, 10, 25, 2, 30)},
    };
    for (const auto& c : cases) {
        const uint16_t date = uint16_t((2026 - 1980) << 9 | c.month << 5 | c.day);
        const uint16_t time = uint16_t(c.hour << 11 | c.minute << 5);
        uint16_t h = 0;
        ASSERT_EQ(d.create("C:\\STAMP.TXT", 0, h), 0);
        ASSERT_EQ(d.set_file_time(h, time, date), 0) << c.what;
        uint16_t got_time = 0, got_date = 0;
        ASSERT_EQ(d.file_time(h, got_time, got_date), 0);
        d.close(h);
        struct stat st {};
        ASSERT_EQ(::stat(pc.host("c/STAMP.TXT").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, c.host) << c.what;
        EXPECT_EQ(got_date, date) << c.what;
        // A skipped time reads back as the time the clocks show then.
        EXPECT_EQ(got_time, c.month == 3 ? uint16_t(time + (1 << 11)) : time) << c.what;
    }
}

}  // namespace
