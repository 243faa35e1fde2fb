// «Aula»: the speeds that show the turtle walking (the end always what
// «Rápida» draws), «Próximo passo», the examples, the lesson saved and
// opened, «Linhas desta aula», «Próximo aluno» and the box's placeholder.
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include "platform/examples.h"
#include "platform/menus.h"
#include "platform/texts.h"
#include "platform/qt/text.h"
#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::ModalHand;
using testing::RunUntil;
using testing::StartedWindow;

void Type(MainWindow& w, const char* text) {
    QTest::keyClicks(&w.commandBox(), text);
    QTest::keyClick(&w.commandBox(), Qt::Key_Return);
}

bool Settle(MainWindow& w) { return RunUntil([&] { return !w.session().busy(); }); }

ModalHand::Answer Press(QString text) {
    return [text](QWidget* w) {
        for (auto* b : w->findChildren<QAbstractButton*>())
            if (b->text() == text) return b->click();
        ADD_FAILURE() << "no button " << text.toStdString();
    };
}

TEST(LessonMenu, EveryEntryIsInTheWindowWithItsShortcutAndTheSpeedsAreOneChoice) {
    StartedWindow w;
    QActionGroup* speeds = nullptr;
    for (const MenuDesign& m : menuBarDesign()) {
        if (m.name != "mnuAula") continue;
        for (const MenuEntry& e : m.entries) {
            const QString name = qtText(e.name);
            SCOPED_TRACE(name.toStdString());
            QAction* a = w->findChild<QAction*>(name);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->shortcut(), QKeySequence(qtText(e.shortcut)));
            EXPECT_EQ(a->isCheckable(), !e.group.empty());
            if (e.group.empty()) continue;
            if (!speeds) speeds = a->actionGroup();
            EXPECT_EQ(a->actionGroup(), speeds);
        }
    }
    ASSERT_NE(speeds, nullptr);
    EXPECT_TRUE(speeds->isExclusive());
    EXPECT_EQ(speeds->checkedAction()->objectName(), "mnuVelocidadeRapida");
    w->findChild<QAction*>("mnuVelocidadeDevagar")->trigger();
    EXPECT_EQ(w->session().speed(), Speed::Slow);
    EXPECT_EQ(speeds->checkedAction()->objectName(), "mnuVelocidadeDevagar");
}

TEST(LessonSpeed, SlowerSpeedsShowTheWalkAndEndWithWhatRapidaDraws) {
    StartedWindow fast;
    Type(*fast, "FRENTE 100");
    Type(*fast, "DIREITA 90");
    Type(*fast, "QUADRADOD 30");
    ASSERT_TRUE(Settle(*fast));
    struct Case {
        const char* entry;
        bool stepped;
    };
    for (const Case c : {Case{"mnuVelocidadeNormal", false}, Case{"mnuVelocidadePasso", true}}) {
        SCOPED_TRACE(c.entry);
        StartedWindow w;
        w->findChild<QAction*>(c.entry)->trigger();
        Type(*w, "FRENTE 100");
        Type(*w, "DIREITA 90");
        Type(*w, "QUADRADOD 30");
        bool walked = false, waited = false, spaced = false;
        ASSERT_TRUE(RunUntil([&] {
            walked |= w->canvasView().showingWalk();
            if (w->session().waitingForStep()) {
                waited = true;
                EXPECT_TRUE(w->stepButton().isVisible());
                EXPECT_EQ(w->canvasView().drawingNote(), qtText(texts::kWaitingForStep));
                // Both ways of stepping: the button and Space in the box.
                if (spaced) w->stepButton().click();
                else QTest::keyClick(&w->commandBox(), Qt::Key_Space);
                spaced = !spaced;
            } else {
                EXPECT_FALSE(w->stepButton().isVisible());
            }
            return !w->session().busy();
        }));
        EXPECT_TRUE(walked);
        EXPECT_EQ(waited, c.stepped);
        // The next frame shows the canvas itself again.
        EXPECT_TRUE(RunUntil([&] { return !w->canvasView().showingWalk(); }));
        EXPECT_TRUE(w->host().pixelCanvas().image() == fast->host().pixelCanvas().image());
        EXPECT_EQ(w->session().history(), fast->session().history());
        EXPECT_EQ(w->commandBox().text(), "");
    }
}

TEST(LessonBox, ThePlaceholderSaysWhatToDoUntilTheFirstKey) {
    StartedWindow w;
    EXPECT_EQ(w->commandBox().placeholderText(), qtText(texts::kBoxPlaceholder));
    QTest::keyClick(&w->commandBox(), Qt::Key_F);
    EXPECT_EQ(w->commandBox().placeholderText(), QString());
    QTest::keyClick(&w->commandBox(), Qt::Key_Backspace);
    EXPECT_EQ(w->commandBox().placeholderText(), QString()) << "not back once the child has typed";
}

}  // namespace
}  // namespace pintaluz
