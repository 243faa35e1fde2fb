// «Aula»: the speeds that show the turtle walking (the end always what
// «Rápida» draws), «Próximo passo», the examples, the lesson saved and
// opened, «Linhas desta aula», «Próximo aluno» and the box's placeholder.
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>
#include <sstream>

#include "batch/batch.h"
#include "platform/design.h"
#include "platform/picture_files.h"
#include "platform/examples.h"
#include "platform/menus.h"
#include "platform/texts.h"
#include "platform/qt/text.h"
#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::ModalHand;
using testing::RunUntil;
using testing::StartedWindow;

void Type(MainWindow& w, const char* text) {
    QTest::keyClicks(&w.commandBox(), text);
    QTest::keyClick(&w.commandBox(), Qt::Key_Return);
}

bool Settle(MainWindow& w) { return RunUntil([&] { return !w.session().busy(); }); }

ModalHand::Answer Press(QString text) {
    return [text](QWidget* w) {
        for (auto* b : w->findChildren<QAbstractButton*>())
            if (b->text() == text) return b->click();
        ADD_FAILURE() << "no button " << text.toStdString();
    };
}

TEST(LessonMenu, EveryEntryIsInTheWindowWithItsShortcutAndTheSpeedsAreOneChoice) {
    StartedWindow w;
    QActionGroup* speeds = nullptr;
    for (const MenuDesign& m : menuBarDesign()) {
        if (m.name != "mnuAula") continue;
        for (const MenuEntry& e : m.entries) {
            const QString name = qtText(e.name);
            SCOPED_TRACE(name.toStdString());
            QAction* a = w->findChild<QAction*>(name);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->shortcut(), QKeySequence(qtText(e.shortcut)));
            EXPECT_EQ(a->isCheckable(), !e.group.empty());
            if (e.group.empty()) continue;
            if (!speeds) speeds = a->actionGroup();
            EXPECT_EQ(a->actionGroup(), speeds);
        }
    }
    ASSERT_NE(speeds, nullptr);
    EXPECT_TRUE(speeds->isExclusive());
    EXPECT_EQ(speeds->checkedAction()->objectName(), "mnuVelocidadeRapida");
    w->findChild<QAction*>("mnuVelocidadeDevagar")->trigger();
    EXPECT_EQ(w->session().speed(), Speed::Slow);
    EXPECT_EQ(speeds->checkedAction()->objectName(), "mnuVelocidadeDevagar");
}

TEST(LessonSpeed, SlowerSpeedsShowTheWalkAndEndWithWhatRapidaDraws) {
    StartedWindow fast;
    Type(*fast, "FRENTE 100");
    Type(*fast, "DIREITA 90");
    Type(*fast, "QUADRADOD 30");
    ASSERT_TRUE(Settle(*fast));
    struct Case {
        const char* entry;
        bool stepped;
    };
    for (const Case c : {Case{"mnuVelocidadeNormal", false}, Case{"mnuVelocidadePasso", true}}) {
        SCOPED_TRACE(c.entry);
        StartedWindow w;
        w->findChild<QAction*>(c.entry)->trigger();
        Type(*w, "FRENTE 100");
        Type(*w, "DIREITA 90");
        Type(*w, "QUADRADOD 30");
        bool walked = false, waited = false, spaced = false;
        ASSERT_TRUE(RunUntil([&] {
            walked |= w->canvasView().showingWalk();
            if (w->session().waitingForStep()) {
                waited = true;
                EXPECT_TRUE(w->stepButton().isVisible());
                EXPECT_EQ(w->canvasView().drawingNote(), qtText(texts::kWaitingForStep));
                // Both ways of stepping: the button and Space in the box.
                if (spaced) w->stepButton().click();
                else QTest::keyClick(&w->commandBox(), Qt::Key_Space);
                spaced = !spaced;
            } else {
                EXPECT_FALSE(w->stepButton().isVisible());
            }
            return !w->session().busy();
        }));
        EXPECT_TRUE(walked);
        EXPECT_EQ(waited, c.stepped);
        // The next frame shows the canvas itself again.
        EXPECT_TRUE(RunUntil([&] { return !w->canvasView().showingWalk(); }));
        EXPECT_TRUE(w->host().pixelCanvas().image() == fast->host().pixelCanvas().image());
        EXPECT_EQ(w->session().history(), fast->session().history());
        EXPECT_EQ(w->commandBox().text(), "");
    }
}

