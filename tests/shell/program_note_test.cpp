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

}  // namespace
}  // namespace pintaluz
