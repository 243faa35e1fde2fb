// The help object: inert until "&Sintaxe dos comandos", then focused and
// available until the focus moves on; the hint once per run; a double click
// opens the command reference.
#include <QMenu>
#include <QPlainTextEdit>
#include <QWindow>
#include <QtTest/QTest>

#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::ModalHand;
using testing::RunUntil;
using testing::StartedWindow;

// Pointer events as the window system sends them, to whatever widget lies
// under the pointer.
struct Pointer {
    MainWindow& w;
    QPoint at(QWidget& target, QPoint p) const { return target.mapTo(&w, p); }
    void moveOver(QWidget& target, QPoint p = {20, 16}) const { QTest::mouseMove(w.windowHandle(), at(target, p)); }
    // QTest joins clicks of one place across tests into triple clicks: a
    // test that must see its double click gives a place of its own.
    void doubleClick(QWidget& target, QPoint p = {20, 16}) const {
        QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, at(target, p));
    }
};

struct HelpFixture {
    StartedWindow w;
    HelpObject& help = w->helpObject();
    Pointer pointer{*w};

    HelpFixture() {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w->windowHandle()));
    }
    bool referenceShown() { return w->referenceWindow() && w->referenceWindow()->isVisible(); }
    void chooseSintaxe() { w->findChild<QAction*>("mnuSintaxe")->trigger(); }
};

TEST(HelpObject, InertUntilTheMenuMakesItAvailable) {
    HelpFixture f;
    ModalHand hand;
    EXPECT_FALSE(f.help.available());
    EXPECT_EQ(f.help.focusPolicy(), Qt::NoFocus);
    for (int i = 0; i < 5; ++i) f.pointer.moveOver(f.help, {10 + i, 10});
    f.pointer.doubleClick(f.help);
    QCoreApplication::processEvents();
    EXPECT_TRUE(hand.seen().empty()) << "no hint before the menu";
    EXPECT_FALSE(f.referenceShown());
    EXPECT_EQ(f.w->engine().state.hintCount, 0);
    // Tab cannot reach it either.
    QTest::keyClick(&f.w->commandBox(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &f.w->commandBox());

    f.chooseSintaxe();
    EXPECT_TRUE(f.help.available());
    EXPECT_EQ(QApplication::focusWidget(), &f.help) << "the follow-up gives it the focus";
}

TEST(HelpObject, HintOnceThenNeverAgain) {
    HelpFixture f;
    ModalHand hand;
    hand.then(ModalHand::accept());
    f.chooseSintaxe();
    f.pointer.moveOver(f.help, {10, 10});
    ASSERT_TRUE(RunUntil([&] { return hand.allAnswered(); }));
    ASSERT_EQ(hand.seen().size(), 1u);
    EXPECT_EQ(hand.seen()[0].text, "Duplo Clique para abrir o arquivo de Help!");
    EXPECT_EQ(hand.seen()[0].title, "Logo");
    EXPECT_EQ(hand.seen()[0].buttons, QStringList{"OK"});
    EXPECT_EQ(f.w->engine().state.hintCount, 1);
    // The hint box took the focus for a while; when the window has it back,
    // so has the object, still available.
    f.w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.w->windowHandle()));
    EXPECT_EQ(QApplication::focusWidget(), &f.help);
    EXPECT_TRUE(f.help.available());

    for (int i = 0; i < 40; ++i) f.pointer.moveOver(f.help, {5 + i % 30, 5 + i % 20});
    QCoreApplication::processEvents();
    EXPECT_EQ(hand.seen().size(), 1u);
    EXPECT_EQ(f.w->engine().state.hintCount, 2) << "the count stops: it can never overflow";

    // A second availability cycle shows nothing either.
    f.w->commandBox().setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(f.help.available());
    f.chooseSintaxe();
    f.pointer.moveOver(f.help, {12, 12});
    QCoreApplication::processEvents();
    EXPECT_EQ(hand.seen().size(), 1u);
}

TEST(HelpObject, TheCounterNeverWrapsAround) {
    TurtleState s;
    int shown = 0;
    for (int i = 0; i < 70000; ++i) shown += countPointerPass(s) ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(s.hintCount, 2);
}

