// Undo and redo give back the very state and pixels of each moment, through
// figures, clears, pictures and Esc, and keep within their memory.
#include "engine/undo.h"

#include <gtest/gtest.h>

#include <bit>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/commands.h"
#include "interpreter/dispatcher.h"
#include "platform/headless/headless_host.h"
#include "tests/support/temp_folder.h"

namespace pintaluz {
namespace {

// Everything undo must give back, taken from the engine and its canvas.
struct Moment {
    TurtleState state;
    Sprite turtle;
    CanvasSnapshot canvas;
};

Moment now(Engine& e) { return Moment{e.state, e.turtle(), e.host.canvas().snapshot()}; }

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

::testing::AssertionResult same(const Moment& a, const Moment& b) {
    const TurtleState &s = a.state, &t = b.state;
    if (bits(s.posX) != bits(t.posX) || bits(s.posY) != bits(t.posY) || bits(s.heading) != bits(t.heading) ||
        bits(s.originX) != bits(t.originX) || s.originY != t.originY || !(s.penColor == t.penColor) ||
        !(s.backgroundColor == t.backgroundColor) || s.userName != t.userName || s.hintCount != t.hintCount)
        return ::testing::AssertionFailure() << "the turtle differs: (" << s.posX << ", " << s.posY << ") "
                                             << s.heading << " against (" << t.posX << ", " << t.posY << ") "
                                             << t.heading;
    for (std::size_t i = 0; i < a.turtle.size(); ++i) {
        const LineShape &l = a.turtle[i], &m = b.turtle[i];
        if (bits(l.x1) != bits(m.x1) || bits(l.y1) != bits(m.y1) || bits(l.x2) != bits(m.x2) ||
            bits(l.y2) != bits(m.y2) || l.visible != m.visible || !(l.color == m.color) || l.style != m.style)
            return ::testing::AssertionFailure() << "arrow line " << i << " differs";
    }
    const CanvasSnapshot &c = a.canvas, &d = b.canvas;
    if (c.image.width() != d.image.width() || c.image.height() != d.image.height())
        return ::testing::AssertionFailure() << "canvas sizes differ";
    if (!(c.background == d.background) || c.penWidth != d.penWidth || c.mode != d.mode)
        return ::testing::AssertionFailure() << "canvas settings differ";
    if ((c.picture == nullptr) != (d.picture == nullptr) || (c.picture && !(*c.picture == *d.picture)))
        return ::testing::AssertionFailure() << "pictures differ";
    for (int y = 0; y < c.image.height(); ++y)
        for (int x = 0; x < c.image.width(); ++x)
            if (c.image.pixel(x, y) != d.image.pixel(x, y))
                return ::testing::AssertionFailure() << "pixels differ, the first at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

// A program with no window and a folder of its own.
struct Desk {
    Desk() {
        startUp(e);
        e.state.userName = "Ana";
    }
    // A line as the window runs it: the history first, the figure to its end.
    // «FOTO» stands for ABRIR of a picture, which needs no file here.
    void type(std::string_view line) {
        history.beforeLine(e);
        if (line == "FOTO") {
            PixelImage photo(120, 90);
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 120; ++x) photo.setPixel(x, y, 0xff000000u | std::uint32_t(x * 2 + y * 512));
            host.pixelCanvas().setPicture(std::move(photo));
            return;
        }
        runLine(e, line);
        finishFigure(e);
    }
    testing::TempFolder folder;
    HeadlessHost host{614, 408, folder.utf8()};
    Engine e{host};
    UndoHistory history;
};

TEST(Undo, BackAndForthThroughEveryKindOfLine) {
    Desk d;
    const char* lesson[] = {
        "FRENTE 100", "DIREITA 90", "COR 4", "G 3",     "CIRCULOE 40", "FUNDO 14", "ARVORE 6",
        "IC",         "QD 80",      "LIMPAR", "PULAR -100,50", "FOTO", "CA",  "F 60",
        "INVISIVEL",  "ESPIRAL 7",  "LS",     "MOVER 30,-40",  "ARCOD 50,270", "VISIVEL", "V 20",
    };
    std::vector<Moment> moments{now(d.e)};
    for (const char* line : lesson) {
        d.type(line);
        moments.push_back(now(d.e));
        ASSERT_FALSE(same(moments[moments.size() - 2], moments.back())) << line << " should change something";
    }
    ASSERT_TRUE(d.host.messages().empty()) << d.host.messages().front();
    for (std::size_t i = moments.size() - 1; i-- > 0;) {
        ASSERT_TRUE(d.history.undo(d.e)) << "undo back to before " << lesson[i];
        EXPECT_TRUE(same(now(d.e), moments[i])) << "after undoing " << lesson[i];
    }
    EXPECT_FALSE(d.history.undo(d.e)) << "nothing is left to undo";
    EXPECT_TRUE(same(now(d.e), moments.front()));
    for (std::size_t i = 1; i < moments.size(); ++i) {
        ASSERT_TRUE(d.history.redo(d.e)) << "redo " << lesson[i - 1];
        EXPECT_TRUE(same(now(d.e), moments[i])) << "after redoing " << lesson[i - 1];
    }
    EXPECT_FALSE(d.history.redo(d.e));
    // And back once more: undo and redo are repeatable.
    ASSERT_TRUE(d.history.undo(d.e));
    ASSERT_TRUE(d.history.undo(d.e));
    EXPECT_TRUE(same(now(d.e), moments[moments.size() - 3]));
}

TEST(Undo, LinesThatChangeNothingLeaveNoStep) {
    Desk d;
    const Moment start = now(d.e);
    d.type("F 50");
    const Moment drawn = now(d.e);
    for (const char* line : {"FRNTE", "COR 20", "GRAU 30", "APAGAR", "", "  F 10", "SALVAR CASA", "SALVAR", "G 0",
                             "ARVORE 0", "F 0", "FRENTE 1E39"})
        d.type(line);
    EXPECT_TRUE(same(now(d.e), drawn));
    ASSERT_TRUE(d.history.undo(d.e));
    EXPECT_TRUE(same(now(d.e), start)) << "one undo takes back F 50 itself";
    EXPECT_FALSE(d.history.undo(d.e));
}

TEST(Undo, AFigureStoppedByEscIsOneStep) {
    Desk d;
    d.type("COR 2");
    const Moment before = now(d.e);
    d.history.beforeLine(d.e);
    runLine(d.e, "ARVORE 12");
    ASSERT_TRUE(d.e.figure.running());
    d.e.figure.run(d.e, 5000);
    EXPECT_FALSE(d.history.undo(d.e)) << "not while the figure runs";
    d.e.figure.stop();  // Esc
    const Moment stopped = now(d.e);
    ASSERT_TRUE(d.history.undo(d.e));
    EXPECT_TRUE(same(now(d.e), before));
    ASSERT_TRUE(d.history.redo(d.e));
    EXPECT_TRUE(same(now(d.e), stopped));
}

TEST(Undo, ANewLineDropsTheRedoOnlyIfItChangesSomething) {
    Desk d;
    d.type("F 50");
    d.type("D 90");
    d.type("F 50");
    ASSERT_TRUE(d.history.undo(d.e));
    const Moment undone = now(d.e);
    d.type("COR 99");  // changes nothing: the redo stays
    ASSERT_TRUE(d.history.redo(d.e));
    ASSERT_TRUE(d.history.undo(d.e));
    EXPECT_TRUE(same(now(d.e), undone));
    d.type("F 10");  // a new branch
    EXPECT_FALSE(d.history.redo(d.e));
    ASSERT_TRUE(d.history.undo(d.e));
    EXPECT_TRUE(same(now(d.e), undone));
}

TEST(Undo, TheNameAndTheHelpHintCounterAreNotTakenBack) {
    Desk d;
    d.type("F 50");
    d.e.state.hintCount = 3;
    ASSERT_TRUE(d.history.undo(d.e));
    EXPECT_EQ(d.e.state.hintCount, 3);
    EXPECT_EQ(d.e.state.userName, "Ana");
}

TEST(Undo, MemoryStaysWithinTheLimitAndTheOldestGoFirst) {
    // Room for a handful of steps of a busy drawing. A step keeps what its
    // line changed: a spiral drawn, then cleared, many runs of pixels each.
    UndoHistory small(256 * 1024);
    Desk d;
    std::vector<Moment> moments;
    const char* const lines[] = {"ESPIRA 121", "D 7", "LIMPAR"};
    for (int i = 0; i < 60; ++i) {
        moments.push_back(now(d.e));
        small.beforeLine(d.e);
        runLine(d.e, lines[i % 3]);
        finishFigure(d.e);
        EXPECT_LE(small.bytes(), std::size_t(256 * 1024));
    }
    small.afterLine(d.e);
    const std::size_t kept = small.undoSteps();
    EXPECT_GT(kept, 2u);
    EXPECT_LT(kept, 60u);
    for (std::size_t i = 0; i < kept; ++i) {
        ASSERT_TRUE(small.undo(d.e));
        EXPECT_TRUE(same(now(d.e), moments[moments.size() - 1 - i])) << "step " << i;
        EXPECT_LE(small.bytes(), std::size_t(256 * 1024));
    }
    EXPECT_FALSE(small.undo(d.e)) << "the oldest steps were dropped";
}

// Steps are never skipped: when one cannot be kept, neither can any older.
TEST(Undo, AStepLargerThanTheLimitIsNotKept) {
    UndoHistory tiny(1000);
    Desk d;
    for (const char* line : {"F 50", "ESPIRAL 7", "D 30"}) {
        tiny.beforeLine(d.e);
        runLine(d.e, line);
        finishFigure(d.e);
        EXPECT_LE(tiny.bytes(), 1000u);
    }
    const Moment drawn = now(d.e);
    EXPECT_FALSE(tiny.undo(d.e));
    EXPECT_FALSE(tiny.redo(d.e));
    EXPECT_TRUE(same(now(d.e), drawn)) << "nothing changed";
}

TEST(Undo, APictureIsKeptOnceForAllItsSteps) {
    Desk d;
    d.type("ESPIRAL 7");
    d.history.beforeLine(d.e);
    d.host.pixelCanvas().setPicture(d.host.pixelCanvas().image());  // a whole canvas as the picture
    for (int i = 0; i < 20; ++i) d.type("D 10");
    d.history.afterLine(d.e);
    ASSERT_EQ(d.history.undoSteps(), 22u);
    const std::size_t picture = d.host.canvas().snapshot().picture->byteCount();
    EXPECT_LT(d.history.bytes(), 5 * picture) << "21 steps share the picture";
}

TEST(Undo, AGrownCanvasKeepsItsSize) {
    Desk d;
    d.type("F 50");
    const Moment before = now(d.e);
    d.type("F 50");
    ASSERT_TRUE(d.host.pixelCanvas().growTo(700, 500));
    ASSERT_TRUE(d.history.undo(d.e));
    const PixelImage& now = d.host.pixelCanvas().image();
    const PixelImage& was = before.canvas.image;
    ASSERT_EQ(now.width(), 700);
    ASSERT_EQ(now.height(), 500);
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x) {
            const std::uint32_t want =
                x < was.width() && y < was.height() ? was.pixel(x, y) : before.canvas.background.word();
            ASSERT_EQ(now.pixel(x, y), want) << "at (" << x << ", " << y << ")";
        }
}

// A step keeps what its line changed, not the whole drawing again: a hundred
// short lines over a tree cost less than the tree twice more.
TEST(Undo, OnABusyDrawingAStepKeepsWhatItsLineChanged) {
    Desk d;
    std::vector<Moment> moments{now(d.e)};
    for (const char* line : {"ARVORE 10", "F 1"}) {
        d.type(line);
        moments.push_back(now(d.e));
    }
    d.history.afterLine(d.e);
    const std::size_t tree = d.history.bytes();
    for (int i = 0; i < 100; ++i) {
        d.type(i % 2 ? "D 9" : "F 2");
        moments.push_back(now(d.e));
    }
    d.history.afterLine(d.e);
    EXPECT_LT(d.history.bytes(), 3 * tree);
    for (std::size_t i = moments.size() - 1; i-- > 0;) {
        ASSERT_TRUE(d.history.undo(d.e));
        ASSERT_TRUE(same(now(d.e), moments[i])) << "undo to moment " << i;
    }
    for (std::size_t i = 1; i < moments.size(); ++i) {
        ASSERT_TRUE(d.history.redo(d.e));
        ASSERT_TRUE(same(now(d.e), moments[i])) << "redo to moment " << i;
    }
}

// Lines, undos and redos in random order against a model that keeps every
// moment whole: however the steps are packed, each undo and redo lands on
// the moment it should, and a line after an undo drops the redo.
TEST(Undo, RandomWalksLandOnEveryMoment) {
    const char* const lines[] = {"F 40",  "D 35",         "CIRCULOE 30", "COR 5",   "ARVORE 5",
                                 "LIMPAR", "FOTO",        "G 4",         "INVERTERCOR", "ESPIRAL 11",
                                 "PULAR 50,-20", "FUNDO 3", "COR 20",   "IC",      "L"};
    std::mt19937 rng(24);
    for (int walk = 0; walk < 4; ++walk) {
        Desk d;
        std::vector<Moment> undo, redo;
        for (int step = 0; step < 80; ++step) {
            const unsigned r = rng() % 10;
            const Moment before = now(d.e);
            if (r < 6) {
                const char* line = lines[rng() % std::size(lines)];
                d.type(line);
                if (!same(before, now(d.e))) {
                    undo.push_back(before);
                    redo.clear();
                }
                continue;
            }
            std::vector<Moment>& from = r < 8 ? undo : redo;
            std::vector<Moment>& to = r < 8 ? redo : undo;
            const bool moved = r < 8 ? d.history.undo(d.e) : d.history.redo(d.e);
            ASSERT_EQ(moved, !from.empty()) << "walk " << walk << ", step " << step;
            if (!moved) continue;
            ASSERT_TRUE(same(now(d.e), from.back())) << "walk " << walk << ", step " << step;
            from.pop_back();
            to.push_back(before);
        }
    }
}

}  // namespace
}  // namespace pintaluz
