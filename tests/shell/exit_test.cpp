// "&Sair" and the frame's close button end the program at once, closing
// every window and asking nothing.
#include <QtTest/QTest>

#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::StartedWindow;

struct Ending {
    const char* label;
    std::function<void(MainWindow&)> end;
};

TEST(Exit, EndsTheProgramAtOnce) {
    const std::vector<Ending> endings = {
        {"&Sair", [](MainWindow& w) { w.findChild<QAction*>("mnuSair")->trigger(); }},
        {"closing the window", [](MainWindow& w) { w.close(); }},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.label);
        StartedWindow w;
        // Something in the middle of a figure does not hold the end back.
        QTest::keyClicks(&w->commandBox(), "arvore 16");
        QTest::keyClick(&w->commandBox(), Qt::Key_Return);
        ASSERT_TRUE(w->session().figureRunning());
        QWidget other;  // another window of the program
        other.show();
        testing::ModalHand hand;  // nothing may ask anything
        QTimer::singleShot(0, w.window.get(), [&] { e.end(*w); });
        const int code = QApplication::exec();
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(other.isVisible());
        EXPECT_TRUE(hand.seen().empty());
    }
}

}  // namespace
}  // namespace pintaluz
