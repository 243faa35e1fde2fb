// Undo and redo give back the very state and pixels of each moment, through
// figures, clears, pictures and Esc, and keep within their memory.
#include "engine/undo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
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

// Comparing bit patterns is stricter than ==: 0.0 and -0.0 count as different, and a NaN equals
// itself. Undo has to give back the very value, not one that merely compares equal.
std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

::testing::AssertionResult same(const Moment& a, const Moment& b) {
    const TurtleState &s = a.state, &t = b.state;
    // userName and hintCount are compared too, although undo does not take them back. Tests that
    // use this function must therefore leave both alone between the two moments.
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
    // Has to come before the pixel loop, which takes its bounds from one image and reads both.
    if (c.image.width() != d.image.width() || c.image.height() != d.image.height())
        return ::testing::AssertionFailure() << "canvas sizes differ";
    if (!(c.background == d.background) || c.penWidth != d.penWidth || c.mode != d.mode)
        return ::testing::AssertionFailure() << "canvas settings differ";
    // Either both have no picture or both have one with equal contents. The pointers themselves
    // may differ, and the first half of the test guarantees that *d.picture can be read in the
    // second.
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
        // Called for each line, even one that will turn out to change nothing. No afterLine call
        // is needed here: undo straight after type still takes this line back.
        history.beforeLine(e);
        if (line == "FOTO") {
            // A pattern with a different colour at each point, so a shifted picture would show: x
            // * 2 reaches 238 and stays in the lowest byte, and y * 512 puts y * 2, at most 178,
            // into the next one.
            PixelImage photo(120, 90);
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 120; ++x) photo.setPixel(x, y, 0xff000000u | std::uint32_t(x * 2 + y * 512));
            host.pixelCanvas().setPicture(std::move(photo));
            return;
        }
        // runLine may return with a figure still under way, so it is run to its end before the
        // next line can start.
        runLine(e, line);
        finishFigure(e);
    }
    // The order of these members matters: the host takes the folder's path and the engine takes
    // the host, so each must be built before the next and outlive it.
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
    // Holds one moment more than there are lines: moments[i] is the state before lesson[i], and
    // moments[i + 1] the state after it.
    std::vector<Moment> moments{now(d.e)};
    for (const char* line : lesson) {
        d.type(line);
        moments.push_back(now(d.e));
        // A line without effect would leave no step, and the indexes of the loops below would no
        // longer match the undos.
        ASSERT_FALSE(same(moments[moments.size() - 2], moments.back())) << line << " should change something";
    }
    ASSERT_TRUE(d.host.messages().empty()) << d.host.messages().front();
    // The test decrements before the body runs, so with 22 moments the first pass has i = 20, the
    // last line, and the final pass has i = 0.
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
    // After the redos the engine stands at the last moment, index 21 of 22. Two undos lead to
    // index 19, which is size() - 3.
    EXPECT_TRUE(same(now(d.e), moments[moments.size() - 3]));
}

TEST(Undo, LinesThatChangeNothingLeaveNoStep) {
    Desk d;
    const Moment start = now(d.e);
    d.type("F 50");
    const Moment drawn = now(d.e);
    // The lines fail in different ways: APAGAR names no command, COR 20 and FRENTE 1E39 are
    // refused, the leading blanks hide F 10, and FRNTE is read as F with an unreadable number, a
    // move of 0.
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
    // Done by hand instead of through type, which would run the figure to its end.
    d.history.beforeLine(d.e);
    runLine(d.e, "ARVORE 12");
    ASSERT_TRUE(d.e.figure.running());
    // A bounded run leaves the tree half drawn, with the figure still running for the check that
    // follows.
    d.e.figure.run(d.e, 5000);
    EXPECT_FALSE(d.history.undo(d.e)) << "not while the figure runs";
    d.e.figure.stop();  // Esc
    // The half-drawn tree is what redo must restore; it does not draw the figure further.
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
    // Returns to the state with one redo waiting, which the F 10 below must then discard.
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
    // Changed after the step was recorded, so an undo that put back the whole turtle state would
    // bring the old count with it.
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
    // Even the newest step, a plain turn, is not available under a limit of 1000 bytes.
    EXPECT_FALSE(tiny.undo(d.e));
    EXPECT_FALSE(tiny.redo(d.e));
    EXPECT_TRUE(same(now(d.e), drawn)) << "nothing changed";
}

TEST(Undo, APictureIsKeptOnceForAllItsSteps) {
    Desk d;
    d.type("ESPIRAL 7");
    d.history.beforeLine(d.e);
    // Set directly on the canvas between two history calls, so it is recorded as a step of its
    // own, like a line.
    d.host.pixelCanvas().setPicture(d.host.pixelCanvas().image());  // a whole canvas as the picture
    for (int i = 0; i < 20; ++i) d.type("D 10");
    d.history.afterLine(d.e);
    // One step for ESPIRAL 7, one for the picture and 20 for the turns. The afterLine call above
    // closes the last turn, which no later line would do.
    ASSERT_EQ(d.history.undoSteps(), 22u);
    const std::size_t picture = d.host.canvas().snapshot().picture->byteCount();
    // A copy for each step would cost about 20 times the picture, well past this bound of 5.
    EXPECT_LT(d.history.bytes(), 5 * picture) << "21 steps share the picture";
}

