// The life of a typed line in the window: the session's table of cases
// played as real keys into the command box, and the keys a child types
// while a long figure is drawn.
#include <QClipboard>
#include <QtTest/QTest>

#include "batch/state_json.h"
#include "shell_fixture.h"
#include "tests/support/pixels.h"
#include "tests/support/session_cases.h"

namespace pintaluz {
namespace {

using testing::RunUntil;
using testing::SessionCase;
using testing::SessionEvent;
using testing::StartedWindow;

bool Idle(MainWindow& w) { return !w.typer().busy(); }

void TypeKey(CommandBoxEdit& box, char32_t cp) {
    const QString t = QString::fromUcs4(&cp, 1);
    const auto key = Qt::Key(cp < 0x80 ? QChar(char16_t(cp)).toUpper().unicode() : 0);
    QTest::sendKeyEvent(QTest::Press, &box, key, t, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, &box, key, t, Qt::NoModifier);
}

// Every event as the keyboard (or the clipboard) gives it, nothing run in
// between unless a slice is asked for.
void Play(MainWindow& w, const SessionCase& c) {
    using K = SessionEvent::Kind;
    CommandBoxEdit& box = w.commandBox();
    for (const SessionEvent& ev : c.events) {
        switch (ev.kind) {
        case K::Key: TypeKey(box, ev.key); break;
        case K::Enter: QTest::keyClick(&box, Qt::Key_Return); break;
        case K::Esc: QTest::keyClick(&box, Qt::Key_Escape); break;
        case K::Undo: QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier); break;
        case K::Redo: QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier); break;
        case K::Slice: QCoreApplication::processEvents(); break;
        case K::Paste:
            QGuiApplication::clipboard()->setText(QString::fromStdString(ev.text));
            QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
            break;
        }
    }
    ASSERT_TRUE(RunUntil([&] { return Idle(w); }));
}

std::string State(MainWindow& w) { return stateJson(w.engine(), std::nullopt, std::nullopt); }

TEST(TypedLines, TheSessionsTableInTheWindow) {
    const auto cases = testing::readSessionCases(PINTALUZ_SESSION_CASES);
    ASSERT_FALSE(cases.empty());
    for (const SessionCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartedWindow got;
        got->session().setSliceMs(1);  // figures outlast the keys that follow them
        Play(*got, c);

        // The same lines typed one by one in another window, each to its end.
        StartedWindow want;
        for (const std::string& line : c.lines) {
            QTest::keyClicks(&want->commandBox(), QString::fromStdString(line));
            QTest::keyClick(&want->commandBox(), Qt::Key_Return);
            ASSERT_TRUE(RunUntil([&] { return Idle(*want); }));
        }
        EXPECT_EQ(State(*got), State(*want));
        EXPECT_TRUE(testing::samePixels(got->host().pixelCanvas().image(), want->host().pixelCanvas().image()));

        QStringList history;
        for (const std::string& h : c.history) history.append(QString::fromStdString(h));
        EXPECT_EQ(got->session().history(), history);
        EXPECT_EQ(got->commandBox().QLineEdit::text(), QString::fromStdString(c.box));
        if (c.hasHint) {
            EXPECT_EQ(got->canvasView().hint(), QString::fromStdString(c.hint));
        }
    }
}

// A child types ahead while the tree is drawn: every key, Enter included,
// is typed in order once it has ended, and the box shows the running line
// meanwhile.
TEST(TypedLines, KeysTypedDuringATreeRunInOrderAfterIt) {
    StartedWindow w;
    CommandBoxEdit& box = w->commandBox();
    QTest::keyClicks(&box, "arvore 16");
    QTest::keyClick(&box, Qt::Key_Return);
    ASSERT_TRUE(w->session().figureRunning());
    QTest::keyClicks(&box, "f 50");
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, "d 90");
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClicks(&box, "f 5x");
    QTest::keyClick(&box, Qt::Key_Backspace);
    ASSERT_TRUE(w->session().figureRunning()) << "the keys came while the tree was drawn";
    EXPECT_EQ(w->session().history(), QStringList{"ARVORE 16"});
    EXPECT_EQ(box.QLineEdit::text(), "ARVORE 16") << "the running line stays in the box";

    ASSERT_TRUE(RunUntil([&] { return !w->session().busy(); }));
    EXPECT_EQ(w->session().history(), (QStringList{"ARVORE 16", "F 50", "D 90"}));
    EXPECT_EQ(box.QLineEdit::text(), "F 5") << "the last line waits for its Enter, Backspace taken";
    StartedWindow want;
    for (const char* line : {"ARVORE 16", "F 50", "D 90"}) {
        QTest::keyClicks(&want->commandBox(), line);
        QTest::keyClick(&want->commandBox(), Qt::Key_Return);
        ASSERT_TRUE(RunUntil([&] { return !want->session().busy(); }));
    }
    EXPECT_EQ(State(*w), State(*want));
}

}  // namespace
}  // namespace pintaluz
