// Figures in slices: stopped by Esc exactly between two primitives, and run
// to the end leaving the very state and pixels of a figure run in one go.
#include <QTest>
#include <cstring>
#include <string>
#include <vector>

#include "engine/commands.h"
#include "interpreter/typing.h"
#include "platform/headless/headless_host.h"
#include "shell/session.h"
#include "shell_fixture.h"
#include "tests/support/pixels.h"

namespace pintaluz {
namespace {

using testing::RunUntil;
using testing::samePixels;
using testing::StartedWindow;

// The headless host, counting the moves: every move that happens ends with
// one repaint request, and turns make none.
class CountingHost final : public Host {
public:
    Canvas& canvas() override { return inner_.canvas(); }
    const Canvas& canvas() const override { return inner_.canvas(); }
    void messageBox(const std::string& text) override { inner_.messageBox(text); }
    WindowMetrics metrics() const override { return inner_.metrics(); }
    std::string appFolder() const override { return inner_.appFolder(); }
    void repaintNow() override { ++moves; }
    const PixelImage& image() const { return inner_.pixelCanvas().image(); }

    std::uint64_t moves = 0;

private:
    HeadlessHost inner_{614, 408, "/tmp"};
};

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Position, heading, origin, pen and every end point of the arrow, bit for bit.
::testing::AssertionResult sameTurtle(const Engine& a, const Engine& b) {
    const TurtleState &s = a.state, &t = b.state;
    if (!sameBits(s.posX, t.posX) || !sameBits(s.posY, t.posY) || !sameBits(s.heading, t.heading) ||
        !sameBits(s.originX, t.originX) || s.originY != t.originY || !(s.penColor == t.penColor))
        return ::testing::AssertionFailure() << "position (" << s.posX << ", " << s.posY << ") heading " << s.heading
                                             << " against (" << t.posX << ", " << t.posY << ") heading " << t.heading;
    for (std::size_t i = 0; i < a.turtle().size(); ++i) {
        const LineShape &l = a.turtle()[i], &m = b.turtle()[i];
        if (!sameBits(l.x1, m.x1) || !sameBits(l.y1, m.y1) || !sameBits(l.x2, m.x2) || !sameBits(l.y2, m.y2) ||
            l.visible != m.visible)
            return ::testing::AssertionFailure() << "arrow line " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

// Esc while a figure runs. (A huge turn, as in «ESPIRA 2E9», once looped over
// millions of whole turns; it now costs what any turn does, and a spiral of
// them ends within a slice: tests/e2e stops one in the real window.)
TEST(SessionEsc, StopsBetweenTwoPrimitivesAndTheNextLineRuns) {
    struct Case {
        QString typed;
        std::string line;
        std::uint64_t movesBeforeEsc, movesInAll;
    };
    const Case cases[] = {
        {QStringLiteral("arvore 20"), "ARVORE 20", 20000, 4u * ((1u << 20) - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StartedWindow w;
        Session& session = w->session();
        session.setSliceMs(1);
        CommandBoxEdit& box = w->commandBox();

        // The same start, to be stepped by hand.
        CountingHost refHost;
        Engine ref(refHost);
        ref.state = session.engine().state;
        ref.turtle() = session.engine().turtle();
        ASSERT_TRUE(samePixels(w->host().pixelCanvas().image(), refHost.image()));

        std::uint64_t moves = 0;
        const auto present = w->host().onRepaint;
        w->host().onRepaint = [&] {
            ++moves;
            present();
        };

        QTest::keyClicks(&box, c.typed);
        QTest::keyClick(&box, Qt::Key_Return);
        ASSERT_TRUE(session.figureRunning());
        // Some slices, and the window answering between them.
        ASSERT_TRUE(RunUntil([&] { return moves >= c.movesBeforeEsc; }));
        ASSERT_TRUE(session.figureRunning());

        // No new line while the figure runs: the keys wait, Enter with them.
        QTest::keyClicks(&box, QStringLiteral("f 5"));
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_TRUE(session.figureRunning());
        EXPECT_TRUE(session.busy());

        QTest::keyClick(&box, Qt::Key_Escape);
        ASSERT_FALSE(session.figureRunning());
        EXPECT_FALSE(session.busy());
        EXPECT_LT(moves, c.movesInAll);
        EXPECT_EQ(box.text(), "") << "Esc drops what was typed meanwhile";

        // The reference stepped to the same move, then over the turns that may
        // follow it: one of those places is where Esc left the window.
        runLine(ref, c.line);
        while (refHost.moves < moves) ASSERT_TRUE(ref.figure.step(ref));
        bool matched = sameTurtle(session.engine(), ref);
        while (!matched) {
            const std::uint64_t before = refHost.moves;
            ASSERT_TRUE(ref.figure.step(ref));
            if (refHost.moves != before) break;
            matched = sameTurtle(session.engine(), ref);
        }
        EXPECT_TRUE(matched) << sameTurtle(session.engine(), ref).message();
        EXPECT_TRUE(samePixels(w->host().pixelCanvas().image(), refHost.image()));

        // Esc with nothing running does nothing; the next line runs as usual.
        QTest::keyClicks(&box, QStringLiteral("f 5"));
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_EQ(box.text(), "F 5");
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_FALSE(session.figureRunning());
        EXPECT_EQ(box.text(), "");
        ref.figure.stop();
        Frente(ref, 5);
        EXPECT_TRUE(sameTurtle(session.engine(), ref));
        EXPECT_TRUE(samePixels(w->host().pixelCanvas().image(), refHost.image()));

        // And a figure after it runs to its end.
        QTest::keyClicks(&box, QStringLiteral("circuloe 40"));
        QTest::keyClick(&box, Qt::Key_Return);
        ASSERT_TRUE(RunUntil([&] { return !session.figureRunning(); }));
        runLine(ref, "CIRCULOE 40");
        finishFigure(ref);
        EXPECT_TRUE(sameTurtle(session.engine(), ref));
        EXPECT_TRUE(samePixels(w->host().pixelCanvas().image(), refHost.image()));
    }
}

// A long figure resumed after every look at the clock against the same
// figure run in one go, over the figures' different loops and the pen's
// modes and widths.
TEST(SessionSlices, SameStateAndPixelsAsInOneGo) {
    struct Case {
        std::vector<std::string> before;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{}, "ARVORE 13"},
        {{"GROSSURA 5", "INVERTERCOR"}, "ARVORE 11"},
        {{"D 0.37"}, "ESPIRAL 1"},
        {{"GROSSURA 3", "COR 4"}, "ESPIRA 91"},
        {{"INVERTERCOR"}, "ARCOE 50,30000"},
        {{"PULAR 100,-50", "MS"}, "ARCOD 77.7,9000"},
        {{"GF 12.5"}, "RETANGULOE 100"},
        {{"E 1E12"}, "TRIANGULOD 80"},
        {{"PULAR 3E38,1E38"}, "ARVORE 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CountingHost slicedHost, oneGoHost;
        Session session(slicedHost);
        session.setSliceMs(0);  // each slice the smallest: one look at the clock
        Engine& sliced = session.engine();
        Engine oneGo(oneGoHost);
        session.start();
        startUp(oneGo);
        for (Engine* e : {&sliced, &oneGo})
            for (const std::string& l : c.before) runLine(*e, l);

        bool ended = false;
        QObject::connect(&session, &Session::lineFinished, [&] { ended = true; });
        session.typeLine(c.line);
        EXPECT_TRUE(session.figureRunning()) << "the figure runs later, in slices";
        ASSERT_TRUE(RunUntil([&] { return ended; }));
        EXPECT_FALSE(session.figureRunning());
        EXPECT_EQ(session.box().text, "");

        runLine(oneGo, c.line);
        finishFigure(oneGo);
        EXPECT_EQ(slicedHost.moves, oneGoHost.moves);
        EXPECT_TRUE(sameTurtle(sliced, oneGo));
        EXPECT_TRUE(samePixels(slicedHost.image(), oneGoHost.image()));
        EXPECT_EQ(sliced.host.canvas().mode(), oneGo.host.canvas().mode());
    }
}

}  // namespace
}  // namespace pintaluz
