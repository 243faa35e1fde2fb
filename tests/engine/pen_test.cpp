#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/commands.h"
#include "platform/headless/headless_host.h"
#include "tests/engine/recording_host.h"
#include "tests/engine/reference_turtle.h"

namespace pintaluz {
namespace {

using testing::Fixture;
namespace ref = testing::ref;

// The classic text-mode order, built from its bits rather than copied.
Rgb classic(int n) {
    // The two greys do not follow the bit pattern: by their bits 7 would be 128,128,128 and 8
    // would be black.
    if (n == 7) return {192, 192, 192};
    if (n == 8) return {128, 128, 128};
    // Bit 8 raises the level from 128 to 255, and bits 4, 2 and 1 switch on red, green and blue.
    // So 12 = 8 + 4 gives 255,0,0.
    const std::uint8_t on = n & 8 ? 255 : 128;
    return {std::uint8_t(n & 4 ? on : 0), std::uint8_t(n & 2 ? on : 0), std::uint8_t(n & 1 ? on : 0)};
}

Rgb palette(int n) {
    Rgb c;
    EXPECT_TRUE(CorDaPaleta(std::int16_t(n), c)) << n;
    return c;
}

// Returns a copy, so an image kept from before a command is not changed by it.
PixelImage pixels(Fixture& f) { return f.host.recorder().image().image(); }

TEST(Palette, SixteenColoursInTextModeOrder) {
    const Rgb table[16] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                           {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                           {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                           {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    // Checking the literal table and classic against the same palette is what lets the later tests
    // rely on classic alone.
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(palette(n), table[n]) << n;
        EXPECT_EQ(palette(n), classic(n)) << n;
    }
    for (int n : {-32768, -1, 16, 17, 255, 32767}) {
        Rgb c{1, 2, 3};
        EXPECT_FALSE(CorDaPaleta(std::int16_t(n), c)) << n;
        EXPECT_EQ(c, (Rgb{1, 2, 3})) << "no colour is written for " << n;
    }
}

struct Arrow {
    Rgb color;
    LineStyle style;
};

// What the contrast rule must give after setting colour number `n`, with
// the pen and the remembered background now `pen` and `back`.
Arrow expectedArrow(int pen, int back, int n) {
    if (pen != back) return {classic(pen), LineStyle::Solid};
    // The pen equals the background here, so the next palette number is used: 3 on 3 gives 4,
    // dotted. 15 has no next number and gives black.
    return {n <= 14 ? classic(n + 1) : Rgb{0, 0, 0}, LineStyle::Dotted};
}

void expectArrow(const Engine& e, const Arrow& a) {
    for (std::size_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(e.turtle()[i].color, a.color) << "line " << i;
        EXPECT_EQ(e.turtle()[i].style, a.style) << "line " << i;
    }
}

// Both orders are run because each command applies the rule itself, with its own number as n. A
// new Fixture for each order keeps the first from leaving colours behind for the second.
TEST(Contrast, EveryPenAndBackgroundPair) {
    for (int pen = 0; pen < 16; ++pen)
        for (int back = 0; back < 16; ++back) {
            SCOPED_TRACE(::testing::Message() << "pen " << pen << ", background " << back);
            {
                SCOPED_TRACE("FUNDO then COR");
                Fixture f;
                Fundo(f.e, std::int16_t(back));
                Cor(f.e, std::int16_t(pen));
                EXPECT_EQ(f.e.state.penColor, classic(pen));
                EXPECT_EQ(f.e.state.backgroundColor, classic(back));
                expectArrow(f.e, expectedArrow(pen, back, pen));
            }
            {
                SCOPED_TRACE("COR then FUNDO");
                Fixture f;
                Cor(f.e, std::int16_t(pen));
                Fundo(f.e, std::int16_t(back));
                expectArrow(f.e, expectedArrow(pen, back, back));
                EXPECT_EQ(f.host.canvas().background(), classic(back));
            }
            if (HasFailure()) return;
        }
}

TEST(Contrast, AgainstTheRememberedBackgroundNotTheCanvas) {
    // Right after start the canvas shows its design colour but white is
    // remembered: a white pen counts as equal to it.
    Fixture f;
    Cor(f.e, 15);
    expectArrow(f.e, {{0, 0, 0}, LineStyle::Dotted});
    Cor(f.e, 3);
    expectArrow(f.e, {classic(3), LineStyle::Solid});
    // Until the first colour command the arrow keeps its creation look, and
    // visibility is never the rule's business.
    Fixture g;
    Invisivel(g.e);
    Cor(g.e, 15);
    for (std::size_t i = 1; i <= 4; ++i) EXPECT_FALSE(g.e.turtle()[i].visible);
    EXPECT_EQ(g.e.turtle()[0].color, Fixture().e.turtle()[0].color) << "the pivot is not restyled";
}

TEST(Colours, NumbersOutsideThePaletteDoNothing) {
    for (int n : {16, -1, 100, 32767, -32768}) {
        for (bool background : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (background ? "FUNDO " : "COR ") << n);
            Fixture f, g;
            // Both engines get colours and a line first. Had a refused FUNDO still cleared the
            // canvas, the count of clears would differ even where the engines look alike.
            for (Fixture* x : {&f, &g}) {
                Cor(x->e, 4);
                Fundo(x->e, 2);
                Frente(x->e, 50);
            }
            (background ? Fundo : Cor)(f.e, std::int16_t(n));
            testing::expectSameEngine(f.e, g.e);
            EXPECT_EQ(f.host.recorder().clears, g.host.recorder().clears);
        }
    }
}

TEST(Colours, PenColourGoesWithEachLine) {
    Fixture f;
    Frente(f.e, 30);
    Cor(f.e, 4);
    Frente(f.e, 30);
    const auto& lines = f.host.recorder().lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].color, classic(0));
    EXPECT_EQ(lines[1].color, classic(4));
    const PixelImage img = pixels(f);
    // The first line runs from y 204 to 174 and the second from 174 to 144, so 190 and 160 fall on
    // one each. The mask drops the top byte of the pixel word and leaves the colour.
    EXPECT_EQ(img.pixel(307, 190) & 0xffffff, 0x000000u) << "earlier lines keep their colour";
    EXPECT_EQ(img.pixel(307, 160) & 0xffffff, 0x800000u);
}

TEST(Colours, FundoErasesTheDrawingButNotTheTurtle) {
    Fixture f;
    GirarFace(f.e, 30);
    Frente(f.e, 80);
    const Sprite before = f.e.turtle();
    const TurtleState state = f.e.state;
    Fundo(f.e, 1);
    const PixelImage img = pixels(f);
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 5) ASSERT_EQ(img.pixel(x, y) & 0xffffff, 0x000080u) << x << "," << y;
    EXPECT_EQ(f.e.state.posX, state.posX);
    EXPECT_EQ(f.e.state.posY, state.posY);
    EXPECT_EQ(f.e.state.heading, state.heading);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(f.e.turtle()[i].x1, before[i].x1);
    EXPECT_EQ(f.host.canvas().penWidth(), 1);
}

