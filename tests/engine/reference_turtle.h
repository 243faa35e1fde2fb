#pragma once
// A second, deliberately plain model of the turtle's arithmetic, written from
// the formulas and not from the engine, to check the engine bit for bit.
// Single values are rounded from double with an explicit range test; sums of
// two singles are taken in single arithmetic itself; a - b*c goes through
// the integer reference.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "tests/engine/exact_single.h"

namespace pintaluz::testing::ref {

// Keep these eleven decimals: a fuller pi could change the last bit of a rounded angle.
constexpr double kPi = 3.14159265358;
constexpr float kInf = std::numeric_limits<float>::infinity();

inline float single(double v) {
    if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
    // The test comes first because casting a double beyond float's range is undefined. Values
    // between the largest float and this limit still round down to that float.
    if (v >= 0x1.ffffffp127) return kInf;  // halfway to 2^128 and beyond
    if (v <= -0x1.ffffffp127) return -kInf;
    return static_cast<float>(v);
}

struct Ends {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Segment {
    float x1, y1, x2, y2;
};

struct Turtle {
    float posX = 0, posY = 0, heading = 0, originX = 0;
    std::int16_t originY = 0;
    std::array<Ends, 5> line{};
};

inline bool finite(const std::array<Ends, 5>& l) {
    for (const Ends& e : l)
        if (!std::isfinite(e.x1) || !std::isfinite(e.y1) || !std::isfinite(e.x2) || !std::isfinite(e.y2))
            return false;
    return true;
}

inline void centre(Turtle& t, float widthTwips, float heightTwips, float tx = 15, float ty = 15) {
    // 9210 by 6120 twips give 307 and 204. An odd pixel count keeps its half in originX, but
    // originY is rounded, ties to even by default: 405 pixels give 202. The arrow is not moved
    // here.
    t.originX = single(std::floor(double(widthTwips) / tx) / 2);
    t.originY = std::int16_t(std::nearbyint(std::floor(double(heightTwips) / ty) / 2));
}

// Heading 0 points up and 90 right, so 90 comes off to measure from the x axis.
inline float radians(float g) { return single((double(g) - 90.0) * kPi / 180.0); }
inline float degrees(float r) { return single(double(r) * 180.0 / kPi); }

inline bool pular(Turtle& t, float x, float y) {
    std::array<Ends, 5> l = t.line;
    for (int i = 4; i >= 0; --i) {
        const float px = l[0].x1, py = l[0].y1;
        Ends& e = l[std::size_t(i)];
        e.x1 = single(double(t.originX) + x + (double(e.x1) - px));
        e.y1 = single(double(t.originY) - y + (double(e.y1) - py));
        e.x2 = single(double(t.originX) + x + (double(e.x2) - px));
        e.y2 = single(double(t.originY) - y + (double(e.y2) - py));
    }
    // The work was done on a copy, so a refused jump leaves arrow and position untouched.
    if (!finite(l)) return false;
    t.line = l;
    t.posX = x;
    t.posY = y;
    return true;
}

inline bool girarFace(Turtle& t, float g) {
    // The added 90 cancels the one radians takes off, leaving theta as the change of heading: from
    // 0 to 90, a is 180 and theta a quarter turn.
    const float a = single(double(g) - t.heading + 90);
    if (!std::isfinite(a) || !std::isfinite(g)) return false;
    const double theta = radians(a);
    const double c = std::cos(theta), s = std::sin(theta);
    std::array<Ends, 5> l = t.line;
    for (int i = 4; i >= 0; --i) {
        const float px = l[0].x1, py = l[0].y1;
        Ends& e = l[std::size_t(i)];
        // Offsets are rounded to single before the products are taken in double; dropping that
        // step would change the bits.
        const double dx1 = single(double(e.x1) - px), dy1 = single(double(e.y1) - py);
        const double dx2 = single(double(e.x2) - px), dy2 = single(double(e.y2) - py);
        const Ends n{single(dx1 * c - dy1 * s + px), single(dx1 * s + dy1 * c + py), single(dx2 * c - dy2 * s + px),
                     single(dx2 * s + dy2 * c + py)};
        e = n;
    }
    if (!finite(l)) return false;
    t.line = l;
    t.heading = g;
    return true;
}

inline void inicio(Turtle& t) {
    pular(t, 0, 0);
    t.heading = 0;
    const float ox = t.originX, oy = t.originY;
    t.line[0].x1 = ox;
    t.line[0].y1 = oy;
    t.line[1].x1 = ox;
    t.line[1].y1 = oy - 10;
    t.line[2].x1 = ox - 10;
    t.line[2].y1 = oy + 10;
    t.line[3].x1 = ox;
    t.line[3].y1 = oy + 5;
    t.line[4].x1 = ox + 10;
    t.line[4].y1 = oy + 10;
    t.line[4].x2 = ox;
    t.line[4].y2 = oy - 10;
    // Needs the starts set above. With the origin at (307, 204) the outline runs (307, 194), (297,
    // 214), (307, 209), (317, 214) and back to the first point.
    for (std::size_t i = 1; i <= 3; ++i) {
        t.line[i].x2 = t.line[i + 1].x1;
        t.line[i].y2 = t.line[i + 1].y1;
    }
}

// The line drawn, or nothing when the move was dropped.
inline std::optional<Segment> frente(Turtle& t, float n) {
    const double r = radians(t.heading);
    const float nx = single(double(t.posX) + double(n) * std::cos(r));
    const float ny = exactSubMul(t.posY, n, std::sin(r));
    if (!std::isfinite(nx) || !std::isfinite(ny)) return std::nullopt;
    // From the old position to the new: heading 90 and n = 100 from the centre give (307, 204) to
    // (407, 204).
    const Segment s{t.originX + t.posX, float(t.originY) - t.posY, t.originX + nx, float(t.originY) - ny};
    if (!std::isfinite(s.x1) || !std::isfinite(s.y1) || !std::isfinite(s.x2) || !std::isfinite(s.y2))
        return std::nullopt;
    Turtle moved = t;
    if (!pular(moved, nx, ny)) return std::nullopt;
    t = moved;
    return s;
}

// +1 turns right, -1 left.
inline void turn(Turtle& t, float g, int dir) {
    // The loops shift the heading, not g, so the arrow still rotates by g: 350 plus 20 makes 370,
    // the heading becomes -10 and the sum 10. A sum of exactly 360 stays.
    const float start = t.heading;
    auto sum = [&] { return dir > 0 ? single(double(t.heading) + g) : single(double(t.heading) - g); };
    bool endless = false;
    while (!endless && sum() > 360) {
        const float next = single(double(t.heading) - 360);
        // For huge values 360 is less than half the float spacing, so the subtraction changes
        // nothing and the loop would never end.
        if (next == t.heading) endless = true;
        else t.heading = next;
    }
    while (!endless && sum() < 0) {
        const float next = single(double(t.heading) + 360);
        if (next == t.heading) endless = true;
        else t.heading = next;
    }
    if (!endless) {
        girarFace(t, sum());
        return;
    }
    t.heading = start;
    // fmod keeps the sign of its first argument, so a remainder of -30 becomes 330. An infinite g
    // gives NaN, which girarFace refuses, leaving the starting heading.
    double rest = std::fmod(double(start) + (dir > 0 ? double(g) : -double(g)), 360.0);
    if (rest < 0) rest += 360.0;
    girarFace(t, single(rest));
}

inline std::optional<Segment> mover(Turtle& t, double x, float y) {
    const float dx = single(x - t.posX);
    const float dy = single(double(y) - t.posY);
    float a;
    // dx over dy measures the angle from straight up: a target at (10, 10) from the centre gives
    // 45 degrees, one at (-10, 10) gives -45. atan cannot tell opposite directions apart, so pi is
    // added below when dy is negative.
    if (dy != 0) a = single(std::atan(double(dx) / double(dy)));
    else a = single((dx > 0 ? 1.0 : dx < 0 ? -1.0 : 0.0) * kPi / 2);
    if (dy < 0) a = single(double(a) + kPi);
    girarFace(t, degrees(a));
    // The end point is worked out again from heading and distance, so rounding may leave it
    // slightly off (x, y).
    return frente(t, single(std::sqrt(double(dx) * dx + double(dy) * dy)));
}

// The turtle as start-up leaves it, from line shapes created at zero.
inline Turtle started(float widthTwips = 614 * 15, float heightTwips = 408 * 15) {
    Turtle t;
    centre(t, widthTwips, heightTwips);
    inicio(t);
    return t;
}

}  // namespace pintaluz::testing::ref
