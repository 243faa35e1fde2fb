#include "interpreter/line_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch.h"
#include "batch/state_json.h"
#include "platform/picture_files.h"
#include "platform/cp1252.h"
#include "platform/design.h"
#include "platform/headless/headless_host.h"
#include "platform/texts.h"
#include "tests/support/pixels.h"
#include "tests/support/session_cases.h"
#include "tests/support/temp_folder.h"

namespace pintaluz {
namespace {

using testing::SessionCase;
using testing::SessionEvent;

constexpr std::int64_t kMs = 1000000;
constexpr std::int64_t kSlice = std::int64_t(design::kSliceMs) * kMs;

// Each look moves time on by `step`: slices of a few primitives, so that
// figures are still running when the next keys come.
class FakeClock final : public SessionClock {
public:
    explicit FakeClock(std::int64_t step = kMs) : step_(step) {}
    std::int64_t nowNs() override { return now_ += step_; }
    std::int64_t now() const { return now_; }

private:
    std::int64_t now_ = 0;
    std::int64_t step_;
};

struct Fixture {
    explicit Fixture(std::string folder = "/nonexistent-pintaluz-folder", std::int64_t step = kMs)
        : host(design::kCanvasWidth, design::kCanvasHeight, std::move(folder)), clock(step), s(host, clock) {
        s.start();
    }
    void type(std::string_view utf8) {
        for (std::size_t i = 0; i < utf8.size();) s.key(testing::detail::nextCodePoint(std::string(utf8), i));
    }
    void finish() {
        while (s.busy()) s.runFor(kSlice);
    }
    std::string state() const { return stateJson(s.engine(), std::nullopt, std::nullopt); }
    std::string box() const { return cp1252::toUtf8(s.box().text); }