TEST(LessonBox, ThePlaceholderSaysWhatToDoUntilTheFirstKey) {
    StartedWindow w;
    EXPECT_EQ(w->commandBox().placeholderText(), qtText(texts::kBoxPlaceholder));
    QTest::keyClick(&w->commandBox(), Qt::Key_F);
    EXPECT_EQ(w->commandBox().placeholderText(), QString());
    QTest::keyClick(&w->commandBox(), Qt::Key_Backspace);
    EXPECT_EQ(w->commandBox().placeholderText(), QString()) << "not back once the child has typed";
}

QStringList LinesOf(std::string_view utf8) {
    QStringList out = qtText(utf8).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& l : out) l = l.toUpper();
    return out;
}

TEST(LessonExamples, EachIsTypedLineByLineAndChoosingOneFromTheListTypesIt) {
    ASSERT_GE(examples().size(), 8u);
    StartedWindow w;
    // Half a command in the box does not spoil the example's first line.
    QTest::keyClicks(&w->commandBox(), "fre");
    ModalHand hand;
    hand.then([](QWidget* d) {
        auto* in = qobject_cast<QInputDialog*>(d);
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(in->comboBoxItems().size(), qsizetype(examples().size()));
        in->setTextValue(qtText(examples()[1].title));
        in->accept();
    });
    w->findChild<QAction*>("mnuExemplos")->trigger();
    ASSERT_TRUE(RunUntil([&] { return !w->typer().busy(); }, 30000));
    EXPECT_EQ(hand.seen().at(0).title, qtText(texts::kExamplesTitle));
    const QStringList want = LinesOf(examples()[1].text);
    EXPECT_EQ(w->session().history(), want);
    for (const auto& hint : w->session().lines().historyHints())
        EXPECT_FALSE(hint && hint->find("não") != std::string::npos) << *hint;
    EXPECT_EQ(w->commandBox().text(), "");
}

TEST(LessonFile, SavedLinesAreWhatRanAndOpeningThemDrawsTheSamePicture) {
    StartedWindow w;
    for (const char* line : {"cor 4", "frente 80", "direita 120", "quadradod 40", "blabla", "pinte"}) Type(*w, line);
    ASSERT_TRUE(Settle(*w));
    const QString path = w.folder.filePath("aula.txt");
    ASSERT_TRUE(w->saveLesson(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), "COR 4\nFRENTE 80\nDIREITA 120\nQUADRADOD 40\nBLABLA\nPINTE\n");

    // pintaluz-lote draws the same from it.
    BatchOptions o;
    o.userName = "Ana";
    o.windowWidth = w->frameGeometry().width();
    o.windowHeight = w->frameGeometry().height();
    o.folder = w.folder.path().toStdString();
    o.output = w.folder.filePath("lote.bmp").toStdString();
    std::ostringstream out, err;
    f.seek(0);
    std::istringstream script(f.readAll().toStdString());
    EXPECT_EQ(runBatch(o, script, out, err), 0) << err.str();
    PixelImage lote(1, 1);
    ASSERT_TRUE(readBmp(*o.output, lote).ok);
    EXPECT_TRUE(lote == w->host().pixelCanvas().image());

    StartedWindow again;
    ASSERT_TRUE(again->openLesson(path));
    ASSERT_TRUE(Settle(*again));
    EXPECT_EQ(again->session().history(), w->session().history());
    EXPECT_TRUE(again->host().pixelCanvas().image() == w->host().pixelCanvas().image());
}

