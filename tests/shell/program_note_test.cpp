// A REPITA whose [ are still open goes on in the next lines, and the window
// says so until it is whole or Esc drops it.
#include <QtTest/QTest>

#include "batch/state_json.h"
#include "platform/qt/text.h"
#include "platform/texts.h"
#include "shell_fixture.h"

namespace pintaluz {
namespace {

using testing::RunUntil;
using testing::StartedWindow;
using testing::TypeScript;

void Type(MainWindow& w, const char* line) {
    QTest::keyClicks(&w.commandBox(), QString::fromLatin1(line));
    QTest::keyClick(&w.commandBox(), Qt::Key_Return);
    ASSERT_TRUE(RunUntil([&] { return !w.typer().busy(); }));
}

TEST(ProgramNote, AConstructStillOpenSaysItGoesOn) {
    StartedWindow got, want;
    Type(*got, "repita 2 [f 30");
    EXPECT_EQ(got->canvasView().drawingNote(), qtText(texts::kContinuing));
    Type(*got, "d 90]");
    EXPECT_TRUE(got->canvasView().drawingNote().isEmpty());
    for (const char* line : {"F 30", "D 90", "F 30", "D 90"}) Type(*want, line);
    EXPECT_EQ(stateJson(got->engine(), std::nullopt, std::nullopt), stateJson(want->engine(), std::nullopt, std::nullopt));

    Type(*got, "repita 2 [f 30");
    QTest::keyClick(&got->commandBox(), Qt::Key_Escape);
    EXPECT_TRUE(got->canvasView().drawingNote().isEmpty());
}

// --executar ends a script as pintaluz-lote does: a construct left open is
// refused, with its hint, and the box goes back to lines of their own.
TEST(ProgramNote, AScriptThatEndsInsideAConstructRefusesIt) {
    StartedWindow w;
    ASSERT_TRUE(TypeScript(*w, "f 10\nrepita 4 [f 20\nd 90\n"));
    EXPECT_FALSE(w->session().lines().continuing());
    EXPECT_TRUE(w->canvasView().drawingNote().isEmpty());
    EXPECT_EQ(w->canvasView().hint(), qtText(texts::kHintUnclosedList));
    EXPECT_EQ(w->engine().state.posY, 10);
}

}  // namespace
}  // namespace pintaluz
