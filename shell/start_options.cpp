/*
 * Turns the command line into a StartOptions and settles which folders the run uses. locateProgram
 * tells an installed layout from a build tree by looking for one file, and its ProgramPlace gives
 * parseStartArgs the default folders, of which --pasta may replace the one for drawings. Parsing
 * stops at the first error. windowHelp comes after it, since it prints the folders held in the
 * options. Nothing here writes to the disk except makeDrawingsFolder.
 */
#include "shell/start_options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "pintaluz/install_layout.h"
#include "platform/design.h"
#include "platform/qt/text.h"
#include "platform/texts.h"

namespace pintaluz {

ProgramPlace locateProgram(const QString& exeFolder, const QString& dataFromBin, const QString& picturesFolder) {
    const QDir exe(exeFolder);
    // The ".." parts are folded as text: from /opt/p/bin, ../share/pintaluz gives
    // /opt/p/share/pintaluz.
    const QString installedData = QDir::cleanPath(exe.absoluteFilePath(dataFromBin));
    // The help document marks the folder: an empty share/pintaluz left
    // behind does not make a build tree an installed program.
    if (QFileInfo(QDir(installedData).filePath(QLatin1String(design::kHelpDocumentFile))).isFile())
        return {installedData, QDir(picturesFolder).absoluteFilePath(QStringLiteral("Pintaluz")), true};
    return {exe.absolutePath(), exe.absolutePath(), false};
}

ProgramPlace locateThisProgram() {
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Qt returns an empty string when it cannot determine the location; the home folder then keeps
    // the result from depending on the current folder.
    if (pictures.isEmpty()) pictures = QDir::homePath();
    return locateProgram(QCoreApplication::applicationDirPath(), qtText(install_layout::kDataFromBin), pictures);
}

std::optional<StartOptions> parseStartArgs(const QStringList& args, const ProgramPlace& place, QString& error) {
    StartOptions o;
    o.appFolder = place.drawingsFolder;
    o.dataFolder = place.dataFolder;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Moves `i` onto the value, so that the loop does not read it again as an option. The next
        // argument is taken whatever it looks like: "--nome --sair" sets the name to "--sair".
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 < args.size()) return args[++i];
            error = qtText(texts::optionNeedsValue(a.toStdString()));
            return std::nullopt;
        };
        if (a == QLatin1String("--help")) {
            o.help = true;
            return o;
        } else if (a == QLatin1String("--version")) {
            o.version = true;
            return o;
        } else if (a == QLatin1String("--nome")) {
            if (!(o.name = value())) return std::nullopt;
        } else if (a == QLatin1String("--sem-saudacao")) {
            o.greet = false;
        } else if (a == QLatin1String("--pasta")) {
            const auto v = value();
            if (!v) return std::nullopt;
            if (v->isEmpty() || !QFileInfo(*v).isDir()) {
                error = qtText(texts::folderDoesNotExist(v->toStdString()));
                return std::nullopt;
            }
            // Absolute, and no trailing separator except at the root.
            o.appFolder = QDir(*v).absolutePath();
            o.folderGiven = true;
        } else if (a == QLatin1String("--executar")) {
            if (!(o.scriptPath = value())) return std::nullopt;
        } else if (a == QLatin1String("--sair")) {
            o.quitWhenDone = true;
        } else {
            error = qtText(texts::unknownOption(a.toStdString()));
            return std::nullopt;
        }
    }
    // A repeated option keeps its last value.
    return o;
}

QString windowHelp(const StartOptions& options) {
    const QString helpDocument = QDir(options.dataFolder).filePath(QLatin1String(design::kHelpDocumentFile));
    return qtText(texts::windowHelp(QDir::toNativeSeparators(options.appFolder).toStdString(),
                                    QDir::toNativeSeparators(helpDocument).toStdString()));
}

// mkpath also makes missing parents, and succeeds when the folder is already there.
bool makeDrawingsFolder(const QString& folder) { return QDir().mkpath(folder); }

}  // namespace pintaluz
