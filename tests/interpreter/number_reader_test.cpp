#include <gtest/gtest.h>

#include <clocale>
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
    EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text;
}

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

TEST(LerNumero, ValuesThatFitNothing) {
    EXPECT_TRUE(std::isinf(LerNumero("1E400")));
    EXPECT_TRUE(std::isinf(LerNumero("-1E999999999999999999")));
    EXPECT_TRUE(std::isnan(LerNumero("&H100000000")));
    EXPECT_TRUE(std::isnan(LerNumero("&O77777777777")));
}

TEST(LerNumero, IgnoresTheLocale) {
    // Under a comma-decimal locale the C library reads "1.5" as 1.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "pt_BR.UTF-8") && !std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(LerNumero("1.5"), 1.5);
    EXPECT_EQ(LerNumero("1,5"), 1);
    EXPECT_EQ(LerNumero(" -2.5E-1"), -0.25);
    EXPECT_EQ(LerNumero("1.5D3"), 1500);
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
    EXPECT_EQ(ConverterSingle(LerNumero("0.1")), 0.1f);
    EXPECT_EQ(ConverterInteiro(LerNumero("2.5")), 2);
}

TEST(Conversions, Single) {
    EXPECT_EQ(ConverterSingle(3.4028235e38), 3.4028235e38f);
    // Just below half an ulp past the largest single still rounds to it.
    const double edge = 340282356779733661637539395458142568448.0;
    EXPECT_EQ(ConverterSingle(std::nextafter(edge, 0.0)), std::numeric_limits<float>::max());
    EXPECT_FALSE(ConverterSingle(edge));
    EXPECT_FALSE(ConverterSingle(3.4028236e38));
    EXPECT_FALSE(ConverterSingle(-3.4028236e38));
    EXPECT_FALSE(ConverterSingle(INFINITY));
    EXPECT_FALSE(ConverterSingle(NAN));
    EXPECT_EQ(ConverterSingle(0.1), 0.1f);
    EXPECT_EQ(ConverterSingle(1e-300), 0.0f);
}

TEST(Conversions, IntegerRoundsHalfToEven) {
    struct {
        double in;
        std::optional<std::int16_t> out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {0.5, 0}, {1.5, 2},
                 {32767.4, 32767}, {32767.5, std::nullopt}, {-32768.5, -32768}, {-32768.6, std::nullopt},
                 {1e10, std::nullopt}, {NAN, std::nullopt}, {-INFINITY, std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(ConverterInteiro(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace pintaluz
