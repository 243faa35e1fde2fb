#include "shell/start_options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "pintaluz/install_layout.h"
#include "platform/design.h"
#include "platform/qt/text.h"
#include "platform/texts.h"
#include "platform/window_options.h"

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
    std::vector<std::string> utf8;
    for (const QString& a : args) utf8.push_back(a.toStdString());
    const auto folder = [](const std::string& path) -> FolderLookup {
        const QFileInfo info(QString::fromStdString(path));
        // Absolute, and no trailing separator except at the root.
        if (info.isDir()) return {QDir(info.filePath()).absolutePath().toStdString()};
        return {std::nullopt, info.exists()};
    };
    std::string why;
    const std::optional<WindowOptions> w =
        parseWindowArgs(utf8, place.drawingsFolder.toStdString(), place.dataFolder.toStdString(), folder, why);
    if (!w) {
        error = QString::fromStdString(why);
        return std::nullopt;
    }
    StartOptions o;
    o.appFolder = QString::fromStdString(w->appFolder);
    o.dataFolder = QString::fromStdString(w->dataFolder);
    o.folderGiven = w->folderGiven;
    if (w->name) o.name = QString::fromStdString(*w->name);
    o.greet = w->greet;
    if (w->scriptPath) o.scriptPath = QString::fromStdString(*w->scriptPath);
    o.quitWhenDone = w->quitWhenDone;
    o.help = w->help;
    o.version = w->version;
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
