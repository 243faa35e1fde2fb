// The command line of pintaluz, where the program finds its files and puts
// the drawings, and --executar: lines typed as keys, one after another, each
// once the previous line and its figure have ended.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest/QTest>

#include "shell/script_typer.h"
#include "shell/start_options.h"
#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::RunUntil;
using testing::StartedWindow;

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

    o = parseStartArgs({"--pasta", "/"}, kInstalled, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->appFolder, "/");
    o = parseStartArgs({"--nome", ""}, kInstalled, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->name, "");
}

TEST(StartOptions, HelpAndVersionEndTheParsingWhereTheyStand) {
    struct Case {
        QStringList args;
        bool ok, help, version;
    };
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
        const ProgramPlace p =
            locateProgram(root.filePath(c.exe), "../share/pintaluz", root.filePath("casa/Imagens/"));
        EXPECT_EQ(p.installed, c.installed);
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
    EXPECT_FALSE(makeDrawingsFolder(root.filePath("Fotos/Pintaluz")));
    EXPECT_FALSE(QFileInfo(root.filePath("Fotos/Pintaluz")).isDir());
}

TEST(Script, LinesOfAUtf8File) {
    int invalid = -1;
    EXPECT_EQ(scriptLines("frente 10\r\ncor 4\n\nção\n", &invalid), (QStringList{"frente 10", "cor 4", "", "ção"}));
    EXPECT_EQ(invalid, 0);
    EXPECT_EQ(scriptLines("f 1\nf 2", &invalid), (QStringList{"f 1", "f 2"})) << "the last line needs no line end";
    EXPECT_EQ(scriptLines("", &invalid), QStringList{});
    EXPECT_EQ(scriptLines("d \xFF" "90\n", &invalid), QStringList{"d 90"});
    EXPECT_EQ(invalid, 1);
}

TEST(Script, TypesEachLineAfterThePreviousOneAndItsFigureEnded) {
    StartedWindow w;
    // A figure in the middle: the line after it must see where it left the turtle.
    ScriptTyper typer(w->commandBox(), w->session(),
                      {"pular 10,20", "arvore 6", "frente 5", "", "gf 90", "ç"});
    bool finished = false;
    QObject::connect(&typer, &ScriptTyper::finished, [&] { finished = true; });
    typer.start();
    ASSERT_TRUE(RunUntil([&] { return finished; }));
    const TurtleState& s = w->engine().state;
    EXPECT_FALSE(w->session().figureRunning());
    EXPECT_EQ(s.heading, 90);
    EXPECT_EQ(s.posX, 10);
    EXPECT_NEAR(s.posY, 25, 1e-3) << "FRENTE 5 ran from where the tree left the turtle";
    EXPECT_EQ(w->commandBox().history(), (QStringList{"PULAR 10,20", "ARVORE 6", "FRENTE 5", "GF 90", "Ç"}))
        << "typed as keys: upper-cased one by one";
    EXPECT_EQ(w->commandBox().QLineEdit::text(), "");
}

TEST(Script, EmptyScriptFinishesAtOnce) {
    StartedWindow w;
    ScriptTyper typer(w->commandBox(), w->session(), {});
    bool finished = false;
    QObject::connect(&typer, &ScriptTyper::finished, [&] { finished = true; });
    typer.start();
    ASSERT_TRUE(RunUntil([&] { return finished; }));
    EXPECT_TRUE(w->commandBox().history().isEmpty());
}

}  // namespace
}  // namespace pintaluz