TEST(HelpObject, LosingTheFocusToAControlMakesItUnavailable) {
    struct Case {
        const char* label;
        std::function<void(HelpFixture&)> moveFocus;
    };
    const std::vector<Case> cases = {
        {"Tab", [](HelpFixture& f) { QTest::keyClick(&f.help, Qt::Key_Tab); }},
        {"click on the command box",
         [](HelpFixture& f) {
             QTest::mouseClick(f.w->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                               f.pointer.at(f.w->commandBox(), {30, 10}));
         }},
        {"a line ends", [](HelpFixture& f) { f.w->session().typeLine("GF 10"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HelpFixture f;
        f.chooseSintaxe();
        f.chooseSintaxe();  // a second choice changes nothing more
        ASSERT_TRUE(f.help.available());
        c.moveFocus(f);
        QCoreApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), &f.help);
        EXPECT_FALSE(f.help.available());
        EXPECT_TRUE(f.help.testAttribute(Qt::WA_TransparentForMouseEvents));
        f.pointer.doubleClick(f.help);
        EXPECT_FALSE(f.referenceShown());
    }
}

TEST(HelpObject, FocusMovedWhileTheWindowWasAwayCountsToo) {
    HelpFixture f;
    f.chooseSintaxe();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.windowHandle()));
    EXPECT_TRUE(f.help.available()) << "another window taking over is no move of the focus";
    f.w->session().typeLine("GF 10");  // a line ending meanwhile
    f.w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.w->windowHandle()));
    EXPECT_EQ(QApplication::focusWidget(), &f.w->commandBox());
    EXPECT_FALSE(f.help.available());
}

TEST(HelpObject, OpeningAMenuKeepsItAvailable) {
    HelpFixture f;
    f.chooseSintaxe();
    QMenu* menu = f.w->findChild<QMenu*>("mnuComandos");
    menu->popup(QPoint(20, 40));
    ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }));
    menu->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.help.available());
}

TEST(HelpObject, DoubleClickOpensTheReference) {
    HelpFixture f;
    ModalHand hand;
    hand.then(ModalHand::accept());  // the hint of the first move
    f.chooseSintaxe();
    f.pointer.doubleClick(f.help, {23, 13});
    ASSERT_TRUE(RunUntil([&] { return f.referenceShown(); }));
    EXPECT_FALSE(f.w->referenceWindow()->text().toPlainText().isEmpty());
    EXPECT_TRUE(f.help.available()) << "another window taking over is no move of the focus";
}

TEST(HelpObject, AClickOnTheDrawingGivesTypingBack) {
    HelpFixture f;
    ModalHand hand;
    hand.then(ModalHand::accept());  // the hint of the first move
    f.chooseSintaxe();
    ASSERT_EQ(QApplication::focusWidget(), &f.help);
    // A click on the object itself is no click on the drawing.
    f.pointer.moveOver(f.help, {15, 25});
    ASSERT_TRUE(RunUntil([&] { return hand.allAnswered() && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(RunUntil([&] { return QApplication::activeWindow() == f.w.window.get(); }));
    QTest::mouseClick(f.w->windowHandle(), Qt::LeftButton, Qt::NoModifier, f.pointer.at(f.help, {15, 25}));
    EXPECT_EQ(QApplication::focusWidget(), &f.help);
    EXPECT_TRUE(f.help.available());
    // Anywhere on the canvas, away from the box and the object.
    QTest::mouseClick(f.w->windowHandle(), Qt::LeftButton, Qt::NoModifier, f.pointer.at(f.w->canvasView(), {300, 200}));
    EXPECT_EQ(QApplication::focusWidget(), &f.w->commandBox());
    EXPECT_FALSE(f.help.available()) << "the focus moved on to another control";
    // The keys now reach the box and run.
    for (const char* key : {"g", "f", " ", "9", "0"})
        QTest::keyClick(QApplication::focusWidget(), key[0]);
    EXPECT_EQ(f.w->commandBox().QLineEdit::text(), "GF 90");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(f.w->engine().state.heading, 90);
}

TEST(HelpObject, WhenAMessageClosesTheBoxHasTheKeyboard) {
    HelpFixture f;
    ModalHand hand;
    hand.then(ModalHand::accept());
    f.chooseSintaxe();  // the keyboard elsewhere
    QTest::keyClick(&f.w->commandBox(), Qt::Key_F);
    QTest::keyClick(&f.w->commandBox(), Qt::Key_Return);  // the missing-number message
    ASSERT_TRUE(RunUntil([&] { return hand.allAnswered() && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(RunUntil([&] { return QApplication::activeWindow() == f.w.window.get(); }));
    EXPECT_EQ(QApplication::focusWidget(), &f.w->commandBox());
}

}  // namespace
}  // namespace pintaluz
