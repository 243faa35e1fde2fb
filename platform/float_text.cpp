#include "platform/float_text.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>
#include <version>

#include "platform/bit_cast.h"

namespace pintaluz {
namespace {

// A non-negative integer of any size, just the operations the conversions
// need. Numbers here stay below a few thousand bits.
class BigNum {
public:
    // Limbs run from least to most significant, with no zero limb at the top. Zero is therefore
    // the empty vector, which isZero, bitLength and compare rely on.
    explicit BigNum(std::uint64_t v = 0) {
        for (; v; v >>= 32) limbs_.push_back(std::uint32_t(v));
    }

    bool isZero() const { return limbs_.empty(); }

    int bitLength() const {
        if (limbs_.empty()) return 0;
        int n = int(limbs_.size() - 1) * 32;
        for (std::uint32_t top = limbs_.back(); top; top >>= 1) ++n;
        return n;
    }

    // The 64-bit product cannot overflow: (2^32 - 1)^2 plus a carry below 2^32 stays under 2^64.
    // On an empty number the loop does nothing and the addend becomes the first limb, which is how
    // reading digits starts from zero.
    void mulAdd(std::uint32_t factor, std::uint32_t addend = 0) {
        std::uint64_t carry = addend;
        for (std::uint32_t& l : limbs_) {
            const std::uint64_t t = std::uint64_t(l) * factor + carry;
            l = std::uint32_t(t);
            carry = t >> 32;
        }
        if (carry) limbs_.push_back(std::uint32_t(carry));
        trim();
    }

    void mulPow10(long long n) {
        // 10^9 is the largest power of ten that fits a 32-bit factor, so nine decimal places go at
        // a time.
        for (; n >= 9; n -= 9) mulAdd(1000000000u);
        static constexpr std::uint32_t kSmall[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        if (n > 0) mulAdd(kSmall[n]);
    }

    void shiftLeft(int bits) {
        if (limbs_.empty() || bits == 0) return;
        const int whole = bits / 32, part = bits % 32;
        // A shift by whole limbs must skip this block, because l >> 32 on a 32-bit value is
        // undefined.
        if (part) {
            std::uint32_t carry = 0;
            for (std::uint32_t& l : limbs_) {
                const std::uint32_t next = l >> (32 - part);
                l = (l << part) | carry;
                carry = next;
            }
            if (carry) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), std::size_t(whole), 0u);
    }

    void shiftRightOne() {
        // Going upwards matters: each limb takes the low bit of the next one before that one is
        // shifted.
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            limbs_[i] >>= 1;
            if (i + 1 < limbs_.size()) limbs_[i] |= limbs_[i + 1] << 31;
        }
        trim();
    }

    // *this -= o, with o not larger.
    void subtract(const BigNum& o) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t t = std::int64_t(limbs_[i]) - borrow - (i < o.limbs_.size() ? std::int64_t(o.limbs_[i]) : 0);
            borrow = t < 0;
            if (t < 0) t += std::int64_t(1) << 32;
            limbs_[i] = std::uint32_t(t);
        }
        trim();
    }

    // The remainder; *this becomes the quotient.
    std::uint32_t divSmall(std::uint32_t d) {
        std::uint64_t rem = 0;
        for (std::size_t i = limbs_.size(); i-- > 0;) {
            // rem is below d, so t is below d·2^32 and the quotient digit fits in 32 bits.
            const std::uint64_t t = (rem << 32) | limbs_[i];
            limbs_[i] = std::uint32_t(t / d);
            rem = t % d;
        }
        trim();
        return std::uint32_t(rem);
    }

    friend int compare(const BigNum& a, const BigNum& b) {
        // More limbs means a larger number only because every operation trims leading zeros.
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }

private:
    void trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }
    std::vector<std::uint32_t> limbs_;
};

// floor(num / den), which must be below 2^64; `inexact` tells whether
// anything was left over.
std::uint64_t divide(BigNum num, BigNum den, bool& inexact) {
    // Binary long division: den is lined up with num's top bit, then halved step by step. For 13 /
    // 3 the shift is 2, den goes 12, 6, 3, and q grows 1, 2, 4 with 1 left over, so inexact is
    // true. A negative shift means num is smaller than den, and q stays 0.
    const int shift = num.bitLength() - den.bitLength();
    std::uint64_t q = 0;
    if (shift >= 0) {
        den.shiftLeft(shift);
        for (int i = shift; i >= 0; --i) {
            q <<= 1;
            if (compare(num, den) >= 0) {
                num.subtract(den);
                q |= 1;
            }
            den.shiftRightOne();
        }
    }
    inexact = !num.isZero();
    return q;
}