    HeadlessHost host;
    FakeClock clock;
    LineSession s;
};

void play(Fixture& f, const SessionCase& c, std::optional<std::string>& lastHint) {
    using K = SessionEvent::Kind;
    for (const SessionEvent& ev : c.events) {
        switch (ev.kind) {
        case K::Key: f.s.key(ev.key); break;
        case K::Enter: f.s.key(U'\r'); break;
        case K::Esc: f.s.escape(); break;
        case K::Undo: f.s.undo(); break;
        case K::Redo: f.s.redo(); break;
        case K::Slice: f.s.runFor(kSlice); break;
        case K::Paste: f.s.paste(ev.text); break;
        }
        if (auto fx = f.s.takeEffects(); fx.hint) lastHint = fx.hint;
        else if (fx.hintCleared) lastHint.reset();
    }
    while (f.s.busy()) {
        f.s.runFor(kSlice);
        if (auto fx = f.s.takeEffects(); fx.hint) lastHint = fx.hint;
    }
}

TEST(LineSession, TheTableOfTypedLines) {
    const auto cases = testing::readSessionCases(PINTALUZ_SESSION_CASES);
    ASSERT_FALSE(cases.empty());
    for (const SessionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture got;
        std::optional<std::string> hint;
        play(got, c, hint);

        // The same lines typed one by one, each to its end.
        Fixture want;
        for (const std::string& line : c.lines) {
            want.s.typeLine(cp1252::fromUtf8(line));
            want.finish();
        }
        EXPECT_EQ(got.state(), want.state());
        EXPECT_TRUE(testing::samePixels(got.host.pixelCanvas().image(), want.host.pixelCanvas().image()));

        std::vector<std::string> history;
        for (const std::string& h : got.s.history()) history.push_back(cp1252::toUtf8(h));
        EXPECT_EQ(history, c.history);
        EXPECT_EQ(got.box(), c.box);
        if (c.hasHint) {
            EXPECT_EQ(hint.value_or("(none)"), c.hint);
        }
    }
}

TEST(LineSession, TheDrawingNoteComesAfterItsDelayAndGoesWithTheFigure) {
    Fixture f;
    f.type("ARVORE 22\r");
    EXPECT_TRUE(f.s.figureRunning());
    f.s.takeEffects();
    while (f.clock.now() < (design::kDrawingNoteDelayMs - 20) * kMs) f.s.runFor(kSlice);
    EXPECT_FALSE(f.s.drawingNote());
    EXPECT_FALSE(f.s.takeEffects().noteChanged);
    while (f.clock.now() < (design::kDrawingNoteDelayMs + 20) * kMs) f.s.runFor(kSlice);
    EXPECT_TRUE(f.s.drawingNote());
    EXPECT_TRUE(f.s.takeEffects().noteChanged);
    f.s.escape();
    EXPECT_FALSE(f.s.drawingNote());
    EXPECT_TRUE(f.s.takeEffects().noteChanged);
}

TEST(LineSession, AShortFigureNeverShowsTheNote) {
    Fixture f(std::string("/nonexistent-pintaluz-folder"), kMs / 1000);
    f.type("QUADRADOD 50\r");
    f.finish();
    EXPECT_FALSE(f.s.drawingNote());
    EXPECT_FALSE(f.s.takeEffects().noteChanged);
}

TEST(LineSession, TheSliceGivesTheThreadBackWhileAFigureRuns) {
    Fixture f;
    f.type("ARVORE 22\r");
    const std::int64_t before = f.clock.now();
    f.s.runFor(kSlice);
    EXPECT_TRUE(f.s.busy());
    // One look past the deadline at most, with this clock's step.
    EXPECT_LE(f.clock.now() - before, kSlice + 2 * kMs);
}

TEST(LineSession, EditingTheBoxAtTheSelection) {
    Fixture f;
    f.s.setBox({"FRENTE 10", 7, 9});
    f.s.key(U'5');
    EXPECT_EQ(f.box(), "FRENTE 5");
    f.s.key(U'\b');
    f.s.key(U'\b');
    EXPECT_EQ(f.box(), "FRENTE");
    f.s.setBox({"FRENTE", 0, 0});
    f.s.key(U'\b');  // nothing before the cursor
    EXPECT_EQ(f.box(), "FRENTE");
    f.s.key(U'✓');  // outside the character set: nothing
    f.s.key(U'\t');
    EXPECT_EQ(f.box(), "FRENTE");
    f.s.setBox({"X", 5, -3});  // out of range: clamped
    f.s.key(U'y');
    EXPECT_EQ(f.box(), "Y");
}

TEST(LineSession, UpAndDownRecallTheLinesAndTheDraft) {
    Fixture f;
    f.type("F 10\rD 90\rCOR");
    f.s.recall(-1);
    EXPECT_EQ(f.box(), "D 90");
    f.s.recall(-1);
    f.s.recall(-1);
    EXPECT_EQ(f.box(), "F 10");
    f.s.recall(+1);
    f.s.recall(+1);
    EXPECT_EQ(f.box(), "COR");
    f.s.key(U'\r');
    f.s.recall(-1);
    EXPECT_EQ(f.box(), "COR");
}

TEST(LineSession, AFullBoxTakesNoMoreKeysAndSaysSoOnce) {
    Fixture f;
    f.s.paste("F " + std::string(design::kMaxLineCharacters, '1') + "\nD 90\n");
    f.finish();
    ASSERT_EQ(f.s.history().size(), 2u);
    EXPECT_EQ(f.s.history()[0].size(), design::kMaxLineCharacters);
    EXPECT_EQ(f.s.history()[1], "D 90");
    // Said for the cut line, and only for it.
    f.s.takeEffects();
    f.s.paste("F " + std::string(design::kMaxLineCharacters, '1') + "\n");
    f.finish();
    EXPECT_EQ(f.s.takeEffects().hint.value_or(""), texts::boxLineCut(design::kMaxLineCharacters));
    f.type("D 90\r");
    EXPECT_FALSE(f.s.takeEffects().hint);
}

TEST(LineSession, ALongPasteIsTypedInSlices) {
    Fixture f(std::string("/nonexistent-pintaluz-folder"), kMs / 10);
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "F 1\n";
    f.s.paste(text);
    f.s.runFor(kSlice);
    EXPECT_TRUE(f.s.busy());
    EXPECT_LT(f.s.history().size(), 20000u);
    EXPECT_TRUE(f.s.escape());
    EXPECT_FALSE(f.s.busy());
}

TEST(LineSession, LinesBeforeTheStartRunNothing) {
    HeadlessHost host(design::kCanvasWidth, design::kCanvasHeight, "/nonexistent-pintaluz-folder");
    FakeClock clock;
    LineSession s(host, clock);
    s.key(U'L');
    s.key(U'\r');
    EXPECT_TRUE(s.history().empty());
    EXPECT_EQ(cp1252::toUtf8(s.box().text), "L");
}

// pintaluz-lote enters each script line at once: whatever the line, the
// session must be left as typing it and running it to its end leaves it,
// effects and all, in the window's keeping and in the batch's.
TEST(LineSession, AWholeLineEnteredAtOnceIsTheLineTypedAndRun) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;  // Windows-1252
        std::optional<std::uint64_t> limit = std::nullopt;
        std::optional<BoxState> boxBefore = std::nullopt;  // left in the box by the shell's editor
        bool started = true;
    };
    const std::string tooLong = "F " + std::string(design::kMaxLineCharacters + 10, '1');
    const Case cases[] = {
        {"commands, figures, slips and refusals",
         {"frente 10", "d 90", "QD 50", "", "f", "xyz", "repete 4 [f 10]", "\xc1RVORE 3", "gf 3\xe7", "Salvar"}},
        {"NUL and CR inside a line", {std::string("f 2\0" "0", 5), "f 1\r0", std::string("\0\r", 2)}},
        {"a construct over three lines, then a procedure", {"repita 4 [", "f 10 d 90", "]", "aprenda x [ f 5 ]", "x"}},
        {"a line longer than the box, then a short one", {tooLong, "D 90"}},
        {"the limit in a figure, then refused lines", {"F 10", "QUADRADOD 50", "F 20", "F 30"}, 6},
        {"a selection in the box", {"F 10", "D 5"}, std::nullopt, BoxState{"QD", 1, 2}},
        {"a cursor before the end of the box", {"0"}, std::nullopt, BoxState{"F 1 ", 2, 2}},
        {"before the start-up", {"F 10", "L"}, std::nullopt, std::nullopt, false},
    };
    const LineSession::Keeping keepings[] = {{.endedLines = true},
                                             {.undo = false, .history = false, .hints = false, .endedLines = true}};
    for (const Case& c : cases)
        for (const LineSession::Keeping& keeping : keepings) {
            SCOPED_TRACE(std::string(c.what) + (keeping.hints ? "" : ", as the batch keeps"));
            Fixture typed, entered;
            for (Fixture* f : {&typed, &entered}) {
                f->s.keep(keeping);
                if (!c.started) f->s.restart();
                if (c.limit) f->s.setPrimitiveLimit(*c.limit);
                if (c.boxBefore) f->s.setBox(*c.boxBefore);
                f->s.takeEffects();
            }
            for (const std::string& line : c.lines) {
                typed.s.typeLine(line);
                entered.s.enterLine(line);
                SessionEffects want, got;
                for (Fixture* f : {&typed, &entered}) {
                    f->s.runFor(std::numeric_limits<std::int64_t>::max());
                    (f == &typed ? want : got) = f->s.takeEffects();
                }
                EXPECT_EQ(got.boxChanged, want.boxChanged);
                EXPECT_EQ(got.frame, want.frame);
                EXPECT_EQ(got.noteChanged, want.noteChanged);
                EXPECT_EQ(got.hintCleared, want.hintCleared);
                EXPECT_EQ(got.hint, want.hint);
                ASSERT_EQ(got.lines.size(), want.lines.size());
                for (std::size_t i = 0; i < got.lines.size(); ++i) {
                    const EndedLine &g = got.lines[i], &w = want.lines[i];
                    EXPECT_EQ(g.report.line, w.report.line);
                    EXPECT_EQ(g.report.row, w.report.row);
                    EXPECT_EQ(g.report.ran, w.report.ran);
                    EXPECT_EQ(g.hint, w.hint);
                    EXPECT_EQ(g.primitives, w.primitives);
                    EXPECT_EQ(g.stopped, w.stopped);
                    EXPECT_EQ(g.limitReached, w.limitReached);
                    EXPECT_EQ(g.refused, w.refused);
                    EXPECT_EQ(g.continued, w.continued);
                }
                EXPECT_EQ(entered.s.box(), typed.s.box());
                EXPECT_EQ(entered.s.busy(), typed.s.busy());
                EXPECT_EQ(entered.s.continuing(), typed.s.continuing());
                EXPECT_EQ(entered.s.history(), typed.s.history());
                EXPECT_EQ(entered.s.historyHints(), typed.s.historyHints());
                EXPECT_EQ(entered.s.undoHistory().undoSteps(), typed.s.undoHistory().undoSteps());
                EXPECT_EQ(entered.s.limitReached(), typed.s.limitReached());
                EXPECT_EQ(entered.state(), typed.state());
                EXPECT_EQ(entered.host.takeMessages(), typed.host.takeMessages());
            }
            EXPECT_TRUE(testing::samePixels(entered.host.pixelCanvas().image(), typed.host.pixelCanvas().image()));
        }
}

