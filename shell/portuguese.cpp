/*
 * Loads Qt's own widget texts in Brazilian Portuguese; a translator that finds no catalogue is
 * deleted at once, while an installed one belongs to the application object and lives as long.
 */
#include "shell/portuguese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pintaluz {

bool installPortuguese(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    // qtbase_pt_BR, falling back to qtbase_pt.
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace pintaluz
