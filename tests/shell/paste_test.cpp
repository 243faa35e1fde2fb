// Pasting is typing: each pasted character goes through the key handler, each
// line break is an Enter, a line waits for the figure before it, and Esc
// drops what has not been typed yet.
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QtTest/QTest>

#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::RunUntil;
using testing::StartedWindow;

// The tests send key, menu and drop events to a started window and compare turtle, pixels, box
// text and history afterwards. Paste goes through the clipboard and Ctrl+V and may return with
// lines still to type or a figure still drawing, so a test waits with RunUntil until Idle holds
// before it reads the outcome. TypeLines enters the same lines by key as the yardstick, and
// ExpectSameDrawing compares the two windows.
void Paste(MainWindow& w, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(&w.commandBox(), Qt::Key_V, Qt::ControlModifier);
}

bool Idle(MainWindow& w) { return !w.typer().busy(); }

// Each line typed key by key and entered once the previous one has ended.
void TypeLines(MainWindow& w, const QStringList& lines) {
    for (const QString& line : lines) {
        ASSERT_TRUE(RunUntil([&] { return Idle(w); }));
        QTest::keyClicks(&w.commandBox(), line);
        QTest::keyClick(&w.commandBox(), Qt::Key_Return);
    }
    ASSERT_TRUE(RunUntil([&] { return Idle(w); }));
}

// The floats are compared without a tolerance because both windows are to run the same operations
// in the same order.
void ExpectSameDrawing(MainWindow& a, MainWindow& b) {
    const TurtleState &s = a.engine().state, &t = b.engine().state;
    EXPECT_EQ(s.posX, t.posX);
    EXPECT_EQ(s.posY, t.posY);
    EXPECT_EQ(s.heading, t.heading);
    EXPECT_EQ(s.penColor, t.penColor);
    EXPECT_EQ(s.backgroundColor, t.backgroundColor);
    EXPECT_EQ(a.host().pixelCanvas().penWidth(), b.host().pixelCanvas().penWidth());
    EXPECT_TRUE(a.host().pixelCanvas().image() == b.host().pixelCanvas().image()) << "the pixels differ";
}

TEST(Paste, ALowerCaseLessonDrawsWhatTypingDraws) {
    const QStringList lesson = {"cor 4", "circuloe 40", "direita 90", "frente 100"};
    StartedWindow typed, pasted;
    TypeLines(*typed, lesson);
    ASSERT_GT(typed->engine().state.heading, 0) << "the lesson must draw something";

    Paste(*pasted, lesson.join('\n') + '\n');
    ASSERT_TRUE(RunUntil([&] { return Idle(*pasted); }));
    ExpectSameDrawing(*typed, *pasted);
    EXPECT_EQ(pasted->commandBox().QLineEdit::text(), "");
    EXPECT_EQ(pasted->session().history(), (QStringList{"COR 4", "CIRCULOE 40", "DIREITA 90", "FRENTE 100"}))
        << "the pasted lines are recalled with Up like typed ones";
}

TEST(Paste, EachLineBreakIsAnEnter) {
    struct Case {
        const char* label;
        QString before;  // already in the box, the cursor at its end
        QString pasted;
        float posY;      // after the lines ran
        QString left;    // in the box afterwards
    };
    const std::vector<Case> cases = {
        {"one line stays in the box", "", "frente 30", 0, "FRENTE 30"},
        {"joins what was typed", "FRENTE ", "30\n", 30, ""},
        {"Windows line ends", "", "frente 10\r\nfrente 20\r\n", 30, ""},
        {"old Mac line ends", "", "frente 10\rfrente 20\r", 30, ""},
        {"empty lines run nothing", "", "\n\nfrente 5\n\n", 5, ""},
        {"the last line waits for its Enter", "", "frente 10\nfrente 20", 10, "FRENTE 20"},
        {"outside the character set dropped", "", "fren\u4E2Dte\t 1\u01425\n", 15, ""},
    };
    for (const Case& c : cases) {
        StartedWindow w;
        CommandBoxEdit& box = w->commandBox();
        box.QLineEdit::setText(c.before);
        Paste(*w, c.pasted);
        ASSERT_TRUE(RunUntil([&] { return Idle(*w); })) << c.label;
        EXPECT_EQ(w->engine().state.posY, c.posY) << c.label;
        EXPECT_EQ(box.QLineEdit::text(), c.left) << c.label;
    }
}

TEST(Paste, ALineWaitsForTheFigureBeforeIt) {
    StartedWindow w;
    w->session().setSliceMs(1);  // the tree takes many slices, even on a fast machine
    Paste(*w, "arvore 16\ngirarface 90\n");
    ASSERT_TRUE(w->session().figureRunning());
    EXPECT_EQ(w->session().history(), QStringList{"ARVORE 16"}) << "the second line has not run yet";
    ASSERT_TRUE(RunUntil([&] { return Idle(*w); }));
    EXPECT_EQ(w->engine().state.heading, 90);
}

TEST(Paste, EscStopsTheFigureAndTheRest) {
    StartedWindow w;
    w->session().setSliceMs(1);
    Paste(*w, "arvore 16\nfrente 100\nfrente 100\n");
    ASSERT_TRUE(w->session().figureRunning());
    QTest::keyClick(&w->commandBox(), Qt::Key_Escape);
    ASSERT_TRUE(RunUntil([&] { return Idle(*w); }));
    QTest::qWait(20);
    EXPECT_EQ(w->commandBox().QLineEdit::text(), "");
    EXPECT_EQ(w->session().history(), QStringList{"ARVORE 16"}) << "the two lines never ran";
    // The next paste is typed afresh, from where the tree stopped.
    const float x = w->engine().state.posX, y = w->engine().state.posY;
    Paste(*w, "frente 7\n");
    ASSERT_TRUE(RunUntil([&] { return Idle(*w); }));
    EXPECT_EQ(w->session().history(), (QStringList{"ARVORE 16", "FRENTE 7"}));
    const float dx = w->engine().state.posX - x, dy = w->engine().state.posY - y;
    EXPECT_NEAR(dx * dx + dy * dy, 49, 1e-3);
}

TEST(Paste, TheContextMenuAndADropPasteAsTypedToo) {
    StartedWindow w;
    CommandBoxEdit& box = w->commandBox();
    QGuiApplication::clipboard()->setText(QStringLiteral("gf 45\nfrente"));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(10, 10), box.mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(&box, &menuEvent);
    QMenu* menu = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    QAction* paste = nullptr;
    // The action is found by its object name because its text changes with the language.
    for (QAction* a : menu->actions())
        if (a->objectName() == "edit-paste") paste = a;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    ASSERT_TRUE(RunUntil([&] { return Idle(*w); }));
    EXPECT_EQ(w->engine().state.heading, 45);
    EXPECT_EQ(box.QLineEdit::text(), "FRENTE");

    box.QLineEdit::clear();
    // The drag and drop events keep only a pointer to this data, so it must outlive both.
    QMimeData data;
    data.setText(QStringLiteral("gf 90\n"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &drop);
    ASSERT_TRUE(RunUntil([&] { return Idle(*w); }));
    // GF sets the heading and does not add to it, so after GF 45 this is 90, not 135.
    EXPECT_EQ(w->engine().state.heading, 90);
}

}  // namespace
}  // namespace pintaluz
