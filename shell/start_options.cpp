#include "shell/start_options.h"

#include <QDir>
#include <QFileInfo>

#include "platform/qt/text.h"
#include "platform/texts.h"

namespace pintaluz {

std::optional<StartOptions> parseStartArgs(const QStringList& args, const QString& exeFolder, QString& error) {
    StartOptions o;
    o.appFolder = QDir(exeFolder).absolutePath();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 < args.size()) return args[++i];
            error = qtText(texts::optionNeedsValue(a.toStdString()));
            return std::nullopt;
        };
        if (a == QLatin1String("--nome")) {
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
        } else if (a == QLatin1String("--executar")) {
            if (!(o.scriptPath = value())) return std::nullopt;
        } else if (a == QLatin1String("--sair")) {
            o.quitWhenDone = true;
        } else {
            error = qtText(texts::unknownOption(a.toStdString()));
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace pintaluz
