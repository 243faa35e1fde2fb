#include <gtest/gtest.h>

#include "platform/cp1252.h"

namespace pintaluz {
namespace {

TEST(Cp1252, RoundTripsEveryByteThroughUtf8) {
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, char(b));
        // Starting at -1 shows that the call itself writes the zeros.
        int invalid = -1, unmapped = -1;
        EXPECT_EQ(cp1252::fromUtf8(cp1252::toUtf8(one), &invalid, &unmapped), one) << b;
        EXPECT_EQ(invalid, 0);
        EXPECT_EQ(unmapped, 0);
    }
}

TEST(Cp1252, HighRangeIsNotLatin1) {
    EXPECT_EQ(cp1252::toUnicode(0x80), U'\u20AC');
    EXPECT_EQ(cp1252::toUnicode(0x9F), U'\u0178');
    EXPECT_EQ(cp1252::toUnicode(0x8A), U'\u0160');
    EXPECT_EQ(cp1252::fromUnicode(U'\u0153'), std::uint8_t(0x9C));
    EXPECT_FALSE(cp1252::fromUnicode(U'\u0100'));
    EXPECT_FALSE(cp1252::fromUnicode(U'\U0001F600'));
}

TEST(Cp1252, DropsMalformedAndUnmappedInput) {
    int invalid = 0, unmapped = 0;
    // A stray continuation byte, an overlong slash, a surrogate, then an emoji.
    const std::string in = "A\x80" "B\xC0\xAF" "C\xED\xA0\x80" "D\xF0\x9F\x98\x80" "E";
    EXPECT_EQ(cp1252::fromUtf8(in, &invalid, &unmapped), "ABCDE");
    // Malformed input counts by byte, 6 here; the well-formed emoji counts once, not four times.
    EXPECT_EQ(invalid, 1 + 2 + 3);
    EXPECT_EQ(unmapped, 1);
    EXPECT_EQ(cp1252::fromUtf8("\xC3", &invalid), "");  // cut short
    // The count is set afresh by each call: 1, not 6 + 1.
    EXPECT_EQ(invalid, 1);
}

TEST(Cp1252, LettersAreTheAlphabetsOfTheSet) {
    // Š Œ Ž š œ ž Ÿ, and À and ÿ at the ends of the accented run.
    const std::string letters = "AZaz\x8A\x8C\x8E\x9A\x9C\x9E\x9F\xC0\xC7\xE3\xFF";
    // Digits, _, the ASCII beside the letters, € ‹ › ¿, ƒ ª µ º, × and ÷.
    const std::string others = "09_@[`{ \x80\x8B\x9B\xBF\x83\xAA\xB5\xBA\xD7\xF7";
    for (char c : letters) EXPECT_TRUE(cp1252::isLetter(c)) << int(std::uint8_t(c));
    for (char c : others) EXPECT_FALSE(cp1252::isLetter(c)) << int(std::uint8_t(c));
}

}  // namespace
}  // namespace pintaluz
