// Ctrl+Z with an empty box takes back the last line that changed the drawing
// or the turtle, exactly; Ctrl+Shift+Z and Ctrl+Y bring it back. With text in
// the box the keys undo and redo the typing. Hints show over the drawing,
// never in it, and never as a box to close.
#include <QtTest/QTest>

#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::ModalHand;
using testing::RunUntil;
using testing::StartedWindow;

// Everything undo gives back: the state, the arrow, the canvas.
struct Moment {
    // Held by value, not as references into the window, so a Moment stays as it was while the test
    // goes on drawing.
    TurtleState state;
    Sprite turtle;
    PixelImage pixels;
    Rgb background;
    int penWidth;
    DrawMode mode;

    explicit Moment(MainWindow& w)
        : state(w.engine().state),
          turtle(w.engine().turtle()),
          pixels(w.host().pixelCanvas().image()),
          background(w.host().pixelCanvas().background()),
          penWidth(w.host().pixelCanvas().penWidth()),
          mode(w.host().pixelCanvas().mode()) {}
};

// Uses EXPECT throughout, so one call reports each field that differs, and the trace tells which
// of a test's several calls it was. Fields of the state not listed here, such as userName, are not
// compared.
void ExpectSame(const Moment& a, const Moment& b, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(a.state.posX, b.state.posX);
    EXPECT_EQ(a.state.posY, b.state.posY);
    EXPECT_EQ(a.state.heading, b.state.heading);
    EXPECT_EQ(a.state.penColor, b.state.penColor);
    EXPECT_EQ(a.state.backgroundColor, b.state.backgroundColor);
    EXPECT_EQ(a.state.originX, b.state.originX);
    EXPECT_EQ(a.state.originY, b.state.originY);
    for (std::size_t i = 0; i < a.turtle.size(); ++i) {
        EXPECT_EQ(a.turtle[i].x1, b.turtle[i].x1) << i;
        EXPECT_EQ(a.turtle[i].y1, b.turtle[i].y1) << i;
        EXPECT_EQ(a.turtle[i].x2, b.turtle[i].x2) << i;
        EXPECT_EQ(a.turtle[i].y2, b.turtle[i].y2) << i;
        EXPECT_EQ(a.turtle[i].visible, b.turtle[i].visible) << i;
        EXPECT_EQ(a.turtle[i].color, b.turtle[i].color) << i;
        EXPECT_EQ(a.turtle[i].style, b.turtle[i].style) << i;
    }
    EXPECT_TRUE(a.pixels == b.pixels) << "the pixels differ";
    EXPECT_EQ(a.background, b.background);
    EXPECT_EQ(a.penWidth, b.penWidth);
    EXPECT_EQ(a.mode, b.mode);
}

struct UndoFixture {
    StartedWindow w;
    // Initialised from w, so it must stay declared after it.
    CommandBoxEdit& box = w->commandBox();

    // Types a command and waits until its figure is finished. A test that needs the figure still
    // running has to send the keys itself.
    void line(const char* text) {
        QTest::keyClicks(&box, text);
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_TRUE(RunUntil([&] { return !w->session().figureRunning(); }));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier) { QTest::keyClick(&box, k, m); }
};

TEST(Undo, AFigureAndLimparComeBackExactly) {
    UndoFixture f;
    f.line("cor 4");
    f.line("grossura 3");
    // Taken after COR and GROSSURA, so taking back the tree must leave both settings in place.
    const Moment beforeTree(*f.w);
    f.line("arvore 7");
    const Moment tree(*f.w);
    f.line("apagar");  // a line that changes nothing leaves nothing to undo
    f.line("fundo 14");
    f.line("limpar");
    const Moment cleared(*f.w);
    // If LIMPAR left the tree's picture as it was, the comparisons below could not tell an undo
    // from doing nothing.
    ASSERT_FALSE(cleared.pixels == tree.pixels);

    f.key(Qt::Key_Z);
    // Three lines followed the tree, yet two undos reach it: the first takes back LIMPAR, the
    // second FUNDO, and APAGAR never counted.
    f.key(Qt::Key_Z);
    ExpectSame(Moment(*f.w), tree, "two undos: before FUNDO");
    f.key(Qt::Key_Z);
    ExpectSame(Moment(*f.w), beforeTree, "before the tree");
    f.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ExpectSame(Moment(*f.w), tree, "redone with Ctrl+Shift+Z");
    // Ctrl+Shift+Z brought back the tree; these two bring back FUNDO and then LIMPAR, in the order
    // they were typed.
    f.key(Qt::Key_Y);
    f.key(Qt::Key_Y);
    ExpectSame(Moment(*f.w), cleared, "redone with Ctrl+Y");
    f.key(Qt::Key_Y);
    ExpectSame(Moment(*f.w), cleared, "nothing more to redo");

    // A new line after an undo drops what could be redone.
    f.key(Qt::Key_Z);
    // LIMPAR has just been taken back and could be redone until this line changes the drawing.
    f.line("frente 10");
    const Moment walked(*f.w);
    f.key(Qt::Key_Y);
    ExpectSame(Moment(*f.w), walked, "no redo after a new line");
}

