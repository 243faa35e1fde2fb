#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/commands.h"
#include "platform/headless/headless_host.h"
#include "tests/engine/recording_host.h"
#include "tests/engine/reference_turtle.h"

namespace pintaluz {
namespace {

using testing::expectArrowIs;
using testing::Fixture;
namespace ref = testing::ref;

constexpr float kMax = std::numeric_limits<float>::max();

TEST(Startup, ArrowAtTheOriginPointingUp) {
    HeadlessHost host(614, 408, "/tmp");
    Engine e(host);
    startUp(e);
    EXPECT_EQ(e.state.originX, 307.0f);
    EXPECT_EQ(e.state.originY, 204);
    EXPECT_EQ(e.turtle()[1].x1, 307.0f);
    EXPECT_EQ(e.turtle()[1].y1, 194.0f);
    EXPECT_EQ(e.turtle()[2].x1, 297.0f);
    EXPECT_EQ(e.turtle()[2].y1, 214.0f);
    EXPECT_EQ(e.turtle()[4].x1, 317.0f);
    EXPECT_EQ(e.turtle()[3].y1, 209.0f);
    expectArrowIs(e, ref::started());
    EXPECT_FALSE(e.turtle()[0].visible);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(e.turtle()[std::size_t(i)].visible);
    EXPECT_EQ(e.state.penColor, (Rgb{0, 0, 0}));
    EXPECT_EQ(e.state.backgroundColor, (Rgb{255, 255, 255}));
    // The remembered background is not made to match the canvas.
    EXPECT_EQ(host.canvas().background(), design::kBackground);
}

struct CentreCase {
    // The window's outer size in twips, then the twips per pixel on each axis: 9216 twips at 15
    // make 614.4 pixels, at 12 they make 768.
    float widthTwips, heightTwips, tx, ty;
    // The two halves differ in kind: originX keeps a half pixel, so 615 wide gives 307.5, whereas
    // originY is an integer and a half goes to the even neighbour, so 409 high gives 204 and 411
    // gives 206.
    float originX;
    int originY;
};

TEST(CalcularCentro, HalfTheOuterSizeInWholePixels) {
    const CentreCase cases[] = {
        {614 * 15, 408 * 15, 15, 15, 307, 204},
        {9216, 6120, 15, 15, 307, 204},  // 614.4 pixels: the fraction goes first
        {614 * 15, 409 * 15, 15, 15, 307, 204},  // 204.5 to even
        {614 * 15, 411 * 15, 15, 15, 307, 206},  // 205.5 to even
        {615 * 15, 408 * 15, 15, 15, 307.5f, 204},
        {9224, 6134, 15, 15, 307, 204},  // 614.93 x 408.93
        {9216, 6120, 12, 12, 384, 255},  // 768 x 510
        {1, 1, 15, 15, 0, 0},
        {615 * 15, 413 * 15, 15, 15, 307.5f, 206},  // 206.5 to even
    };
    for (const CentreCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.widthTwips << " x " << c.heightTwips << " twips at " << c.tx);
        Fixture f;
        f.host.twips = WindowMetrics{c.widthTwips, c.heightTwips, c.tx, c.ty};
        Pular(f.e, 3, 4);
        const Sprite before = f.e.turtle();
        CalcularCentro(f.e);
        EXPECT_SAME_FLOAT(f.e.state.originX, c.originX);
        EXPECT_EQ(f.e.state.originY, c.originY);
        // The turtle and the arrow stay where they were.
        EXPECT_EQ(f.e.state.posX, 3.0f);
        EXPECT_EQ(f.e.state.posY, 4.0f);
        for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(f.e.turtle()[i].x1, before[i].x1);
    }
}

TEST(CalcularCentro, StartUpFollowsTheOuterSize) {
    // Odd sizes are included for the rounding: 615 x 409 puts the origin at 307.5, 204, and a
    // height of 37 gives 18 because 18.5 goes to even.
    for (const auto& [w, h] : {std::pair{614, 408}, {615, 409}, {616, 411}, {1000, 37}}) {
        Fixture f(w, h);
        expectArrowIs(f.e, ref::started(float(w) * 15, float(h) * 15));
    }
}

// The lines of the first building step, one after another, each checked
// against the plain model.
TEST(TurtleState, FirstLinesMatchTheFormulas) {
    // One engine and one model run through the whole list without a reset, so each step starts
    // from the rounding left by the steps before it.
    Fixture f;
    ref::Turtle t = ref::started();
    struct Step {
        const char* what;
        // Plain function pointers suffice because the lambdas capture nothing. The model's side is
        // empty for INVISIVEL and VISIVEL: hiding changes no coordinate, so the model has nothing
        // to do.
        void (*engine)(Engine&);
        void (*model)(ref::Turtle&);
    };
    const Step steps[] = {
        {"PULAR 10,20", [](Engine& e) { Pular(e, 10, 20); }, [](ref::Turtle& t) { ref::pular(t, 10, 20); }},
        {"GIRARFACE 90", [](Engine& e) { GirarFace(e, 90); }, [](ref::Turtle& t) { ref::girarFace(t, 90); }},
        {"GF 45", [](Engine& e) { GirarFace(e, 45); }, [](ref::Turtle& t) { ref::girarFace(t, 45); }},
        {"PULAR -3.5,7.25", [](Engine& e) { Pular(e, -3.5f, 7.25f); },
         [](ref::Turtle& t) { ref::pular(t, -3.5f, 7.25f); }},
        {"GF 450", [](Engine& e) { GirarFace(e, 450); }, [](ref::Turtle& t) { ref::girarFace(t, 450); }},
        {"GF -90", [](Engine& e) { GirarFace(e, -90); }, [](ref::Turtle& t) { ref::girarFace(t, -90); }},
        {"GF 0.1", [](Engine& e) { GirarFace(e, 0.1f); }, [](ref::Turtle& t) { ref::girarFace(t, 0.1f); }},
        {"GF 1409.25", [](Engine& e) { GirarFace(e, 1409.25f); },
         [](ref::Turtle& t) { ref::girarFace(t, 1409.25f); }},
        {"PULAR 123456.7,-0.001", [](Engine& e) { Pular(e, 123456.7f, -0.001f); },
         [](ref::Turtle& t) { ref::pular(t, 123456.7f, -0.001f); }},
        {"GF 33", [](Engine& e) { GirarFace(e, 33); }, [](ref::Turtle& t) { ref::girarFace(t, 33); }},
        {"INICIO", Inicio, ref::inicio},
        {"INVISIVEL", Invisivel, [](ref::Turtle&) {}},
        {"GF 77", [](Engine& e) { GirarFace(e, 77); }, [](ref::Turtle& t) { ref::girarFace(t, 77); }},
        {"VISIVEL", Visivel, [](ref::Turtle&) {}},
        {"PULAR 1E30,-1E30", [](Engine& e) { Pular(e, 1e30f, -1e30f); },
         [](ref::Turtle& t) { ref::pular(t, 1e30f, -1e30f); }},
        {"GF 12", [](Engine& e) { GirarFace(e, 12); }, [](ref::Turtle& t) { ref::girarFace(t, 12); }},
        {"PULAR 0,0", [](Engine& e) { Pular(e, 0, 0); }, [](ref::Turtle& t) { ref::pular(t, 0, 0); }},
        {"I", Inicio, ref::inicio},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.engine(f.e);
        s.model(t);
        expectArrowIs(f.e, t);
    }
    EXPECT_TRUE(f.host.recorder().lines.empty()) << "these operations never draw";
}

TEST(TurtleState, PularPlacesThePivotAndKeepsTheHeading) {
    Fixture f;
    GirarFace(f.e, 30);
    const int repaints = f.host.repaints;
    Pular(f.e, 10, 20);
    EXPECT_EQ(f.e.turtle()[0].x1, 317.0f);
    EXPECT_EQ(f.e.turtle()[0].y1, 184.0f);
    EXPECT_EQ(f.e.state.posX, 10.0f);
    EXPECT_EQ(f.e.state.posY, 20.0f);
    EXPECT_EQ(f.e.state.heading, 30.0f);
    EXPECT_GT(f.host.repaints, repaints) << "Pular repaints at once";
    EXPECT_TRUE(f.host.recorder().lines.empty());
}

struct FaceCase {
    float g;
    float tipX, tipY;  // where the tip ends, to a hundredth of a pixel
};

TEST(TurtleState, GirarFaceTurnsTheArrowAndStoresTheHeadingAsGiven) {
    const FaceCase cases[] = {
        {90, 317, 204}, {450, 317, 204}, {-90, 297, 204}, {180, 307, 214}, {0, 307, 194}, {-270, 317, 204},
        {45, 307 + 10 / std::sqrt(2.0f), 204 - 10 / std::sqrt(2.0f)},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.g);
        Fixture f;
        const int repaints = f.host.repaints;
        GirarFace(f.e, c.g);
        EXPECT_SAME_FLOAT(f.e.state.heading, c.g);
        EXPECT_NEAR(f.e.turtle()[1].x1, c.tipX, 0.01);
        EXPECT_NEAR(f.e.turtle()[1].y1, c.tipY, 0.01);
        EXPECT_EQ(f.e.turtle()[0].x1, 307.0f) << "the pivot does not move";
        EXPECT_EQ(f.e.turtle()[0].y1, 204.0f);
        EXPECT_EQ(f.host.repaints, repaints) << "GirarFace leaves the repaint to the window";
    }
    // A quarter turn lands on whole pixels here.
    Fixture f;
    GirarFace(f.e, 90);
    EXPECT_EQ(f.e.turtle()[1].x1, 317.0f);
    EXPECT_EQ(f.e.turtle()[1].y1, 204.0f);
}

