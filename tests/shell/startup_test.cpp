// The start-up dialogue: the name prompt, userName exactly as typed, the
// greeting, and the focus in the command box.
#include <QtTest/QTest>
#include <cmath>

#include "shell/main_window.h"
#include "platform/qt/text.h"
#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::ModalHand;
using testing::RunUntil;

// Members are destroyed in reverse order, so the window goes first, while its folder still exists.
// Swapping them would remove the folder under a live window.
struct Started {
    QTemporaryDir folder;
    std::unique_ptr<MainWindow> window;
};

// Starts a window; returns once start-up is over. A ModalHand made before
// answers its boxes.
std::unique_ptr<Started> StartWith(StartOptions o = {}) {
    auto s = std::make_unique<Started>();
    // Replaces whatever folder the caller set, so that each window gets a fresh one of its own.
    o.appFolder = s->folder.path();
    s->window = std::make_unique<MainWindow>(o);
    s->window->start();
    // The boxes open while this loop turns, and the hand's timer fires inside it too. A start-up
    // that never ends fails the test here but still returns the window.
    EXPECT_TRUE(RunUntil([&] { return s->window->startupDone(); }));
    // One more pass for events still queued when start-up reported its end, so that checks on
    // focus see a settled window.
    QCoreApplication::processEvents();
    return s;
}

// The greeting as the user reads it, the name between its two fixed pieces.
QString Greeting(const QString& name) {
    return (name.isEmpty() ? QString("Olá") : "Olá " + name) +
           ". Este é o Logo, a linguagem da tartaruguinha, que ajuda você a desenhar na tela. Veja a lista de "
           "comandos no menu acima ou em Ajuda para mais detalhes. Use e abuse da sua criatividade! :)";
}

struct NameCase {
    const char* label;
    // Plays the name prompt only; the test adds the answer to the greeting itself.
    ModalHand::Answer answer;
    QString userName;  // UTF-8 of what userName must hold
};

