// Code page 437: the PC's character set, its Unicode glyphs, and a compile-time
// conversion of UTF-8 string literals, so that texts stay readable in the source:
//
//     screen_put_text("Kürzel"_cp, 0, 3, 5, attr);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cp437 {

// The glyph of every byte as the PC shows it. 00h is shown as a blank; the control
// range shows the PC's symbols.
inline constexpr char32_t kGlyph[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6,
    0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, ' ',    '!',    '"',    '#',    '$',
    '%',    '&',    '\'',   '(',    ')',    '*',    '+',    ',',    '-',    '.',    '/',    '0',    '1',
    '2',    '3',    '4',    '5',    '6',    '7',    '8',    '9',    ':',    ';',    '<',    '=',    '>',
    '?',    '@',    'A',    'B',    'C',    'D',    'E',    'F',    'G',    'H',    'I',    'J',    'K',
    'L',    'M',    'N',    'O',    'P',    'Q',    'R',    'S',    'T',    'U',    'V',    'W',    'X',
    'Y',    'Z',    '[',    '\\',   ']',    '^',    '_',    '`',    'a',    'b',    'c',    'd',    'e',
    'f',    'g',    'h',    'i',    'j',    'k',    'l',    'm',    'n',    'o',    'p',    'q',    'r',
    's',    't',    'u',    'v',    'w',    'x',    'y',    'z',    '{',    '|',    '}',    '~',    0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6,
    0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1,
    0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524,
    0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500,
    0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558,
    0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3,
    0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The byte of a Unicode character, or -1 when code page 437 has none. ASCII and the
// control characters map to themselves; the PC's symbols map to their bytes.
constexpr int from_unicode(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    for (int b = 0x80; b < 0x100; ++b)
        if (kGlyph[b] == c) return b;
    for (int b = 0x01; b < 0x20; ++b)
        if (kGlyph[b] == c) return b;
    if (c == 0x2302) return 0x7F;
    if (c == 0x03B2) return 0xE1;  // Greek beta shares the sharp s
    return -1;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns -1 for a malformed one.
constexpr long decode_utf8(const char* s, std::size_t n, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + extra >= n) return -1;
    long c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) {
        const auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80) return -1;
        c = (c << 6) | (t & 0x3F);
    }
    i += 1 + extra;
    return c;
}

template <std::size_t N>
struct Utf8Text {
    char bytes[N]{};
    constexpr Utf8Text(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
    }
};

// Converts at compile time; a character outside code page 437 does not compile.
template <std::size_t N>
constexpr std::array<char, N> convert(const Utf8Text<N>& text) {
    std::array<char, N> out{};
    std::size_t i = 0, o = 0;
    while (i + 1 < N) {
        const long c = decode_utf8(text.bytes, N - 1, i);
        const int b = c < 0 ? -1 : from_unicode(static_cast<char32_t>(c));
        if (b < 0) throw "text is not in code page 437";
        out[o++] = static_cast<char>(b);
    }
    return out;
}

template <Utf8Text T>
struct Literal {
    static constexpr std::array<char, sizeof(T.bytes)> value = convert(T);
};

}  // namespace cp437

// "Kürzel"_cp: the text in code page 437, NUL-terminated, in read-only storage.
template <cp437::Utf8Text T>
constexpr const char* operator""_cp() {
    return cp437::Literal<T>::value.data();
}
