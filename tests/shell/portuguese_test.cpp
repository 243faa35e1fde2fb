// What Qt itself draws speaks Portuguese too, when its translation is installed.
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QTranslator>

#include "shell/portuguese.h"
#include "shell_fixture.h"

namespace pintaluz {
namespace {

// Installs the translation on the application, makes the command box's standard menu and looks for
// Portuguese labels in it. The order matters, since the menu takes its texts when it is made.
// Without Qt's translation files the test is skipped.
TEST(Portuguese, QtsOwnTextsAreTranslatedWhenInstalled) {
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(dir + "/qtbase_pt_BR.qm") && !QFile::exists(dir + "/qtbase_pt.qm"))
        GTEST_SKIP() << "Qt's Portuguese translation is not installed (qt6-translations-l10n)";
    ASSERT_TRUE(installPortuguese(*qApp));
    testing::StartedWindow w;
    std::unique_ptr<QMenu> menu(w->commandBox().createStandardContextMenu());
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text().section('\t', 0, 0);  // without the shortcut
    EXPECT_TRUE(texts.contains("&Desfazer")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("C&olar")) << texts.join(" | ").toStdString();
    EXPECT_FALSE(texts.contains("&Undo"));
    // A translator serves the whole application, so one left installed would change the texts seen
    // by later tests in the same process.
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

}  // namespace
}  // namespace pintaluz
