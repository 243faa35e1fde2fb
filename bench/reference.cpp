#include "bench/reference.h"

#include <cmath>
#include <cstdlib>

namespace pintaluz::reference {
namespace {

constexpr double kPi = 3.14159265358;
constexpr double kTwoPi = 6.28318530716;
constexpr float kOriginX = 307, kOriginY = 204;

int toPixel(float v) { return int(std::lrint(double(v))); }

}  // namespace

Turtle::Turtle() : pixels_(std::size_t(kWidth) * kHeight, 0xffc0ffffu) {}

void Turtle::home() { x_ = y_ = heading_ = 0; }

void Turtle::forward(float n) {
    const double r = float((double(heading_) - 90.0) * kPi / 180.0);
    const float nx = float(double(x_) + double(n) * std::cos(r));
    const float ny = float(double(y_) - double(n) * std::sin(r));
    line(toPixel(kOriginX + x_), toPixel(kOriginY - y_), toPixel(kOriginX + nx), toPixel(kOriginY - ny));
    x_ = nx;
    y_ = ny;
    ++moves_;
}

void Turtle::turnRight(float g) {
    float h = float(double(heading_) + g);
    while (h > 360) h = float(double(h) - 360.0);
    while (h < 0) h = float(double(h) + 360.0);
    heading_ = h;
}

// Bresenham, the last pixel left out.
void Turtle::line(int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    std::uint32_t* const p = pixels_.data();
    while (x0 != x1 || y0 != y1) {
        if (unsigned(x0) < unsigned(kWidth) && unsigned(y0) < unsigned(kHeight)) p[y0 * kWidth + x0] = 0xff000000u;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Turtle::tree(int depth) {
    if (depth <= 0) return;
    turnLeft(45);
    forward(10);
    tree(depth - 1);
    forward(-10);
    turnRight(90);
    forward(10);
    tree(depth - 1);
    forward(-10);
    turnLeft(45);
}

void Turtle::spiral(int segments, float g) {
    for (int i = 1; i <= segments; ++i) {
        forward(float(i));
        turnRight(g);
    }
}

void Turtle::circle(float r) {
    const float step = float(double(r) * kTwoPi / 36.0);
    for (int i = 0; i < 36; ++i) {
        forward(step);
        turnLeft(10);
    }
}

std::uint32_t Turtle::checksum() const {
    std::uint32_t h = 0;
    for (std::uint32_t p : pixels_) h = h * 31 + p;
    return h;
}

}  // namespace pintaluz::reference
