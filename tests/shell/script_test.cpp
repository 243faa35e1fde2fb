// The command line of pintaluz, where the program finds its files and puts
// the drawings, and --executar: lines typed as keys, one after another, each
// once the previous line and its figure have ended.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <thread>

#include "shell/script_typer.h"
#include "shell/start_options.h"
#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::RunUntil;
using testing::StartedWindow;
using testing::TypeScript;

// The tests go from the command line to typed lines. locateProgram derives a ProgramPlace from the
// tree around the executable, and parseStartArgs takes its folders from such a place unless
// --pasta names another for the drawings. A script is checked by scriptProblem, then comes through
// a ScriptReader or as a plain list to ScriptTyper, which types it into the command box of a
// StartedWindow. Typing goes on in the event loop, so the tests connect to finished before calling
// start and then wait with RunUntil.
const ProgramPlace kInstalled{"/opt/pintaluz/share/pintaluz", "/home/ana/Imagens/Pintaluz", true};

TEST(StartOptions, ParsesTheCommandLine) {
    QTemporaryDir dir;
    QString error;
    auto o = parseStartArgs({}, kInstalled, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->appFolder, "/home/ana/Imagens/Pintaluz");
    EXPECT_EQ(o->dataFolder, "/opt/pintaluz/share/pintaluz");
    EXPECT_FALSE(o->folderGiven);
    EXPECT_FALSE(o->name);
    EXPECT_TRUE(o->greet);
    EXPECT_FALSE(o->scriptPath);
    EXPECT_FALSE(o->quitWhenDone);
    EXPECT_FALSE(o->help);
    EXPECT_FALSE(o->version);

    // The folder given to --pasta has to exist, hence the temporary one, while x.txt does not:
    // parsing only stores the script's path. The name keeps its outer spaces.
    o = parseStartArgs({"--nome", " Ana ", "--sem-saudacao", "--pasta", dir.path() + "/", "--executar", "x.txt", "--sair"},
                       kInstalled, error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->name, " Ana ");
    EXPECT_FALSE(o->greet);
    EXPECT_EQ(o->appFolder, dir.path()) << "no trailing separator";
    EXPECT_TRUE(o->folderGiven);
    EXPECT_EQ(o->dataFolder, "/opt/pintaluz/share/pintaluz") << "--pasta moves the drawings only";
    EXPECT_EQ(o->scriptPath, "x.txt");
    EXPECT_TRUE(o->quitWhenDone);

    // Removing the trailing separator must stop at the root, or "/" would become an empty path.
    o = parseStartArgs({"--pasta", "/"}, kInstalled, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->appFolder, "/");
    // An empty name counts as given; without --nome the optional holds no value at all, and would
    // not compare equal to "".
    o = parseStartArgs({"--nome", ""}, kInstalled, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->name, "");
}

TEST(StartOptions, HelpAndVersionEndTheParsingWhereTheyStand) {
    struct Case {
        QStringList args;
        bool ok, help, version;
    };
    // Arguments are taken from left to right and the first --help or --version ends the parsing.
    // So --depressa after --help is never reached and the row is accepted, while --depressa before
    // it is refused. In the last row --nome takes the next argument whatever it looks like, which
    // leaves both flags false.
    const std::vector<Case> cases = {
        {{"--help"}, true, true, false},
        {{"--version"}, true, false, true},
        {{"--nome", "Ana", "--help", "--depressa"}, true, true, false},
        {{"--version", "--help"}, true, false, true},
        {{"--depressa", "--help"}, false, false, false},
        {{"--nome", "--help"}, true, false, false},  // a value, not the option
    };
    for (const Case& c : cases) {
        QString error;
        const auto o = parseStartArgs(c.args, kInstalled, error);
        SCOPED_TRACE(c.args.join(' ').toStdString());
        ASSERT_EQ(bool(o), c.ok) << error.toStdString();
        // A refused command line yields no options to look into.
        if (!o) continue;
        EXPECT_EQ(o->help, c.help);
        EXPECT_EQ(o->version, c.version);
    }
}

TEST(StartOptions, BadUsageSaysWhy) {
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"--nome"}, "falta o valor de --nome"},
        {{"--pasta"}, "falta o valor de --pasta"},
        {{"--pasta", "/nao/existe/de/todo"}, "a pasta não existe: /nao/existe/de/todo"},
        {{"--pasta", "/etc/passwd"}, "--pasta /etc/passwd: esse nome é de um arquivo, não de uma pasta"},
        {{"--pasta", ""}, "a pasta não existe: "},
        {{"--executar"}, "falta o valor de --executar"},
        {{"--depressa"}, "opção desconhecida: --depressa"},
        {{"desenho.txt"}, "opção desconhecida: desenho.txt"},
        {{"--ajuda"}, "opção desconhecida: --ajuda"},
    };
    for (const auto& [args, message] : cases) {
        QString error;
        EXPECT_FALSE(parseStartArgs(args, kInstalled, error)) << args.join(' ').toStdString();
        EXPECT_EQ(error, message);
    }
}

