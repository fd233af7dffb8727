#include "platform/kernel/country.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/dos.h"

namespace vpc {

namespace {
constexpr Country kCountries[] = {
    {1, 0, "$", ',', '.', '-', ':', ',', 0x00, 2, 0x00},      // United States
    {33, 1, "F", ' ', ',', '/', ':', ';', 0x03, 2, 0x01},     // France
    {44, 1, "\x9C", ',', '.', '/', ':', ',', 0x00, 2, 0x01},  // United Kingdom: £
    {49, 1, "DM", '.', ',', '.', ':', ';', 0x03, 2, 0x01},    // Germany
};

// Code page 437 from 80h: the upper case of characters; file names differ only in é.
constexpr uint8_t kUpper[128] = {
    0x80, 0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F, 0x90, 0x92, 0x92,
    0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,
    0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8,
    0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB,
    0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE,
    0xDF, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1,
    0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};
constexpr uint8_t kFileNameE = 0x82;

// Characters that end a file name (65h 05h).
constexpr char kTerminators[] = ".\"/\\[]:|<>+=;,";

void put_table(Memory& mem, uint16_t off, const uint8_t* bytes, uint16_t n) {
    const uint32_t at = linear(kCountrySegment, off);
    mem.write16(at, n);
    std::memcpy(mem.at(at + 2), bytes, n);
}
}  // namespace

const Country* find_country(uint16_t code) {
    for (const Country& c : kCountries)
        if (c.code == code) return &c;
    return nullptr;
}

uint8_t character_upper(uint8_t c) {
    if (c >= 'a' && c <= 'z') return uint8_t(c - 32);
    return c >= 0x80 ? kUpper[c - 0x80] : c;
}

uint8_t file_name_upper(uint8_t c) { return c == kFileNameE ? uint8_t('E') : character_upper(c); }

void write_country_tables(Memory& mem) {
    // The case-map routine: AL from 80h on through the upper-case table, by CS.
    //   cmp al,80h / jb done / push bx / mov bx,table-80h / cs: xlat / pop bx / done: retf
    const uint16_t base = uint16_t(kUpperTable + 2 - 0x80);
    const uint8_t routine[] = {0x3C, 0x80, 0x72, 0x07, 0x53, 0xBB, uint8_t(base), uint8_t(base >> 8),
                               0x2E, 0xD7, 0x5B, 0xCB};
    std::memcpy(mem.at(linear(kCountrySegment, kCaseMapRoutine)), routine, sizeof routine);
    uint8_t names[128];
    for (int i = 0; i < 128; ++i) names[i] = file_name_upper(uint8_t(0x80 + i));
    put_table(mem, kUpperTable, kUpper, 128);
    put_table(mem, kFileNameTable, names, 128);
    // The file-name characters: all from 00h to FFh but 00h to 20h and the terminators.
    uint8_t chars[8 + sizeof kTerminators - 1] = {0x01, 0x00, 0xFF, 0x00,
                                                  0x00, 0x20, 0x02, uint8_t(sizeof kTerminators - 1)};
    std::memcpy(chars + 8, kTerminators, sizeof kTerminators - 1);
    put_table(mem, kFileNameCharacters, chars, sizeof chars);
    // Collating: letters sort by their plain capital, accented or not.
    uint8_t order[256];
    for (int i = 0; i < 256; ++i) {
        const uint8_t u = file_name_upper(uint8_t(i));
        order[i] = i >= 0x80 && u >= 0x80 ? uint8_t(i) : u;
    }
    for (const auto& [accented, plain] : {std::pair<uint8_t, uint8_t>{0x80, 'C'},
                                          {0x81, 'U'},
                                          {0x84, 'A'},
                                          {0x86, 'A'},
                                          {0x87, 'C'},
                                          {0x8E, 'A'},
                                          {0x8F, 'A'},
                                          {0x90, 'E'},
                                          {0x94, 'O'},
                                          {0x99, 'O'},
                                          {0x9A, 'U'},
                                          {0xA4, 'N'},
                                          {0xA5, 'N'},
                                          {0xE1, 'S'}})
        order[accented] = plain;
    put_table(mem, kCollatingTable, order, 256);
}

std::array<uint8_t, 34> country_info(const Country& c) {
    std::array<uint8_t, 34> b{};
    b[0x00] = uint8_t(c.date_format);
    std::strncpy(reinterpret_cast<char*>(b.data() + 0x02), c.currency, 4);
    b[0x07] = uint8_t(c.thousands);
    b[0x09] = uint8_t(c.decimal);
    b[0x0B] = uint8_t(c.date_separator);
    b[0x0D] = uint8_t(c.time_separator);
    b[0x0F] = c.currency_format;
    b[0x10] = c.currency_digits;
    b[0x11] = c.time_format;
    b[0x12] = uint8_t(kCaseMapRoutine);
    b[0x13] = uint8_t(kCaseMapRoutine >> 8);
    b[0x14] = uint8_t(kCountrySegment);
    b[0x15] = uint8_t(kCountrySegment >> 8);
    b[0x16] = uint8_t(c.list_separator);
    return b;
}

void Dos::country_function(Regs& r) {
    auto fail = [&](uint16_t error) {
        r.carry = true;
        r.ax = error;
    };
    if (r.ah == 0x38) {
        const uint16_t code = r.al == 0xFF ? r.bx : r.al;
        const Country* c = find_country(code ? code : country_);
        if (!c) return fail(dos_error::kFileNotFound);  // no such country
        if (r.dx == 0xFFFF) {                           // set the current country
            country_ = c->code;
            r.carry = false;
            return;
        }
        const auto info = country_info(*c);
        std::memcpy(m_.memory.at(linear(r.ds, r.dx)), info.data(), info.size());
        r.bx = c->code;
        r.ax = c->code;
        r.carry = false;
        return;
    }
    // 65h: ES:DI the buffer of CX bytes (at least 5), BX the code page, DX the country.
    const Country* c = find_country(r.dx == 0xFFFF ? country_ : r.dx);
    if (r.cx < 5) return fail(dos_error::kInvalidFunction);
    if (!c || (r.bx != 0xFFFF && r.bx != 437)) return fail(dos_error::kFileNotFound);
    uint8_t* out = m_.memory.at(linear(r.es, r.di));
    auto table = [&](uint16_t off) {
        out[0] = r.al;
        out[1] = uint8_t(off);
        out[2] = uint8_t(off >> 8);
        out[3] = uint8_t(kCountrySegment);
        out[4] = uint8_t(kCountrySegment >> 8);
        r.cx = 5;
    };
    switch (r.al) {
    case 0x01: {
        // The ID, the size of what follows, the country, the code page, 38h's information.
        const auto info = country_info(*c);
        uint8_t all[41] = {
            0x01, 38, 0, uint8_t(c->code), uint8_t(c->code >> 8), uint8_t(437 & 0xFF), uint8_t(437 >> 8)};
        std::memcpy(all + 7, info.data(), info.size());
        r.cx = std::min<uint16_t>(r.cx, sizeof all);
        std::memcpy(out, all, r.cx);
        break;
    }
    case 0x02: table(kUpperTable); break;
    case 0x04: table(kFileNameTable); break;
    case 0x05: table(kFileNameCharacters); break;
    case 0x06: table(kCollatingTable); break;
    default: return fail(dos_error::kInvalidFunction);  // 03h and 07h came after DOS 3.3
    }
    r.carry = false;
}

}  // namespace vpc
