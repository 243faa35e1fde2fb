#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "engine/commands.h"
#include "tests/engine/recording_host.h"
#include "tests/engine/reference_turtle.h"

namespace pintaluz {
namespace {

using testing::expectArrowIs;
using testing::Fixture;
namespace ref = testing::ref;

constexpr float kMax = std::numeric_limits<float>::max();

void expectLine(const testing::DrawnLine& l, float x1, float y1, float x2, float y2) {
    EXPECT_SAME_FLOAT(l.x1, x1);
    EXPECT_SAME_FLOAT(l.y1, y1);
    EXPECT_SAME_FLOAT(l.x2, x2);
    EXPECT_SAME_FLOAT(l.y2, y2);
}

TEST(Frente, FromHomeAsTheFormulaGives) {
    Fixture f;
    Frente(f.e, 100);
    // pi/2 in single is not exact, so x moves a little.
    const double r = float(-1.57079632679);
    EXPECT_SAME_FLOAT(f.e.state.posX, float(100 * std::cos(r)));
    EXPECT_SAME_FLOAT(f.e.state.posX, -4.371139e-06f);
    EXPECT_EQ(f.e.state.posY, 100.0f);
    EXPECT_EQ(f.e.state.heading, 0.0f);
    ASSERT_EQ(f.host.recorder().lines.size(), 1u);
    expectLine(f.host.recorder().lines[0], 307, 204, 307, 104);
    EXPECT_EQ(f.host.recorder().lines[0].color, (Rgb{0, 0, 0}));
    EXPECT_EQ(f.e.turtle()[0].x1, 307.0f);
    EXPECT_EQ(f.e.turtle()[0].y1, 104.0f);
    EXPECT_EQ(f.e.turtle()[1].y1, 94.0f) << "the arrow follows without turning";
}

TEST(Frente, RoundsTheNewYOnce) {
    // Rounding posY - n*sin r to double first would land on 16777219, a tie,
    // and go to 16777220.
    Fixture f;
    // This is 2^24 + 2, where neighbouring singles are 2 apart. sin r is about 1e-15 short of -1,
    // so the exact sum lies just below 16777219 and rounds down to 16777218. A double, with steps
    // of about 4e-9 here, cannot keep that shortfall.
    Pular(f.e, 0, 16777218);
    Frente(f.e, 1);
    EXPECT_EQ(f.e.state.posY, 16777218.0f);
    EXPECT_SAME_FLOAT(f.e.state.posX, float(std::cos(double(float(-1.57079632679)))));
    // The new x rounds the product to double and then the sum.
    Fixture g;
    // At heading 90 the whole step goes into x, so 16777218 + 1 is the tie itself and goes to the
    // even neighbour, 16777220.
    GirarFace(g.e, 90);
    Pular(g.e, 16777218, 0);
    Frente(g.e, 1);
    EXPECT_EQ(g.e.state.posX, 16777220.0f);
}

TEST(Frente, AtHeading90OnlyXChanges) {
    Fixture f;
    GirarFace(f.e, 90);
    Pular(f.e, 3.25f, -7);
    Frente(f.e, 100);
    EXPECT_EQ(f.e.state.posX, 103.25f);
    EXPECT_EQ(f.e.state.posY, -7.0f);
    // Back 50: left, a line drawn, the arrow still pointing right.
    const LineShape tip = f.e.turtle()[1];
    Voltar(f.e, 50);
    EXPECT_EQ(f.e.state.posX, 53.25f);
    EXPECT_EQ(f.e.state.heading, 90.0f);
    ASSERT_EQ(f.host.recorder().lines.size(), 2u);
    expectLine(f.host.recorder().lines[1], 307 + 103.25f, 211, 307 + 53.25f, 211);
    EXPECT_EQ(f.e.turtle()[1].x1, tip.x1 - 50);
    EXPECT_EQ(f.e.turtle()[1].y1, tip.y1);
}

TEST(Frente, VoltarIsFrenteOfTheNegation) {
    for (float n : {50.0f, -3.5f, 0.0f, 1e30f, kMax}) {
        Fixture a, b;
        GirarFace(a.e, 33);
        GirarFace(b.e, 33);
        Voltar(a.e, n);
        Frente(b.e, -n);
        testing::expectSameEngine(a.e, b.e);
        EXPECT_EQ(a.host.recorder().lines.size(), b.host.recorder().lines.size());
    }
}

// A length of zero counts as a move made: the line has both ends on 307 + 5, 204 - 5. A move
// refused for its range, as in the next test, issues no line.
TEST(Frente, ZeroLengthStillIssuesALine) {
    Fixture f;
    Pular(f.e, 5, 5);
    Frente(f.e, 0);
    ASSERT_EQ(f.host.recorder().lines.size(), 1u);
    expectLine(f.host.recorder().lines[0], 312, 199, 312, 199);
}

// Engine g gets the set-up alone and is the expected result for f, which then tries the move. A
// refused move must not clamp the position or store an infinity.
TEST(Frente, MovesThatLeaveTheSingleRangeDoNothing) {
    struct Case {
        const char* what;
        std::function<void(Engine&)> setUp;
        float n;
    };
    // The largest single is about 3.4028e38, and its neighbour is about 2e31 away. A step of 1e30
    // would round away there, while 1e32 is more than half that gap and takes the sum out of
    // range. In the first row 3.4e38 + 1e38 = 4.4e38 is far past it.
    const Case cases[] = {
        {"past the top", [](Engine& e) { Pular(e, 0, 3.4e38f); }, 1e38f},
        {"twice the largest", [](Engine& e) { Frente(e, kMax); }, kMax},
        {"to the right", [](Engine& e) { GirarFace(e, 90); Pular(e, kMax, 0); }, 1e32f},
        {"backwards", [](Engine& e) { Pular(e, 0, -kMax); }, -1e32f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f, g;
        c.setUp(f.e);
        c.setUp(g.e);
        const std::size_t lines = f.host.recorder().lines.size();
        Frente(f.e, c.n);
        testing::expectSameEngine(f.e, g.e);
        EXPECT_EQ(f.host.recorder().lines.size(), lines) << "no line either";
    }
    // Just inside the range the move is made.
    Fixture f;
    Frente(f.e, kMax);
    EXPECT_TRUE(std::isfinite(f.e.state.posY));
    EXPECT_GT(f.e.state.posY, 3.4e38f);
}

TEST(Frente, NoTraceModeMovesWithoutPixels) {
    Fixture f;
    MoverSem(f.e);
    const PixelImage before = f.host.recorder().image().image();
    Frente(f.e, 50);
    EXPECT_EQ(f.e.state.posY, 50.0f);
    EXPECT_EQ(f.e.turtle()[0].y1, 154.0f);
    EXPECT_EQ(f.host.recorder().lines.size(), 1u) << "the line is still issued";
    EXPECT_TRUE(testing::samePixels(before, f.host.recorder().image().image()));
}

struct TurnCase {
    float start;
    bool left;
    float g;
    float heading;
};

std::string describe(const TurnCase& c) {
    return ::testing::PrintToString(c.start) + (c.left ? " E " : " D ") + ::testing::PrintToString(c.g);
}

void runTurn(const TurnCase& c) {
    SCOPED_TRACE(describe(c));
    Fixture f;
    ref::Turtle t = ref::started();
    GirarFace(f.e, c.start);
    ref::girarFace(t, c.start);
    (c.left ? Esquerda : Direita)(f.e, c.g);
    ref::turn(t, c.g, c.left ? -1 : 1);
    EXPECT_SAME_FLOAT(f.e.state.heading, c.heading);
    expectArrowIs(f.e, t);
    EXPECT_TRUE(f.host.recorder().lines.empty()) << "turns never draw";
}

// The loops leave a heading from 0 to 360 with both ends possible. Right 720 from 0 stops at 360,
// which is not reduced further; left 720 climbs from -720 and stops at 0. A turn of zero still
// brings the heading into range: a start of 370 ends on 10, but 360 stays 360.
TEST(Turns, WholeTurnLoopsAsWritten) {
    const TurnCase cases[] = {
        {0, false, 90, 90},      {0, true, 90, 270},      {0, false, 360, 360},    {0, true, 360, 0},
        {0, false, 720, 360},    {0, true, 720, 0},       {0, true, -90, 90},      {0, false, -90, 270},
        {350, false, 20, 10},    {10, true, 20, 350},     {10, false, -20, 350},   {0, false, 0, 0},
        {360, false, 0, 360},    {370, false, 0, 10},     {0, true, 0, 0},         {0, false, -360, 0},
        {0, true, -360, 360},    {0, false, 1080.5f, 0.5f}, {-1000, false, 10, 90}, {1e6f, false, 1, 281},
        {450, true, 0, 90},      {-90, false, 0, 270},    {0, false, 100000, 280}, {0, true, 100000, 80},
        {0, false, 1e7f, 280},   {0.1f, false, 0.2f, 0.3f}, {359.5f, false, 0.5f, 360},
        {720, false, 0, 360},    {-720, true, 0, 0},      {0, true, 359, 1},
    };
    for (const TurnCase& c : cases) runTurn(c);
}

TEST(Turns, LongLoopsInSinglePrecisionMatchTheModel) {
    // Far from 0 the steps of 360 round, so the loops' result is not the
    // true remainder; they still finish and are followed as written.
    for (const TurnCase c : {TurnCase{0, false, 3e9f, 0}, {0.1f, true, 5e8f, 0}, {17.25f, false, 1.5e8f, 0},
                             {0, false, 8589934592.0f /* 2^33 */, 0}, {0, true, 8589934592.0f, 0}}) {
        SCOPED_TRACE(describe(c));
        Fixture f;
        ref::Turtle t = ref::started();
        GirarFace(f.e, c.start);
        ref::girarFace(t, c.start);
        (c.left ? Esquerda : Direita)(f.e, c.g);
        ref::turn(t, c.g, c.left ? -1 : 1);
        expectArrowIs(f.e, t);
    }
    // 2^33 is 152 past a whole turn, but the loops end on 0.
    Fixture f;
    // Just below 2^33 singles are 512 apart, so taking 360 off 2^33 rounds to a step of 512 and
    // the loop makes progress. Above 2^33 they are 1024 apart, and the same step rounds away to
    // nothing.
    Direita(f.e, 8589934592.0f);
    EXPECT_EQ(f.e.state.heading, 0.0f);
}

TEST(Turns, LoopsThatCannotFinishTakeTheRemainder) {
    // Beyond 2^33 a step of 360 no longer changes the heading: there the
    // heading is the remainder of heading + turn, in double, stored as single.
    auto remainder = [](float h, float turn) {
        // fmod keeps the sign of its first argument, so a left turn can give a negative value: for
        // 0 - 1e15 it is -344, and adding 360 gives 16.
        double r = std::fmod(double(h) + double(turn), 360.0);
        if (r < 0) r += 360.0;
        return float(r);
    };
    // In the last row doubles near 8589957120 are 2^-19 apart, and -0.000001 is just over half of
    // that, so the sum lands one step under a multiple of 360. The heading is therefore 360 and
    // not 0.
    const TurnCase cases[] = {
        {0, false, 1e12f, 144},  // 999999995904
        {0, true, 1e15f, remainder(0, -1e15f)},
        {0, false, 8589935616.0f /* 2^33 + 1024 */, 96},
        {0, true, 8589935616.0f, 264},
        {17.3f, false, 1e12f, remainder(17.3f, 1e12f)},
        {-5000, true, 1e20f, remainder(-5000, -1e20f)},
        {0, false, kMax, remainder(0, kMax)},
        {0, true, kMax, remainder(0, -kMax)},
        {1e30f, false, 0, remainder(1e30f, 0)},
        // The remainder 360 - 2^-19 is below 360, and rounds to 360 as a single.
        {-0.000001f, false, 8589957120.0f /* 360 * 23860992 */, 360},
    };
    for (const TurnCase& c : cases) runTurn(c);
    EXPECT_EQ(remainder(0, -1e15f), 16.0f);  // 999999986991104 is 344 past a whole turn
}

struct MoverCase {
    float fromX, fromY;
    double x;
    float y;
    float heading;  // to within 1e-4
    float length;   // to within 1e-4
};

TEST(Mover, TurnsTowardsThePointAndDrawsToIt) {
    // These headings are not brought into 0 to 360. A target to the left gives -45 when it is
    // above, -90 when level and 225 when below; on the right the values are 45, 90 and 135. A
    // target on the spot gives 0 and a line of length 0.
    const MoverCase cases[] = {
        {0, 0, 100, 0, 90, 100},           {0, 0, 0, -100, 180, 100},      {0, 0, -100, -100, 225, 141.42136f},
        {0, 0, -100, 100, -45, 141.42136f}, {0, 0, 100, 100, 45, 141.42136f}, {0, 0, 100, -100, 135, 141.42136f},
        {0, 0, 0, 100, 0, 100},            {0, 0, -100, 0, -90, 100},      {0, 0, 3, 4, 36.869896f, 5},
        {10, 10, 10, 10, 0, 0},            {-20, 30, -20, 31, 0, 1},       {-20, 30, -20, 29, 180, 1},
        {5, 5, -1e6, 5, -90, 1e6f + 5},    {0, 0, 1e-30, -1e-30f, 135, 1.4142135e-30f},
    };
    for (const MoverCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.fromX << "," << c.fromY << " to " << c.x << "," << c.y);
        Fixture f;
        ref::Turtle t = ref::started();
        GirarFace(f.e, 123);
        ref::girarFace(t, 123);
        Pular(f.e, c.fromX, c.fromY);
        ref::pular(t, c.fromX, c.fromY);
        Mover(f.e, c.x, c.y);
        const auto seg = ref::mover(t, c.x, c.y);
        expectArrowIs(f.e, t);
        EXPECT_NEAR(f.e.state.heading, c.heading, 1e-4);
        ASSERT_EQ(f.host.recorder().lines.size(), 1u);
        ASSERT_TRUE(seg);
        expectLine(f.host.recorder().lines[0], seg->x1, seg->y1, seg->x2, seg->y2);
        const auto& l = f.host.recorder().lines[0];
        // The tolerance grows with the length because the rounding of canvas coordinates does too:
        // about 100 for the line of 1000005, close to 1e-4 for the tiny one.
        EXPECT_NEAR(std::hypot(double(l.x2) - l.x1, double(l.y2) - l.y1), c.length, 1e-4 * (1 + c.length));
    }
}

TEST(Mover, ToTheCurrentPositionFacesUp) {
    Fixture f;
    Pular(f.e, 5, 5);
    GirarFace(f.e, 77);
    Mover(f.e, 5, 5);
    EXPECT_EQ(f.e.state.heading, 0.0f);
    EXPECT_EQ(f.e.state.posX, 5.0f);
    EXPECT_EQ(f.e.state.posY, 5.0f);
    ASSERT_EQ(f.host.recorder().lines.size(), 1u);
    expectLine(f.host.recorder().lines[0], 312, 199, 312, 199);
}

TEST(Mover, TheTargetXIsADouble) {
    // As a single the target would be 0.5 itself: a target on the spot,
    // facing up. As a double it lies a hair to the right.
    Fixture f;
    Pular(f.e, 0.5f, 0);
    // Singles just above 0.5 are 2^-24 apart, so 2^-30 survives in a double but not in a single.
    Mover(f.e, 0.5 + 0x1p-30, 0);
    EXPECT_NEAR(f.e.state.heading, 90, 1e-4);
    // A negative zero is zero: no half turn.
    Fixture g;
    Mover(g.e, 5, -0.0f);
    EXPECT_NEAR(g.e.state.heading, 90, 1e-4);
}

// Frente leaves the whole engine alone when the result is out of range. Mover still turns, and
// just the position and the drawing stay. From 1,2 a far target on the left gives -90 when level
// with y = 2, and 270 at y = -3.
TEST(Mover, OutOfRangeTurnsButDoesNotMove) {
    struct Case {
        double x;
        float y;
        float heading;
    } cases[] = {{1e300, 2, 90}, {-1e300, 2, -90}, {1e300, 7, 90}, {-1e300, -3, 270}, {1e39, 2, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Fixture f;
        Pular(f.e, 1, 2);
        Mover(f.e, c.x, c.y);
        EXPECT_NEAR(f.e.state.heading, c.heading, 1e-4);
        EXPECT_EQ(f.e.state.posX, 1.0f);
        EXPECT_EQ(f.e.state.posY, 2.0f);
        EXPECT_TRUE(f.host.recorder().lines.empty());
        Fixture g;
        Pular(g.e, 1, 2);
        // Using f's own heading makes this comparison exact, where the check above allows 1e-4: a
        // refused Mover equals a plain GirarFace.
        GirarFace(g.e, f.e.state.heading);
        testing::expectSameEngine(f.e, g.e);
    }
}

// Random lines of every movement, against the model, step by step.
TEST(Movement, RandomSequencesMatchTheModel) {
    std::mt19937_64 rng(4242);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto number = [&]() -> float {
        std::uniform_real_distribution<float> u(-1, 1);
        switch (pick(10)) {
        case 0: return float(pick(401) - 200);
        case 1: return float(45 * (pick(17) - 8));
        case 2: return u(rng) * 500;
        case 3: return u(rng) * 1e6f;
        case 4: return std::round(u(rng) * 100) / 4;
        case 5: return u(rng) * 1e30f;
        case 6: return u(rng) * 3.4e38f;
        case 7: return u(rng) * 1e-3f;
        case 8: return std::ldexp(1 + u(rng) * 0x1p-20f, 100) * (pick(2) ? 1.0f : -1.0f);  // where Frente's shortcut ends
        default: return u(rng) * 16777216.0f;
        }
    };
    auto turnAmount = [&]() -> float {
        std::uniform_real_distribution<float> u(-1, 1);
        switch (pick(6)) {
        case 0: return float(pick(721) - 360);
        case 1: return u(rng) * 400;
        case 2: return u(rng) * 5000;
        case 3: return std::round(u(rng) * 100) / 8;
        case 4: return float(pick(9) * 45);
        default: return u(rng) * 1e5f;
        }
    };
    for (int sequence = 0; sequence < 12; ++sequence) {
        Fixture f;
        ref::Turtle t = ref::started();
        for (int step = 0; step < 300; ++step) {
            const std::size_t drawn = f.host.recorder().lines.size();
            std::optional<ref::Segment> seg;
            std::string what;
            switch (pick(8)) {
            case 0: {
                const float x = number(), y = number();
                what = "PULAR " + ::testing::PrintToString(x) + "," + ::testing::PrintToString(y);
                Pular(f.e, x, y);
                ref::pular(t, x, y);
                break;
            }
            case 1: {
                const float g = pick(3) ? turnAmount() : number();
                what = "GF " + ::testing::PrintToString(g);
                GirarFace(f.e, g);
                ref::girarFace(t, g);
                break;
            }
            case 2:
            case 3: {
                const float n = pick(4) ? std::round(number()) : number();
                what = "FRENTE " + ::testing::PrintToString(n);
                Frente(f.e, n);
                seg = ref::frente(t, n);
                break;
            }
            case 4: {
                const float n = number();
                what = "V " + ::testing::PrintToString(n);
                Voltar(f.e, n);
                seg = ref::frente(t, -n);
                break;
            }
            case 5:
            case 6: {
                const float g = turnAmount();
                const bool left = pick(2);
                what = (left ? "E " : "D ") + ::testing::PrintToString(g);
                (left ? Esquerda : Direita)(f.e, g);
                ref::turn(t, g, left ? -1 : 1);
                break;
            }
            default: {
                const double x = pick(2) ? double(number()) : double(number()) + 0.1;
                const float y = number();
                what = "MOVER " + ::testing::PrintToString(x) + "," + ::testing::PrintToString(y);
                Mover(f.e, x, y);
                seg = ref::mover(t, x, y);
                break;
            }
            }
            SCOPED_TRACE("sequence " + std::to_string(sequence) + " step " + std::to_string(step) + ": " + what);
            expectArrowIs(f.e, t);
            const auto& lines = f.host.recorder().lines;
            ASSERT_EQ(lines.size(), drawn + (seg ? 1 : 0));
            if (seg) expectLine(lines.back(), seg->x1, seg->y1, seg->x2, seg->y2);
            if (pick(40) == 0) {
                Inicio(f.e);
                ref::inicio(t);
            }
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace pintaluz