TEST(Undo, AGrownCanvasKeepsItsSize) {
    Desk d;
    d.type("F 50");
    const Moment before = now(d.e);
    d.type("F 50");
    // The canvas grows after the step was recorded at 614 x 408. Undo must bring back the old
    // pixels without shrinking it again.
    ASSERT_TRUE(d.host.pixelCanvas().growTo(700, 500));
    ASSERT_TRUE(d.history.undo(d.e));
    // From here on the name now means the image and hides the function, so no further moment can
    // be taken in this scope.
    const PixelImage& now = d.host.pixelCanvas().image();
    const PixelImage& was = before.canvas.image;
    ASSERT_EQ(now.width(), 700);
    ASSERT_EQ(now.height(), 500);
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x) {
            // Within the old size the old pixel is wanted, outside it the background colour of the
            // restored moment.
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

// The history packs only the area a line changed and reuses the rest of the
// last capture. Against a canvas that hides what it changed, so that every
// step is packed whole from a copy as it always was, each kind of change must
// give the same steps, the same bytes, and the same moment after every undo
// and redo: a change the tracked area missed would come back wrong here.
class WholeCaptureCanvas final : public Canvas {
public:
    void drawLine(float x1, float y1, float x2, float y2, Rgb color) override { c.drawLine(x1, y1, x2, y2, color); }
    void setPenWidth(int width) override { c.setPenWidth(width); }
    int penWidth() const override { return c.penWidth(); }
    void setMode(DrawMode mode) override { c.setMode(mode); }
    DrawMode mode() const override { return c.mode(); }
    void clear() override { c.clear(); }
    void setBackground(Rgb color) override { c.setBackground(color); }
    Rgb background() const override { return c.background(); }
    void removePicture() override { c.removePicture(); }
    bool hasPicture() const override { return c.hasPicture(); }
    Result loadPicture(const std::string& path) override { return c.loadPicture(path); }
    Result save(const std::string& path) const override { return c.save(path); }
    CanvasSnapshot snapshot() const override { return c.snapshot(); }
    void restore(const CanvasSnapshot& s) override { c.restore(s); }
    PixelCanvas c{614, 408, Rgb{255, 255, 255}};
};

class WholeCaptureHost final : public Host {
public:
    explicit WholeCaptureHost(std::string folder) : folder_(std::move(folder)) {}
    Canvas& canvas() override { return canvas_; }
    const Canvas& canvas() const override { return canvas_; }
    void messageBox(const std::string&) override {}
    WindowMetrics metrics() const override { return WindowMetrics{614 * 15.0f, 408 * 15.0f, 15, 15}; }
    std::string appFolder() const override { return folder_; }
    void repaintNow() override {}
    PixelCanvas& pixelCanvas() { return canvas_.c; }

private:
    std::string folder_;
    WholeCaptureCanvas canvas_;
};

struct Pair {
    testing::TempFolder folder;
    HeadlessHost tracked{614, 408, folder.utf8()};
    WholeCaptureHost whole{folder.utf8()};
    Engine t{tracked}, w{whole};
    UndoHistory th, wh;

    Pair() {
        for (Engine* e : {&t, &w}) {
            startUp(*e);
            e->state.userName = "Ana";
        }
        // The same canvas on both sides, whatever the design's background.
        whole.pixelCanvas().restore(tracked.pixelCanvas().snapshot());
        whole.pixelCanvas().setBackground(tracked.canvas().background());
    }

    // One action on both sides: a line; «ESC n line», the line's figure
    // stopped after n primitives; «FOTO», a picture laid; «CRESCER w h», the
    // window enlarged; «DESFAZER», «REFAZER».
    ::testing::AssertionResult act(const std::string& a) {
        for (int side = 0; side < 2; ++side) {
            Engine& e = side ? w : t;
            UndoHistory& h = side ? wh : th;
            PixelCanvas& c = side ? whole.pixelCanvas() : tracked.pixelCanvas();
            if (a == "DESFAZER" || a == "REFAZER") {
                results[side] = a == "DESFAZER" ? h.undo(e) : h.redo(e);
                continue;
            }
            h.beforeLine(e);
            if (a == "FOTO") {
                PixelImage photo(200, 150);
                for (int y = 0; y < 150; ++y)
                    for (int x = 0; x < 200; ++x) photo.setPixel(x, y, 0xff000000u | std::uint32_t(x * 3 + y * 700));
                c.setPicture(std::move(photo));
            } else if (a.rfind("CRESCER ", 0) == 0) {
                int width = 0, height = 0;
                std::sscanf(a.c_str() + 8, "%d %d", &width, &height);
                c.growTo(width, height);
            } else if (a.rfind("ESC ", 0) == 0) {
                int steps = 0, used = 0;
                std::sscanf(a.c_str() + 4, "%d %n", &steps, &used);
                runLine(e, a.substr(4 + std::size_t(used)));
                if (e.figure.running()) e.figure.run(e, steps);
                e.figure.stop();
            } else {
                runLine(e, a);
                finishFigure(e);
            }
            h.afterLine(e);
        }
        if (results[0] != results[1]) return ::testing::AssertionFailure() << "undo or redo answered differently";
        if (th.bytes() != wh.bytes() || th.undoSteps() != wh.undoSteps() || th.redoSteps() != wh.redoSteps() ||
            th.canUndo() != wh.canUndo())
            return ::testing::AssertionFailure()
                   << "the histories differ: " << th.undoSteps() << "+" << th.redoSteps() << " steps, " << th.bytes()
                   << " bytes against " << wh.undoSteps() << "+" << wh.redoSteps() << ", " << wh.bytes();
        return same(now(t), now(w));
    }
    bool results[2] = {false, false};
};

TEST(Undo, TheAreaALineChangedIsAllThatIsPackedAgain) {
    const std::vector<std::vector<std::string>> scripts = {
        // Lines long and short, on and off the canvas, across the edges, and wide pens.
        {"F 50", "D 90", "F 1", "PULAR 290,190", "F 400", "G 7", "D 45", "F 30", "G 40", "F 2", "MOVER -300,-200",
         "G 1", "F 1E6", "CIRCULOE 200", "ARVORE 7"},
        // Figures stopped by Esc, at their first primitive and in the middle.
        {"ESC 1 ARVORE 9", "D 30", "ESC 700 ARVORE 10", "ESC 300 ESPIRAL 5", "G 5", "ESC 40 CIRCULOD 90"},
        // Whole-canvas changes between small ones.
        {"F 60", "LIMPAR", "LIMPAR", "F 10", "FUNDO 3", "F 20", "FUNDO 3", "E 120", "FOTO", "F 90", "LIMPAR",
         "SALVAR QUADRO", "INVERTERCOR", "F 40", "INVERTERCOR", "QD 50", "ABRIR QUADRO", "F 15", "LS", "F 5"},
        // Inverting pens: drawing twice gives the pixels back.
        {"INVERTERCOR", "F 80", "V 80", "QE 40", "QE 40", "G 9", "F 30", "V 30", "INVERTERCOR"},
        // The window enlarged between lines and under drawn pixels.
        {"F 100", "CRESCER 700 500", "F 200", "D 90", "CRESCER 700 500", "CRESCER 900 520", "F 400", "LIMPAR",
         "F 10"},
        // Undo and redo in the middle, then new lines that drop the redo or keep it.
        {"F 50", "D 90", "ARVORE 6", "F 20", "DESFAZER", "DESFAZER", "F 5", "DESFAZER", "REFAZER", "REFAZER",
         "COR 4", "F 7", "DESFAZER", "DESFAZER", "DESFAZER", "REFAZER", "D 10", "DESFAZER", "REFAZER", "LIMPAR",
         "DESFAZER", "F 1", "DESFAZER", "DESFAZER", "REFAZER", "CRESCER 640 420", "DESFAZER", "F 30", "REFAZER"},
    };
    for (const std::vector<std::string>& script : scripts) {
        Pair p;
        for (std::size_t i = 0; i < script.size(); ++i)
            ASSERT_TRUE(p.act(script[i])) << "at «" << script[i] << "» (" << i << ")";
        // All the way back and forth again.
        for (const char* a : {"DESFAZER", "REFAZER"}) {
            do {
                ASSERT_TRUE(p.act(a)) << "after the script, " << a;
            } while (p.results[0]);
        }
    }
}

// The same, in random order: lines of every kind mixed with undo, redo and
// the window enlarged.
TEST(Undo, RandomActionsGiveWhatAWholeCaptureGives) {
    const char* const actions[] = {
        "F 40",        "D 35",     "CIRCULOE 30",     "COR 5",          "ARVORE 5",        "LIMPAR",
        "FOTO",        "G 4",      "G 1",             "G 23",           "INVERTERCOR",     "ESPIRAL 11",
        "PULAR 50,-20", "FUNDO 3", "COR 20",          "IC",             "F 300",           "V 500",
        "D 91",        "F 1",      "MOVER -280,190",  "QD 3",           "E 45",            "F 2",
        "DESFAZER",    "DESFAZER", "REFAZER",         "CRESCER 650 420", "CRESCER 700 500",
        "ESC 50 ARVORE 8", "ESC 3 CIRCULOD 120"};
    for (unsigned walk = 0; walk < 3; ++walk) {
        std::mt19937 rng(walk * 7919u + 1);
        Pair p;
        for (int step = 0; step < 150; ++step) {
            const char* a = actions[rng() % std::size(actions)];
            ASSERT_TRUE(p.act(a)) << "walk " << walk << ", step " << step << ", «" << a << "»";
        }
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
