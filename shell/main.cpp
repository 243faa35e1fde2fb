#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include "engine/commands.h"
#include "shell/main_window.h"

using namespace pintaluz;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    StartOptions options;
    options.appFolder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    QString script;
    bool quitAfter = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 < args.size()) return args[++i];
            QTextStream(stderr) << "pintaluz: falta o valor de " << a << "\n";
            return std::nullopt;
        };
        if (a == QLatin1String("--nome")) {
            auto v = value();
            if (!v) return 2;
            options.nome = *v;
        } else if (a == QLatin1String("--sem-saudacao")) {
            options.saudacao = false;
        } else if (a == QLatin1String("--pasta")) {
            auto v = value();
            if (!v) return 2;
            options.appFolder = QDir::toNativeSeparators(QDir(*v).absolutePath());
        } else if (a == QLatin1String("--executar")) {
            auto v = value();
            if (!v) return 2;
            script = *v;
        } else if (a == QLatin1String("--sair")) {
            quitAfter = true;
        } else {
            QTextStream(stderr) << "pintaluz: opção desconhecida: " << a << "\n"
                                << "uso: pintaluz [--nome NOME] [--sem-saudacao] [--pasta DIR] [--executar FICHEIRO] [--sair]\n";
            return 2;
        }
    }

    MainWindow w(options);
    Arrancar(w.session().engine());
    w.show();
    QTimer::singleShot(0, &w, [&] {
        w.startDialogue();
        if (!script.isEmpty()) {
            // Typed as keys, one line after another, each after the last one ended.
        }
        if (quitAfter && script.isEmpty()) QCoreApplication::quit();
    });
    return app.exec();
}
