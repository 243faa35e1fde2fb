#include <QApplication>
#include <QFile>
#include <QTextStream>

#include "shell/main_window.h"
#include "shell/portuguese.h"
#include "shell/script_typer.h"
#include "shell/start_options.h"

using namespace pintaluz;

int main(int argc, char** argv) {
    // Whole device pixels per canvas pixel, so every line keeps one width on
    // a dense screen; QT_SCALE_FACTOR_ROUNDING_POLICY still overrides it.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pintaluz"));
    InstalarPortugues(app);

    QTextStream err(stderr);
    QString error;
    const auto options = ParseStartArgs(app.arguments().mid(1), QCoreApplication::applicationDirPath(), error);
    if (!options) {
        err << "pintaluz: " << error << "\n" << kUsage << "\n";
        return 2;
    }
    QStringList script;
    if (options->executar) {
        QFile file(*options->executar);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "pintaluz: não foi possível ler " << *options->executar << "\n";
            return 2;
        }
        int invalid = 0;
        script = ScriptLines(file.readAll(), &invalid);
        if (invalid) err << "pintaluz: aviso: " << invalid << " byte(s) UTF-8 inválido(s) ignorado(s)\n";
    }

    MainWindow window(*options);
    ScriptTyper typer(window.commandBox(), window.session(), script);
    QObject::connect(&window, &MainWindow::startupFinished, &window, [&] {
        if (options->executar) typer.start();
        else if (options->sair) window.sair();
    });
    QObject::connect(&typer, &ScriptTyper::finished, &window, [&] {
        if (options->sair) window.sair();
    });
    window.start();
    return app.exec();
}