TEST(Startup, NamePromptAndGreeting) {
    // Cancelling and closing must both give an empty name, and nothing typed may be trimmed,
    // capitalised or stripped of its tags.
    const std::vector<NameCase> cases = {
        {"typed", ModalHand::typeName("Ana"), "Ana"},
        {"blanks and lower case kept", ModalHand::typeName("  maria clara "), "  maria clara "},
        {"accents", ModalHand::typeName("João Ção"), "João Ção"},
        {"markup is text", ModalHand::typeName("<b>Rui</b>"), "<b>Rui</b>"},
        {"Cancelar", ModalHand::reject(), ""},
        {"closed", ModalHand::close(), ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Must exist before StartWith, which does not return while a box waits. Answers are used
        // up in order: first the prompt, then the greeting.
        ModalHand hand;
        hand.then(c.answer);
        hand.then(ModalHand::accept());
        auto s = StartWith();
        MainWindow& w = *s->window;
        EXPECT_EQ(fromCp1252(w.engine().state.userName), c.userName);

        // Stops the test here if a box is missing, since the lines below index both.
        ASSERT_EQ(hand.seen().size(), 2u);
        const auto& prompt = hand.seen()[0];
        EXPECT_EQ(prompt.title, "Logo");
        EXPECT_EQ(prompt.text, "Qual o seu nome?");
        EXPECT_TRUE(prompt.buttons.contains("OK") && prompt.buttons.contains("Cancelar")) << prompt.buttons.join('|').toStdString();

        const auto& greeting = hand.seen()[1];
        EXPECT_EQ(greeting.title, "Logo");
        EXPECT_EQ(greeting.text, Greeting(c.userName));
        EXPECT_EQ(greeting.buttons, QStringList{"OK"});

        EXPECT_EQ(QApplication::focusWidget(), &w.commandBox());
    }
}

TEST(Startup, GreetingAfterCancelHasNoBlankBeforeTheStop) {
    ModalHand hand;
    hand.then(ModalHand::reject());
    hand.then(ModalHand::accept());
    auto s = StartWith();
    ASSERT_EQ(hand.seen().size(), 2u);
    EXPECT_TRUE(hand.seen()[1].text.startsWith("Olá. Este é o Logo, a linguagem da tartaruguinha"));
    EXPECT_TRUE(hand.seen()[1].text.endsWith("Use e abuse da sua criatividade! :)"));
}

TEST(Startup, ScriptedNameAndNoGreeting) {
    ModalHand hand;  // answers nothing: no box may open
    StartOptions o;
    o.name = QStringLiteral(" Zé ");
    o.greet = false;
    // With no answers queued, the hand rejects a box that opens by mistake but still records it,
    // so the check below fails instead of the test hanging.
    auto s = StartWith(o);
    EXPECT_TRUE(hand.seen().empty());
    EXPECT_EQ(fromCp1252(s->window->engine().state.userName), " Zé ");
    EXPECT_EQ(QApplication::focusWidget(), &s->window->commandBox());
}

TEST(Startup, ScriptedNameStillGreets) {
    ModalHand hand;
    hand.then(ModalHand::accept());
    StartOptions o;
    o.name = QStringLiteral("Bia");
    auto s = StartWith(o);
    ASSERT_EQ(hand.seen().size(), 1u);
    EXPECT_EQ(hand.seen()[0].text, Greeting("Bia"));
}

TEST(Startup, OriginFromTheRealOuterSize) {
    ModalHand hand;
    StartOptions o;
    o.name = QStringLiteral("Ana");
    o.greet = false;
    auto s = StartWith(o);
    MainWindow& w = *s->window;
    const QRect outer = w.frameGeometry();
    const Engine& e = w.engine();
    EXPECT_EQ(e.state.originX, float(outer.width()) / 2);
    EXPECT_EQ(e.state.originY, std::int16_t(std::nearbyint(outer.height() / 2.0)));
    // Home: at the origin, pointing up.
    EXPECT_EQ(e.state.posX, 0);
    EXPECT_EQ(e.state.posY, 0);
    EXPECT_EQ(e.state.heading, 0);
    EXPECT_EQ(e.turtle()[0].x1, e.state.originX);
    EXPECT_EQ(e.turtle()[0].y1, float(e.state.originY));
    EXPECT_EQ(e.state.hintCount, 0);
}

TEST(Startup, NothingRunsBeforeTheNameIsAsked) {
    // Keys that reach the window between its showing and the prompt.
    QTemporaryDir folder;
    StartOptions o;
    o.appFolder = folder.path();
    MainWindow w(o);
    // Returns without waiting for the prompt. No event loop runs until RunUntil below, so the keys
    // arrive first and the hand can be made after them.
    w.start();
    QTest::keyClicks(&w.commandBox(), "pular 5,5");
    QTest::keyClick(&w.commandBox(), Qt::Key_Return);
    EXPECT_EQ(w.engine().state.posX, 0);
    EXPECT_EQ(w.commandBox().QLineEdit::text(), "");
    ModalHand hand;
    hand.then(ModalHand::typeName("Ana"));
    hand.then(ModalHand::accept());
    ASSERT_TRUE(RunUntil([&] { return w.startupDone(); }));
    // The same keys now move the turtle, which shows that the zero above came from the timing and
    // not from a bad command.
    QTest::keyClicks(&w.commandBox(), "pular 5,5");
    QTest::keyClick(&w.commandBox(), Qt::Key_Return);
    EXPECT_EQ(w.engine().state.posX, 5);
}

TEST(Startup, MessagesAddressTheUserByName) {
    ModalHand hand;
    hand.then(ModalHand::typeName("Rita"));
    hand.then(ModalHand::accept());
    // The third answer is for the message that the command "f" brings up after start-up.
    hand.then(ModalHand::accept());
    auto s = StartWith();
    // The missing-parameter message of «F».
    QTest::keyClicks(&s->window->commandBox(), "f");
    QTest::keyClick(&s->window->commandBox(), Qt::Key_Return);
    // The hand records a box before it counts its answer as used, so once this holds the third
    // entry can be read.
    ASSERT_TRUE(RunUntil([&] { return hand.allAnswered(); }));
    ASSERT_EQ(hand.seen().size(), 3u);
    EXPECT_EQ(hand.seen()[2].text, "Rita, veja abaixo que falta digitar o parâmetro!");
    EXPECT_EQ(hand.seen()[2].title, "Logo");
}

}  // namespace
}  // namespace pintaluz
