#include <QApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <algorithm>
#include <memory>
#include <vector>

#include "pintaluz/version.h"
#include "platform/os/arguments.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/text.h"
#include "platform/texts.h"
#include "shell/main_window.h"
#include "shell/portuguese.h"
#include "shell/screen_fit.h"
#include "shell/line_typer.h"
#include "shell/script_typer.h"
#include "shell/start_options.h"

using namespace pintaluz;

namespace {

// The exit code when the command line alone ends the program (help, version,
// bad usage); nothing when the window is to open.
std::optional<int> answerCommandLine(const std::optional<StartOptions>& options, const QString& error) {
    if (!options) {
        QTextStream(stderr) << "pintaluz: " << error << "\n" << qtText(texts::kWindowUsage) << "\n";
        return 2;
    }
    if (options->help) {
        QTextStream(stdout) << windowHelp(*options);
        return 0;
    }
    if (options->version) {
        QTextStream(stdout) << qtText(texts::versionLine("pintaluz", kVersion)) << "\n";
        return 0;
    }
    return std::nullopt;
}

// Qt's own options (-platform, -style, ...) have one dash; only QApplication
// knows them and takes them away.
bool hasToolkitOptions(const QStringList& args) {
    return std::any_of(args.begin(), args.end(),
                       [](const QString& a) { return a.size() > 1 && a[0] == u'-' && a[1] != u'-'; });
}

}  // namespace

int main(int argc, char** argv) {
    // Help, version and bad usage answer before any window system is opened,
    // so they work with no display at all.
    std::optional<StartOptions> options;
    {
        int probeArgc = argc;  // QApplication needs argv as it came
        std::vector<char*> probeArgv(argv, argv + argc + 1);
        QCoreApplication probe(probeArgc, probeArgv.data());
        const QStringList args = probe.arguments().mid(1);
        if (!hasToolkitOptions(args)) {
            QString error;
            options = parseStartArgs(args, locateThisProgram(), error);
            if (const auto code = answerCommandLine(options, error)) return *code;
        }
    }

    // Whole device pixels per canvas pixel, so every line keeps one width on
    // a dense screen; QT_SCALE_FACTOR_ROUNDING_POLICY still overrides it.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    // The application takes its own options out of argv: keep them for a second start.
    const std::vector<char*> given(argv, argv + argc + 1);
    std::vector<char*> again;
    auto made = std::make_unique<QApplication>(argc, argv);
    if (const auto factor = scaleFactorToFit()) {
        // At this scale the window would not fit its screen: start again at
        // one where it does, before any window is made.
        made.reset();
        qputenv("QT_SCALE_FACTOR", QByteArray::number(*factor, 'g', 8));
        again = given;
        argc = int(given.size()) - 1;
        made = std::make_unique<QApplication>(argc, again.data());
    }
    QApplication& app = *made;
    QApplication::setApplicationName(QStringLiteral("Pintaluz"));
    // The desktop entry, so docks and Wayland show its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("pintaluz"));
    installPortuguese(app);
    const ProgramPlace place = locateThisProgram();
    if (!options) {
        QString error;
        options = parseStartArgs(app.arguments().mid(1), place, error);
        if (const auto code = answerCommandLine(options, error)) return *code;
    }

    QTextStream err(stderr);
    QString folderProblem;
    if (place.installed && !options->folderGiven && !makeDrawingsFolder(options->appFolder)) {
        folderProblem = qtText(texts::cannotMakeDrawingsFolder(options->appFolder.toStdString()));
        err << "pintaluz: " << folderProblem << "\n";
    }
    // The script is only looked at here; it is read once the window is up,
    // on a thread of its own.
    if (options->scriptPath) {
        if (const auto problem = scriptProblem(*options->scriptPath)) {
            err << "pintaluz: " << *problem << "\n";
            return 2;
        }
    }

    MainWindow window(*options);
    ScriptReader reader(options->scriptPath.value_or(QString()));
    QObject::connect(&window, &MainWindow::startupFinished, &window, [&] {
        // Said once the child has been greeted; a scripted start has no one to read it.
        if (!folderProblem.isEmpty() && options->greet) showMessage(&window, folderProblem);
        if (options->scriptPath) window.typer().typeScript(reader);
        else if (options->quitWhenDone) window.quit();
    });
    QObject::connect(&window.typer(), &LineTyper::finished, &window, [&] {
        // A script that could not be read to its end: the child is told, and
        // the drawing so far stays, as after any message.
        if (const auto failure = reader.failure(); failure && !options->quitWhenDone) showMessage(&window, *failure);
        if (options->quitWhenDone) window.quit();
    });
    // Asked to end by the system (a logout, a teacher's kill): close as the
    // close box does, between two slices of a figure.
    if (const int ending = os::endRequestDescriptor(); ending >= 0) {
        auto* notifier = new QSocketNotifier(ending, QSocketNotifier::Read, &window);
        QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] { window.quit(); });
    }
    window.start();
    return app.exec();
}
