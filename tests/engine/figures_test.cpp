/*
 * Checks the engine's figures against lists of single moves and turns worked out independently
 * here. Each figure runs on one fixture and its list, through the plain movement commands, on
 * another; end state and recorded lines must then agree, so both engines of a pair need the same
 * preparation first. The same cases are run again in slices with repaints between them, and a
 * spiral is stopped partway and compared with the matching prefix of its list. The remaining tests
 * use no lists: they check counts, headings and end points against plain geometry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/commands.h"
#include "tests/engine/recording_host.h"
#include "tests/engine/reference_turtle.h"

namespace pintaluz {
namespace {

using testing::DrawnLine;
using testing::Fixture;
namespace ref = testing::ref;

// One movement primitive, as a figure is made of them.
struct Prim {
    // runPrims maps these to Frente, Voltar, Esquerda and Direita. The value is a distance for F
    // and V and an angle in degrees for E and D.
    enum Op { F, V, E, D } op;
    float v;
};
using Prims = std::vector<Prim>;

// Twice 3.14159265358. The expected chord lengths in arco and circulo hang on these digits: they
// are multiplied out in double and rounded to single once, at the end.
constexpr double kTwoPi = 6.28318530716;

void turnInto(Prims& p, bool left, float g) { p.push_back({left ? Prim::E : Prim::D, g}); }

// One chord and one 5-degree turn for each whole 5 degrees of g. For g = 9, q is 1.8 and only k =
// 1 passes; for 4 (q = 0.8) or a negative g nothing is emitted. A negative radius makes the chords
// run backwards but leaves the turns alone.
Prims arco(bool left, float r, float g) {
    Prims p;
    const float q = ref::single(double(g) / 5);
    const float step = ref::single(double(r) * kTwoPi / 72);
    for (int k = 1; k <= q; ++k) {
        p.push_back({Prim::F, step});
        turnInto(p, left, 5);
    }
    return p;
}

// The step count is fixed: 36 chords with 10-degree turns, 72 primitives whatever the radius.
// Radius 0 still yields them all, with moves of length zero.
Prims circulo(bool left, float r) {
    Prims p;
    for (int k = 0; k < 36; ++k) {
        p.push_back({Prim::F, ref::single(double(r) * kTwoPi / 36)});
        turnInto(p, left, 10);
    }
    return p;
}

Prims quadrado(bool left, float n) {
    Prims p;
    for (int k = 0; k < 4; ++k) {
        p.push_back({Prim::F, n});
        turnInto(p, left, 90);
    }
    return p;
}

// There is no turn after the third side, so the turns add up to 30 + 120 + 120 = 270 degrees: the
// path closes on its start but the heading does not.
Prims triangulo(bool left, float n) {
    Prims p;
    turnInto(p, left, 30);
    p.push_back({Prim::F, n});
    turnInto(p, left, 120);
    p.push_back({Prim::F, n});
    turnInto(p, left, 120);
    p.push_back({Prim::F, n});
    return p;
}

// The long side is computed in double before rounding, so n = 3e38 gives 4.5e38, beyond the
// largest single (about 3.4e38), without disturbing the short sides.
Prims retangulo(bool left, float n) {
    Prims p;
    for (int k = 0; k < 2; ++k) {
        p.push_back({Prim::F, n});
        turnInto(p, left, 90);
        p.push_back({Prim::F, ref::single(double(n) * 1.5)});
        turnInto(p, left, 90);
    }
    return p;
}

// Segment i has length i and is followed by its turn, the last one included, so the list holds
// twice as many primitives as segments.
Prims espiral(int segments, float g) {
    Prims p;
    for (int i = 1; i <= segments; ++i) {
        p.push_back({Prim::F, float(i)});
        p.push_back({Prim::D, g});
    }
    return p;
}

// Each fork adds seven primitives around its two subtrees, so depth 2 gives 7 + 2 * 7 = 21. The
// turns cancel (45 left, 90 right, 45 left) and each move out is undone by a move back. A subtree
// therefore ends where it began, facing the same way, which is what lets the following V retrace
// its own branch.
void arvoreInto(Prims& p, std::int16_t n) {
    if (n <= 0) return;  // a negative depth is taken as 0
    p.push_back({Prim::E, 45});
    p.push_back({Prim::F, 10});
    arvoreInto(p, std::int16_t(n - 1));
    p.push_back({Prim::V, 10});
    p.push_back({Prim::D, 90});
    p.push_back({Prim::F, 10});
    arvoreInto(p, std::int16_t(n - 1));
    p.push_back({Prim::V, 10});
    p.push_back({Prim::E, 45});
}

Prims arvore(std::int16_t n) {
    Prims p;
    arvoreInto(p, n);
    return p;
}

// Issues each primitive as a separate command on an engine with no figure under way, giving the
// behaviour that a figure has to reproduce.
void runPrims(Engine& e, const Prims& ps) {
    for (const Prim& p : ps) switch (p.op) {
        case Prim::F: Frente(e, p.v); break;
        case Prim::V: Voltar(e, p.v); break;
        case Prim::E: Esquerda(e, p.v); break;
        case Prim::D: Direita(e, p.v); break;
        }
}

// The size assertion returns from this function on a mismatch, so the loop never indexes past the
// shorter list. HasFailure looks at the whole current test, so after an earlier failure only the
// first line is compared.
void expectSameLines(const std::vector<DrawnLine>& a, const std::vector<DrawnLine>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        EXPECT_SAME_FLOAT(a[i].x1, b[i].x1);
        EXPECT_SAME_FLOAT(a[i].y1, b[i].y1);
        EXPECT_SAME_FLOAT(a[i].x2, b[i].x2);
        EXPECT_SAME_FLOAT(a[i].y2, b[i].y2);
        if (::testing::Test::HasFailure()) return;
    }
}

struct FigureCase {
    std::string line;
    std::function<void(Engine&)> start;
    Prims prims;
};

// An empty list means the command must run no primitive at all. ARCOE 50,7 is paired with the arc
// of 5 degrees because the 2 degrees left over are dropped. ESPIRAL has 200 segments and ESPIRA
// 100.
std::vector<FigureCase> figureCases() {
    return {
        {"ARCOE 50,360", [](Engine& e) { ArcoE(e, 50, 360); }, arco(true, 50, 360)},
        {"ARCOE 50,90", [](Engine& e) { ArcoE(e, 50, 90); }, arco(true, 50, 90)},
        {"ARCOE 50,4", [](Engine& e) { ArcoE(e, 50, 4); }, {}},
        {"ARCOE 50,-90", [](Engine& e) { ArcoE(e, 50, -90); }, {}},
        {"ARCOE 50,9", [](Engine& e) { ArcoE(e, 50, 9); }, arco(true, 50, 9)},
        {"ARCOE 50,7", [](Engine& e) { ArcoE(e, 50, 7); }, arco(true, 50, 5)},
        {"ARCOE -50,90", [](Engine& e) { ArcoE(e, -50, 90); }, arco(true, -50, 90)},
        {"ARCOD 50,360", [](Engine& e) { ArcoD(e, 50, 360); }, arco(false, 50, 360)},
        {"ARCOD 50,90", [](Engine& e) { ArcoD(e, 50, 90); }, arco(false, 50, 90)},
        {"ARCOD 50,4", [](Engine& e) { ArcoD(e, 50, 4); }, {}},
        {"ARCOD -50,90", [](Engine& e) { ArcoD(e, -50, 90); }, arco(false, -50, 90)},
        {"ARCOD 33.3,1000", [](Engine& e) { ArcoD(e, 33.3f, 1000); }, arco(false, 33.3f, 1000)},
        {"CIRCULOE 0", [](Engine& e) { CirculoE(e, 0); }, circulo(true, 0)},
        {"CIRCULOE 60", [](Engine& e) { CirculoE(e, 60); }, circulo(true, 60)},
        {"CIRCULOD 60", [](Engine& e) { CirculoD(e, 60); }, circulo(false, 60)},
        {"CIRCULOD -7.77", [](Engine& e) { CirculoD(e, -7.77f); }, circulo(false, -7.77f)},
        {"QD 100", [](Engine& e) { QuadradoD(e, 100); }, quadrado(false, 100)},
        {"QD -100", [](Engine& e) { QuadradoD(e, -100); }, quadrado(false, -100)},
        {"QE 100", [](Engine& e) { QuadradoE(e, 100); }, quadrado(true, 100)},
        {"TD 100", [](Engine& e) { TrianguloD(e, 100); }, triangulo(false, 100)},
        {"TE 100", [](Engine& e) { TrianguloE(e, 100); }, triangulo(true, 100)},
        {"RD 100", [](Engine& e) { RetanguloD(e, 100); }, retangulo(false, 100)},
        {"RE 100", [](Engine& e) { RetanguloE(e, 100); }, retangulo(true, 100)},
        {"RD 3E38", [](Engine& e) { RetanguloD(e, 3e38f); }, retangulo(false, 3e38f)},
        {"RE -3E38", [](Engine& e) { RetanguloE(e, -3e38f); }, retangulo(true, -3e38f)},
        {"ESP 0", [](Engine& e) { Espiral(e, 0); }, espiral(200, 0)},
        {"ESPIRAL 90", [](Engine& e) { Espiral(e, 90); }, espiral(200, 90)},
        {"ESPIRA 90", [](Engine& e) { Espira(e, 90); }, espiral(100, 90)},
        {"ESP -90", [](Engine& e) { Espiral(e, -90); }, espiral(200, -90)},
        {"ESPIRA 121", [](Engine& e) { Espira(e, 121); }, espiral(100, 121)},
        {"ARVORE 0", [](Engine& e) { Arvore(e, 0); }, {}},
        {"ARVORE 1", [](Engine& e) { Arvore(e, 1); }, arvore(1)},
        {"ARVORE 2", [](Engine& e) { Arvore(e, 2); }, arvore(2)},
        {"ARVORE 5", [](Engine& e) { Arvore(e, 5); }, arvore(5)},
        {"ARVORE -1", [](Engine& e) { Arvore(e, -1); }, {}},
        {"ARVORE -32768", [](Engine& e) { Arvore(e, -32768); }, {}},
    };
}

// Somewhere other than home, turned, in colour, wide: nothing about the
// figures may depend on starting at home.
void prepare(Engine& e) {
    // Both engines of a pair must go through this, or they differ before the figure starts.
    Cor(e, 4);
    Grossura(e, 2);
    Pular(e, -20.5f, 13.25f);
    GirarFace(e, 17);
}

TEST(Figures, EndStateIsThatOfTheirPrimitives) {
    for (const FigureCase& c : figureCases()) {
        SCOPED_TRACE(c.line);
        Fixture fig, prim;
        prepare(fig.e);
        prepare(prim.e);
        c.start(fig.e);
        finishFigure(fig.e);
        EXPECT_FALSE(fig.e.figure.running());
        runPrims(prim.e, c.prims);
        testing::expectSameEngine(fig.e, prim.e);
        expectSameLines(fig.host.recorder().lines, prim.host.recorder().lines);
        // Stops at the first figure that fails, so later cases don't bury its trace.
        if (HasFailure()) return;
    }
}

TEST(Figures, InSlicesTheSameAsInOneGo) {
    for (int chunk : {1, 2, 3, 7, 64}) {
        for (const FigureCase& c : figureCases()) {
            SCOPED_TRACE(c.line + " in chunks of " + std::to_string(chunk));
            Fixture whole, sliced;
            prepare(whole.e);
            prepare(sliced.e);
            c.start(whole.e);
            finishFigure(whole.e);
            c.start(sliced.e);
            std::size_t steps = 0;
            for (bool more = true; more;) {
                // The chunk limit is tested before step is called, so a slice never runs one
                // primitive too many. With 7 primitives in chunks of 7, the first slice ends with
                // more still true; the next one calls step once, gets false and ends both loops.
                // Only successful steps are counted.
                for (int i = 0; i < chunk && (more = sliced.e.figure.step(sliced.e)); ++i) ++steps;
                // Between slices the window repaints; that changes nothing.
                sliced.host.repaintNow();
            }
            EXPECT_FALSE(sliced.e.figure.running());
            EXPECT_EQ(steps, c.prims.size()) << "one primitive per step";
            EXPECT_FALSE(sliced.e.figure.step(sliced.e)) << "a finished figure stays finished";
            testing::expectSameEngine(whole.e, sliced.e);
            expectSameLines(whole.host.recorder().lines, sliced.host.recorder().lines);
            if (HasFailure()) return;
        }
    }
}

TEST(Figures, StoppedHalfwayEndsAfterTheLastPrimitiveThatRan) {
    const Prims all = espiral(200, 91);
    // Moves and turns alternate, so an odd count stops between a segment and its turn: 57 ends
    // just after the move of segment 29, while 250 ends after the turn of segment 125. 0 stops the
    // figure before it has done anything.
    for (std::size_t ran : {std::size_t(0), std::size_t(1), std::size_t(57), std::size_t(250)}) {
        Fixture fig, prim;
        Espiral(fig.e, 91);
        for (std::size_t i = 0; i < ran; ++i) ASSERT_TRUE(fig.e.figure.step(fig.e));
        fig.e.figure.stop();
        EXPECT_FALSE(fig.e.figure.running());
        EXPECT_FALSE(fig.e.figure.step(fig.e));
        runPrims(prim.e, Prims(all.begin(), all.begin() + std::ptrdiff_t(ran)));
        testing::expectSameEngine(fig.e, prim.e);
    }
}

TEST(Figures, TreeMakesFourMovesPerFork) {
    for (int n = 0; n <= 10; ++n) {
        Fixture f;
        Arvore(f.e, std::int16_t(n));
        finishFigure(f.e);
        // Depth n has 2^n - 1 forks, each with two moves out and two back; depth 10 gives 4 * 1023
        // = 4092 lines. Turns leave no line.
        EXPECT_EQ(f.host.recorder().lines.size(), std::size_t(4 * ((1 << n) - 1))) << "depth " << n;
        // Back where it started, facing the same way.
        EXPECT_NEAR(f.e.state.posX, 0, 1e-3) << n;
        EXPECT_NEAR(f.e.state.posY, 0, 1e-3) << n;
        // The heading is compared exactly because its turns are whole degrees that cancel; the
        // position gets a tolerance because it gathers rounding from the slanted moves.
        EXPECT_EQ(f.e.state.heading, 0.0f) << n;
    }
}

TEST(Figures, TreeOfDepthOneForksAtFortyFiveDegrees) {
    Fixture f;
    Arvore(f.e, 1);
    finishFigure(f.e);
    const auto& l = f.host.recorder().lines;
    ASSERT_EQ(l.size(), 4u);
    // Recorded lines are in canvas coordinates, with home at (307, 204) and y growing downwards,
    // unlike state.posX and posY, which are 0 at home. A branch of 10 at 45 degrees covers about
    // 7.07 on each axis, so the left tip lies near (299.93, 196.93).
    const double d = 10 / std::sqrt(2.0);
    EXPECT_NEAR(l[0].x2, 307 - d, 1e-4);  // out to the left
    EXPECT_NEAR(l[0].y2, 204 - d, 1e-4);
    EXPECT_NEAR(l[1].x2, 307, 1e-4);      // and back
    EXPECT_NEAR(l[2].x2, 307 + d, 1e-4);  // out to the right
    EXPECT_NEAR(l[2].y2, 204 - d, 1e-4);
    EXPECT_NEAR(l[3].y2, 204, 1e-4);
}

TEST(Figures, NegativeTreeDepthDrawsNothingAndChangesNothing) {
    for (int n : {-1, -2, -32768}) {
        Fixture f, g;
        prepare(f.e);
        prepare(g.e);
        Arvore(f.e, std::int16_t(n));
        // Checked before finishFigure, so it is the command itself that must leave nothing to run.
        EXPECT_FALSE(f.e.figure.running()) << n;
        finishFigure(f.e);
        testing::expectSameEngine(f.e, g.e);
        EXPECT_TRUE(f.host.recorder().lines.empty());
    }
}

TEST(Figures, ArcStepCounts) {
    struct {
        float r, g;
        std::size_t steps;
        // Left turns lower the heading: one step of 5 degrees from 0 gives 355, and 18 steps give
        // 270. A negative radius changes the direction of the chords, not the heading.
        float heading;
    } cases[] = {{50, 360, 72, 0}, {50, 90, 18, 270}, {50, 4, 0, 0}, {50, -90, 0, 0},
                 {50, 9, 1, 355},  {50, 5, 1, 355},   {50, 4.99f, 0, 0}, {-50, 90, 18, 270}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "ARCOE " << c.r << "," << c.g);
        Fixture f;
        ArcoE(f.e, c.r, c.g);
        finishFigure(f.e);
        EXPECT_EQ(f.host.recorder().lines.size(), c.steps);
        EXPECT_EQ(f.e.state.heading, c.heading);
    }
    // A full sweep closes on its start; backwards arcs start downwards.
    Fixture full;
    ArcoE(full.e, 50, 360);
    finishFigure(full.e);
    EXPECT_NEAR(full.e.state.posX, 0, 1e-3);
    EXPECT_NEAR(full.e.state.posY, 0, 1e-3);
    Fixture back;
    ArcoE(back.e, -50, 90);
    finishFigure(back.e);
    // The first chord is walked backwards from a heading of straight up, so on the canvas its end
    // has a larger y than home.
    EXPECT_GT(back.host.recorder().lines[0].y2, 204.0f);
}

TEST(Figures, MirrorsAndTurnsOfTheSameShape) {
    // Returns a copy of the recorded lines, while the fixture stays with the caller so that its
    // final heading and position can still be read.
    auto run = [](const std::function<void(Engine&)>& start, Fixture& f) {
        start(f.e);
        finishFigure(f.e);
        return f.host.recorder().lines;
    };
    // QD -100 is QD 100 turned half round about the start.
    Fixture a, b;
    const auto plus = run([](Engine& e) { QuadradoD(e, 100); }, a);
    const auto minus = run([](Engine& e) { QuadradoD(e, -100); }, b);
    ASSERT_EQ(plus.size(), 4u);
    ASSERT_EQ(minus.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // A half turn about home maps x to 2 * 307 - x and y to 2 * 204 - y: the first corner
        // (307, 104) becomes (307, 304). The triangles below are mirrored left to right, so only x
        // is reflected there.
        EXPECT_NEAR(minus[i].x2, 2 * 307 - plus[i].x2, 1e-3) << i;
        EXPECT_NEAR(minus[i].y2, 2 * 204 - plus[i].y2, 1e-3) << i;
    }
    // TE mirrors TD about the heading; both close, pointing a quarter turn aside.
    Fixture td, te;
    const auto right = run([](Engine& e) { TrianguloD(e, 100); }, td);
    const auto left = run([](Engine& e) { TrianguloE(e, 100); }, te);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(left[i].x2, 2 * 307 - right[i].x2, 1e-3) << i;
        EXPECT_NEAR(left[i].y2, right[i].y2, 1e-3) << i;
    }
    EXPECT_EQ(td.e.state.heading, 270.0f);
    EXPECT_EQ(te.e.state.heading, 90.0f);
    EXPECT_NEAR(td.e.state.posX, 0, 1e-3);
    EXPECT_NEAR(td.e.state.posY, 0, 1e-3);
    // RD: 100, 150, 100, 150, the first along the heading.
    Fixture rd;
    const auto sides = run([](Engine& e) { RetanguloD(e, 100); }, rd);
    const double want[] = {100, 150, 100, 150};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(std::hypot(sides[i].x2 - sides[i].x1, sides[i].y2 - sides[i].y1), want[i], 1e-3) << i;
    EXPECT_NEAR(sides[0].x2, 307, 1e-3);
    // ESPIRA 90 is the first hundred segments of ESPIRAL 90.
    Fixture sp, sa;
    const auto spiral = run([](Engine& e) { Espiral(e, 90); }, sp);
    const auto first = run([](Engine& e) { Espira(e, 90); }, sa);
    ASSERT_EQ(spiral.size(), 200u);
    expectSameLines(first, std::vector<DrawnLine>(spiral.begin(), spiral.begin() + 100));
    // ESP 0 is one straight run of 1 + 2 + ... + 200.
    Fixture straight;
    run([](Engine& e) { Espiral(e, 0); }, straight);
    // 200 * 201 / 2 = 20100, all along the starting heading, which is positive posY.
    EXPECT_NEAR(straight.e.state.posY, 20100, 1e-2);
    EXPECT_NEAR(straight.e.state.posX, 0, 1e-2);
    // ESP -90 winds to the left.
    Fixture wind;
    run([](Engine& e) { Espiral(e, -90); }, wind);
    // The second segment is the first one drawn after a turn, so it shows which way the spiral
    // winds.
    EXPECT_LT(wind.host.recorder().lines[1].x2, wind.host.recorder().lines[1].x1);
}

TEST(Figures, RectangleSideBeyondTheRangeOnlyTurns) {
    Fixture f;
    RetanguloD(f.e, 3e38f);
    finishFigure(f.e);
    // The short sides go; the long ones (4.5E38) would leave the range.
    EXPECT_EQ(f.host.recorder().lines.size(), 2u);
    // Four right turns of 90 degrees are expected to read as 360, not 0, although the two long
    // moves were not made.
    EXPECT_EQ(f.e.state.heading, 360.0f) << "all four turns were made";
}

TEST(Figures, NoTraceModeMovesAndTurnsOnly) {
    Fixture f;
    MoverSem(f.e);
    // A copy, not a reference, so it keeps the pixels from before the triangle. It is taken after
    // MoverSem, which leaves the figure as the only thing that could change them.
    const PixelImage before = f.host.recorder().image().image();
    TrianguloD(f.e, 100);
    finishFigure(f.e);
    EXPECT_TRUE(testing::samePixels(before, f.host.recorder().image().image()));
    EXPECT_EQ(f.e.state.heading, 270.0f);
    EXPECT_NEAR(f.e.state.posX, 0, 1e-3);
}

}  // namespace
}  // namespace pintaluz
