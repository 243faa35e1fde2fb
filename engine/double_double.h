#pragma once
// Error-free transformations and double-double arithmetic in plain IEEE
// double operations (no fused multiply-add: not every target has a correctly
// rounded one), the same bits on every platform.

namespace pintaluz::dd {

struct DD {
    double hi, lo;  // hi == hi + lo rounded, once normalised
};

// s + e == a + b exactly, when |a| >= |b| (or a is zero).
constexpr DD fastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// s + e == a + b exactly.
constexpr DD twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// hi + lo == a with hi of 26 significant bits; for |a| < 2^996.
constexpr void split(double a, double& hi, double& lo) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    hi = c - (c - a);
    lo = a - hi;
}

// p + e == a * b exactly (Dekker), as long as nothing overflows and the
// partial products stay clear of the subnormal range.
constexpr DD twoProd(double a, double b) {
    double ah = 0, al = 0, bh = 0, bl = 0;
    split(a, ah, al);
    split(b, bh, bl);
    const double p = a * b;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// Relative error below 3 * 2^-106.
constexpr DD add(DD a, DD b) {
    DD s = twoSum(a.hi, b.hi);
    const DD t = twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = fastTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return fastTwoSum(s.hi, s.lo);
}
constexpr DD neg(DD a) { return {-a.hi, -a.lo}; }
constexpr DD sub(DD a, DD b) { return add(a, neg(b)); }

// 1 - a for |a| <= 1/2.
constexpr DD oneMinus(DD a) {
    DD s = fastTwoSum(1.0, -a.hi);
    s.lo -= a.lo;
    return fastTwoSum(s.hi, s.lo);
}

// Relative error below 7 * 2^-106 for the products and quotients below.
constexpr DD mul(DD a, DD b) {
    DD p = twoProd(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return fastTwoSum(p.hi, p.lo);
}
constexpr DD mul(DD a, double b) {
    DD p = twoProd(a.hi, b);
    p.lo += a.lo * b;
    return fastTwoSum(p.hi, p.lo);
}
constexpr DD div(DD a, DD b) {
    const double q1 = a.hi / b.hi;
    const DD p = mul(b, q1);
    DD r = twoSum(a.hi, -p.hi);
    r.lo = r.lo - p.lo + a.lo;
    const double q2 = (r.hi + r.lo) / b.hi;
    return fastTwoSum(q1, q2);
}
constexpr DD div(DD a, double b) { return div(a, DD{b, 0}); }

}  // namespace pintaluz::dd