TEST(Grossura, WidthsBelowOneDoNothing) {
    Fixture f;
    Grossura(f.e, 4);
    ASSERT_EQ(f.host.canvas().penWidth(), 4);
    for (int n : {0, -3, -1, -32768}) {
        Grossura(f.e, std::int16_t(n));
        EXPECT_EQ(f.host.canvas().penWidth(), 4) << n;
    }
    for (int n : {1, 5, 300, 32767}) {
        Grossura(f.e, std::int16_t(n));
        EXPECT_EQ(f.host.canvas().penWidth(), n);
    }
    Grossura(f.e, 5);
    Frente(f.e, 10);
    EXPECT_EQ(f.host.recorder().lines.back().width, 5) << "lines drawn from now on have the width";
}

// Three lines of 50 are drawn end to end, one in each mode, and a point on each is read. The first
// goes up from 307,204 and turns white into black though the pen is 12. The second runs right from
// 307 to 357 at y 154 and leaves no mark. The third goes on to 407 in the pen colour.
TEST(Modes, EachModeOnItsLines) {
    Fixture f;
    Fundo(f.e, 15);
    InverterCor(f.e);
    EXPECT_EQ(f.host.canvas().mode(), DrawMode::Invert);
    Cor(f.e, 12);
    Frente(f.e, 50);  // black over white, whatever the pen
    EXPECT_EQ(pixels(f).pixel(307, 180) & 0xffffff, 0x000000u);
    MoverSem(f.e);
    EXPECT_EQ(f.host.canvas().mode(), DrawMode::Nop);
    GirarFace(f.e, 90);
    Frente(f.e, 50);
    EXPECT_EQ(pixels(f).pixel(330, 154) & 0xffffff, 0xffffffu);
    CorAtual(f.e);
    EXPECT_EQ(f.host.canvas().mode(), DrawMode::Copy);
    Frente(f.e, 50);
    EXPECT_EQ(pixels(f).pixel(380, 154) & 0xffffff, 0xff0000u);
    // Setting a mode or a colour redraws nothing.
    const PixelImage before = pixels(f);
    InverterCor(f.e);
    Cor(f.e, 3);
    Grossura(f.e, 9);
    CorAtual(f.e);
    EXPECT_TRUE(testing::samePixels(before, pixels(f)));
}