TEST(LineSession, ThePrimitiveLimitStopsTheFigureAndRefusesTheNextLines) {
    Fixture f;
    f.s.keep({.endedLines = true});
    f.s.setPrimitiveLimit(6);
    f.s.typeLine("F 10");
    f.s.typeLine("QUADRADOD 50");  // one for the line, then its moves and turns
    f.s.typeLine("F 20");
    f.finish();
    const SessionEffects fx = f.s.takeEffects();
    ASSERT_EQ(fx.lines.size(), 2u);
    EXPECT_EQ(fx.lines[0].primitives, 0u);
    EXPECT_EQ(fx.lines[1].primitives, 4u);
    EXPECT_TRUE(fx.lines[1].stopped);
    EXPECT_TRUE(fx.lines[1].limitReached);
    EXPECT_TRUE(f.s.limitReached());
    EXPECT_FALSE(f.s.busy());
}

TEST(LineSession, TheUnsavedDrawing) {
    testing::TempFolder folder;
    Fixture f(folder.utf8());
    EXPECT_FALSE(f.s.unsavedDrawing());
    f.type("SALVAR NADA\r");  // nothing drawn yet: saving changes nothing
    EXPECT_FALSE(f.s.unsavedDrawing());
    f.type("F 50\r");
    EXPECT_TRUE(f.s.unsavedDrawing());
    f.type("SALVAR CASA\r");
    EXPECT_FALSE(f.s.unsavedDrawing());
    f.type("FRNTE 5\rGF 30\rPULAR 20,20\rCOR 4\r");  // the turtle moves, the drawing does not
    EXPECT_FALSE(f.s.unsavedDrawing());
    f.s.undo();
    EXPECT_TRUE(f.s.unsavedDrawing());
    f.type("ABRIR CASA\r");
    EXPECT_FALSE(f.s.unsavedDrawing());
}

}  // namespace
}  // namespace pintaluz

