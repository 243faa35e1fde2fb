#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <optional>
#include <random>
#include <cmath>
#include <string>

#include "interpreter/number_reader.h"

namespace pintaluz {
namespace {

struct ReadCase {
    const char* text;
    double value;
};

class LerNumeroTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(LerNumeroTest, ReadsTheNumberAtTheStart) {
    const ReadCase& c = GetParam();
    const double v = LerNumero(c.text);
    EXPECT_EQ(v, c.value) << "text \u00AB" << c.text << "\u00BB";
    // EXPECT_EQ holds -0.0 equal to 0, so the sign is compared apart: "-1E-400" must keep its
    // minus, while a lone "-" must give plain 0.
    EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text;
}

// Blanks inside a number are skipped, so " 1 5" is 15, and an exponent without digits is dropped,
// so "3EX" is 3. Hex and octal values up to 16 bits are taken as signed: &H8000 is 32768 - 65536 =
// -32768, while &H10000 no longer fits 16 bits and stays 65536.
INSTANTIATE_TEST_SUITE_P(
    Table, LerNumeroTest,
    ::testing::Values(ReadCase{" 50", 50}, ReadCase{"50", 50}, ReadCase{"OLTAR", 0}, ReadCase{" 10,20", 10},
                      ReadCase{"", 0}, ReadCase{" -7.5", -7.5}, ReadCase{" .5", 0.5}, ReadCase{" 1,5", 1},
                      ReadCase{" 3E2", 300}, ReadCase{" 12CM", 12}, ReadCase{" 1 5", 15}, ReadCase{" &HFF", 255},
                      ReadCase{"5.", 5}, ReadCase{"+4", 4}, ReadCase{"\t1\n2", 12}, ReadCase{"1d2", 100},
                      ReadCase{"2e-1", 0.2}, ReadCase{"3E", 3}, ReadCase{"3E+", 3}, ReadCase{"3EX", 3},
                      ReadCase{"- 2", -2}, ReadCase{"1.2.3", 1.2}, ReadCase{".", 0}, ReadCase{"-", 0},
                      ReadCase{"&HFFFF", -1}, ReadCase{"&hffff", -1}, ReadCase{"&H10", 16},
                      ReadCase{"&HFFFFFFFF", -1}, ReadCase{"&H10000", 65536}, ReadCase{"&H8000", -32768},
                      ReadCase{"&H7FFF", 32767}, ReadCase{"&O17", 15}, ReadCase{"&o177777", -1}, ReadCase{"&O8", 0},
                      ReadCase{"&X5", 0}, ReadCase{"&", 0}, ReadCase{"&H", 0}, ReadCase{"& H 1 0", 16},
                      ReadCase{"0x10", 0}, ReadCase{"inf", 0}, ReadCase{"nan", 0}, ReadCase{"1E-400", 0},
                      ReadCase{"-1E-400", -0.0}, ReadCase{"0.1", 0.1}, ReadCase{"3.4028235E38", 3.4028235e38},
                      ReadCase{"000000000000000000000000001", 1}, ReadCase{"1E-320", 1e-320}));

// Too large a decimal gives an infinity, too large a hex or octal number a NaN. &H100000000 is one
// past the 32 bits allowed, and eleven octal sevens make 33 bits.
TEST(LerNumero, ValuesThatFitNothing) {
    EXPECT_TRUE(std::isinf(LerNumero("1E400")));
    EXPECT_TRUE(std::isinf(LerNumero("-1E999999999999999999")));
    EXPECT_TRUE(std::isnan(LerNumero("&H100000000")));
    EXPECT_TRUE(std::isnan(LerNumero("&O77777777777")));
}

TEST(LerNumero, IgnoresTheLocale) {
    // Under a comma-decimal locale the C library reads "1.5" as 1.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A setlocale that fails returns null and changes nothing, so the skip has nothing to restore.
    // The old name is held in a string because later setlocale calls may overwrite the buffer it
    // came from.
    if (!std::setlocale(LC_ALL, "pt_BR.UTF-8") && !std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(LerNumero("1.5"), 1.5);
    EXPECT_EQ(LerNumero("1,5"), 1);
    EXPECT_EQ(LerNumero(" -2.5E-1"), -0.25);
    EXPECT_EQ(LerNumero("1.5D3"), 1500);
    // The locale belongs to the whole process; left changed, it would reach the tests that run
    // after this one.
    std::setlocale(LC_ALL, saved.c_str());
}

// Whatever locale the environment gives the process (the suite also runs
// under LC_ALL=pt_BR.UTF-8), the reader and the conversions do not change.
TEST(LerNumero, UnderTheEnvironmentsLocale) {
    const char* point = std::localeconv()->decimal_point;
    RecordProperty("decimal_point", point);
    for (const ReadCase& c : {ReadCase{"1.5", 1.5}, ReadCase{" 1,5", 1}, ReadCase{"0.1", 0.1},
                              ReadCase{"3.4028235E38", 3.4028235e38}, ReadCase{"-7.25e2", -725},
                              ReadCase{"1.000,5", 1}, ReadCase{"2,5", 2}})
        EXPECT_EQ(LerNumero(c.text), c.value) << c.text << " with decimal point " << point;
    EXPECT_EQ(convertSingle(LerNumero("0.1")), 0.1f);
    EXPECT_EQ(convertInteger(LerNumero("2.5")), 2);
}

TEST(Conversions, Single) {
    EXPECT_EQ(convertSingle(3.4028235e38), 3.4028235e38f);
    // Just below half an ulp past the largest single still rounds to it.
    const double edge = 340282356779733661637539395458142568448.0;
    // The edge is 2^128 - 2^103, halfway between the largest single and 2^128. The double just
    // below it rounds down and fits; the edge itself is refused, as is anything larger.
    EXPECT_EQ(convertSingle(std::nextafter(edge, 0.0)), std::numeric_limits<float>::max());
    EXPECT_FALSE(convertSingle(edge));
    EXPECT_FALSE(convertSingle(3.4028236e38));
    EXPECT_FALSE(convertSingle(-3.4028236e38));
    EXPECT_FALSE(convertSingle(INFINITY));
    EXPECT_FALSE(convertSingle(NAN));
    EXPECT_EQ(convertSingle(0.1), 0.1f);
    // Too small is not refused as too large is: it becomes 0.
    EXPECT_EQ(convertSingle(1e-300), 0.0f);
}

// The range is judged after rounding: 32767.5 goes to the even 32768 and is refused, while
// -32768.5 goes to -32768 and fits.
TEST(Conversions, IntegerRoundsHalfToEven) {
    struct {
        double in;
        std::optional<std::int16_t> out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {0.5, 0}, {1.5, 2},
                 {32767.4, 32767}, {32767.5, std::nullopt}, {-32768.5, -32768}, {-32768.6, std::nullopt},
                 {1e10, std::nullopt}, {NAN, std::nullopt}, {-INFINITY, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(convertInteger(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace pintaluz

namespace pintaluz {
namespace {

// A second reader for random texts: blanks removed first (they never count
// nor end a number), then the number's characters handed to the C library
// in the "C" locale, which rounds correctly.
double referenceRead(std::string_view raw) {
    std::string t;
    for (char c : raw)
        if (c != ' ' && c != '\t' && c != '\n') t += c;
    std::size_t i = 0;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!t.empty() && t[0] == '&') {
        const char k = t.size() > 1 ? t[1] : '\0';
        const int base = (k == 'H' || k == 'h') ? 16 : (k == 'O' || k == 'o') ? 8 : 0;
        if (!base) return 0;
        unsigned __int128 v = 0;
        for (i = 2; i < t.size(); ++i) {
            const char c = t[i];
            // 99 is above either base, so a character that is no digit ends the number just as an
            // 8 does in octal.
            int d = isDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
            if (d >= base) break;
            v = v * unsigned(base) + unsigned(d);
            // Tested after each digit, so v stays small however long the text is, and leading
            // zeros do no harm.
            if (v > 0xFFFFFFFFull) return std::numeric_limits<double>::quiet_NaN();
        }
        if (v <= 0xFFFF) return double(std::int16_t(std::uint16_t(v)));
        return double(std::int32_t(std::uint32_t(v)));
    }
    std::string num;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) num += t[i++];
    bool digit = false;
    while (i < t.size() && isDigit(t[i])) num += t[i++], digit = true;
    if (i < t.size() && t[i] == '.') {
        num += t[i++];
        while (i < t.size() && isDigit(t[i])) num += t[i++], digit = true;
    }
    // Returns before the sign is used, so "-" and "-." give 0 and not -0.0.
    if (!digit) return 0;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
        // The exponent is gathered aside and joined only once a digit is found: "3E+" leaves num
        // as "3". Writing "e" for D as well gives strtod_l a letter it knows.
        std::size_t j = i + 1;
        std::string ex = "e";
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) ex += t[j++];
        if (j < t.size() && isDigit(t[j])) {
            while (j < t.size() && isDigit(t[j])) ex += t[j++];
            num += ex;
        }
    }
    // Made once and kept for the whole run; strtod_l takes it as an argument, so the process
    // locale is left alone.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(num.c_str(), nullptr, c);
}

TEST(LerNumero, RandomTextsAgreeWithTheCLibraryInTheCLocale) {
    std::mt19937_64 rng(1234);
    const std::string alphabet = "0123456789012345678901234567890123456789..EeDd+-+-  \t\n,X&&HhOoABCFaf";
    auto pick = [&](std::size_t n) { return std::size_t(rng() % n); };
    for (int i = 0; i < 100000; ++i) {
        std::string text;
        if (pick(2)) {
            for (std::size_t n = pick(21); n > 0; --n) text += alphabet[pick(alphabet.size())];
        } else {
            // A well-formed number of any size, now and then with blanks in it.
            if (pick(2)) text += "+-"[pick(2)];
            for (std::size_t n = pick(25); n > 0; --n) text += char('0' + pick(10));
            if (pick(2)) {
                text += '.';
                for (std::size_t n = pick(25); n > 0; --n) text += char('0' + pick(10));
            }
            // Exponents run from -400 to 400, past both ends of the double range, so infinities
            // and zeros turn up too.
            if (pick(2)) text += "EeDd"[pick(4)] + std::to_string(int(pick(801)) - 400);
            if (pick(4) == 0) text.insert(pick(text.size() + 1), " ");
        }
        const double want = referenceRead(text);
        const double got = LerNumero(text);
        if (std::isnan(want)) {
            EXPECT_TRUE(std::isnan(got)) << "\u00ab" << text << "\u00bb";
        } else {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
                << "\u00ab" << text << "\u00bb: " << got << " instead of " << want;
        }
        // Stops at the first text that disagrees, since one fault could otherwise print thousands
        // of failures.
        if (HasFailure()) return;
    }
}

// The numbers people type, up to 15 digits with a point anywhere, read on
// a shorter path than long ones: at and past both ends of that path too.
TEST(LerNumero, ShortNumbersAgreeWithTheCLibraryToo) {
    std::mt19937_64 rng(4321);
    auto pick = [&](std::size_t n) { return std::size_t(rng() % n); };
    for (int i = 0; i < 200000; ++i) {
        std::string digits;
        for (std::size_t n = 1 + pick(17); n > 0; --n) digits += char('0' + pick(10));
        std::string text = pick(4) == 0 ? "-" : "";
        const std::size_t point = pick(digits.size() + 1);
        text += digits.substr(0, point) + "." + digits.substr(point);
        if (pick(2)) text += "E" + std::to_string(int(pick(61)) - 30);
        const double want = referenceRead(text);
        const double got = LerNumero(text);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
            << "\u00ab" << text << "\u00bb: " << got << " instead of " << want;
        if (HasFailure()) return;
    }
}

TEST(LerNumero, AtTheBottomOfTheDoubleRange) {
    // Halfway to the smallest subnormal goes to 0; just above, to it.
    EXPECT_EQ(LerNumero("2.4703282292062327E-324"), 0.0);
    // Half the smallest subnormal is about 2.47032822920623272E-324, so the last digit typed
    // decides: 7 falls below it, 8 above.
    EXPECT_EQ(LerNumero("2.4703282292062328E-324"), 4.9406564584124654e-324);
    EXPECT_EQ(LerNumero("3E-324"), 4.9406564584124654e-324);
    EXPECT_EQ(LerNumero("2.2250738585072011E-308"), 2.2250738585072011e-308);
    EXPECT_EQ(LerNumero("1.7976931348623158E308"), 1.7976931348623158e308);
    // The largest double is about 1.7976931348623157E308. A text ending in 8 still lies under the
    // halfway point to the next step and rounds back to it; one ending in 9 lies beyond and
    // overflows.
    EXPECT_TRUE(std::isinf(LerNumero("1.7976931348623159E308")));
}

}  // namespace
}  // namespace pintaluz

#ifdef PINTALUZ_OWN_FLOAT_TEXT
#include "platform/float_text.h"
TEST(LerNumero, ReadsThroughOurOwnDecimalConversion) { EXPECT_TRUE(pintaluz::detail::usesOwnFloatText()); }
#endif
