// What the screen shows: the canvas under the arrow, with no trace of the
// arrow where it stood before, and sharp pixels on a dense screen.
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest/QTest>

#include "engine/commands.h"
#include "platform/arrow_raster.h"
#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::RunUntil;
using testing::StartedWindow;

// The window as it was last put on the screen, in canvas pixels.
QImage OnScreen(MainWindow& w) {
    const QPoint corner = w.canvasView().mapTo(&w, QPoint(0, 0));
    QImage all = w.screen()->grabWindow(w.winId()).toImage();
    const qreal dpr = all.devicePixelRatio();
    all.setDevicePixelRatio(1);
    return all.copy(QRect(corner * dpr, QSize(614, 408) * dpr));
}

// Lets the session present its frame and the window paint it.
void Settle(MainWindow& w) {
    QSignalSpy presented(&w.session(), &Session::present);
    w.session().requestFrame();
    ASSERT_TRUE(RunUntil([&] { return presented.count() > 0; }));
    QCoreApplication::processEvents();
}

TEST(CanvasView, TheArrowLeavesNoTraceWhereItWas) {
    StartedWindow w;
    Settle(*w);
    const Engine& e = w->engine();
    const QPoint oldTip(int(e.state.originX), e.state.originY - 10);
    ASSERT_EQ(QColor(OnScreen(*w).pixel(oldTip)), QColor(0, 0, 0));
    // Typing repaints the box, and with it a strip of the canvas, before the
    // line's frame is presented: the old arrow must still go.
    QTest::keyClicks(&w->commandBox(), "pular 100,100");
    QTest::keyClick(&w->commandBox(), Qt::Key_Return);
    Settle(*w);
    const QImage shown = OnScreen(*w);
    EXPECT_EQ(QColor(shown.pixel(oldTip)), QColor(192, 255, 255));
    EXPECT_EQ(QColor(shown.pixel(oldTip + QPoint(100, -100))), QColor(0, 0, 0));
    for (int y = oldTip.y(); y < oldTip.y() + 20; ++y)
        for (int x = oldTip.x() - 10; x <= oldTip.x() + 10; ++x)
            ASSERT_EQ(QColor(shown.pixel(x, y)), QColor(192, 255, 255)) << x << "," << y;
}

TEST(CanvasView, OnADenseScreenCanvasPixelsBecomeSharpBlocks) {
    StartedWindow w;
    Engine& e = w->engine();
    Cor(e, 12);
    Pular(e, -200, -150);
    GirarFace(e, 75);
    Frente(e, 100);  // a slanted one-pixel line: every edge pixel shows any blur
    Invisivel(e);    // the arrow is no part of the canvas
    // Painted as for a screen with two device pixels per canvas pixel.
    QImage shown(1228, 816, QImage::Format_RGB32);
    shown.setDevicePixelRatio(2);
    w->canvasView().render(&shown);
    shown.setDevicePixelRatio(1);
    const PixelImage& canvas = w->host().pixelCanvas().image();
    // Every device pixel is exactly the canvas pixel it belongs to.
    const int x0 = int(e.state.originX) - 205, y0 = int(e.state.originY) + 125;
    int red = 0;
    for (int y = y0; y <= y0 + 30; ++y)
        for (int x = x0; x < x0 + 110; ++x) {
            red += canvas.pixel(x, y) == qRgb(255, 0, 0);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    ASSERT_EQ(QColor(shown.pixel(2 * x + dx, 2 * y + dy)), QColor(canvas.pixel(x, y))) << x << "," << y;
        }
    EXPECT_GT(red, 90) << "the line lies in the part compared";
}

