/*
 * A small turtle drawing straight into a pixel array, as a floor to measure the engine against.
 * forward computes the new position, rounds both ends to pixels and draws with line for a pen of
 * width 1 or capsule for a wider one; the figures are built only from forward and turns. Position
 * and heading carry over from call to call, so a figure starts where the last one ended unless
 * home is called.
 */
#include "bench/reference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pintaluz::reference {
namespace {

constexpr double kPi = 3.14159265358;
constexpr double kTwoPi = 6.28318530716;
constexpr float kOriginX = 307, kOriginY = 204;

// Rounds to the nearest pixel; in the default rounding mode ties go to even, so 306.5 gives 306
// and 307.5 gives 308.
int toPixel(float v) { return int(std::lrint(double(v))); }

}  // namespace

Turtle::Turtle(int penWidth) : pixels_(std::size_t(kWidth) * kHeight, 0xffc0ffffu), penWidth_(penWidth) {}

// Moves the turtle only: the pixels and the move count stay.
void Turtle::home() { x_ = y_ = heading_ = 0; }

void Turtle::forward(float n) {
    // Heading 0 points up: the angle is -90 degrees, its sine -1, so y grows by n. From home,
    // forward(10) draws from pixel (307,204) to (307,194), since rows count downwards.
    const double r = float((double(heading_) - 90.0) * kPi / 180.0);
    const float nx = float(double(x_) + double(n) * std::cos(r));
    const float ny = float(double(y_) - double(n) * std::sin(r));
    const int x0 = toPixel(kOriginX + x_), y0 = toPixel(kOriginY - y_);
    const int x1 = toPixel(kOriginX + nx), y1 = toPixel(kOriginY - ny);
    if (penWidth_ > 1)
        capsule(x0, y0, x1, y1);
    else
        line(x0, y0, x1, y1);
    x_ = nx;
    y_ = ny;
    ++moves_;
}

void Turtle::turnRight(float g) {
    // Brings the heading into 0 to 360, both included: 350 plus 20 gives 10, while exactly 360
    // stays.
    float h = float(double(heading_) + g);
    while (h > 360) h = float(double(h) - 360.0);
    while (h < 0) h = float(double(h) + 360.0);
    heading_ = h;
}

// Bresenham, the last pixel left out.
void Turtle::line(int x0, int y0, int x1, int y1) {
    // dy is kept negative so one error term serves both axes. From (0,0) to (3,1) the error starts
    // at 2 and the pixels set are (0,0), (1,0) and (2,1).
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    std::uint32_t* const p = pixels_.data();
    while (x0 != x1 || y0 != y1) {
        // As unsigned, a negative coordinate becomes huge, so one comparison checks both edges.
        // Pixels outside are skipped but still stepped over.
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

void Turtle::capsule(int x0, int y0, int x1, int y1) {
    // A move of no length draws nothing, as in line, and past this point dx and dy are not both
    // zero.
    if (x0 == x1 && y0 == y1) return;
    const double r = penWidth_ * 0.5, r2 = r * r;
    // An even width sits on the pixel corners, so that it is penWidth_ pixels across.
    const double shift = penWidth_ % 2 == 0 ? -0.5 : 0.0;
    const double ax = x0 + shift, ay = y0 + shift, bx = x1 + shift, by = y1 + shift;
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    // Per row t = y - ay the band between the ends is the x with
    // 0 <= (x - ax)*dx + t*dy <= len2 and |(x - ax)*dy - t*dx| <= r*len.
    const double alongSlope = dx != 0 ? dy / dx : 0, alongWidth = dx != 0 ? len2 / dx : 0;
    const double acrossSlope = dy != 0 ? dx / dy : 0;
    const double acrossHalf = dy != 0 ? r * std::sqrt(len2) / std::fabs(dy) : 0;
    // Width 5 at row 100 covers rows 98 to 102; width 4 is centred on 99.5 and covers 98 to 101.
    const int top = std::max(0, int(std::ceil(std::min(ay, by) - r)));
    const int bottom = std::min(kHeight - 1, int(std::floor(std::max(ay, by) + r)));
    std::uint32_t* const p = pixels_.data();
    for (int y = top; y <= bottom; ++y) {
        const double t = y - ay, u = y - by;
        // An empty span, which the discs around the two ends and then the band between them widen.
        double left = HUGE_VAL, right = -HUGE_VAL;
        if (t * t <= r2) {
            const double h = std::sqrt(r2 - t * t);
            left = ax - h;
            right = ax + h;
        }
        if (u * u <= r2) {
            const double h = std::sqrt(r2 - u * u);
            left = std::min(left, bx - h);
            right = std::max(right, bx + h);
        }
        double lo = -HUGE_VAL, hi = HUGE_VAL;
        if (dx != 0) {
            const double a = ax - t * alongSlope, b = a + alongWidth;
            lo = std::min(a, b);
            hi = std::max(a, b);
        } else if (t * dy < 0 || t * dy > len2) {
            // Empties the band. This works because the other axis is then non-zero and makes hi
            // finite below.
            lo = HUGE_VAL;
        }
        if (dy != 0) {
            const double c = ax + t * acrossSlope;
            lo = std::max(lo, c - acrossHalf);
            hi = std::min(hi, c + acrossHalf);
        } else if (std::fabs(t) > r) {
            lo = HUGE_VAL;
        }
        if (lo <= hi) {
            // The capsule is convex, so disc and band parts of a row join into one span without
            // gaps.
            left = std::min(left, lo);
            right = std::max(right, hi);
        }
        // Written as a negation so that a row left empty, with left still infinite, is skipped
        // too.
        if (!(left <= kWidth - 1.0 && right >= 0)) continue;
        // Both clamped to the buffer, so truncation is floor.
        int xl = 0;
        if (left > 0) {
            // Rounds up to the first whole pixel inside: 3.2 gives 4, while 3.0 stays 3.
            xl = int(left);
            xl += xl < left;
        }
        const int xr = int(std::min(right, kWidth - 1.0));
        if (xl <= xr) std::fill(p + y * kWidth + xl, p + y * kWidth + xr + 1, 0xff000000u);
    }
}

// Each call goes out and back on two branches and undoes its turns, so it ends where it began.
// That is 4 moves per call with depth above zero: depth 2 makes 12.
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
    // One thirty-sixth of the circumference, about 17.45 for a radius of 100; 36 turns of 10
    // degrees bring the heading round again.
    const float step = float(double(r) * kTwoPi / 36.0);
    for (int i = 0; i < 36; ++i) {
        forward(step);
        turnLeft(10);
    }
}

std::uint32_t Turtle::checksum() const {
    std::uint32_t h = 0;
    // Wraps modulo 2^32, and depends on the order of the pixels as well as their values.
    for (std::uint32_t p : pixels_) h = h * 31 + p;
    return h;
}

}  // namespace pintaluz::reference