TEST(LessonFile, OpeningReadsAsAScriptIsReadAndAFileThatCannotBeReadTypesNothing) {
    StartedWindow w;
    const QString crlf = w.folder.filePath("windows.txt");
    {
        QFile f(crlf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("frente 10\r\ndireita 90\r\n\r\nfrente \xE2\x82\xAC 5\xF0\x9F\x90\xA2\r\nfrente 20");
    }
    ASSERT_TRUE(w->openLesson(crlf));
    ASSERT_TRUE(Settle(*w));
    // The euro sign is Windows-1252; the turtle emoji is not and is dropped.
    EXPECT_EQ(w->session().history(), (QStringList{"FRENTE 10", "DIREITA 90", QString::fromUtf8("FRENTE € 5"), "FRENTE 20"}));

    for (const QString& bad : {w.folder.filePath("nenhum.txt"), w.folder.path()}) {
        SCOPED_TRACE(bad.toStdString());
        ModalHand hand;
        hand.then(ModalHand::accept());
        EXPECT_FALSE(w->openLesson(bad));
        ASSERT_EQ(hand.seen().size(), 1u);
        EXPECT_EQ(w->session().history().size(), 4);
        EXPECT_FALSE(w->session().busy());
    }
}

TEST(LessonFile, ALessonThatCannotBeWrittenSaysWhyAndLeavesNothing) {
    StartedWindow w;
    Type(*w, "frente 10");
    ASSERT_TRUE(Settle(*w));
    const QString missing = w.folder.filePath("nada/aula.txt");
    ModalHand hand;
    hand.then(ModalHand::accept());
    EXPECT_FALSE(w->saveLesson(missing));
    ASSERT_EQ(hand.seen().size(), 1u);
    EXPECT_TRUE(hand.seen()[0].text.startsWith(qtText(texts::lessonNotSaved(""))));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(QDir(w.folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST(LessonLines, ThePanelNumbersTheLinesWithTheirHintsAndAClickPutsOneBack) {
    StartedWindow w;
    Type(*w, "frente 30");
    Type(*w, "blabla");
    ASSERT_TRUE(Settle(*w));
    QTest::keyClick(&w->commandBox(), Qt::Key_L, Qt::ControlModifier);
    LessonLines& panel = w->lessonLines();
    ASSERT_TRUE(panel.isVisible());
    ASSERT_EQ(panel.list().count(), 2);
    EXPECT_TRUE(panel.list().item(0)->text().startsWith("1  FRENTE 30"));
    EXPECT_TRUE(panel.list().item(1)->text().startsWith(QStringLiteral("2  BLABLA\n"))) << "with its hint";
    Type(*w, "direita 45");
    ASSERT_TRUE(Settle(*w));
    ASSERT_EQ(panel.list().count(), 3) << "kept up to date while it shows";

    QListWidgetItem* first = panel.list().item(0);
    QTest::mouseClick(panel.list().viewport(), Qt::LeftButton, {}, panel.list().visualItemRect(first).center());
    EXPECT_EQ(w->commandBox().text(), "FRENTE 30");
    Type(*w, "");
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(w->session().history().size(), 4);
    QTest::keyClick(&w->commandBox(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(panel.isVisible());
}

TEST(LessonNextChild, AsksAboutTheDrawingThenStartsCleanWithTheNextName) {
    StartedWindow w;
    Type(*w, "frente 50");
    ASSERT_TRUE(Settle(*w));
    QTest::keyClick(&w->commandBox(), Qt::Key_L, Qt::ControlModifier);
    const PixelImage drawn = w->host().pixelCanvas().image();
    {
        // Cancelar: nothing changes.
        ModalHand hand;
        hand.then(Press("Cancelar"));
        w->findChild<QAction*>("mnuProximoAluno")->trigger();
        ASSERT_EQ(hand.seen().size(), 1u);
        EXPECT_EQ(hand.seen()[0].objectName, "salvarAntesDeSair");
        EXPECT_EQ(w->session().history(), QStringList{"FRENTE 50"});
        EXPECT_TRUE(w->host().pixelCanvas().image() == drawn);
    }
    ModalHand hand;
    hand.then(Press("Sair sem salvar"));
    hand.then(ModalHand::typeName(QString::fromUtf8("João")));
    w->findChild<QAction*>("mnuProximoAluno")->trigger();
    ASSERT_TRUE(RunUntil([&] { return w->startupDone() && hand.allAnswered(); }));
    EXPECT_EQ(fromCp1252(w->engine().state.userName), QString::fromUtf8("João"));
    EXPECT_TRUE(w->session().history().isEmpty());
    EXPECT_FALSE(w->session().lines().unsavedDrawing());
    EXPECT_EQ(w->lessonLines().list().count(), 0);
    EXPECT_EQ(w->commandBox().placeholderText(), qtText(texts::kBoxPlaceholder));
    StartedWindow fresh;
    EXPECT_TRUE(w->host().pixelCanvas().image() == fresh->host().pixelCanvas().image());
    // Ctrl+Z has nothing of the first child's to take back; the new turtle draws.
    QTest::keyClick(&w->commandBox(), Qt::Key_Z, Qt::ControlModifier);
    Type(*w, "frente 50");
    Type(*fresh, "frente 50");
    ASSERT_TRUE(Settle(*w) && Settle(*fresh));
    EXPECT_TRUE(w->host().pixelCanvas().image() == fresh->host().pixelCanvas().image());
    EXPECT_EQ(w->engine().state.posY, fresh->engine().state.posY);
}

TEST(LessonFullScreen, TheWholeCanvasShowsScaledWithTheBoxUnderItAndTheOriginStays) {
    StartedWindow w;
    Type(*w, "frente 40");
    ASSERT_TRUE(Settle(*w));
    const float originX = w->engine().state.originX, originY = w->engine().state.originY;
    const QRect normalBox = w->commandBox().geometry();
    QTest::keyClick(&w->commandBox(), Qt::Key_F11);
    ASSERT_TRUE(RunUntil([&] {
        return w->canvasView().projectedScale() > 0 && w->geometry() == w->screen()->geometry();
    }));
    const QRect canvas = w->canvasView().canvasRect();
    const int k = w->canvasView().projectedScale();
    EXPECT_EQ(canvas.size(), QSize(design::kCanvasWidth * k, design::kCanvasHeight * k));
    EXPECT_TRUE(w->canvasView().rect().contains(canvas));
    const QRect box = w->commandBox().geometry();
    EXPECT_EQ(box.top(), canvas.bottom() + 1);
    EXPECT_EQ(box.left(), canvas.left());
    EXPECT_TRUE(w->canvasView().rect().contains(box));
    EXPECT_TRUE(canvas.contains(w->helpObject().geometry()));
    // Lines typed there draw from the same origin.
    Type(*w, "direita 90");
    Type(*w, "frente 40");
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(w->engine().state.originX, originX);
    EXPECT_EQ(w->engine().state.originY, originY);
    // Esc with a line running stops it and stays; with none it comes back.
    Type(*w, "arvore 20");
    ASSERT_TRUE(w->session().figureRunning());
    QTest::keyClick(&w->commandBox(), Qt::Key_Escape);
    EXPECT_FALSE(w->session().busy());
    EXPECT_GT(w->canvasView().projectedScale(), 0);
    QTest::keyClick(&w->commandBox(), Qt::Key_Escape);
    ASSERT_TRUE(RunUntil([&] { return w->canvasView().projectedScale() == 0; }));
    EXPECT_EQ(w->commandBox().geometry(), normalBox);
    EXPECT_EQ(w->engine().state.originX, originX);
}

TEST(LessonFullScreen, AMaximizedWindowIsLaidOutTheSame) {
    StartedWindow w;
    const QRect normalBox = w->commandBox().geometry();
    w->showMaximized();
    ASSERT_TRUE(RunUntil([&] { return w->isMaximized() && w->canvasView().projectedScale() > 0; }));
    ASSERT_TRUE(RunUntil([&] { return w->canvasView().rect().contains(w->commandBox().geometry()); }));
    EXPECT_EQ(w->commandBox().geometry().top(), w->canvasView().canvasRect().bottom() + 1)
        << "the box under the drawing, not over it";
    w->showNormal();
    ASSERT_TRUE(RunUntil([&] { return w->canvasView().projectedScale() == 0; }));
    EXPECT_EQ(w->commandBox().geometry(), normalBox);
}

TEST(LessonPrint, CtrlPAsksForThePrinterAndCancellingChangesNothing) {
    StartedWindow w;
    Type(*w, "frente 40");
    ASSERT_TRUE(Settle(*w));
    const PixelImage drawn = w->host().pixelCanvas().image();
    ModalHand hand;
    hand.then(ModalHand::reject());
    QTest::keyClick(&w->commandBox(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(RunUntil([&] { return hand.allAnswered() && !QApplication::activeModalWidget(); }));
    ASSERT_EQ(hand.seen().size(), 1u);
    EXPECT_EQ(hand.seen()[0].objectName, "dlgImprimir");
    EXPECT_TRUE(w->host().pixelCanvas().image() == drawn);
}

}  // namespace
}  // namespace pintaluz