// The sign of c·10^j - m·2^b.
int compareScaled(std::uint64_t c, long long j, std::uint64_t m, int b) {
    // Negative powers move to the other side as factors, so both sides stay whole: c·10^-2 against
    // m·2^-3 is compared as c·2^3 against m·10^2.
    BigNum left(c), right(m);
    if (j >= 0) left.mulPow10(j);
    else right.mulPow10(-j);
    if (b >= 0) right.shiftLeft(b);
    else left.shiftLeft(-b);
    return compare(left, right);
}

int bitLength(std::uint64_t v) {
    int n = 0;
    for (; v; v >>= 1) ++n;
    return n;
}

// (q + f)·2^e rounded to the nearest double, ties to even, with 0 <= f < 1
// and f > 0 exactly when `sticky`; q has 55 bits or more.
double roundToDouble(std::uint64_t q, bool sticky, long long e) {
    // At least 2, since q has 55 bits or more; the shift by shift - 1 below depends on it.
    int shift = bitLength(q) - 53;
    long long lsb = e + shift;  // the weight of the last bit kept
    // A double has no bit below 2^-1074, so a smaller result gives up more bits here and is
    // rounded once, at its final precision.
    if (lsb < -1074) {
        const long long more = -1074 - lsb;
        if (more > 64) return 0.0;  // below a quarter of the smallest subnormal
        shift += int(more);
        lsb = -1074;
    }
    std::uint64_t kept;
    bool up;
    // Shifting a 64-bit value by 64 is undefined, hence the separate case. Nothing is kept, and an
    // exact half stays at 0, the even neighbour, unless sticky puts it above.
    if (shift >= 64) {
        kept = 0;
        const std::uint64_t half = shift == 64 ? std::uint64_t(1) << 63 : 0;
        up = shift == 64 && (q > half || (q == half && sticky));
    } else {
        kept = q >> shift;
        const std::uint64_t rest = q & ((std::uint64_t(1) << shift) - 1);
        const std::uint64_t half = std::uint64_t(1) << (shift - 1);
        // At exactly half, kept 5 goes up to 6 and kept 4 stays. A sticky remainder means more
        // than half, so it goes up either way.
        up = rest > half || (rest == half && (sticky || (kept & 1)));
    }
    kept += up;
    if (kept == 0) return 0.0;
    constexpr std::uint64_t kHidden = std::uint64_t(1) << 52;
    // Rounding up 53 one-bits gives 2^53, one bit too many; half of that with the exponent one
    // higher is the same value.
    if (kept == 2 * kHidden) {
        kept = kHidden;
        ++lsb;
    }
    if (kept < kHidden) return bitCast<double>(kept);  // subnormal: lsb is -1074
    const long long biased = lsb + 52 + 1023;
    if (biased >= 2047) return std::numeric_limits<double>::infinity();
    // The top bit is implied by the format and taken out. For 1.0, kept is 2^52 and lsb is -52, so
    // biased is 1023 and the fraction 0.
    return bitCast<double>((std::uint64_t(biased) << 52) | (kept - kHidden));
}

std::string bigToDecimal(BigNum v) {
    std::string out;
    while (!v.isZero()) {
        std::uint32_t chunk = v.divSmall(1000000000u);
        // All nine digits of a chunk are written, zeros too, since only those at the very front
        // may go: 1000000005 comes as chunks 5 and 1.
        for (int i = 0; i < 9; ++i, chunk /= 10) out.insert(out.begin(), char('0' + chunk % 10));
    }
    const auto first = out.find_first_not_of('0');
    return first == std::string::npos ? "0" : out.substr(first);
}

}  // namespace

namespace detail {

double ownDecimalToDouble(std::string_view digits, long long exponent) {
    const auto first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) return 0.0;
    digits.remove_prefix(first);
    // 10^309 is beyond the largest double; 10^-324 is below half the
    // smallest subnormal. (Tested first, the sums below cannot overflow.)
    if (exponent > 400) return std::numeric_limits<double>::infinity();
    // Trailing zeros move into the exponent: "1200" with 3 becomes "12" with 5, and lead is 7. It
    // also ensures that digits cut off below are not all zeros.
    const auto last = digits.find_last_not_of('0');
    const std::size_t zeros = digits.size() - 1 - last;
    digits.remove_suffix(zeros);
    exponent += static_cast<long long>(zeros);
    const long long lead = exponent + static_cast<long long>(digits.size());  // value below 10^lead
    if (lead > 309) return std::numeric_limits<double>::infinity();
    if (lead < -324) return 0.0;
    // No double nor midpoint between two has more than 767 significant
    // digits: past 800, the rest only says "a little more".
    std::string kept;
    if (digits.size() > 800) {
        // With 1000 digits, 800 stay and the added '1' stands for the other 200, so the exponent
        // rises by 199.
        exponent += static_cast<long long>(digits.size()) - 801;
        kept.assign(digits.substr(0, 800));
        kept += '1';
        digits = kept;
    }
    BigNum num, den(1);
    for (const char c : digits) num.mulAdd(10, std::uint32_t(c - '0'));
    if (exponent >= 0) num.mulPow10(exponent);
    else den.mulPow10(-exponent);
    // A quotient of 63 or 64 bits, well past the 53 a double keeps.
    const int scale = 63 - (num.bitLength() - den.bitLength());
    if (scale > 0) num.shiftLeft(scale);
    else den.shiftLeft(-scale);
    bool inexact = false;
    const std::uint64_t q = divide(num, den, inexact);
    // The quotient was scaled up by 2^scale, which the exponent takes back. For "1" with 0, scale
    // is 63, q is 2^63 and the result 1.0.
    return roundToDouble(q, inexact, -scale);
}

}  // namespace detail