TEST(Undo, WithTextInTheBoxTheKeysUndoTheTyping) {
    UndoFixture f;
    f.line("frente 50");
    const Moment walked(*f.w);
    QTest::keyClicks(&f.box, "gf 9");
    f.key(Qt::Key_Z);
    // Only asks that something was taken back, not how many characters one undo removes. The text
    // is in capitals although it was typed in lower case.
    EXPECT_NE(f.box.QLineEdit::text(), "GF 9") << "the typing was undone";
    ExpectSame(Moment(*f.w), walked, "the drawing stays");
    f.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.box.QLineEdit::text(), "GF 9");
    ExpectSame(Moment(*f.w), walked, "the drawing stays");
}

TEST(Undo, StopsARunningFigureAndTakesItBack) {
    UndoFixture f;
    f.w->session().setSliceMs(1);
    f.line("pular 10,10");
    const Moment before(*f.w);
    for (bool drewSome : {true, false}) {
        SCOPED_TRACE(drewSome ? "stopped halfway" : "stopped before it drew");
        QTest::keyClicks(&f.box, "arvore 16");
        QTest::keyClick(&f.box, Qt::Key_Return);
        ASSERT_TRUE(f.w->session().figureRunning());
        if (drewSome) {
            ASSERT_TRUE(RunUntil([&] { return !(f.w->host().pixelCanvas().image() == before.pixels); }));
        }
        f.key(Qt::Key_Z);
        EXPECT_FALSE(f.w->session().figureRunning());
        ExpectSame(Moment(*f.w), before, "the tree is gone, the line before it stays");
    }
}

TEST(Hints, ShowOverTheDrawingUntilTheNextKey) {
    UndoFixture f;
    ModalHand hand;  // would answer any box; none must open
    CanvasView& view = f.w->canvasView();
    const Moment before(*f.w);
    f.line("frnte 100");
    EXPECT_EQ(view.hint(), "FRNTE 100 foi lido como F 0. O comando é FRENTE: FRENTE 100");
    ExpectSame(Moment(*f.w), before, "the line still does nothing");
    const QRect note = view.notesRect();
    ASSERT_FALSE(note.isEmpty());
    QImage shown = view.grab().toImage();
    int covered = 0;
    for (int y = note.top(); y <= note.bottom(); ++y)
        for (int x = note.left(); x <= note.right(); ++x)
            covered += shown.pixel(x, y) != f.w->host().pixelCanvas().image().pixel(x, y);
    EXPECT_GT(covered, 0) << "the hint shows on screen";

    QTest::keyClick(&f.box, Qt::Key_F);
    EXPECT_TRUE(view.hint().isEmpty()) << "gone at the next key";
    f.box.QLineEdit::clear();

    f.line("salvar casa");
    EXPECT_EQ(view.hint(), "Desenho salvo em CASA.bmp");
    const PixelImage& canvas = f.w->host().pixelCanvas().image();
    for (int y = note.top(); y <= note.bottom(); ++y)
        for (int x = note.left(); x <= note.right(); ++x)
            ASSERT_EQ(canvas.pixel(x, y), before.pixels.pixel(x, y)) << "the hint is never in the picture";
    f.line("frente 10");
    EXPECT_TRUE(view.hint().isEmpty()) << "a line that is fine says nothing";
    EXPECT_TRUE(hand.seen().empty()) << "no box opened for a hint";
}

}  // namespace
}  // namespace pintaluz
