/*
 * Checks the string and number helpers with small inputs and exact results. Where a helper writes
 * into a buffer, that buffer is often filled with a marker byte first, so a missing terminator or
 * a write beyond the result shows up as well as a wrong text. `format_fixed` learns its width from
 * the text already in the field, which its tests therefore prepare.
 */
#include "dos/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// The string utilities touch no part of the PC, so they are called directly.
namespace {

struct FieldCase {
    const char* line;
    int n;
    char separator;
    // An empty string is a field that exists: "a;b;" has an empty third one, "a;b" has none.
    const char* field;  // none: the line has fewer fields
};

TEST(TextField, TakesTheNthFieldWithQuotesAndBlanks) {
    // A quote that opens a field hides separators until it closes, a doubled one stands for one
    // quote, and text after the closing quote is dropped. Blanks around a field go, those inside
    // quotes stay. A quote in mid-field is kept as text, yet hides the separator when a later
    // field is sought: ab"c;d gives ab"c as field 1 but has no field 2.
    const FieldCase cases[] = {
        {"a; \"x;y\" ;c", 2, ';', "x;y"},
        {"a; \"x;y\" ;c", 3, ';', "c"},
        {"a;b  ", 2, ';', "b"},
        {"a;\"say \"\"hi\"\"\"", 2, ';', "say \"hi\""},
        {"a;b", 3, ';', nullptr},
        {"", 1, ';', ""},
        {"", 2, ';', nullptr},
        {"a;b", 1, ';', "a"},
        {"   lead;x", 1, ';', "lead"},
        {"a;;c", 2, ';', ""},
        {"a;b;", 3, ';', ""},
        {"C:\\ZEB|D:\\DATEN|HZ", 2, '|', "D:\\DATEN"},
        {"C:\\ZEB|D:\\DATEN|HZ", 3, '|', "HZ"},
        {"a|b;c|d", 2, '|', "b;c"},
        {"\"q\" rest;next", 1, ';', "q"},
        {"\"q\" rest;next", 2, ';', "next"},
        {"\"\"x\"\";y", 1, ';', "\"x\""},
        {"\"\"x\"\";y", 2, ';', "y"},
        {"\"keep  \";z", 1, ';', "keep  "},
        {"\"open;never closed", 2, ';', nullptr},
        {"\"open;never closed", 1, ';', "open;never closed"},
        {"ab\"c;d", 1, ';', "ab\"c"},
        {"ab\"c;d", 2, ';', nullptr},
    };
    for (const FieldCase& c : cases) {
        char dest[64];
        std::memset(dest, 'Z', sizeof dest);
        char* result = text_field(c.line, dest, c.n, c.separator);
        if (!c.field) {
            EXPECT_EQ(result, nullptr) << c.line << " field " << c.n;
        } else {
            ASSERT_EQ(result, dest) << c.line << " field " << c.n;
            EXPECT_STREQ(dest, c.field) << c.line << " field " << c.n;
        }
    }
}

TEST(TextRtrim, RemovesTrailingBlanksOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Blank means the space alone: a tab stays, and stops the trimming of spaces before it.
    for (Case c : {Case{"abc  ", "abc"}, Case{"   ", ""}, Case{"", ""}, Case{" a b ", " a b"}, Case{"tab\t", "tab\t"},
                   Case{"x \t ", "x \t"}}) {
        char s[16];
        std::strcpy(s, c.in);
        EXPECT_EQ(text_rtrim(s), int(std::strlen(c.out))) << '"' << c.in << '"';
        EXPECT_STREQ(s, c.out);
    }
}

TEST(TextPad, PadsOrCutsToSizeLessOne) {
    struct Case {
        const char* in;
        int size;
        const char* out;
    };
    // The size includes the terminator: size 6 pads "ab" to five characters, size 1 leaves room
    // for none.
    for (Case c : {Case{"abcdef", 4, "abc"}, Case{"ab", 6, "ab   "}, Case{"", 3, "  "}, Case{"abc", 4, "abc"},
                   Case{"abc", 1, ""}}) {
        char s[16];
        std::memset(s, 'Z', sizeof s);
        std::strcpy(s, c.in);
        text_pad(s, c.size);
        EXPECT_STREQ(s, c.out) << c.in << " size " << c.size;
        // The first byte that neither the copied input nor the padded result uses: for "abcdef"
        // with size 4 it is index 7, after the input's terminator; for "ab" with size 6 it is
        // index 6.
        EXPECT_EQ(s[std::strlen(c.in) > size_t(c.size) ? std::strlen(c.in) + 1 : size_t(c.size)], 'Z')
            << "wrote past the string";
    }
}

TEST(TextReplaceChar, ReplacesInExactlyCountBytesNulsIncluded) {
    char s[8] = {'a', '\0', 'b', '\0', '\0', 'a', 'a', '\0'};
    text_replace_char(s, '\0', ' ', 5);
    EXPECT_EQ(std::string(s, 8), std::string("a b  aa\0", 8));
    // Six bytes reach the 'a' at index 5 but not the one at index 6; the count alone sets the end.
    text_replace_char(s, 'a', 'x', 6);
    EXPECT_EQ(std::string(s, 8), std::string("x b  xa\0", 8));
    text_replace_char(s, 'b', 'y', 0);
    EXPECT_EQ(s[2], 'b');
}

TEST(TextPos, GivesTheOneBasedPositionOfTheFirstOccurrence) {
    EXPECT_EQ(text_pos("C:\\ZEB\\X", '\\'), 3);
    EXPECT_EQ(text_pos("abc", 'a'), 1);
    EXPECT_EQ(text_pos("abc", 'c'), 3);
    EXPECT_EQ(text_pos("abc", 'd'), 0);
    // The terminator is not part of the text, so looking for it gives 0, the answer for an absent
    // character.
    EXPECT_EQ(text_pos("abc", '\0'), 0);
    EXPECT_EQ(text_pos("", 'a'), 0);
    EXPECT_EQ(text_pos("K\x81rzel", '\x81'), 2);
}

TEST(FormatFixed, WritesTheNumberRightAlignedIntoTheField) {
    struct Case {
        int decimals;
        double value;
        int width;
        const char* out;
    };
    const Case cases[] = {
        {2, 12.5, 8, "   12.50"}, {2, 0.05, 8, "    0.05"}, {0, -3, 5, "   -3"},
        {2, 0, 6, "  0.00"},      {2, 1.005, 6, "  1.00"},  // 1.005 is stored just below, and rounds down
        {2, 2.675, 6, "  2.67"},  {1, 0.96, 5, "  1.0"},    {2, -0.5, 6, " -0.50"},
        {3, 0.0004, 6, " 0.000"}, {0, 123456, 4, "3456"},   // integer digits that do not fit are dropped from the left
        {2, 123.45, 5, "23.45"},  {2, -12.34, 5, "12.34"},  // no room left for the sign
        {2, 1.5, 4, "1.50"},      {0, 0, 1, "0"},           {0, 999.6, 6, "  1000"},
    };
    for (const Case& c : cases) {
        char field[32];
        std::memset(field, 'Z', sizeof field);
        // The field's present length is its width: no size is passed, so the x's and the
        // terminator after them tell the function how far it may write.
        std::memset(field, 'x', size_t(c.width));
        field[c.width] = '\0';
        EXPECT_EQ(format_fixed(c.decimals, c.value, field), field);
        EXPECT_STREQ(field, c.out) << c.value << " with " << c.decimals << " decimals in " << c.width;
        EXPECT_EQ(field[c.width + 1], 'Z');
    }
}

TEST(FormatFixed, NeverWritesOutsideATooNarrowField) {
    // The field sits between guard bytes; every write must stay inside it.
    for (int width = 0; width <= 3; ++width) {
        char buffer[16];
        std::memset(buffer, 'G', sizeof buffer);
        char* field = buffer + 4;
        std::memset(field, 'x', size_t(width));
        field[width] = '\0';
        // Sign, five digits, point and four decimals need 11 places, where the field offers 0 to
        // 3.
        format_fixed(4, -98765.4321, field);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(buffer[i], 'G') << "width " << width;
        EXPECT_EQ(int(std::strlen(field)), width);
        for (int i = width + 1; i < 12; ++i) EXPECT_EQ(field[i], 'G') << "width " << width;
    }
    char field[4] = "xxx";
    format_fixed(2, 1e300, field);
    // The point and two decimals take all three places, so none of the number's 301 integer digits
    // is left.
    EXPECT_STREQ(field, ".00");
}

}  // namespace
