// The help object: inert until "&Sintaxe dos comandos", then focused and
// available until the focus moves on; the hint once per run; a double click
// opens the help document without waiting for it.
#include <QFileInfo>
#include <QMenu>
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
    void doubleClick(QWidget& target) const {
        QTest::mouseDClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, at(target, {20, 16}));
    }
};

struct HelpFixture {
    StartedWindow w;
    HelpObject& help = w->helpObject();
    Pointer pointer{*w};
    QList<QUrl> opened;
    bool openWorks = true;

    HelpFixture() {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w->windowHandle()));
        help.openUrl = [this](const QUrl& url) {
            opened << url;
            return openWorks;
        };
    }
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
    EXPECT_TRUE(f.opened.isEmpty());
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
        {"a line ends", [](HelpFixture& f) { finishLine(f.w->commandBox()); }},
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
        EXPECT_TRUE(f.opened.isEmpty());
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
    finishLine(f.w->commandBox());  // a figure ending meanwhile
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

TEST(HelpObject, DoubleClickOpensTheHelpDocument) {
    HelpFixture f;
    ModalHand hand;
    hand.then(ModalHand::accept());  // the hint of the first move
    f.chooseSintaxe();
    f.pointer.doubleClick(f.help);
    ASSERT_TRUE(RunUntil([&] { return !f.opened.isEmpty(); }));
    ASSERT_EQ(f.opened.size(), 1);
    EXPECT_EQ(f.opened[0], QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/Logo.txt"));
    EXPECT_TRUE(f.opened[0].isLocalFile());
    EXPECT_TRUE(QFileInfo::exists(f.opened[0].toLocalFile())) << "Logo.txt lies beside the program";
}

TEST(HelpObject, SaysSoWhenTheDocumentCannotBeOpened) {
    QTemporaryDir dir;
    TurtleState state;
    state.hintCount = 2;  // the hint is behind us
    struct Case {
        const char* label;
        QString path;
        bool openWorks;
        const char* says;
        int tries;  // a missing file is reported before anything is started
    };
    QFile existing(dir.filePath("Logo.txt"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const std::vector<Case> cases = {
        {"missing", dir.filePath("nada/Logo.txt"), true, "o arquivo não existe", 0},
        {"no application for it", existing.fileName(), false, "Abra-o com um editor de texto", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QWidget window;
        window.resize(100, 100);
        HelpObject help(state, c.path, &window);
        help.setGeometry(0, 0, 41, 33);
        int calls = 0;
        help.openUrl = [&](const QUrl&) {
            ++calls;
            return c.openWorks;
        };
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        help.makeAvailable();
        ModalHand hand;
        hand.then(ModalHand::accept());
        QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 16));
        ASSERT_TRUE(RunUntil([&] { return hand.allAnswered(); }));
        ASSERT_EQ(hand.seen().size(), 1u);
        EXPECT_EQ(hand.seen()[0].title, "Logo");
        EXPECT_TRUE(hand.seen()[0].text.contains(c.says)) << hand.seen()[0].text.toStdString();
        EXPECT_TRUE(hand.seen()[0].text.startsWith("Não foi possível abrir o arquivo de ajuda"));
        EXPECT_EQ(calls, c.tries);
    }
}

}  // namespace
}  // namespace pintaluz