TEST(Modes, InvertingTheSameLineTwiceRestoresTheCanvas) {
    for (int width : {1, 2, 3, 5, 12}) {
        SCOPED_TRACE(width);
        Fixture f;
        Cor(f.e, 4);
        Grossura(f.e, 3);
        for (int i = 0; i < 4; ++i) {
            Frente(f.e, 90);
            Direita(f.e, 90);
        }
        const PixelImage before = pixels(f);
        InverterCor(f.e);
        Grossura(f.e, std::int16_t(width));
        // Going back to the same start is what makes the second line cover the first exactly;
        // without it the second Mover would start on its own target.
        Pular(f.e, -40, 10);
        Mover(f.e, 70.3, 65.6f);
        // Shows that the first line did mark the canvas. Otherwise the last check would also pass
        // with nothing drawn.
        EXPECT_FALSE(testing::samePixels(before, pixels(f)));
        Pular(f.e, -40, 10);
        Mover(f.e, 70.3, 65.6f);
        EXPECT_TRUE(testing::samePixels(before, pixels(f)));
    }
}

TEST(Clearing, LimparRecentresAndHomesLimparSemKeepsEverything) {
    for (bool full : {true, false}) {
        SCOPED_TRACE(full ? "LIMPAR" : "LIMPARSEM");
        HeadlessHost host(614, 408, "/nonexistent");
        Engine e(host);
        startUp(e);
        Cor(e, 4);
        Fundo(e, 14);
        Grossura(e, 3);
        InverterCor(e);
        GirarFace(e, 60);
        Frente(e, 70);
        host.pixelCanvas().setPicture(PixelImage(20, 10, 0xff0000ffu));
        const TurtleState state = e.state;
        const Sprite arrow = e.turtle();
        host.setOuterSize(701, 500);
        (full ? Limpar : LimparSem)(e);

        const PixelImage& img = host.pixelCanvas().image();
        for (int y = 0; y < img.height(); y += 3)
            for (int x = 0; x < img.width(); x += 3)
                ASSERT_EQ(img.pixel(x, y) & 0xffffff, 0xffff00u) << x << "," << y;
        EXPECT_FALSE(host.canvas().hasPicture());
        // The pen and the colours stay.
        EXPECT_EQ(e.state.penColor, classic(4));
        EXPECT_EQ(e.state.backgroundColor, classic(14));
        EXPECT_EQ(host.canvas().background(), classic(14));
        EXPECT_EQ(host.canvas().penWidth(), 3);
        EXPECT_EQ(host.canvas().mode(), DrawMode::Invert);
        EXPECT_EQ(e.turtle()[1].color, classic(4));
        if (full) {
            EXPECT_EQ(e.state.originX, 350.5f);
            EXPECT_EQ(e.state.originY, 250);
            ref::Turtle home = ref::started(701 * 15, 500 * 15);
            EXPECT_EQ(e.state.posX, 0.0f);
            EXPECT_EQ(e.state.posY, 0.0f);
            EXPECT_EQ(e.state.heading, 0.0f);
            for (std::size_t i = 1; i < 5; ++i) {
                EXPECT_EQ(e.turtle()[i].x1, home.line[i].x1);
                EXPECT_EQ(e.turtle()[i].y1, home.line[i].y1);
                EXPECT_EQ(e.turtle()[i].x2, home.line[i].x2);
                EXPECT_EQ(e.turtle()[i].y2, home.line[i].y2);
            }
        } else {
            EXPECT_EQ(e.state.originX, state.originX);
            EXPECT_EQ(e.state.originY, state.originY);
            EXPECT_EQ(e.state.posX, state.posX);
            EXPECT_EQ(e.state.posY, state.posY);
            EXPECT_EQ(e.state.heading, state.heading);
            for (std::size_t i = 0; i < 5; ++i) {
                EXPECT_EQ(e.turtle()[i].x1, arrow[i].x1);
                EXPECT_EQ(e.turtle()[i].y2, arrow[i].y2);
            }
        }
    }
}

TEST(Clearing, FundoKeepsThePicture) {
    HeadlessHost host(614, 408, "/nonexistent");
    Engine e(host);
    startUp(e);
    host.pixelCanvas().setPicture(PixelImage(20, 10, 0xff010203u));
    Frente(e, 100);
    Fundo(e, 2);
    EXPECT_TRUE(host.canvas().hasPicture());
    // The picture covers 20 by 10 pixels at the top-left, so 5,5 lies inside it and 30,5 outside.
    // The line ran from y 204 to 104 at x 307, so 150 was on it.
    const PixelImage& img = host.pixelCanvas().image();
    EXPECT_EQ(img.pixel(5, 5) & 0xffffff, 0x010203u);
    EXPECT_EQ(img.pixel(30, 5) & 0xffffff, 0x008000u);
    EXPECT_EQ(img.pixel(307, 150) & 0xffffff, 0x008000u) << "the drawing is erased";
}

}  // namespace
}  // namespace pintaluz
