// DATE and TIME: show the PC's date or time and set a new one, typed after the command
// or asked for; Enter keeps it, a value DOS refuses is asked for again.
#include <cstdio>
#include <vector>

#include "platform/kernel/dos_calls.h"
#include "platform/seam/cp437.h"
#include "platform/shell/internal/commands.h"
#include "platform/shell/internal/console.h"

namespace vpc::shell {

namespace {

// The numbers of a typed date or time between its separators; false for anything else,
// or for more than `max` numbers.
bool numbers(const std::string& text, const char* separators, std::size_t max, std::vector<int>& out) {
    out.clear();
    std::string digits;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : separators[0];
        if (c >= '0' && c <= '9') {
            if (digits.size() >= 4) return false;
            digits += c;
            continue;
        }
        if (std::string(separators).find(c) == std::string::npos || digits.empty()) return false;
        out.push_back(std::stoi(digits));
        digits.clear();
    }
    return !out.empty() && out.size() <= max;
}

// "9", "9.30", "9:30:15", "9.30.15,50": unnamed fields are 0.
bool set_time(const std::string& text) {
    std::vector<int> n;
    if (!numbers(text, ".:,", 4, n)) return false;
    n.resize(4, 0);
    return dos_set_time(n[0], n[1], n[2], n[3]);
}

// "25.12.26", "25-12-2026", "25/12/1987": two-digit years 80 to 99 are 19xx, the rest 20xx.
bool set_date(const std::string& text) {
    std::vector<int> n;
    if (!numbers(text, ".-/", 3, n) || n.size() != 3) return false;
    int year = n[2];
    if (year < 100) year += year >= 80 ? 1900 : 2000;
    return dos_set_date(year, n[1], n[0]);
}

// Sets what `typed` says, or asks until a value DOS takes or Enter comes.
void ask_and_set(std::string typed, const char* question, const char* invalid, bool (*set)(const std::string&)) {
    for (bool asked = false;; asked = true) {
        if (asked || typed.empty()) {
            put(question);
            if (!read_line(typed, "", kMaxLine)) return;
            typed = trim(typed);
            if (typed.empty()) return;
        }
        if (set(typed)) return;
        put_error(invalid);
        typed.clear();
    }
}

}  // namespace

void cmd_time(Shell&, const std::string& tail) {
    const std::string typed = trim(tail);
    if (typed.empty()) put_line("Aktuelle Uhrzeit ist " + dos_time_text());
    ask_and_set(typed, "Neue Uhrzeit eingeben: ", "Ungültige Uhrzeit"_cp, set_time);
}

void cmd_date(Shell&, const std::string& tail) {
    static const char* const kDays[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    const std::string typed = trim(tail);
    if (typed.empty()) {
        int year = 0, month = 0, day = 0, weekday = 0;
        dos_date(year, month, day, weekday);
        char buf[48];
        std::snprintf(buf, sizeof buf, "Aktuelles Datum ist %s %02d.%02d.%04d", kDays[weekday % 7], day, month, year);
        put_line(buf);
    }
    ask_and_set(typed, "Neues Datum eingeben (TT.MM.JJ): ", "Ungültiges Datum"_cp, set_date);
}

}  // namespace vpc::shell
