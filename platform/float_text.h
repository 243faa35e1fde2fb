#pragma once
// Decimal texts of floating-point numbers, the same on every platform: the
// standard library's std::from_chars and std::to_chars where it has them for
// floating point, our own exact code where it does not (emscripten's libc++
// of Debian 12), or when built with PINTALUZ_OWN_FLOAT_TEXT defined. Both give
// the same results; the tests hold them side by side.

#include <cstdint>
#include <string>
#include <string_view>

namespace pintaluz {

// digits × 10^exponent rounded to the nearest double, ties to even. `digits`
// holds only '0'..'9' (none is zero). Beyond the double range: an infinity;
// below half the smallest subnormal: zero.
double decimalToDouble(std::string_view digits, long long exponent);

// The shortest text that reads back as `v`, exactly as std::to_chars(first,
// last, v) writes it: the nearest of the shortest digits, fixed or
// scientific notation by length ("0.001", "1e+05", "-0"). `v` is finite.
std::string shortestText(float v);

// A double as the fewest decimal digits that read back as it (the nearest of
// them, ties to even): ±digits·10^exponent, digits without trailing zeros
// (0 and exponent 0 for a zero). `v` is finite.
struct ShortestDigits {
    bool negative = false;
    std::uint64_t digits = 0;
    long long exponent = 0;
    friend bool operator==(const ShortestDigits&, const ShortestDigits&) = default;
};
ShortestDigits shortestDigits(double v);

namespace detail {
// Our own code, whatever the library has.
double ownDecimalToDouble(std::string_view digits, long long exponent);
std::string ownShortestText(float v);
ShortestDigits ownShortestDigits(double v);
// True when the public functions above use our own code.
bool usesOwnFloatText();
}  // namespace detail

}  // namespace pintaluz
