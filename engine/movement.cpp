#include <cmath>

#include "engine/arithmetic.h"
#include "engine/commands.h"
#include "engine/internal.h"
#include "engine/trig.h"

namespace pintaluz {

namespace {

using detail::toSingle;

}  // namespace

void Frente(Engine& e, float n) {
    TurtleState& s = e.state;
    const detail::SinCos r = detail::headingSinCos(s.heading);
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

void Voltar(Engine& e, float n) { Frente(e, -n); }

namespace {

// The whole-turn loops, run as written while they can finish. Where adding
// or subtracting 360 no longer changes the single heading they never would:
// there, and only there, the heading is reduced arithmetically instead.
void turnBy(Engine& e, float turn, bool left) {
    if (!std::isfinite(turn)) return;
    float& h = e.state.heading;
    // Mostly the new heading is already in 0..360 and the loops do nothing.
    const float direct = left ? toSingle(double(h) - turn) : toSingle(double(h) + turn);
    if (direct >= 0 && direct <= 360) {
        GirarFace(e, direct);
        return;
    }
    const float start = h;
    auto target = [&] { return left ? f32(double(h) - turn) : f32(double(h) + turn); };
    bool stuck = false;
    while (target() > 360) {
        const float next = f32(double(h) - 360.0);
        if (next == h) { stuck = true; break; }
        h = next;
    }
    while (!stuck && target() < 0) {
        const float next = f32(double(h) + 360.0);
        if (next == h) { stuck = true; break; }
        h = next;
    }
    if (!stuck) {
        GirarFace(e, target());
        return;
    }
    h = start;
    double reduced = std::fmod(double(start) + (left ? -double(turn) : double(turn)), 360.0);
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