TEST(TurtleState, TurnsAccumulateOnTheArrowInsteadOfRebuildingIt) {
    // Ten turns of 36 come back to heading 0 but not to the home shape's
    // exact end points, unlike a rebuild from the heading would.
    Fixture f;
    ref::Turtle t = ref::started();
    for (int i = 1; i <= 10; ++i) {
        GirarFace(f.e, float(36 * i % 360));
        ref::girarFace(t, float(36 * i % 360));
    }
    expectArrowIs(f.e, t);
    Fixture home;
    bool anyMoved = false;
    for (std::size_t i = 1; i < 5; ++i)
        anyMoved = anyMoved || f.e.turtle()[i].x1 != home.e.turtle()[i].x1 || f.e.turtle()[i].y1 != home.e.turtle()[i].y1;
    EXPECT_TRUE(anyMoved) << "single rounding should have left a trace";
}

TEST(TurtleState, HiddenStaysHiddenThroughInicio) {
    Fixture f;
    GirarFace(f.e, 123);
    Pular(f.e, 50, -40);
    Invisivel(f.e);
    Inicio(f.e);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_FALSE(f.e.turtle()[i].visible) << i;
    expectArrowIs(f.e, ref::started());
    Visivel(f.e);
    EXPECT_FALSE(f.e.turtle()[0].visible) << "the pivot is never shown";
    for (std::size_t i = 1; i < 5; ++i) EXPECT_TRUE(f.e.turtle()[i].visible) << i;
}

