#include <QApplication>
#include <QFile>
#include <QTextStream>

#include "platform/qt/text.h"
#include "platform/texts.h"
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
    installPortuguese(app);

    QTextStream err(stderr);
    QString error;
    const auto options = parseStartArgs(app.arguments().mid(1), QCoreApplication::applicationDirPath(), error);
    if (!options) {
        err << "pintaluz: " << error << "\n" << qtText(texts::kWindowUsage) << "\n";
        return 2;
    }
    QStringList script;
    if (options->scriptPath) {
        QFile file(*options->scriptPath);
        if (!file.open(QIODevice::ReadOnly)) {
            err << "pintaluz: " << qtText(texts::cannotReadScript(options->scriptPath->toStdString())) << "\n";
            return 2;
        }
        int invalid = 0;
        script = scriptLines(file.readAll(), &invalid);
        if (invalid) err << "pintaluz: " << qtText(texts::invalidUtf8Ignored(invalid)) << "\n";
    }

    MainWindow window(*options);
    ScriptTyper typer(window.commandBox(), window.session(), script);
    QObject::connect(&window, &MainWindow::startupFinished, &window, [&] {
        if (options->scriptPath) typer.start();
        else if (options->quitWhenDone) window.quit();
    });
    QObject::connect(&typer, &ScriptTyper::finished, &window, [&] {
        if (options->quitWhenDone) window.quit();
    });
    window.start();
    return app.exec();
}
