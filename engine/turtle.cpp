#include <cmath>

#include "engine/arithmetic.h"
#include "engine/commands.h"
#include "engine/internal.h"

namespace pintaluz {

void CalcularCentro(Engine& e) {
    const WindowMetrics m = e.host.metrics();
    e.state.originX = f32(std::floor(double(m.outerWidthTwips) / double(m.twipsPerPixelX)) / 2.0);
    const double y = std::nearbyint(std::floor(double(m.outerHeightTwips) / double(m.twipsPerPixelY)) / 2.0);
    // A window beyond 65534 pixels has no 16-bit origin: keep the old one.
    if (y >= -32768 && y <= 32767) e.state.originY = std::int16_t(y);
}

float DirecaoParaRadianos(float g) { return f32((double(g) - 90.0) * kPi / 180.0); }

float RadianosParaGraus(float r) { return f32(double(r) * 180.0 / kPi); }

void Radiano(Engine&, float g) { (void)DirecaoParaRadianos(g); }
void Grau(Engine&, float r) { (void)RadianosParaGraus(r); }

namespace detail {

bool finite(const Sprite& s) {
    for (const LineShape& l : s)
        if (!std::isfinite(l.x1) || !std::isfinite(l.y1) || !std::isfinite(l.x2) || !std::isfinite(l.y2))
            return false;
    return true;
}

bool planPular(const Engine& e, float x, float y, Sprite& out) {
    out = e.turtle;
    const double ox = double(e.state.originX) + double(x);
    const double oy = double(e.state.originY) - double(y);
    for (int i = 4; i >= 0; --i) {
        const double px = out[0].x1, py = out[0].y1;
        LineShape& l = out[std::size_t(i)];
        l.x1 = f32(ox + (double(l.x1) - px));
        l.y1 = f32(oy + (double(l.y1) - py));
        l.x2 = f32(ox + (double(l.x2) - px));
        l.y2 = f32(oy + (double(l.y2) - py));
    }
    return std::isfinite(x) && std::isfinite(y) && finite(out);
}

}  // namespace detail

void Pular(Engine& e, float x, float y) {
    Sprite moved;
    if (!detail::planPular(e, x, y, moved)) return;
    e.turtle = moved;
    e.state.posX = x;
    e.state.posY = y;
    e.host.repaintNow();
}

void GirarFace(Engine& e, float g) {
    const float a = f32(double(g) - double(e.state.heading) + 90.0);
    if (!std::isfinite(g) || !std::isfinite(a)) return;
    const double theta = DirecaoParaRadianos(a);
    const double c = std::cos(theta), s = std::sin(theta);
    Sprite turned = e.turtle;
    for (int i = 4; i >= 0; --i) {
        const float px = turned[0].x1, py = turned[0].y1;
        LineShape& l = turned[std::size_t(i)];
        const double dx1 = f32(double(l.x1) - px), dy1 = f32(double(l.y1) - py);
        const double dx2 = f32(double(l.x2) - px), dy2 = f32(double(l.y2) - py);
        l.x1 = f32(dx1 * c - dy1 * s + px);
        l.x2 = f32(dx2 * c - dy2 * s + px);
        l.y1 = f32(dx1 * s + dy1 * c + py);
        l.y2 = f32(dx2 * s + dy2 * c + py);
    }
    if (!detail::finite(turned)) return;
    e.turtle = turned;
    e.state.heading = g;
}

void Inicio(Engine& e) {
    Pular(e, 0, 0);
    e.state.heading = 0;
    const double ox = e.state.originX, oy = e.state.originY;
    Sprite& t = e.turtle;
    t[0].x1 = f32(ox);
    t[0].y1 = f32(oy);
    t[1].x1 = f32(ox);
    t[1].y1 = f32(oy - 10);
    t[2].x1 = f32(ox - 10);
    t[2].y1 = f32(oy + 10);
    t[3].x1 = f32(ox);
    t[3].y1 = f32(oy + 5);
    t[4].x1 = f32(ox + 10);
    t[4].y1 = f32(oy + 10);
    t[4].x2 = f32(ox);
    t[4].y2 = f32(oy - 10);
    for (int i = 1; i <= 3; ++i) {
        t[std::size_t(i)].x2 = t[std::size_t(i + 1)].x1;
        t[std::size_t(i)].y2 = t[std::size_t(i + 1)].y1;
    }
}

void Invisivel(Engine& e) {
    for (int i = 1; i <= 4; ++i) e.turtle[std::size_t(i)].visible = false;
}

void Visivel(Engine& e) {
    for (int i = 1; i <= 4; ++i) e.turtle[std::size_t(i)].visible = true;
}

}  // namespace pintaluz