TEST(TurtleState, AnglesLeavingTheSingleRangeLeaveTheStateAsItWas) {
    Fixture f;
    // 3E38 lies below the largest single, about 3.4028E38, and is accepted from heading 0. It sets
    // up the next turn, whose difference from it no longer fits.
    GirarFace(f.e, 3e38f);
    ref::Turtle t = ref::started();
    ref::girarFace(t, 3e38f);
    expectArrowIs(f.e, t);
    ASSERT_EQ(f.e.state.heading, 3e38f);
    // -3E38 - 3E38 + 90 overflows on the way.
    GirarFace(f.e, -3e38f);
    expectArrowIs(f.e, t);
    // Going from 3E38 to the largest single is a small enough difference and is stored. Going on
    // to its negative would need twice the range, so the heading stays at kMax.
    GirarFace(f.e, kMax);
    GirarFace(f.e, -kMax);
    EXPECT_EQ(f.e.state.heading, kMax);
}

TEST(TurtleState, PularReachesTheEdgeOfTheSingleRange) {
    // The canvas y 204 - 3.4028235E38 still rounds to a finite single, so the
    // largest single is a place the turtle can be.
    for (const auto& [x, y] : {std::pair{0.0f, kMax}, {kMax, -kMax}, {-kMax, 0.0f}}) {
        SCOPED_TRACE(::testing::Message() << x << ", " << y);
        Fixture f;
        ref::Turtle t = ref::started();
        Pular(f.e, x, y);
        ASSERT_TRUE(ref::pular(t, x, y));
        expectArrowIs(f.e, t);
        EXPECT_EQ(f.e.state.posX, x);
        EXPECT_EQ(f.e.state.posY, y);
        EXPECT_TRUE(std::isfinite(f.e.turtle()[0].y1));
        // And back home the arrow is whole again.
        Inicio(f.e);
        expectArrowIs(f.e, ref::started());
    }
}

TEST(Angles, ConversionsUseTheProgramsOwnPi) {
    // Radians are measured from the direction of heading 90, so 90 gives 0 and 0 gives minus a
    // quarter turn, -1.5708. For 1409.25 the angle converted is 1319.25 degrees, about 23.0253.
    EXPECT_EQ(DirecaoParaRadianos(90), 0.0f);
    EXPECT_SAME_FLOAT(DirecaoParaRadianos(0), -1.57079637f);
    EXPECT_NEAR(RadianosParaGraus(1), 57.29578f, 1e-5);
    // Where 3.14159265358 and full-precision pi round to different singles.
    EXPECT_SAME_FLOAT(DirecaoParaRadianos(1409.25f), 23.0252552f);
    EXPECT_SAME_FLOAT(RadianosParaGraus(31.9590015f), 1831.11597f);
    // Beyond the single range the result is an infinity, which nothing stores.
    EXPECT_TRUE(std::isinf(RadianosParaGraus(1e37f)));
}

}  // namespace
}  // namespace pintaluz