namespace pintaluz {
namespace {

// Every golden script, typed at each speed, ends in the same drawing and
// state as at full speed: the slower speeds only show.
TEST(LineSessionSpeed, EverySpeedEndsWhereFullSpeedEnds) {
    namespace fs = std::filesystem;
    std::vector<fs::path> scripts;
    for (const auto& entry : fs::directory_iterator(PINTALUZ_GOLDEN_DIR))
        if (entry.path().extension() == ".txt") scripts.push_back(entry.path());
    std::sort(scripts.begin(), scripts.end());
    ASSERT_FALSE(scripts.empty());
    for (const fs::path& script : scripts) {
        SCOPED_TRACE(script.filename().string());
        std::ifstream in(script, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        Fixture fast;
        fast.s.paste(text.str() + "\n");
        fast.finish();
        for (Speed speed : {Speed::Normal, Speed::Slow, Speed::Step}) {
            SCOPED_TRACE(int(speed));
            // Ten seconds a look: every walk is over at the next one.
            Fixture slow(std::string("/nonexistent-pintaluz-folder"), 10000 * kMs);
            slow.s.setSpeed(speed);
            slow.s.paste(text.str() + "\n");
            while (slow.s.busy()) {
                slow.s.runFor(kSlice);
                (void)slow.s.walkFrame();
                slow.s.nextStep();
            }
            EXPECT_EQ(slow.state(), fast.state());
            EXPECT_TRUE(testing::samePixels(slow.host.pixelCanvas().image(), fast.host.pixelCanvas().image()));
        }
    }
}

TEST(LineSessionSpeed, SlowWalksFrenteCemInASecondRevealingTheLineAsItGoes) {
    Fixture f;
    f.s.setSpeed(Speed::Slow);
    const PixelImage before = f.host.pixelCanvas().image();
    const float x0 = f.s.engine().turtle()[0].x1, y0 = f.s.engine().turtle()[0].y1;
    f.type("FRENTE 100\r");
    const std::int64_t start = f.clock.now();
    const PixelImage after = f.host.pixelCanvas().image();  // drawn whole at once, underneath

    while (f.clock.now() - start < 500 * kMs) f.s.runFor(kSlice);
    auto frame = f.s.walkFrame();
    ASSERT_TRUE(frame);
    // The arrow is halfway up, and only the line's lower half shows.
    EXPECT_NEAR(frame->arrow[0].x1, x0, 1.0);
    EXPECT_NEAR(frame->arrow[0].y1, y0 - 50, 3.0);
    int shownAbove = 0, shownBelow = 0, hidden = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            if (after.pixel(x, y) == before.pixel(x, y)) {
                EXPECT_EQ(frame->canvas.pixel(x, y), after.pixel(x, y));
                continue;
            }
            if (frame->canvas.pixel(x, y) == before.pixel(x, y)) ++hidden;
            else (y < y0 - 55 ? shownAbove : shownBelow)++;
        }
    EXPECT_EQ(shownAbove, 0);
    EXPECT_GT(shownBelow, 40);
    EXPECT_GT(hidden, 40);
    EXPECT_TRUE(f.s.busy());
    EXPECT_FALSE(f.s.takeEffects().lines.size());

    while (f.s.busy()) f.s.runFor(kSlice);
    const double seconds = double(f.clock.now() - start) / 1e9;
    EXPECT_GT(seconds, 0.9);
    EXPECT_LT(seconds, 1.1);
    EXPECT_FALSE(f.s.walkFrame());
    EXPECT_TRUE(testing::samePixels(f.host.pixelCanvas().image(), after));
}

TEST(LineSessionSpeed, StepByStepWaitsForSpaceBetweenPrimitives) {
    // A window presents frames on its own clock: one may come after a walk's
    // end and before the session next looks at it (ten seconds a look: it
    // always does).
    for (const bool framesBetween : {false, true}) {
        SCOPED_TRACE(framesBetween);
        Fixture f(std::string("/nonexistent-pintaluz-folder"), framesBetween ? 10000 * kMs : kMs);
        f.s.setSpeed(Speed::Step);
        f.type("QUADRADOD 50\r");
        int steps = 0;
        while (f.s.busy()) {
            if (framesBetween) (void)f.s.walkFrame();
            f.s.runFor(kSlice);
            if (f.s.waitingForStep()) {
                ++steps;
                // Waiting, time alone does nothing.
                const std::string state = f.state();
                for (int i = 0; i < 20; ++i) f.s.runFor(kSlice);
                EXPECT_EQ(f.state(), state);
                f.s.key(U' ');
            }
            ASSERT_LT(steps, 100);
        }
        Fixture fast;
        fast.type("QUADRADOD 50\r");
        fast.finish();
        EXPECT_EQ(f.state(), fast.state());
        EXPECT_GE(steps, 7);  // between the square's moves and turns
        EXPECT_EQ(f.box(), "");
    }
}

TEST(LineSessionSpeed, EscDuringAWalkStopsWithWhatRan) {
    Fixture f;
    f.s.setSpeed(Speed::Slow);
    f.type("F 10\rQUADRADOD 80\r");
    for (int i = 0; i < 1500; ++i) f.s.runFor(kSlice);
    EXPECT_TRUE(f.s.busy());
    f.type("D 90\r");  // typed ahead: dropped with the rest
    EXPECT_TRUE(f.s.escape());
    EXPECT_FALSE(f.s.busy());
    EXPECT_FALSE(f.s.walkFrame());
    f.s.undo();
    Fixture want;
    want.type("F 10\r");
    EXPECT_EQ(f.state(), want.state());
    EXPECT_TRUE(testing::samePixels(f.host.pixelCanvas().image(), want.host.pixelCanvas().image()));
}

}  // namespace
}  // namespace pintaluz

