// DOS's country information (INT 21h 38h and 65h) and its case tables for code page 437.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/pc/memory.h"

namespace vpc {

// The countries this DOS knows (COUNTRY= of CONFIG.SYS): 001, 033, 044 and 049.
struct Country {
    uint16_t code;
    uint16_t date_format;  // 0 month/day/year, 1 day/month/year, 2 year/month/day
    const char* currency;  // at most four characters
    char thousands, decimal, date_separator, time_separator, list_separator;
    uint8_t currency_format;  // bit 0: the sign follows the amount; bit 1: a blank between
    uint8_t currency_digits;
    uint8_t time_format;  // bit 0: 24 hours
};
const Country* find_country(uint16_t code);

// Code page 437's upper case of characters (65h 02h: ä is Ä, é is É) and of file names
// (65h 04h: letters without a capital of their own lose their accent, é is E).
uint8_t character_upper(uint8_t c);
uint8_t file_name_upper(uint8_t c);

// Where DOS keeps its tables in PC memory: the case-map routine (a far call that upper-cases
// AL), the upper-case table, the file-name upper-case table, the file-name character table
// and the collating table, each behind its length word.
constexpr uint16_t kCountrySegment = kDosTables >> 4;
constexpr uint16_t kCaseMapRoutine = 0x0000, kUpperTable = 0x0010, kFileNameTable = 0x00A0,
                   kFileNameCharacters = 0x0130, kCollatingTable = 0x0160;
void write_country_tables(Memory& mem);

// The 34 bytes of 38h's information for a country.
std::array<uint8_t, 34> country_info(const Country& c);

}  // namespace vpc
