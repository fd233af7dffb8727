#include "dos/text.h"

#include <cstdio>
#include <cstring>

char char_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool text_same_nocase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (char_upper(*a) != char_upper(*b)) return false;
    return *a == *b;
}

char* text_field(const char* line, char* dest, int n, char separator) {
    // Walk to the start of field n; separators inside quotes do not count.
    int i = 0;
    bool quoted = false;
    for (int field = 1; field < n;) {
        const char c = line[i];
        if (c == '\0') return nullptr;
        if (c == '"' && line[i + 1] == '"') {
            i += 2;
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        else if (c == separator && !quoted)
            ++field;
        ++i;
    }

    while (line[i] == ' ') ++i;
    quoted = line[i] == '"' && line[i + 1] != '"';
    if (quoted) ++i;

    int out = 0;
    for (;;) {
        const char c = line[i];
        if (c == '\0') break;
        if (c == '"') {
            if (line[i + 1] == '"') {
                dest[out++] = '"';
                i += 2;
                continue;
            }
            if (quoted) break;  // the closing quote; the rest of the field is ignored
        } else if (c == separator && !quoted) {
            break;
        }
        dest[out++] = c;
        ++i;
    }
    dest[out] = '\0';
    if (!quoted) text_rtrim(dest);
    return dest;
}

int text_rtrim(char* s) {
    int length = int(std::strlen(s));
    while (length > 0 && s[length - 1] == ' ') --length;
    s[length] = '\0';
    return length;
}

void text_pad(char* s, int size) {
    if (size < 1) return;
    int length = int(std::strlen(s));
    while (length < size - 1) s[length++] = ' ';
    s[size - 1] = '\0';
}

void text_replace_char(char* buffer, char find, char replacement, int count) {
    for (int i = 0; i < count; ++i)
        if (buffer[i] == find) buffer[i] = replacement;
}

int text_pos(const char* s, char c) {
    if (c == '\0') return 0;
    const char* found = std::strchr(s, c);
    return found ? int(found - s) + 1 : 0;
}

char* format_fixed(int decimals, double value, char* field) {
    const int width = int(std::strlen(field));
    std::memset(field, ' ', std::size_t(width));

    // Digits with `decimals` places, rounded, the point left out: the integer part
    // (without leading zeros) is its first `point` digits.
    if (decimals < 0) decimals = 0;
    if (decimals > 60) decimals = 60;
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value < 0 ? -value : value);
    char digits[400];
    int count = 0;
    bool leading = true;
    for (const char* p = text; *p && *p != '.'; ++p) {
        if (leading && *p == '0') continue;
        leading = false;
        digits[count++] = *p;
    }
    const int point = count;
    if (const char* fraction = std::strchr(text, '.'))
        for (const char* p = fraction + 1; *p; ++p) digits[count++] = *p;

    // Written from the right; nothing goes before the field's first character.
    int at = width - 1;
    int next = count - 1;
    for (int d = decimals; d > 0 && at >= 0; --d) field[at--] = next >= 0 ? digits[next--] : '0';
    if (decimals > 0 && at >= 0) field[at--] = '.';
    if (point > 0)
        while (next >= 0 && at >= 0) field[at--] = digits[next--];
    else if (at >= 0)
        field[at--] = '0';
    if (value < 0 && at >= 0) field[at] = '-';
    return field;
}
