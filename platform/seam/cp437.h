// Code page 437: the PC's character set, its Unicode glyphs, and a compile-time
// conversion of UTF-8 string literals, so that texts stay readable in the source:
//
//     screen_put_text("Kürzel"_cp, 0, 3, 5, attr);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cp437 {

// The glyph of every byte as the PC shows it, a row of 16 bytes a line. 00h is shown as
// a blank, FFh as a no-break space; the control range shows the PC's symbols.
// clang-format off
inline constexpr char32_t kGlyph[256] = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',  // 00
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',  // 10
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',  // 20
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',  // 30
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',  // 40
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',  // 50
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',  // 60
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',  // 70
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',  // 80
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',  // 90
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',  // A0
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',  // B0
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',  // C0
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',  // D0
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',  // E0
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',  // F0
};
// clang-format on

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
