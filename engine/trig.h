#pragma once
// Sine, cosine and arctangent correctly rounded: the exact value rounded to
// the nearest double (ties cannot occur). Platforms' libraries differ in the
// last bit, and these values reach the drawing, so the program takes none of
// them from the platform. Plain IEEE arithmetic only: the same bits
// everywhere.

#include <cstdint>

namespace pintaluz {

double crSin(double x);
double crCos(double x);
// Both, with one argument reduction.
void crSinCos(double x, double& s, double& c);
double crAtan(double x);

namespace trig_detail {

// The slow, precise evaluations that decide the results the fast ones
// cannot; exposed so that the tests can check them directly.
double sinSlow(double x);
double cosSlow(double x);
double atanSlow(double x);
// How many results, on this thread, the slow evaluations decided.
std::uint64_t slowCount();

}  // namespace trig_detail

}  // namespace pintaluz
