// The command box: keys upper-cased one by one, Enter runs the line, the box
// is emptied and focused, keys outside the character set do nothing, Up and
// Down recall earlier lines.
#include <QInputMethodEvent>
#include <QtTest/QTest>

#include "engine/commands.h"
#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::StartedWindow;

// Each character as one key of a keyboard that has it.
void Type(QWidget* w, const QString& text) {
    for (char32_t cp : text.toUcs4()) {
        const QString t = QString::fromUcs4(&cp, 1);
        const auto key = Qt::Key(cp < 0x100 ? QChar(char16_t(cp)).toUpper().unicode() : 0);
        QTest::sendKeyEvent(QTest::Press, w, key, t, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, key, t, Qt::NoModifier);
    }
}

TEST(CommandBox, EachKeyIsUpperCasedWithinTheCharacterSet) {
    StartedWindow w;
    CommandBoxEdit& box = w->commandBox();
    const std::vector<std::pair<QString, QString>> cases = {
        {"frente 50", "FRENTE 50"},
        {"ç", "Ç"},
        {"àéíõü", "ÀÉÍÕÜ"},
        {"ß", "ß"},    // no upper case inside the set
        {"µ", "µ"},
        {"ÿšœž", "ŸŠŒŽ"},
        {"÷", "÷"},
        {"1.5,-2 &h", "1.5,-2 &H"},
        {"€", "€"},    // in the set, at 0x80
    };
    for (const auto& [typed, shown] : cases) {
        box.QLineEdit::clear();
        Type(&box, typed);
        EXPECT_EQ(box.QLineEdit::text(), shown) << typed.toStdString();
    }
}

TEST(CommandBox, KeysOutsideTheCharacterSetDoNothing) {
    StartedWindow w;
    CommandBoxEdit& box = w->commandBox();
    box.QLineEdit::clear();
    Type(&box, QStringLiteral("a\u0142b\u4E2D"));  // ł and 中 have no code in the set
    QKeyEvent emoji(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xF0\x9F\x98\x80"));
    QCoreApplication::sendEvent(&box, &emoji);
    EXPECT_EQ(box.QLineEdit::text(), "AB");
}

TEST(CommandBox, AltWithALetterTypesNothing) {
    StartedWindow w;
    CommandBoxEdit& box = w->commandBox();
    box.QLineEdit::clear();
    QTest::keyClick(&box, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(box.QLineEdit::text(), "");
}

TEST(CommandBox, EnterRunsTheLineThenEmptiesAndFocusesTheBox) {
    StartedWindow w;
    CommandBoxEdit& box = w->commandBox();
    w->helpObject().makeAvailable();  // the focus is elsewhere when Enter comes
    box.QLineEdit::clear();
    Type(&box, "pular 10,20");
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(w->engine().state.posX, 10);
    EXPECT_EQ(w->engine().state.posY, 20);
    EXPECT_EQ(box.QLineEdit::text(), "");
    EXPECT_EQ(QApplication::focusWidget(), &box);

    // The keypad's Enter too; and a line that is no command is just emptied.
    Type(&box, "gf 90");
    QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(w->engine().state.heading, 90);
    Type(&box, "apagar");
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.QLineEdit::text(), "");
    EXPECT_EQ(w->engine().state.heading, 90);
}

TEST(CommandBox, ComposedCharactersAreTypedKeysToo) {
    // Dead keys and compose sequences come from the input method, not as key presses.
    StartedWindow w;
    CommandBoxEdit& box = w->commandBox();
    box.QLineEdit::clear();
    Type(&box, "a");
    QInputMethodEvent preedit(QStringLiteral("\u00B4"), {});
    QCoreApplication::sendEvent(&box, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("é\u0142"));
    QCoreApplication::sendEvent(&box, &commit);
    EXPECT_EQ(box.QLineEdit::text(), "AÉ");
}

TEST(CommandBox, UpAndDownRecallEarlierLines) {
    StartedWindow w;
    CommandBoxEdit& box = w->commandBox();
    box.QLineEdit::clear();
    for (const char* line : {"pular 1,1", "", "gf 45"}) {
        Type(&box, line);
        QTest::keyClick(&box, Qt::Key_Return);
    }
    EXPECT_EQ(w->session().history(), (QStringList{"PULAR 1,1", "GF 45"})) << "empty lines are not kept";

    Type(&box, "fre");  // what was being typed comes back at the end
    const std::vector<std::pair<Qt::Key, QString>> steps = {
        {Qt::Key_Up, "GF 45"},  {Qt::Key_Up, "PULAR 1,1"}, {Qt::Key_Up, "PULAR 1,1"},
        {Qt::Key_Down, "GF 45"}, {Qt::Key_Down, "FRE"},     {Qt::Key_Down, "FRE"},
    };
    for (const auto& [key, shown] : steps) {
        QTest::keyClick(&box, key);
        EXPECT_EQ(box.QLineEdit::text(), shown);
    }
    // A recalled line runs like a typed one; recalling it changes nothing by itself.
    Pular(w->engine(), 50, 50);
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(w->engine().state.posX, 50);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(w->engine().state.posX, 1);
    EXPECT_EQ(w->session().history().last(), "PULAR 1,1");
}

}  // namespace
}  // namespace pintaluz
