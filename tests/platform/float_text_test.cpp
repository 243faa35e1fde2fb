// Our own decimal conversions against the standard library's, which they
// stand in for where the library has none: the same bits, the same texts.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/float_text.h"

namespace pintaluz {
namespace {

using detail::ownDecimalToDouble;
using detail::ownShortestText;

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The library's reading of digits·10^exponent, as the number reader had it.
double libraryRead(const std::string& digits, long long exponent) {
    const std::string lit = digits + "e" + std::to_string(exponent);
    double v = 0;
    const auto r = std::from_chars(lit.data(), lit.data() + lit.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        const auto first = digits.find_first_not_of('0');
        if (first == std::string::npos) return 0;
        return exponent + static_cast<long long>(digits.size() - first) > 0 ? INFINITY : 0.0;
    }
    return v;
}

std::string libraryText(float v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The exact decimal expansion of a double: its digits, and the power of
// ten of the last one.
void exactDigits(double v, std::string& digits, long long& exponent) {
    char buf[1100];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 1000);
    const std::string t(buf, r.ptr);
    const auto e = t.find('e');
    digits = t.substr(0, 1) + t.substr(2, e - 2);
    exponent = std::stoll(t.substr(e + 1)) - 1000;
    digits.erase(digits.find_last_not_of('0') + 1);
    exponent += 1001 - static_cast<long long>(digits.size());
}

// a + b for decimal digit strings with the same last power of ten.
std::string addDigits(std::string a, std::string b) {
    if (a.size() < b.size()) std::swap(a, b);
    b.insert(0, a.size() - b.size(), '0');
    std::string out(a.size() + 1, '0');
    int carry = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const int s = (a[i] - '0') + (b[i] - '0') + carry;
        out[i + 1] = char('0' + s % 10);
        carry = s / 10;
    }
    out[0] = char('0' + carry);
    return out.substr(out.find_first_not_of('0'));
}

std::string halveDigits(const std::string& a) {  // a even
    std::string out;
    int rest = 0;
    for (const char c : a) {
        const int v = rest * 10 + (c - '0');
        out += char('0' + v / 2);
        rest = v % 2;
    }
    return out.substr(std::min(out.find_first_not_of('0'), out.size() - 1));
}

struct DecimalCase {
    const char* digits;
    long long exponent;
    double value;
};

TEST(DecimalToDouble, Table) {
    const DecimalCase cases[] = {
        {"5", 1, 50},
        {"75", -1, 7.5},
        {"1", -1, 0.1},
        {"000000000000000000000000001", 0, 1},
        {"34028235", 31, 3.4028235e38},
        {"1", -320, 1e-320},
        {"1", -400, 0},
        {"1", 400, INFINITY},
        {"1", 1000000, INFINITY},
        {"1", -1000000, 0},
        {"24703282292062327", -340, 0},                  // just below half the smallest subnormal
        {"24703282292062328", -340, 4.9406564584124654e-324},
        {"3", -324, 4.9406564584124654e-324},
        {"22250738585072011", -324, 2.2250738585072011e-308},
        {"17976931348623158", 292, 1.7976931348623158e308},
        {"17976931348623159", 292, INFINITY},            // past half an ulp beyond the largest
        {"9007199254740993", 0, 9007199254740992.0},     // 2^53 + 1: the tie goes to even
        {"9007199254740995", 0, 9007199254740996.0},
        {"0", 5, 0},
        {"0000", -5, 0},
        {"1000", -3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.digits << "e" << c.exponent);
        EXPECT_EQ(bits(ownDecimalToDouble(c.digits, c.exponent)), bits(c.value));
        EXPECT_EQ(bits(decimalToDouble(c.digits, c.exponent)), bits(c.value));
    }
}

TEST(DecimalToDouble, OwnCodeAgreesWithTheLibraryOnRandomNumbers) {
    std::mt19937_64 rng(20261223);
    for (int i = 0; i < 200000; ++i) {
        std::string digits;
        for (std::size_t n = 1 + rng() % 30; n > 0; --n) digits += char('0' + rng() % 10);
        const long long exponent = static_cast<long long>(rng() % 700) - 350 - static_cast<long long>(digits.size());
        const double want = libraryRead(digits, exponent);
        ASSERT_EQ(bits(ownDecimalToDouble(digits, exponent)), bits(want)) << digits << "e" << exponent;
    }
}

// Midpoints between neighbouring doubles, written out in full (up to 767
// digits), and the numbers a unit of their last digit, or of the 900th,
// beside them: the tie goes to the even double, and the very last digit
// decides, however far it stands.
TEST(DecimalToDouble, TiesAndTheirNeighboursDecidedByTheLastDigit) {
    std::mt19937_64 rng(7);
    std::vector<double> lows = {0x1p-1074, 0x1.fffffffffffffp-1023, 0x1p-1022, 1.0, 0x1.ffffffffffffep1023,
                                9007199254740992.0};
    for (int i = 0; i < 300; ++i) lows.push_back(std::bit_cast<double>(rng() & 0x7fefffffffffffffull));
    for (const double low : lows) {
        const double high = std::nextafter(low, INFINITY);
        if (!std::isfinite(high)) continue;
        std::string a, b;
        long long ea, eb;
        exactDigits(low, a, ea);
        exactDigits(high, b, eb);
        const long long e = std::min(ea, eb);
        a += std::string(std::size_t(ea - e), '0');
        b += std::string(std::size_t(eb - e), '0');
        const std::string mid = halveDigits(addDigits(a, b) + "0");  // (a + b) / 2, one digit further
        const long long em = e - 1;
        const double even = (bits(low) & 1) == 0 ? low : high;
        SCOPED_TRACE(::testing::Message() << std::hexfloat << low << " (" << mid.size() << " digits)");
        EXPECT_EQ(bits(ownDecimalToDouble(mid, em)), bits(even));
        EXPECT_EQ(bits(libraryRead(mid, em)), bits(even));
        // A unit more in the last place, or far beyond it.
        const std::string midUp = addDigits(mid, "1");
        EXPECT_EQ(bits(ownDecimalToDouble(midUp, em)), bits(high));
        const std::string farUp = mid + std::string(900, '0') + "1";
        EXPECT_EQ(bits(ownDecimalToDouble(farUp, em - 901)), bits(high));
        EXPECT_EQ(bits(libraryRead(farUp, em - 901)), bits(high));
        // A unit less, far beyond: mid - 10^-901 as digits.
        std::string farDown = mid;
        std::size_t k = farDown.size();
        while (farDown[--k] == '0') farDown[k] = '9';
        farDown[k] = char(farDown[k] - 1);
        farDown += std::string(900, '9');
        EXPECT_EQ(bits(ownDecimalToDouble(farDown, em - 900)), bits(low));
        EXPECT_EQ(bits(libraryRead(farDown, em - 900)), bits(low));
    }
}

TEST(ShortestText, Table) {
    struct {
        float v;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f, "1"},
        {-7.5f, "-7.5"},
        {0.1f, "0.1"},
        {100.0f, "100"},
        {1234500.0f, "1234500"},
        {100000.0f, "1e+05"},
        {123456.0f, "123456"},
        {0.001f, "0.001"},
        {0.0001f, "1e-04"},
        {0.00015f, "0.00015"},
        {1e10f, "1e+10"},
        {123456792.0f, "123456792"},  // a whole number in fixed notation is written out exactly
        {99999992.0f, "99999992"},
        {16777216.0f, "16777216"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {307.0f, "307"},
        {-1.57079637f, "-1.5707964"},
        {204.5f, "204.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ownShortestText(c.v), c.text) << std::hexfloat << c.v;
        EXPECT_EQ(shortestText(c.v), c.text) << std::hexfloat << c.v;
    }
}

TEST(ShortestText, OwnCodeAgreesWithTheLibrary) {
    auto check = [](std::uint32_t b) {
        const float f = std::bit_cast<float>(b);
        if (!std::isfinite(f)) return;
        ASSERT_EQ(ownShortestText(f), libraryText(f)) << std::hex << b;
    };
    // Every exponent's first and last numbers, where the spacing changes,
    // the subnormals' start, whole numbers around 2^24 and beyond.
    for (std::uint32_t e = 0; e < 255; ++e)
        for (std::uint32_t m = 0; m < 64; ++m) {
            check(e << 23 | m);
            check(e << 23 | (0x7fffffu - m));
            check(0x80000000u | e << 23 | m);
        }
    for (std::uint32_t v = 16777000; v < 16777216 + 4000; ++v) check(std::bit_cast<std::uint32_t>(float(v)));
    std::mt19937_64 rng(20261223);
    for (int i = 0; i < 100000; ++i) check(std::uint32_t(rng()));
    // The numbers a drawing is made of: positions with a few decimals.
    std::uniform_real_distribution<float> coordinate(-2000, 2000);
    for (int i = 0; i < 20000; ++i) {
        check(std::bit_cast<std::uint32_t>(coordinate(rng)));
        check(std::bit_cast<std::uint32_t>(std::round(coordinate(rng) * 100) / 100));
    }
}

// Whole numbers below 2^24 take a shorter way than the general search: the
// same text, fixed or scientific, at both ends of that way and across it.
TEST(ShortestText, WholeNumbersAsTheGeneralSearchWritesThem) {
    auto check = [](float f) {
        ASSERT_EQ(shortestText(f), ownShortestText(f)) << std::hexfloat << f;
        ASSERT_EQ(shortestText(-f), ownShortestText(-f)) << std::hexfloat << -f;
    };
    for (std::uint32_t n = 1; n <= 100000; ++n) check(float(n));
    for (std::uint32_t d = 1; d < 1000; ++d)
        for (std::uint32_t p = 10; d * std::uint64_t(p) < 16777216 * 10ull; p *= 10) check(float(d * (p / 10)));
    for (std::uint32_t n = 16777216 - 3000; n < 16777216 + 3000; ++n) check(float(n));
    for (float f : {0.5f, 0.99999994f, 1.0000001f, 16777215.5f, 1e7f + 0.5f}) check(f);
    std::mt19937_64 rng(5150);
    for (int i = 0; i < 50000; ++i) check(float(std::uint32_t(rng() % 16777216)));
}

}  // namespace
}  // namespace pintaluz