namespace pintaluz {
namespace {

TEST(LineSessionLesson, ASavedLessonRunsBackThroughPintaluzLoteToTheSamePicture) {
    testing::TempFolder folder;
    Fixture f(folder.utf8());
    f.s.paste("cor 12\nARVORE 7\nFRNTE 10\nPULAR -100,50\nQUADRADOD 40\n\nCIRCULOÉ 5\n");
    f.finish();
    ASSERT_EQ(f.s.history().size(), 6u);
    EXPECT_FALSE(f.s.historyHints()[0]);
    EXPECT_TRUE(f.s.historyHints()[2]);  // FRNTE: a hint kept beside its line

    const std::string lesson = f.s.lessonText();
    EXPECT_EQ(lesson.substr(0, 16), "COR 12\nARVORE 7\n");
    std::istringstream in(lesson);
    std::ostringstream out, err;
    BatchOptions o;
    o.folder = folder.utf8();
    o.output = folder / "lote.bmp";
    EXPECT_EQ(runBatch(o, in, out, err), kBatchOk) << err.str();
    ASSERT_TRUE(writePicture(f.host.pixelCanvas().image(), folder / "janela.bmp").ok);
    EXPECT_EQ(testing::fileBytes(folder / "lote.bmp"), testing::fileBytes(folder / "janela.bmp"));
}

TEST(LineSessionLesson, RestartGivesTheNextChildACleanSession) {
    Fixture f;
    f.type("FUNDO 4\rG 9\rIC\rARVORE 22\r");
    f.s.runFor(kSlice);
    f.type("F 10\r");
    f.s.restart();
    EXPECT_FALSE(f.s.busy());
    EXPECT_FALSE(f.s.started());
    EXPECT_TRUE(f.s.history().empty());
    EXPECT_FALSE(f.s.undoHistory().canUndo());
    EXPECT_FALSE(f.s.unsavedDrawing());
    f.s.start();
    Fixture fresh;
    EXPECT_EQ(f.state(), fresh.state());
    EXPECT_TRUE(testing::samePixels(f.host.pixelCanvas().image(), fresh.host.pixelCanvas().image()));
    // The pen, the mode and the background are the first child's no more.
    f.type("F 50\r");
    fresh.type("F 50\r");
    EXPECT_TRUE(testing::samePixels(f.host.pixelCanvas().image(), fresh.host.pixelCanvas().image()));
}

}  // namespace
}  // namespace pintaluz

namespace pintaluz {
namespace {

TEST(LineSession, EachLineTakesTheLastHintAwayQueuedOrTyped) {
    Fixture f;
    f.s.paste("FRNTE 5\nF 10\n");
    f.finish();
    const SessionEffects fx = f.s.takeEffects();
    EXPECT_TRUE(fx.hintCleared);
    EXPECT_FALSE(fx.hint) << "F 10 ran fine; FRNTE's hint is not for it";
}

}  // namespace
}  // namespace pintaluz
