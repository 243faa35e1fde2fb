// The command line of pintaluz, and --executar: lines typed as keys, one
// after another, each once the previous line and its figure have ended.
#include <QtTest/QTest>

#include "shell/script_typer.h"
#include "shell/start_options.h"
#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::RunUntil;
using testing::StartedWindow;

TEST(StartOptions, ParsesTheCommandLine) {
    QTemporaryDir dir;
    QString error;
    auto o = parseStartArgs({}, "/opt/pintaluz", error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->appFolder, "/opt/pintaluz");
    EXPECT_FALSE(o->name);
    EXPECT_TRUE(o->greet);
    EXPECT_FALSE(o->scriptPath);
    EXPECT_FALSE(o->quitWhenDone);

    o = parseStartArgs({"--nome", " Ana ", "--sem-saudacao", "--pasta", dir.path() + "/", "--executar", "x.txt", "--sair"},
                       "/opt/pintaluz", error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->name, " Ana ");
    EXPECT_FALSE(o->greet);
    EXPECT_EQ(o->appFolder, dir.path()) << "no trailing separator";
    EXPECT_EQ(o->scriptPath, "x.txt");
    EXPECT_TRUE(o->quitWhenDone);

    o = parseStartArgs({"--pasta", "/"}, "/opt/pintaluz", error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->appFolder, "/");
    o = parseStartArgs({"--nome", ""}, "/opt/pintaluz", error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->name, "");
}

TEST(StartOptions, BadUsageSaysWhy) {
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"--nome"}, "falta o valor de --nome"},
        {{"--pasta"}, "falta o valor de --pasta"},
        {{"--pasta", "/nao/existe/de/todo"}, "a pasta não existe: /nao/existe/de/todo"},
        {{"--executar"}, "falta o valor de --executar"},
        {{"--depressa"}, "opção desconhecida: --depressa"},
        {{"desenho.txt"}, "opção desconhecida: desenho.txt"},
    };
    for (const auto& [args, message] : cases) {
        QString error;
        EXPECT_FALSE(parseStartArgs(args, "/opt", error)) << args.join(' ').toStdString();
        EXPECT_EQ(error, message);
    }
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