namespace pintaluz {
namespace {

using detail::ownShortestDigits;

TEST(ShortestDigits, Table) {
    struct {
        double v;
        ShortestDigits d;
    } cases[] = {
        {0.0, {false, 0, 0}},
        {-0.0, {true, 0, 0}},
        {1.0, {false, 1, 0}},
        {100.0, {false, 1, 2}},
        {-7.5, {true, 75, -1}},
        {0.1, {false, 1, -1}},
        {0.1 + 0.2, {false, 30000000000000004, -17}},
        {360.0 / 7.0, {false, 5142857142857143, -14}},
        {1e21, {false, 1, 21}},
        {123456789012345680.0, {false, 12345678901234568, 1}},
        {std::numeric_limits<double>::max(), {false, 17976931348623157, 292}},
        {std::numeric_limits<double>::min(), {false, 22250738585072014, -324}},
        {std::numeric_limits<double>::denorm_min(), {false, 5, -324}},
        {9007199254740993.0, {false, 9007199254740992, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ownShortestDigits(c.v), c.d) << std::hexfloat << c.v;
        EXPECT_EQ(shortestDigits(c.v), c.d) << std::hexfloat << c.v;
    }
}

TEST(ShortestDigits, OwnCodeAgreesWithTheLibrary) {
    auto check = [](std::uint64_t b) {
        const double v = std::bit_cast<double>(b);
        if (!std::isfinite(v)) return;
        const ShortestDigits own = ownShortestDigits(v);
        ASSERT_EQ(own, shortestDigits(v)) << std::hex << b;
        // And it reads back.
        if (own.digits) {
            const double back = ownDecimalToDouble(std::to_string(own.digits), own.exponent);
            ASSERT_EQ(bits(own.negative ? -back : back), b) << std::hex << b;
        }
    };
    for (std::uint64_t e = 0; e < 2047; e += 7)
        for (std::uint64_t m = 0; m < 8; ++m) {
            check(e << 52 | m);
            check(e << 52 | (0xfffffffffffffull - m));
            check(std::uint64_t(1) << 63 | e << 52 | m);
        }
    std::mt19937_64 rng(20270102);
    for (int i = 0; i < 5000; ++i) check(rng());
    // What expressions over small numbers give: quotients and sums of a few decimals.
    std::uniform_int_distribution<int> small(-3600, 3600);
    for (int i = 0; i < 5000; ++i) {
        const int d = small(rng);
        check(bits(double(small(rng)) / (d ? d : 7)));
        check(bits(double(small(rng)) / 100 + double(small(rng)) / 10));
    }
}

}  // namespace
}  // namespace pintaluz
