// The command reference's own window: F1 from anywhere, the text of
// Logo.txt read-only, a search that forgives case and accents, and the
// keyboard back in the command box when it closes.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest/QTest>

#include "resources/help/referencia.h"
#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::RunUntil;
using testing::StartedWindow;

ReferenceWindow* PressF1(QWidget* where, MainWindow& w) {
    QTest::keyClick(where, Qt::Key_F1);
    if (!RunUntil([&] { return w.referenceWindow() && w.referenceWindow()->isActiveWindow(); })) return nullptr;
    return w.referenceWindow();
}

TEST(Reference, F1OpensItFromAnywhere) {
    StartedWindow w;
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->windowHandle()));
    ReferenceWindow* ref = PressF1(&w->commandBox(), *w);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->windowTitle(), "Referência dos comandos");
    EXPECT_EQ(ref->text().toPlainText(), QString::fromStdString(commandReference()));
    EXPECT_TRUE(ref->text().isReadOnly());
    EXPECT_TRUE(ref->text().font().fixedPitch() || QFontInfo(ref->text().font()).fixedPitch());
    EXPECT_GE(ref->text().font().pointSizeF(), 10);
    EXPECT_EQ(QApplication::focusWidget(), &ref->search()) << "ready to search";
    EXPECT_TRUE(w->commandBox().QLineEdit::text().isEmpty()) << "F1 types nothing";

    // From the reference itself, and from the help object, the one window again.
    EXPECT_EQ(PressF1(&ref->text(), *w), ref);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->windowHandle()));
    w->helpObject().makeAvailable();
    EXPECT_EQ(PressF1(&w->helpObject(), *w), ref);
    EXPECT_EQ(w->findChildren<ReferenceWindow*>().size(), 1);
}

TEST(Reference, SearchForgivesCaseAndAccents) {
    StartedWindow w;
    w->showReference();
    ReferenceWindow& ref = *w->referenceWindow();
    struct Case {
        const char* typed;
        bool found;
    };
    for (const Case& c : std::vector<Case>{{"circulo de raio", true}, {"VOCE", true}, {"tartaruga", true},
                                           {"zzzqqq", false}, {"frente 100", true}}) {
        ref.search().setText(QString::fromUtf8(c.typed));
        const QString selected = ref.text().textCursor().selectedText();
        EXPECT_EQ(!selected.isEmpty(), c.found) << c.typed;
        EXPECT_EQ(ref.searchResult().text().isEmpty(), c.found) << c.typed;
        if (c.found) {
            // What was found is what was typed, up to case and accents.
            EXPECT_EQ(selected.normalized(QString::NormalizationForm_D).remove(QRegularExpression("\\p{Mn}")).toLower(),
                      QString::fromUtf8(c.typed).toLower())
                << c.typed;
        }
    }
    // Enter goes on to the next match, and round again past the last one.
    ref.search().setText(QStringLiteral("tartaruga"));
    const int first = ref.text().textCursor().position();
    QTest::keyClick(&ref.search(), Qt::Key_Return);
    const int second = ref.text().textCursor().position();
    EXPECT_GT(second, first);
    QTest::keyClick(&ref.search(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(ref.text().textCursor().position(), first);
    int steps = 0;
    do {
        QTest::keyClick(&ref.search(), Qt::Key_Return);
    } while (ref.text().textCursor().position() != first && ++steps < 1000);
    EXPECT_LT(steps, 1000) << "the search wraps around";
}

TEST(Reference, ClosingItGivesTheKeyboardToTheBox) {
    StartedWindow w;
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->windowHandle()));
    ReferenceWindow* ref = PressF1(&w->commandBox(), *w);
    ASSERT_NE(ref, nullptr);
    QTest::keyClick(&ref->search(), Qt::Key_Escape);
    EXPECT_FALSE(ref->isVisible());
    ASSERT_TRUE(RunUntil([&] { return QApplication::activeWindow() == w.window.get(); }));
    EXPECT_EQ(QApplication::focusWidget(), &w->commandBox());
}

}  // namespace
}  // namespace pintaluz