TEST(StartOptions, HelpSaysWhereTheDrawingsGoAndWhereTheReferenceIs) {
    // The two folders differ so that the help text cannot pass with one printed in place of the
    // other.
    StartOptions o;
    o.appFolder = "/home/ana/Imagens/Pintaluz";
    o.dataFolder = "/usr/share/pintaluz";
    const QString help = windowHelp(o);
    EXPECT_TRUE(help.startsWith("uso: pintaluz [--nome NOME]")) << help.toStdString();
    for (const char* part : {"--sem-saudacao", "--pasta PASTA", "--executar ARQUIVO", "--sair", "--help", "--version",
                             "Os desenhos ficam em /home/ana/Imagens/Pintaluz\n",
                             "/usr/share/pintaluz/Logo.txt"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(part))) << part;
    EXPECT_TRUE(help.endsWith('\n'));
}

// A folder tree: files are created empty, folders end in "/".
void makeTree(const QString& root, const QStringList& paths) {
    for (const QString& p : paths) {
        if (p.endsWith('/')) {
            ASSERT_TRUE(QDir().mkpath(root + "/" + p));
        } else {
            // Opening a file for writing creates the file but not its folders, so the parents are
            // made first. If that fails, the open below fails too and reports it.
            QDir().mkpath(QFileInfo(root + "/" + p).path());
            QFile f(root + "/" + p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
}

TEST(ProgramPlace, InstalledOrInTheBuildTree) {
    struct Case {
        const char* label;
        QStringList tree;
        const char* exe;
        bool installed;
        const char* data;      // relative to the root
        const char* drawings;  // relative to the root
    };
    // A program counts as installed only when ../share/pintaluz, seen from the executable's
    // folder, holds Logo.txt as a file: from usr/bin that is usr/share/pintaluz/Logo.txt.
    // Otherwise both the data and the drawings fall back to the executable's own folder, as in the
    // last two rows, where the folder is empty or Logo.txt is itself a folder.
    const std::vector<Case> cases = {
        {"build tree", {"build/bin/pintaluz", "build/bin/Logo.txt"}, "build/bin", false, "build/bin", "build/bin"},
        {"installed", {"usr/bin/pintaluz", "usr/share/pintaluz/Logo.txt"}, "usr/bin", true, "usr/share/pintaluz",
         "casa/Imagens/Pintaluz"},
        {"a prefix copied elsewhere", {"pendrive/p/bin/pintaluz", "pendrive/p/share/pintaluz/Logo.txt"},
         "pendrive/p/bin", true, "pendrive/p/share/pintaluz", "casa/Imagens/Pintaluz"},
        {"an empty share/pintaluz is not an installation", {"b/bin/Logo.txt", "b/share/pintaluz/"}, "b/bin", false,
         "b/bin", "b/bin"},
        {"a folder named Logo.txt is not the reference", {"c/bin/", "c/share/pintaluz/Logo.txt/"}, "c/bin", false,
         "c/bin", "c/bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir root;
        makeTree(root.path(), c.tree);
        // casa/Imagens/ is passed with its trailing separator and must still give
        // casa/Imagens/Pintaluz with a single one. No row creates casa, so the drawings folder is
        // only named here, not made.
        const ProgramPlace p =
            locateProgram(root.filePath(c.exe), "../share/pintaluz", root.filePath("casa/Imagens/"));
        EXPECT_EQ(p.installed, c.installed);
        // The paths are compared as text, so the ".." of the relative data folder must already be
        // resolved in the result.
        EXPECT_EQ(p.dataFolder, root.filePath(c.data));
        EXPECT_EQ(p.drawingsFolder, root.filePath(c.drawings));
    }
}

TEST(ProgramPlace, TheDrawingsFolderIsMadeOnFirstUse) {
    QTemporaryDir root;
    const QString folder = root.filePath("Imagens/Pintaluz");
    EXPECT_TRUE(makeDrawingsFolder(folder)) << "the pictures folder itself may be missing too";
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(makeDrawingsFolder(folder)) << "already there";

    makeTree(root.path(), {"Fotos/Pintaluz"});  // a file in the way
    // Something already at the path counts as success only if it is a folder; a file there makes
    // the call fail and does not become one.
    EXPECT_FALSE(makeDrawingsFolder(root.filePath("Fotos/Pintaluz")));
    EXPECT_FALSE(QFileInfo(root.filePath("Fotos/Pintaluz")).isDir());
}

// Looked at before the window opens: what cannot be typed is refused then,
// with its reason; a FIFO is read later, as its writer writes.
TEST(Script, WhatCannotBeTypedIsToldBeforeTheWindowOpens) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fila"), file = dir.filePath("linhas.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(scriptProblem(file), std::nullopt);
    EXPECT_EQ(scriptProblem(fifo), std::nullopt);
    EXPECT_EQ(scriptProblem(dir.path()), dir.path() + " é uma pasta, não um arquivo de comandos");
    EXPECT_EQ(scriptProblem("/dev/zero"), "/dev/zero não é um arquivo comum nem uma fila (FIFO)");
    EXPECT_EQ(scriptProblem(dir.filePath("nada.txt")),
              "não foi possível ler " + dir.filePath("nada.txt") + ": o arquivo não existe.");
}

TEST(Script, AFileIsTypedAsItsLinesEnd) {
    StartedWindow w;
    ASSERT_TRUE(TypeScript(*w, "pular 10,20\rarvore 6\r\nfrente 5\n\ngf 90\n\xc3\xa7"));
    const TurtleState& s = w->engine().state;
    EXPECT_EQ(s.heading, 90);
    EXPECT_EQ(s.posX, 10);
    EXPECT_NEAR(s.posY, 25, 1e-3);
    EXPECT_EQ(w->session().history(), (QStringList{"PULAR 10,20", "ARVORE 6", "FRENTE 5", "GF 90", "Ç"}));
}

// A long line goes into the box a few keys at a time, the window answering
// in between: a timer set as the typing starts fires before the line runs.
// (The smallest slices: a few hundred keys each.)
TEST(Script, ALongLineLeavesTheWindowAnswering) {
    QTemporaryDir dir;
    QFile f(dir.filePath("linhas.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("f 10" + QByteArray(2000, ' ') + "\nd 90\n");
    f.close();
    StartedWindow w;
    w->session().setSliceMs(0);
    ScriptReader reader(f.fileName());
    bool finished = false;
    QObject::connect(&w->typer(), &LineTyper::finished, [&] { finished = true; });
    std::optional<qsizetype> linesWhenAnswered;
    bool armed = false;
    QObject::connect(&w->session(), &Session::boxChanged, [&] {
        if (armed || w->commandBox().QLineEdit::text().isEmpty()) return;
        armed = true;
        QTimer::singleShot(0, [&] { linesWhenAnswered = w->session().history().size(); });
    });
    w->typer().typeScript(reader);
    ASSERT_TRUE(RunUntil([&] { return finished; }, 60000));
    EXPECT_EQ(linesWhenAnswered, 0) << "the window answered while the line was still being typed";
    EXPECT_EQ(w->engine().state.posY, 10);
    EXPECT_EQ(w->engine().state.heading, 90);
}

// The window goes on answering while a FIFO waits for its writer; the lines
// are typed when they come.
TEST(Script, AFifoIsReadWithoutHoldingTheWindow) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fila");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    StartedWindow w;
    ScriptReader reader(fifo);
    bool finished = false;
    QObject::connect(&w->typer(), &LineTyper::finished, [&] { finished = true; });
    w->typer().typeScript(reader);
    bool answered = false;
    QTimer::singleShot(50, [&] { answered = true; });
    ASSERT_TRUE(RunUntil([&] { return answered; }));
    EXPECT_FALSE(finished);
    std::thread writer([&] {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
        if (fd < 0) return;
        const char lines[] = "frente 50\rdireita 90\n";
        [[maybe_unused]] const auto n = ::write(fd, lines, sizeof lines - 1);
        ::close(fd);
    });
    const bool ended = RunUntil([&] { return finished; });
    writer.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(w->engine().state.posY, 50);
    EXPECT_EQ(w->engine().state.heading, 90);
}

// A script whose reading fails ends with the reason, which the window shows;
// the window itself goes on taking lines.
TEST(Script, AReadErrorEndsTheScriptNotTheWindow) {
    StartedWindow w;
    ScriptReader reader(QStringLiteral("/proc/self/mem"));
    bool finished = false;
    QObject::connect(&w->typer(), &LineTyper::finished, [&] { finished = true; });
    w->typer().typeScript(reader);
    ASSERT_TRUE(RunUntil([&] { return finished; }));
    EXPECT_EQ(reader.failure(), "não foi possível ler /proc/self/mem: houve um erro ao ler o arquivo.");
    ASSERT_TRUE(TypeScript(*w, "frente 10\n"));
    EXPECT_EQ(w->engine().state.posY, 10);
}

TEST(Script, TypesEachLineAfterThePreviousOneAndItsFigureEnded) {
    StartedWindow w;
    // A figure in the middle: the line after it must see where it left the turtle.
    ASSERT_TRUE(TypeScript(*w, "pular 10,20\narvore 6\nfrente 5\n\ngf 90\n\xc3\xa7\n"));
    const TurtleState& s = w->engine().state;
    EXPECT_FALSE(w->session().figureRunning());
    EXPECT_EQ(s.heading, 90);
    EXPECT_EQ(s.posX, 10);
    EXPECT_NEAR(s.posY, 25, 1e-3) << "FRENTE 5 ran from where the tree left the turtle";
    EXPECT_EQ(w->session().history(), (QStringList{"PULAR 10,20", "ARVORE 6", "FRENTE 5", "GF 90", "Ç"}))
        << "typed as keys: upper-cased one by one";
    EXPECT_EQ(w->commandBox().QLineEdit::text(), "");
}

TEST(Script, EmptyScriptFinishesAtOnce) {
    StartedWindow w;
    ASSERT_TRUE(TypeScript(*w, ""));
    EXPECT_TRUE(w->session().history().isEmpty());
}

}  // namespace
}  // namespace pintaluz
