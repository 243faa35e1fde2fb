// Prints the constants of engine/trig.cpp, worked out with MPFR: the bits of
// 2/pi and pi/2 for the exact reduction, pi/2 as three doubles, and
// atan(i/64) as pairs of doubles. Run it again to check them:
//   g++ -O2 tools/trig_tables.cpp -lmpfr -lgmp && ./a.out
#include <mpfr.h>

#include <cstdint>
#include <cstdio>

namespace {

// The first `limbs` 32-bit digits after the binary point of v (0 <= v < 1).
void printFraction(const char* name, mpfr_t v, int limbs) {
    mpfr_t f, d;
    mpfr_init2(f, 32 * limbs + 64);
    mpfr_init2(d, 32 * limbs + 64);
    mpfr_set(f, v, MPFR_RNDN);
    std::printf("const std::uint32_t %s[%d] = {", name, limbs);
    for (int i = 0; i < limbs; ++i) {
        mpfr_mul_2ui(f, f, 32, MPFR_RNDN);
        mpfr_floor(d, f);
        mpfr_sub(f, f, d, MPFR_RNDN);
        std::printf("%s0x%08lxu", i % 6 ? ", " : "\n    ", mpfr_get_ui(d, MPFR_RNDN));
        if (i + 1 < limbs && i % 6 == 5) std::printf(",");
    }
    std::printf("};\n");
    mpfr_clears(f, d, nullptr);
}

// v as `n` doubles, each the nearest to what the previous ones leave.
void printDoubles(const char* name, mpfr_t v, int n) {
    mpfr_t rest;
    mpfr_init2(rest, 400);
    mpfr_set(rest, v, MPFR_RNDN);
    std::printf("const double %s[%d] = {", name, n);
    for (int i = 0; i < n; ++i) {
        const double d = mpfr_get_d(rest, MPFR_RNDN);
        mpfr_sub_d(rest, rest, d, MPFR_RNDN);
        std::printf("%s%a", i ? ", " : "", d);
    }
    std::printf("};\n");
    mpfr_clear(rest);
}

}  // namespace

int main() {
    mpfr_t v;
    mpfr_init2(v, 3000);
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_ui_div(v, 2, v, MPFR_RNDN);
    printFraction("kTwoOverPi", v, 80);
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_div_2ui(v, v, 1, MPFR_RNDN);
    mpfr_sub_ui(v, v, 1, MPFR_RNDN);
    std::printf("// pi/2 - 1\n");
    printFraction("kHalfPiFraction", v, 40);
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_div_2ui(v, v, 1, MPFR_RNDN);
    printDoubles("kHalfPi", v, 3);
    std::printf("const double kAtanTable[65][2] = {\n");
    for (int i = 0; i <= 64; ++i) {
        mpfr_set_ui(v, unsigned(i), MPFR_RNDN);
        mpfr_div_ui(v, v, 64, MPFR_RNDN);
        mpfr_atan(v, v, MPFR_RNDN);
        mpfr_t rest;
        mpfr_init2(rest, 400);
        mpfr_set(rest, v, MPFR_RNDN);
        const double hi = mpfr_get_d(rest, MPFR_RNDN);
        mpfr_sub_d(rest, rest, hi, MPFR_RNDN);
        const double lo = mpfr_get_d(rest, MPFR_RNDN);
        mpfr_clear(rest);
        std::printf("    {%a, %a},\n", hi, lo);
    }
    std::printf("};\n");
    mpfr_clear(v);
}
