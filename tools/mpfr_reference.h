#pragma once
// The reference for engine/trig: MPFR's correctly rounded sin, cos and atan,
// for the tests and tools/trig_check.

#include <mpfr.h>

namespace pintaluz::reference {

enum class Function { Sin, Cos, Atan };

// f(x) rounded to the nearest double, ties to even, subnormals included.
inline double correctlyRounded(Function f, double x) {
    // The double range, so that MPFR rounds as a double would.
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t v;
    mpfr_init2(v, 53);
    mpfr_set_d(v, x, MPFR_RNDN);
    int t = 0;
    switch (f) {
    case Function::Sin: t = mpfr_sin(v, v, MPFR_RNDN); break;
    case Function::Cos: t = mpfr_cos(v, v, MPFR_RNDN); break;
    case Function::Atan: t = mpfr_atan(v, v, MPFR_RNDN); break;
    }
    t = mpfr_subnormalize(v, t, MPFR_RNDN);
    const double out = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clear(v);
    return out;
}

// How close f(x) comes to a rounding boundary: the distance from the
// nearest midpoint between two doubles, in units of the result's last place
// (0.5 means on a double; a small value, a hard case).
inline double distanceToMidpoint(Function f, double x) {
    mpfr_t v, w;
    mpfr_init2(v, 256);
    mpfr_init2(w, 256);
    mpfr_set_d(v, x, MPFR_RNDN);
    switch (f) {
    case Function::Sin: mpfr_sin(v, v, MPFR_RNDN); break;
    case Function::Cos: mpfr_cos(v, v, MPFR_RNDN); break;
    case Function::Atan: mpfr_atan(v, v, MPFR_RNDN); break;
    }
    mpfr_abs(v, v, MPFR_RNDN);
    if (mpfr_zero_p(v)) {
        mpfr_clears(v, w, nullptr);
        return 0.5;
    }
    // Scale so that the last place of a 53-bit result is 1.
    const long e = mpfr_get_exp(v);  // v in [2^(e-1), 2^e)
    mpfr_mul_2si(v, v, 53 - e, MPFR_RNDN);
    mpfr_frac(w, v, MPFR_RNDN);
    mpfr_sub_d(w, w, 0.5, MPFR_RNDN);
    mpfr_abs(w, w, MPFR_RNDN);
    const double d = mpfr_get_d(w, MPFR_RNDN);
    mpfr_clears(v, w, nullptr);
    return d;
}

}  // namespace pintaluz::reference
