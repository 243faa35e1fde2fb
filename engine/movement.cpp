#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/arithmetic.h"
#include "engine/commands.h"
#include "engine/internal.h"
#include "engine/trig.h"
#include "platform/bit_cast.h"

namespace pintaluz {

namespace {

using detail::toSingle;

// Frente in full, for any values; apart, so that the common case keeps its
// registers.
[[gnu::noinline]] void frenteGeneral(Engine& e, float n, detail::SinCos r) {
    TurtleState& s = e.state;
    const float nx = toSingle(double(s.posX) + double(n) * r.c);
    const float ny = detail::subMulSingle(s.posY, n, r.s);
    if (!std::isfinite(n) || !std::isfinite(nx) || !std::isfinite(ny)) return;
    const float x1 = toSingle(double(s.originX) + s.posX), y1 = toSingle(double(s.originY) - s.posY);
    const float x2 = toSingle(double(s.originX) + nx), y2 = toSingle(double(s.originY) - ny);
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
        !detail::moveArrow(e, nx, ny))
        return;
    e.host.canvas().drawLine(x1, y1, x2, y2, s.penColor);
    s.posX = nx;
    s.posY = ny;
    e.host.repaintNow();
}

}  // namespace

void Frente(Engine& e, float n) {
    TurtleState& s = e.state;
    const detail::SinCos r = detail::headingSinCos(s.heading);
    // Within kNear every sum below is finite and far from the largest single
    // (|c| and |s| are at most 1), so the plain conversions are the exact
    // ones and none of the tests of the general form can fail.
    if (std::fabs(n) <= detail::kNear && std::fabs(s.posX) <= detail::kNear && std::fabs(s.posY) <= detail::kNear &&
        std::fabs(s.originX) <= detail::kNear) [[likely]] {
        const float nx = static_cast<float>(double(s.posX) + double(n) * r.c);
        const float ny = detail::subMulSingle(s.posY, n, r.s);
        // moveArrow, whose place is within kDeferredPlace, so within kSmall,
        // here: |nx| and |ny| are at most 2^101.
        if (!detail::defer(e, detail::placeEntry(nx, ny))) [[unlikely]] {
            const double ox = double(s.originX) + double(nx), oy = double(s.originY) - double(ny);
            Sprite& t = detail::ArrowAccess::exact(e);
            if (!detail::arrowFns.place(t, ox, oy) && !detail::placeArrowExact(t, nx, ny, ox, oy)) return;
        }
        // The line's ends are worked out after the calls that come before
        // it, so that fewer values wait across them.
        Canvas& canvas = e.host.canvas();
        const float x1 = static_cast<float>(double(s.originX) + s.posX);
        const float y1 = static_cast<float>(double(s.originY) - s.posY);
        const float x2 = static_cast<float>(double(s.originX) + nx);
        const float y2 = static_cast<float>(double(s.originY) - ny);
        s.posX = nx;
        s.posY = ny;
        canvas.drawLine(x1, y1, x2, y2, s.penColor);
        e.host.repaintNow();
        return;
    }
    frenteGeneral(e, n, r);
}

void Voltar(Engine& e, float n) { Frente(e, -n); }

namespace {

// One turn of a whole-turn loop: the heading moved by 360 and rounded.
inline float wholeTurn(float h, double step) { return toSingle(double(h) + step); }

// h + j*s for j = 0..last is the loop's own sequence; moves h to where
// `more` first fails in it (more is monotonic in h, the loops move h one
// way), or to its end. The bisection starts from `estimate`, the heading
// where the loop's test should turn.
template <class More>
void skipTo(float& h, double s, std::int64_t last, double estimate, More more) {
    auto at = [&](std::int64_t j) { return float(double(h) + double(j) * s); };  // exact
    if (more(at(last))) {
        h = at(last);
        return;
    }
    // more(at(lo)) holds, more(at(hi)) fails.
    std::int64_t lo = 0, hi = last;
    const double guess = (estimate - double(h)) / s;
    if (guess > 2 && guess < double(last - 2)) {
        const auto g = std::int64_t(guess);
        if (more(at(g - 2))) lo = g - 2;
        if (!more(at(g + 2))) hi = g + 2;
    }
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (more(at(mid)) ? lo : hi) = mid;
    }
    h = at(hi);
}