namespace {

// The fewest digits, at most `most`, that read back as m·2^e (m > 0), where
// everything strictly between lo·2^(e-2) and hi·2^(e-2) reads back, the ends
// too when m is even (ties go to the even one); of two such numbers the
// nearer, and at equal distance the even one. Gives digits·10^j.
std::uint64_t fewestDigits(std::uint64_t m, int e, std::uint64_t lo, std::uint64_t hi, int most, long long& j) {
    const bool ends = m % 2 == 0;
    auto readsBack = [&](std::uint64_t c, long long at) {
        const int below = compareScaled(c, at, lo, e - 2), above = compareScaled(c, at, hi, e - 2);
        return ends ? below >= 0 && above <= 0 : below > 0 && above < 0;
    };
    // 10^k <= v < 10^(k+1).
    long long k = (static_cast<long long>(bitLength(m) - 1 + e) * 78913) >> 18;
    while (compareScaled(1, k + 1, m, e) <= 0) ++k;
    while (compareScaled(1, k, m, e) > 0) --k;
    std::uint64_t digits = 0;
    for (int n = 1; n <= most; ++n) {
        j = k - n + 1;
        BigNum num(m), den(1);
        if (e >= 0) num.shiftLeft(e);
        else den.shiftLeft(-e);
        if (j >= 0) den.mulPow10(j);
        else num.mulPow10(-j);
        bool inexact = false;
        const std::uint64_t c = divide(num, den, inexact);
        if (!inexact) {
            digits = c;
            break;
        }
        const bool low = readsBack(c, j), high = readsBack(c + 1, j);
        if (!low && !high) continue;
        if (low && high) {
            const int side = compareScaled(2 * c + 1, j, m, e + 1);  // the midpoint against v
            digits = side > 0 ? c : side < 0 ? c + 1 : (c % 2 == 0 ? c : c + 1);
        } else {
            digits = low ? c : c + 1;
        }
        break;
    }
    for (; digits % 10 == 0; digits /= 10) ++j;
    return digits;
}

}  // namespace

