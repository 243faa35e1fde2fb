// The vector forms of the arrow's move and turn against the plain loops, bit
// for bit, over arrows of every size the engine meets and some it never does:
// x86's in a native build, WebAssembly's in an emscripten one (run under node
// by cruzado.web_nucleo).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>

#include "engine/arithmetic.h"
#include "engine/arrow.h"
#include "platform/bit_cast.h"

namespace pintaluz::detail {
namespace {

bool sameBits(const Sprite& a, const Sprite& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        const float av[] = {a[i].x1, a[i].y1, a[i].x2, a[i].y2};
        const float bv[] = {b[i].x1, b[i].y1, b[i].x2, b[i].y2};
        for (int k = 0; k < 4; ++k)
            if (bitCast<std::uint32_t>(av[k]) != bitCast<std::uint32_t>(bv[k])) return false;
        if (a[i].visible != b[i].visible || !(a[i].color == b[i].color) || a[i].style != b[i].style)
            return false;
    }
    return true;
}

// Coordinates from a scale: around the canvas, far out, near the edge of
// "small", past it, and the odd values (signed zeros, subnormals, NaN).
float coordinate(std::mt19937& g, int scale) {
    std::uniform_real_distribution<float> unit(-1, 1);
    switch (scale) {
    case 0: return 300 + 40 * unit(g);
    case 1: return std::ldexp(unit(g), 60);
    case 2: return std::ldexp(unit(g), 125);
    case 3: return std::ldexp(unit(g), 127);
    default: {
        const float odd[] = {0.0f, -0.0f, 1e-40f, -1e-45f, std::nanf(""), INFINITY, 0x1p125f, -0x1p125f};
        return odd[g() % 8];
    }
    }
}

Sprite randomArrow(std::mt19937& g) {
    Sprite t{};
    const int scale = int(g() % 5);
    for (LineShape& l : t) {
        // Mostly one scale per arrow, as an arrow is; now and then a stray.
        auto pick = [&] { return coordinate(g, g() % 16 == 0 ? int(g() % 5) : scale); };
        l.x1 = pick(), l.y1 = pick(), l.x2 = pick(), l.y2 = pick();
        l.visible = g() % 2 == 0;
        l.color = Rgb{std::uint8_t(g()), std::uint8_t(g()), std::uint8_t(g())};
    }
    return t;
}

// The definition: every sum and product in double, each coordinate rounded
// by f32, in the order the engine writes them.
void turnExact(Sprite& t, double c, double s) {
    const float px = t[0].x1, py = t[0].y1;
    for (LineShape& l : t) {
        const double dx1 = f32(double(l.x1) - px), dy1 = f32(double(l.y1) - py);
        const double dx2 = f32(double(l.x2) - px), dy2 = f32(double(l.y2) - py);
        l.x1 = f32(dx1 * c - dy1 * s + px);
        l.x2 = f32(dx2 * c - dy2 * s + px);
        l.y1 = f32(dx1 * s + dy1 * c + py);
        l.y2 = f32(dx2 * s + dy2 * c + py);
    }
}

void placeExact(Sprite& t, double ox, double oy) {
    const double px = t[0].x1, py = t[0].y1;
    for (LineShape& l : t) {
        l.x1 = f32(ox + (double(l.x1) - px));
        l.y1 = f32(oy + (double(l.y1) - py));
        l.x2 = f32(ox + (double(l.x2) - px));
        l.y2 = f32(oy + (double(l.y2) - py));
    }
}

TEST(ArrowPaths, EveryPathGivesTheExactBitsOrLeavesTheArrow) {
    std::mt19937 g(20261223);
    std::uniform_real_distribution<double> angle(0, 6.3), offset(-700, 700);
    constexpr ArrowPath kPaths[] = {ArrowPath::Plain, ArrowPath::Sse2, ArrowPath::Avx2, ArrowPath::Simd128};
    std::uint64_t taken[std::size(kPaths)] = {};
    for (int i = 0; i < 200000; ++i) {
        const Sprite start = randomArrow(g);
        const double a = angle(g), c = std::cos(a), s = std::sin(a);
        const double ox = i % 7 == 0 ? std::ldexp(offset(g), 118) : offset(g);
        const double oy = offset(g);
        Sprite turnedExact = start, placedExact = start;
        turnExact(turnedExact, c, s);
        placeExact(placedExact, ox, oy);
        bool plainTurned = false, plainPlaced = false;
        for (ArrowPath p : kPaths) {
            if (!arrowPathRuns(p)) continue;
            Sprite t = start, m = start;
            const bool turned = turnArrowSmall(t, c, s, p), placed = placeArrowSmall(m, ox, oy, p);
            ASSERT_TRUE(sameBits(t, turned ? turnedExact : start)) << "turn " << i << " path " << int(p);
            ASSERT_TRUE(sameBits(m, placed ? placedExact : start)) << "move " << i << " path " << int(p);
            // A vector path tests each size where the plain loop tests sums
            // of them: it takes at least what the plain loop takes.
            if (p == ArrowPath::Plain) plainTurned = turned, plainPlaced = placed;
            else ASSERT_TRUE((turned || !plainTurned) && (placed || !plainPlaced)) << i;
            taken[int(p)] += turned + placed;
        }
    }
    // Not all refusals: every path runs the fast form for most arrows.
    for (ArrowPath p : kPaths)
        if (arrowPathRuns(p)) {
            EXPECT_GT(taken[int(p)], 100000u) << int(p);
        }
}

}  // namespace
}  // namespace pintaluz::detail