// Skips along the loop where its steps are known in advance. Where h is a
// multiple of q <= 8, a divisor of 360, every h + 360j below 2^24 q in size
// is a single: the steps are exact, across binades and through zero.
// Elsewhere, within one binade (one spacing of singles), from a point where
// two steps came out equal every step is the same: h + 360 falls on the
// same place between two singles each time, and a tie goes the same way
// once the parity has settled.
template <class More>
void skipAhead(float& h, double step, double estimate, More more) {
    if (!more(h)) return;
    const std::uint32_t b = bitCast<std::uint32_t>(h) & 0x7fffffffu;
    const int ex = int(b >> 23);
    if (ex == 0 || ex == 255) return;  // zero, subnormal: a few plain steps
    const double a = std::fabs(double(h));
    const int lowBit = std::countr_zero((b & 0x7fffffu) | 0x800000u) + ex - 150;  // q = 2^lowBit
    const double limit = std::ldexp(1.0, (lowBit < 3 ? lowBit : 3) + 24);
    const bool away = (h > 0) == (step > 0);
    if (a + 720 < limit) {
        const auto last = std::int64_t(((away ? limit - a : limit + a) - 720) / 360);
        if (last >= 1) skipTo(h, step, last, estimate, more);
        return;
    }
    if (!(a >= 1024)) return;  // narrower binades hold only a few steps
    const float h1 = wholeTurn(h, step), h2 = wholeTurn(h1, step);
    const double s = double(h1) - double(h);
    if (s == 0 || double(h2) - double(h1) != s) return;
    const double low = double(bitCast<float>(b & 0x7f800000u)), high = 2 * low;  // a in [low, high)
    const double room = away ? high - a : a - low;
    // Every h + j*s with j <= last, and the step after it, stays in the binade.
    const auto last = std::int64_t(room / std::fabs(s)) - 2;
    if (last >= 1) skipTo(h, s, last, estimate, more);
}

// while (more(h)) h := h + step rounded to single, skipping along each
// binade; false when a step no longer changes h (the loop would never end).
template <class More>
bool runWholeTurns(float& h, double step, double estimate, More more) {
    while (more(h)) {
        const float next = wholeTurn(h, step);
        if (next == h) return false;
        h = next;
        skipAhead(h, step, estimate, more);
    }
    return true;
}

}  // namespace

detail::WholeTurns detail::wholeTurns(float heading, float turn, bool left) {
    auto target = [&](float h) { return left ? toSingle(double(h) - turn) : toSingle(double(h) + turn); };
    auto above = [&](float x) { return target(x) > 360; };
    auto below = [&](float x) { return target(x) < 0; };
    // A heading inside +-2^33 moves by whole turns until it reaches -2^33
    // (going down) or 2^33 (going up), where 360 is less than half a spacing
    // and a step leaves it as it is. Where the test still holds there, the
    // loop could never end: no need to walk there.
    constexpr float kStuck = 0x1p33f;
    const bool inside = std::fabs(heading) < kStuck;
    const detail::WholeTurns finishedNot{heading, target(heading), false};
    if (inside && above(-kStuck)) return finishedNot;
    // Where each loop's test turns: heading -+ turn at 360, and at 0.
    const double sign = left ? 1.0 : -1.0;
    float h = heading;
    if (!runWholeTurns(h, -360.0, 360.0 + sign * turn, above)) return finishedNot;
    if (std::fabs(h) < kStuck && below(kStuck)) return finishedNot;
    if (!runWholeTurns(h, 360.0, sign * turn, below)) return finishedNot;
    return {h, target(h), true};
}

namespace {

// The whole-turn loops, with the result they reach, in a time that does not
// grow with the turn. Where adding or subtracting 360 no longer changes the
// single heading they would never end: there, and only there, the heading
// is reduced arithmetically instead.
void turnBy(Engine& e, float turn, bool left) {
    if (!std::isfinite(turn)) return;
    float& h = e.state.heading;
    // Mostly the new heading is already in 0..360 and the loops do nothing.
    const float direct = left ? toSingle(double(h) - turn) : toSingle(double(h) + turn);
    if (direct >= 0 && direct <= 360) {
        GirarFace(e, direct);
        return;
    }
    const detail::WholeTurns w = detail::wholeTurns(h, turn, left);
    if (w.finished) {
        h = w.heading;
        GirarFace(e, w.target);
        return;
    }
    double reduced = std::fmod(double(h) + (left ? -double(turn) : double(turn)), 360.0);
    if (reduced < 0) reduced += 360.0;
    // A remainder just below 360 may round to 360 itself, a heading the
    // loops can leave too.
    GirarFace(e, f32(reduced));
}

}  // namespace

void Esquerda(Engine& e, float g) { turnBy(e, g, true); }
void Direita(Engine& e, float g) { turnBy(e, g, false); }

void Mover(Engine& e, double x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const float dx = f32(x - double(e.state.posX));
    const float dy = f32(double(y) - double(e.state.posY));
    float a;
    if (dy != 0) {
        a = f32(crAtan(double(dx) / double(dy)));
    } else {
        const double sign = dx > 0 ? 1.0 : dx < 0 ? -1.0 : 0.0;
        a = f32(sign * kPi / 2.0);
    }
    if (dy < 0) a = f32(double(a) + kPi);
    GirarFace(e, RadianosParaGraus(a));
    Frente(e, f32(std::sqrt(double(dx) * dx + double(dy) * dy)));
}

}  // namespace pintaluz
