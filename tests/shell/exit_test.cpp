// "&Sair" and the frame's close button: at once with nothing unsaved,
// closing every window and asking nothing; with a drawing changed since it
// was last saved or opened, a question first, whose answer is kept.
#include <QFileInfo>
#include <QtTest/QTest>

#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::ModalHand;
using testing::RunUntil;
using testing::StartedWindow;

struct Ending {
    const char* label;
    std::function<void(MainWindow&)> end;
};

const std::vector<Ending> kEndings = {
    {"&Sair", [](MainWindow& w) { w.findChild<QAction*>("mnuSair")->trigger(); }},
    {"closing the window", [](MainWindow& w) { w.close(); }},
};

void TypeLine(MainWindow& w, const char* line) {
    QTest::keyClicks(&w.commandBox(), line);
    QTest::keyClick(&w.commandBox(), Qt::Key_Return);
    ASSERT_TRUE(RunUntil([&] { return !w.session().busy(); }));
}

// A button of the question by its text.
ModalHand::Answer Press(QString text) {
    return [text](QWidget* w) {
        for (auto* b : w->findChildren<QAbstractButton*>())
            if (b->text() == text) return b->click();
        ADD_FAILURE() << "no button " << text.toStdString();
    };
}

const ModalHand::Seen kQuestion{"salvarAntesDeSair", "Logo", "Salvar o desenho antes de sair?",
                                {"Salvar", "Sair sem salvar", "Cancelar"}};

void ExpectQuestion(const ModalHand::Seen& s) {
    EXPECT_EQ(s.objectName, kQuestion.objectName);
    EXPECT_EQ(s.title, kQuestion.title);
    EXPECT_EQ(s.text, kQuestion.text);
    QStringList buttons = s.buttons;
    buttons.sort();
    QStringList want = kQuestion.buttons;
    want.sort();
    EXPECT_EQ(buttons, want);
}

// Ends the window the way given, in the program's event loop, as the user
// would; 1 when the window stayed.
int EndInTheLoop(StartedWindow& w, const Ending& e) {
    QTimer::singleShot(0, w.window.get(), [&] {
        e.end(*w);
        if (w->isVisible()) QApplication::exit(1);
    });
    return QApplication::exec();
}

TEST(Exit, WithNothingUnsavedEndsTheProgramAtOnce) {
    const std::vector<std::function<void(MainWindow&)>> befores = {
        [](MainWindow&) {},                                 // nothing drawn
        [](MainWindow& w) { TypeLine(w, "frnte 50"); },     // a line that did nothing
        [](MainWindow& w) { TypeLine(w, "f 50"); TypeLine(w, "salvar casa"); },
    };
    for (const Ending& e : kEndings)
        for (std::size_t i = 0; i < befores.size(); ++i) {
            SCOPED_TRACE(std::string(e.label) + " after case " + std::to_string(i));
            StartedWindow w;
            befores[i](*w);
            QWidget other;  // another window of the program
            other.show();
            ModalHand hand;  // nothing may ask anything
            EXPECT_EQ(EndInTheLoop(w, e), 0);
            EXPECT_FALSE(w->isVisible());
            EXPECT_FALSE(other.isVisible());
            EXPECT_TRUE(hand.seen().empty());
        }
}

TEST(Exit, LeavingWithoutSavingEndsTheProgram) {
    for (const Ending& e : kEndings) {
        SCOPED_TRACE(e.label);
        StartedWindow w;
        // Something in the middle of a figure: it has changed the drawing too.
        QTest::keyClicks(&w->commandBox(), "arvore 16");
        QTest::keyClick(&w->commandBox(), Qt::Key_Return);
        ASSERT_TRUE(w->session().figureRunning());
        ModalHand hand;
        hand.then(Press("Sair sem salvar"));
        EXPECT_EQ(EndInTheLoop(w, e), 0);
        EXPECT_FALSE(w->isVisible());
        ASSERT_EQ(hand.seen().size(), 1u);
        ExpectQuestion(hand.seen()[0]);
        EXPECT_TRUE(QDir(w.folder.path()).entryList(QDir::Files).isEmpty()) << "nothing saved";
    }
}

TEST(Exit, CancelingKeepsTheWindowAndTheDrawing) {
    const std::vector<std::pair<const char*, std::vector<ModalHand::Answer>>> answers = {
        {"Cancelar", {Press("Cancelar")}},
        {"the question closed", {ModalHand::reject()}},
        {"Salvar, then the name's Cancelar", {Press("Salvar"), ModalHand::reject()}},
    };
    for (const Ending& e : kEndings)
        for (const auto& [label, steps] : answers) {
            SCOPED_TRACE(std::string(e.label) + ", " + label);
            StartedWindow w;
            TypeLine(*w, "f 50");
            const PixelImage before = w->host().pixelCanvas().image();
            ModalHand hand;
            for (const auto& a : steps) hand.then(a);
            e.end(*w);
            ASSERT_TRUE(hand.allAnswered());
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(w->host().pixelCanvas().image() == before);
            EXPECT_TRUE(w->session().lines().unsavedDrawing());
            EXPECT_TRUE(QDir(w.folder.path()).entryList(QDir::Files).isEmpty()) << "nothing saved";
            // The next line is typed as before.
            TypeLine(*w, "d 90");
            EXPECT_EQ(w->engine().state.heading, 90);
        }
}

TEST(Exit, SavingOffersAFreeNameAndSavesAsSalvarDoes) {
    for (const Ending& e : kEndings) {
        SCOPED_TRACE(e.label);
        StartedWindow w;
        TypeLine(*w, "f 50");
        TypeLine(*w, "salvar desenho1");  // taken: the next one is offered
        TypeLine(*w, "d 90");
        TypeLine(*w, "f 30");
        QString offered;
        ModalHand hand;
        hand.then(Press("Salvar"));
        hand.then([&](QWidget* d) {
            auto* in = qobject_cast<QInputDialog*>(d);
            ASSERT_NE(in, nullptr);
            offered = in->textValue();
            in->accept();
        });
        EXPECT_EQ(EndInTheLoop(w, e), 0);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(offered, "DESENHO2");
        ASSERT_EQ(hand.seen().size(), 2u);
        EXPECT_EQ(hand.seen()[1].text, "Nome do desenho:");
        // The same file SALVAR DESENHO2 would have written.
        const QString saved = QDir(w.folder.path()).filePath("DESENHO2.bmp");
        ASSERT_TRUE(QFileInfo::exists(saved));
        StartedWindow typed;
        TypeLine(*typed, "f 50");
        TypeLine(*typed, "d 90");
        TypeLine(*typed, "f 30");
        TypeLine(*typed, "salvar desenho2");
        QFile a(saved), b(QDir(typed.folder.path()).filePath("DESENHO2.bmp"));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll());
    }
}

// A name SALVAR refuses keeps the window, with SALVAR's own message.
TEST(Exit, ANameThatCannotBeSavedKeepsTheWindow) {
    StartedWindow w;
    TypeLine(*w, "f 50");
    ModalHand hand;
    hand.then(Press("Salvar"));
    hand.then(ModalHand::typeName("../fora"));
    hand.then(ModalHand::accept());
    w->leave();
    ASSERT_TRUE(hand.allAnswered());
    ASSERT_EQ(hand.seen().size(), 3u);
    EXPECT_EQ(hand.seen()[2].text, "O nome do desenho não pode sair da pasta dos desenhos");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->session().lines().unsavedDrawing());
}

}  // namespace
}  // namespace pintaluz