namespace detail {

ShortestDigits ownShortestDigits(double v) {
    const auto bits = bitCast<std::uint64_t>(v);
    ShortestDigits out;
    out.negative = (bits >> 63) != 0;
    const std::uint64_t biasedExp = (bits >> 52) & 0x7ff, fraction = bits & 0xfffffffffffffull;
    if (biasedExp == 0 && fraction == 0) return out;
    const std::uint64_t m = biasedExp ? fraction | (std::uint64_t(1) << 52) : fraction;
    const int e = biasedExp ? int(biasedExp) - 1075 : -1074;
    const std::uint64_t lo = (fraction == 0 && biasedExp > 1) ? 4 * m - 1 : 4 * m - 2;
    out.digits = fewestDigits(m, e, lo, 4 * m + 2, 17, out.exponent);
    return out;
}

std::string ownShortestText(float v) {
    const auto bits = bitCast<std::uint32_t>(v);
    std::string out = (bits >> 31) ? "-" : "";
    const std::uint32_t biasedExp = (bits >> 23) & 0xff, fraction = bits & 0x7fffff;
    if (biasedExp == 0 && fraction == 0) return out + "0";
    const std::uint64_t m = biasedExp ? fraction | 0x800000u : fraction;
    const int e = biasedExp ? int(biasedExp) - 150 : -149;
    const std::uint64_t lo = (fraction == 0 && biasedExp > 1) ? 4 * m - 1 : 4 * m - 2;
    long long j = 0;  // digits·10^j
    const std::uint64_t digits = fewestDigits(m, e, lo, 4 * m + 2, 9, j);
    const std::string d = std::to_string(digits);
    const long long n = static_cast<long long>(d.size());
    const long long x = j + n - 1;  // scientific exponent
    const long long absX = x < 0 ? -x : x;
    const long long sciLength = n + (n > 1) + 2 + (absX >= 100 ? 3 : 2);
    const long long fixedLength = j >= 0 ? n + j : x >= 0 ? n + 1 : n + 1 - x;
    if (fixedLength <= sciLength) {
        if (j >= 0) {
            // A whole number is written out exactly, as printf("%.0f") would.
            if (compareScaled(digits, j, m, e) != 0 && e >= 0) {
                BigNum whole(m);
                whole.shiftLeft(e);
                return out + bigToDecimal(whole);
            }
            return out + d + std::string(std::size_t(j), '0');
        }
        if (x >= 0) return out + d.substr(0, std::size_t(x + 1)) + '.' + d.substr(std::size_t(x + 1));
        return out + "0." + std::string(std::size_t(-x - 1), '0') + d;
    }
    out += d[0];
    if (n > 1) out += '.' + d.substr(1);
    out += x < 0 ? "e-" : "e+";
    if (absX < 10) out += '0';
    out += std::to_string(absX);
    return out;
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L && !defined(PINTALUZ_OWN_FLOAT_TEXT)
bool usesOwnFloatText() { return false; }
#else
bool usesOwnFloatText() { return true; }
#endif

}  // namespace detail

namespace {

// A whole number below 2^24 is the shortest text of itself: the singles
// there are at most 1 apart, so a text with fewer digits, which misses it by
// 1 or more, names another. Written as std::to_chars writes it: fixed, or
// scientific where that is shorter («1e+05», «1.2e+07»). Most of what a
// drawing of whole steps writes, for a fraction of the general search.
bool smallWholeText(float v, std::string& out) {
    const float a = v < 0 ? -v : v;
    if (!(a >= 1.0f && a < 16777216.0f)) return false;
    const auto n = static_cast<std::uint32_t>(a);
    if (static_cast<float>(n) != a) return false;
    std::uint32_t d = n;
    int zeros = 0;
    for (; d % 10 == 0; d /= 10) ++zeros;
    char digits[8];
    int length = 0;
    for (std::uint32_t k = d; k != 0; k /= 10) digits[7 - length++] = char('0' + k % 10);
    const char* first = digits + 8 - length;
    if (v < 0) out += '-';
    if (length + (length > 1) + 4 < length + zeros) {
        out += first[0];
        if (length > 1) {
            out += '.';
            out.append(first + 1, std::size_t(length - 1));
        }
        out += "e+0";
        out += char('0' + zeros + length - 1);
    } else {
        out.append(first, std::size_t(length));
        out.append(std::size_t(zeros), '0');
    }
    return true;
}

}  // namespace

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L && !defined(PINTALUZ_OWN_FLOAT_TEXT)

double decimalToDouble(std::string_view digits, long long exponent) {
    // Forms a literal such as "125e-2". With no digits from_chars finds no number and v keeps its
    // 0.
    const std::string lit = std::string(digits) + "e" + std::to_string(exponent);
    double v = 0;
    const auto [ptr, ec] = std::from_chars(lit.data(), lit.data() + lit.size(), v);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        // Decide by where the leading digit stands: too large or too small.
        const auto first = digits.find_first_not_of('0');
        if (first == std::string_view::npos) return 0.0;
        // from_chars does not say which end of the range was passed. "1" with 400 gives lead 401
        // and infinity; with -400 it gives -399 and zero.
        const long long lead = exponent + static_cast<long long>(digits.size() - first);
        v = lead > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return v;
}

std::string shortestText(float v) {
    if (std::string whole; smallWholeText(v, whole)) return whole;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

ShortestDigits shortestDigits(double v) {
    // d.ddde±x: the digits without the point, the exponent moved by their count.
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    ShortestDigits out;
    const char* p = buf;
    if (*p == '-') {
        out.negative = true;
        ++p;
    }
    int after = -1;
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            after = 0;
            continue;
        }
        out.digits = out.digits * 10 + std::uint64_t(*p - '0');
        if (after >= 0) ++after;
    }
    long long x = 0;
    std::from_chars(p + 1 + (p[1] == '+'), r.ptr, x);
    out.exponent = x - (after > 0 ? after : 0);
    if (out.digits == 0) out.exponent = 0;
    for (; out.digits != 0 && out.digits % 10 == 0; out.digits /= 10) ++out.exponent;
    return out;
}

#else

double decimalToDouble(std::string_view digits, long long exponent) {
    return detail::ownDecimalToDouble(digits, exponent);
}

std::string shortestText(float v) {
    if (std::string whole; smallWholeText(v, whole)) return whole;
    return detail::ownShortestText(v);
}

ShortestDigits shortestDigits(double v) { return detail::ownShortestDigits(v); }

#endif

}  // namespace pintaluz