TEST(CanvasView, OnADenseScreenTheArrowIsDrawnAtTheCanvasScale) {
    StartedWindow w;
    Engine& e = w->engine();
    GirarFace(e, 30);  // slanted sides: a hairline would show at once
    Cor(e, 4);
    Fundo(e, 4);       // the dotted contrast style too
    Fundo(e, 15);
    GirarFace(e, 200);
    const QSize size(614, 408);
    // The canvas alone: the controls over it draw at the screen's own scale.
    const auto alone = QWidget::RenderFlags(QWidget::DrawWindowBackground);
    QImage single(size, QImage::Format_RGB32);
    w->canvasView().render(&single, {}, {}, alone);
    QImage dense(size * 2, QImage::Format_RGB32);
    dense.setDevicePixelRatio(2);
    w->canvasView().render(&dense, {}, {}, alone);
    dense.setDevicePixelRatio(1);
    int arrow = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            arrow += single.pixel(x, y) != w->host().pixelCanvas().image().pixel(x, y);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    ASSERT_EQ(QColor(dense.pixel(2 * x + dx, 2 * y + dy)), QColor(single.pixel(x, y))) << x << "," << y;
        }
    EXPECT_GT(arrow, 20) << "the arrow is on the pictures compared";
}

// The window shows the arrow the core draws, pixel for pixel, solid and
// dotted, so that every shell shows the same arrow.
TEST(CanvasView, TheArrowIsTheCoresOverlay) {
    StartedWindow w;
    Engine& e = w->engine();
    const auto alone = QWidget::RenderFlags(QWidget::DrawWindowBackground);
    // Plain, slanted, and in the dotted contrast style (pen on the background's colour).
    const std::function<void()> poses[] = {
        [] {},
        [&] { GirarFace(e, 30); },
        [&] { Cor(e, 4); Fundo(e, 4); GirarFace(e, 200); },
    };
    for (const auto& pose : poses) {
        pose();
        ArrowOverlay expected(614, 408);
        ASSERT_FALSE(expected.draw(e.turtle()).empty());
        QImage shown(QSize(614, 408), QImage::Format_RGB32);
        w->canvasView().render(&shown, {}, {}, alone);
        const PixelImage& canvas = w->host().pixelCanvas().image();
        for (int y = 0; y < 408; ++y)
            for (int x = 0; x < 614; ++x) {
                const std::uint32_t a = expected.image().pixel(x, y);
                ASSERT_EQ(QColor(shown.pixel(x, y)), QColor(a ? a : canvas.pixel(x, y))) << x << "," << y;
            }
    }
}

TEST(CanvasView, ANoteSaysAFigureIsBeingDrawnAndNeverEntersThePicture) {
    StartedWindow w;
    w->session().setSliceMs(1);
    CanvasView& view = w->canvasView();
    QTest::keyClicks(&w->commandBox(), "circuloe 30");
    QTest::keyClick(&w->commandBox(), Qt::Key_Return);
    EXPECT_TRUE(view.drawingNote().isEmpty()) << "a figure that ends at once shows no note";
    ASSERT_TRUE(RunUntil([&] { return !w->session().figureRunning(); }));

    QTest::keyClicks(&w->commandBox(), "arvore 22");
    QTest::keyClick(&w->commandBox(), Qt::Key_Return);
    ASSERT_TRUE(RunUntil([&] { return !view.drawingNote().isEmpty(); }));
    EXPECT_EQ(view.drawingNote(), QString::fromUtf8("Desenhando… (Esc para parar)"));
    const QRect note = view.notesRect();
    ASSERT_FALSE(note.isEmpty());
    EXPECT_LE(note.bottom(), 384) << "above the command box";
    Settle(*w);
    const QImage shown = OnScreen(*w);
    const PixelImage& canvas = w->host().pixelCanvas().image();
    int covered = 0;
    for (int y = note.top(); y <= note.bottom(); ++y)
        for (int x = note.left(); x <= note.right(); ++x) covered += shown.pixel(x, y) != canvas.pixel(x, y);
    EXPECT_GT(covered, note.width() * note.height() / 2) << "the note shows over the canvas";

    QTest::keyClick(&w->commandBox(), Qt::Key_Escape);
    EXPECT_FALSE(w->session().figureRunning());
    EXPECT_TRUE(view.drawingNote().isEmpty());
    // Gone, it leaves the drawing as it is.
    Settle(*w);
    const QImage after = OnScreen(*w);
    for (int y = note.top(); y <= note.bottom(); ++y)
        for (int x = note.left(); x <= note.right(); ++x) ASSERT_EQ(after.pixel(x, y), canvas.pixel(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace pintaluz
