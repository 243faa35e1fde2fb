#include "interpreter/number_reader.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/arithmetic.h"
#include "platform/float_text.h"

namespace pintaluz {
namespace {

// Blanks, tabs and line feeds are skipped wherever they stand.
class Cursor {
public:
    explicit Cursor(std::string_view t) : t_(t) { skip(); }
    bool atEnd() const { return i_ >= t_.size(); }
    char peek() const { return atEnd() ? '\0' : t_[i_]; }
    // Skips again after each character, so blanks inside a number vanish: "1 000" reads as 1000.
    void next() { ++i_; skip(); }
    std::size_t mark() const { return i_; }
    void reset(std::size_t m) { i_ = m; }

private:
    void skip() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n')) ++i_;
    }
    std::string_view t_;
    std::size_t i_ = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 10^0 to 10^22, every one exact in a double.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double readRadix(Cursor& c, int base) {
    std::uint64_t v = 0;
    bool tooWide = false;
    for (;;) {
        const char ch = c.peek();
        int d;
        if (isDigit(ch)) d = ch - '0';
        else if (base == 16 && ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        else if (base == 16 && ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
        else break;
        if (d >= base) break;
        // Once past 32 bits the sum is left alone so that v cannot wrap, while the remaining
        // digits are still consumed.
        if (!tooWide) {
            v = v * std::uint64_t(base) + std::uint64_t(d);
            if (v > 0xFFFFFFFFull) tooWide = true;
        }
        c.next();
    }
    if (tooWide) return std::numeric_limits<double>::quiet_NaN();
    // The value, not the count of digits, decides where the sign bit is: FFFF gives -1, 10000
    // gives 65536 and FFFFFFFF gives -1.
    if (v <= 0xFFFF) return double(std::int16_t(std::uint16_t(v)));
    return double(std::int32_t(std::uint32_t(v)));
}

}  // namespace

double LerNumero(std::string_view text) {
    Cursor c(text);
    if (c.peek() == '&') {
        c.next();
        const char k = c.peek();
        if (k == 'H' || k == 'h') { c.next(); return readRadix(c, 16); }
        if (k == 'O' || k == 'o') { c.next(); return readRadix(c, 8); }
        return 0;
    }
    bool negative = false;
    if (c.peek() == '+' || c.peek() == '-') {
        negative = c.peek() == '-';
        c.next();
    }
    // Digits without leading zeros, and the power of ten of the last one.
    std::string digits;
    long long exponent = 0;
    bool anyDigit = false;
    while (isDigit(c.peek())) {
        anyDigit = true;
        if (!digits.empty() || c.peek() != '0') digits += c.peek();
        c.next();
    }
    if (c.peek() == '.') {
        c.next();
        while (isDigit(c.peek())) {
            anyDigit = true;
            if (!digits.empty() || c.peek() != '0') digits += c.peek();
            --exponent;
            c.next();
        }
    }
    if (!anyDigit) return 0;
    const char k = c.peek();
    if (k == 'E' || k == 'e' || k == 'D' || k == 'd') {
        const std::size_t before = c.mark();
        c.next();
        bool expNegative = false;
        if (c.peek() == '+' || c.peek() == '-') {
            expNegative = c.peek() == '-';
            c.next();
        }
        if (isDigit(c.peek())) {
            long long e = 0;
            while (isDigit(c.peek())) {
                if (e < 1000000) e = e * 10 + (c.peek() - '0');
                c.next();
            }
            exponent += expNegative ? -e : e;
        } else {
            c.reset(before);  // an exponent letter without digits ends the number before it
        }
    }
    if (digits.empty()) return negative ? -0.0 : 0.0;
    double v;
    if (digits.size() <= 15 && exponent >= -22 && exponent <= 22) {
        // Both the digits (below 2^53) and the power of ten are exact
        // doubles: one multiplication or division rounds them once, to
        // the nearest, as the general reading does.
        std::uint64_t m = 0;
        for (char d : digits) m = m * 10 + std::uint64_t(d - '0');
        v = exponent >= 0 ? double(m) * kPowersOfTen[exponent] : double(m) / kPowersOfTen[-exponent];
    } else {
        v = decimalToDouble(digits, exponent);
    }
    return negative ? -v : v;
}

std::optional<float> convertSingle(double v) {
    // Tested after narrowing, so a finite double too large for a float is refused as well.
    const float f = f32(v);
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

std::optional<std::int16_t> convertInteger(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double r = std::nearbyint(v);
    // The limits apply to the rounded value: -32768.5 becomes -32768 and fits, 32767.5 becomes
    // 32768 and does not.
    if (r < -32768 || r > 32767) return std::nullopt;
    return std::int16_t(r);
}

std::optional<double> convertDouble(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace pintaluz
