#include "shell/start_options.h"

#include <QDir>
#include <QFileInfo>

namespace pintaluz {

std::optional<StartOptions> ParseStartArgs(const QStringList& args, const QString& exeFolder, QString& error) {
    StartOptions o;
    o.appFolder = QDir(exeFolder).absolutePath();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 < args.size()) return args[++i];
            error = QStringLiteral("falta o valor de %1").arg(a);
            return std::nullopt;
        };
        if (a == QLatin1String("--nome")) {
            if (!(o.nome = value())) return std::nullopt;
        } else if (a == QLatin1String("--sem-saudacao")) {
            o.saudacao = false;
        } else if (a == QLatin1String("--pasta")) {
            const auto v = value();
            if (!v) return std::nullopt;
            if (v->isEmpty() || !QFileInfo(*v).isDir()) {
                error = QStringLiteral("a pasta não existe: %1").arg(*v);
                return std::nullopt;
            }
            // Absolute, and no trailing separator except at the root.
            o.appFolder = QDir(*v).absolutePath();
        } else if (a == QLatin1String("--executar")) {
            if (!(o.executar = value())) return std::nullopt;
        } else if (a == QLatin1String("--sair")) {
            o.sair = true;
        } else {
            error = QStringLiteral("opção desconhecida: %1").arg(a);
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace pintaluz
