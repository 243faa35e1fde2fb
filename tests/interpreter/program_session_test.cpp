// REPITA, APRENDA, SE and procedures in the one session every shell drives:
// lines that continue, slices, Esc, undo and the primitive limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/state_json.h"
#include "interpreter/command_table.h"
#include "interpreter/line_session.h"
#include "platform/cp1252.h"
#include "platform/design.h"
#include "platform/headless/headless_host.h"
#include "resources/help/referencia.h"
#include "tests/interpreter/session.h"
#include "tests/support/pixels.h"

namespace pintaluz {
namespace {

constexpr std::int64_t kMs = 1000000;

class FakeClock final : public SessionClock {
public:
    std::int64_t nowNs() override { return now_ += kMs; }

private:
    std::int64_t now_ = 0;
};

struct Fixture {
    Fixture() : host(design::kCanvasWidth, design::kCanvasHeight, "/nonexistent-pintaluz-folder"), s(host, clock) {
        s.start();
    }
    // Typed key by key, then Enter; the line left running.
    void type(std::string_view line) {
        for (char c : line) s.key(char32_t(std::uint8_t(c)));
        s.key(U'\r');
    }
    void finish() {
        while (s.busy()) s.runFor(7 * kMs);
    }
    std::string state() const { return stateJson(s.engine(), std::nullopt, std::nullopt); }
    const PixelImage& image() const { return host.pixelCanvas().image(); }

    HeadlessHost host;
    FakeClock clock;
    LineSession s;
};

// What the same lines leave when typed one by one, each to its end.
void expectSameAsTyped(const Fixture& f, const std::vector<std::string>& typed) {
    testing::Session t;
    for (const std::string& line : typed) t.run(line);
    EXPECT_EQ(f.state(), t.state());
    EXPECT_TRUE(testing::samePixels(f.image(), t.image()));
}

TEST(ProgramSession, AConstructContinuesOnTheNextLinesUntilItsListsClose) {
    Fixture f;
    f.type("REPITA 2 [F 30");
    EXPECT_TRUE(f.s.continuing());
    EXPECT_FALSE(f.s.busy());
    EXPECT_TRUE(f.s.box().text.empty());
    f.type("REPITA 2 [D 45]");
    EXPECT_TRUE(f.s.continuing());
    f.type("F 5]");
    EXPECT_FALSE(f.s.continuing());
    f.finish();
    expectSameAsTyped(f, {"F 30", "D 45", "D 45", "F 5", "F 30", "D 45", "D 45", "F 5"});
    EXPECT_EQ(f.s.history(), (std::vector<std::string>{"REPITA 2 [F 30", "REPITA 2 [D 45]", "F 5]"}));
    // One step of undo for the whole construct.
    EXPECT_TRUE(f.s.undo());
    expectSameAsTyped(f, {});
}

TEST(ProgramSession, ALongConstructIsReadOnceAndRefusedWhenTooDeep) {
    Fixture f;
    f.s.keep({.endedLines = true});
    for (int i = 0; i < 20000; ++i) f.type("REPITA 1 [");
    EXPECT_TRUE(f.s.continuing());
    f.type("F 10");
    for (int i = 0; i < 20000; ++i) f.type("]");
    EXPECT_FALSE(f.s.continuing());
    f.finish();
    const SessionEffects fx = f.s.takeEffects();
    ASSERT_EQ(fx.lines.size(), 40001u);
    EXPECT_EQ(fx.lines.back().hint, std::optional<std::string>("Listas ou parênteses demais, um dentro do outro."));
    expectSameAsTyped(f, {});
}

TEST(ProgramSession, EscDropsAConstructStillOpen) {
    Fixture f;
    f.type("REPITA 2 [F 30");
    ASSERT_TRUE(f.s.continuing());
    EXPECT_TRUE(f.s.takeEffects().noteChanged);
    EXPECT_TRUE(f.s.escape());
    EXPECT_FALSE(f.s.continuing());
    EXPECT_TRUE(f.s.takeEffects().noteChanged);
    f.type("F 10");
    f.finish();
    expectSameAsTyped(f, {"F 10"});
}

TEST(ProgramSession, ANeverEndingLineRunsInSlicesAndEscStopsIt) {
    Fixture f;
    f.type("F 20");
    f.type("REPITA 1E18 [F 1 D 1 CE 3]");
    for (int i = 0; i < 20; ++i) f.s.runFor(2 * kMs);
    EXPECT_TRUE(f.s.figureRunning());
    f.s.key(U'F');  // waits for the line
    EXPECT_TRUE(f.s.escape());
    EXPECT_FALSE(f.s.busy());
    EXPECT_NE(f.state(), testing::Session().state());
    // Undo takes the whole line back, and only it.
    EXPECT_TRUE(f.s.undo());
    expectSameAsTyped(f, {"F 20"});
}

TEST(ProgramSession, UndoDuringALineStopsItAndTakesItBack) {
    Fixture f;
    f.type("APRENDA P :L [F :L D 91 P :L+1]");
    f.type("P 1");
    for (int i = 0; i < 5; ++i) f.s.runFor(2 * kMs);
    ASSERT_TRUE(f.s.figureRunning());
    EXPECT_TRUE(f.s.undo());
    EXPECT_FALSE(f.s.busy());
    expectSameAsTyped(f, {});
}

TEST(ProgramSession, ThePrimitiveLimitCountsAProgram) {
    Fixture f;
    f.s.keep({.endedLines = true});
    f.s.setPrimitiveLimit(40);
    f.type("REPITA 1E18 [F 1 D 1]");
    f.finish();
    EXPECT_TRUE(f.s.limitReached());
    const SessionEffects fx = f.s.takeEffects();
    ASSERT_EQ(fx.lines.size(), 1u);
    EXPECT_TRUE(fx.lines[0].stopped);
    EXPECT_TRUE(fx.lines[0].limitReached);
    // The line is 1, its REPITA 1, and each of its commands 1.
    std::vector<std::string> typed;
    for (int i = 0; i < 19; ++i) typed.insert(typed.end(), {"F 1", "D 1"});
    expectSameAsTyped(f, typed);
}

TEST(ProgramSession, EndedLinesOneForEveryLineTyped) {
    Fixture f;
    f.s.keep({.endedLines = true});
    f.type("APRENDA QUADRADO :N [");
    f.type("REPITA 4 [F :N D 90]");
    f.type("]");
    f.type("QUADRADO 20");
    f.type("FRNTE 4");
    f.type("REPITA 2 [FRNTE 4]");
    f.finish();
    const SessionEffects fx = f.s.takeEffects();
    ASSERT_EQ(fx.lines.size(), 6u);
    EXPECT_TRUE(fx.lines[0].continued);
    EXPECT_TRUE(fx.lines[1].continued);
    EXPECT_FALSE(fx.lines[2].continued);
    EXPECT_EQ(fx.lines[2].report.line, "APRENDA QUADRADO :N [\nREPITA 4 [F :N D 90]\n]");
    EXPECT_EQ(fx.lines[2].hint, std::optional<std::string>("Agora eu sei fazer QUADRADO."));
    EXPECT_EQ(fx.lines[3].hint, std::nullopt);
    EXPECT_EQ(fx.lines[3].primitives, 1u + 1u + 4u * 2u);  // the call, REPITA, F and D
    EXPECT_EQ(fx.lines[4].hint, std::optional<std::string>("FRNTE 4 foi lido como F 0. O comando é FRENTE: FRENTE 4"));
    EXPECT_EQ(fx.lines[5].hint, std::optional<std::string>("Não conheço FRNTE. Você quis dizer FRENTE?"));
    EXPECT_EQ(fx.lines[5].primitives, 0u);
    expectSameAsTyped(f, {"F 20", "D 90", "F 20", "D 90", "F 20", "D 90", "F 20", "D 90"});
    // A construct still open at the end of a script is refused.
    f.type("REPITA 3 [F 1");
    f.s.closeInput();
    EXPECT_FALSE(f.s.continuing());
    const SessionEffects end = f.s.takeEffects();
    ASSERT_EQ(end.lines.size(), 2u);
    EXPECT_EQ(end.lines[1].hint, std::optional<std::string>("Falta um ] para fechar a lista."));
}

TEST(ProgramSession, ProceduresLiveForTheSession) {
    Fixture f;
    f.type("APRENDA LADO [F 10]");
    EXPECT_TRUE(f.s.procedures().find("LADO"));
    f.type("LADO");
    f.finish();
    expectSameAsTyped(f, {"F 10"});
    f.s.start();
    EXPECT_TRUE(f.s.procedures().empty());
}

TEST(ProgramSession, EveryRowsOwnLinesDoWhatTheyDid) {
    for (const CommandRow& row : commandTable()) {
        const std::string name(row.name);
        for (const std::string& line : {name, name + " 10", name + " 10,20", name + "[1]", name + " [1 2]"}) {
            if (row.kind == ParamKind::NameText) continue;  // no picture folder here
            SCOPED_TRACE(line);
            Fixture f;
            f.type(line);
            f.finish();
            EXPECT_FALSE(f.s.continuing());
            expectSameAsTyped(f, {line});
        }
    }
}

TEST(ProgramSession, AtASlowerSpeedTheSameDrawing) {
    for (Speed speed : {Speed::Normal, Speed::Slow}) {
        Fixture f;
        f.s.setSpeed(speed);
        f.type("REPITA 2 [F 10 CE 5 D 90]");
        f.finish();
        expectSameAsTyped(f, {"F 10", "CE 5", "D 90", "F 10", "CE 5", "D 90"});
    }
}

TEST(ProgramSession, TheReferencesLessonsRunAsTheyAreWritten) {
    const auto groups = languageExamples();
    ASSERT_FALSE(groups.empty());
    for (const auto& lines : groups) {
        Fixture f;
        f.s.keep({.endedLines = true});
        for (const std::string& line : lines) f.type(line);
        f.finish();
        const SessionEffects fx = f.s.takeEffects();
        ASSERT_EQ(fx.lines.size(), lines.size()) << lines.front();
        bool drew = false;
        for (const EndedLine& l : fx.lines) {
            if (l.hint) {
                EXPECT_EQ(l.hint->rfind("Agora eu sei fazer ", 0), 0u) << l.report.line << ": " << *l.hint;
            }
            drew = drew || l.primitives > 0;
        }
        EXPECT_TRUE(drew) << lines.front();
        EXPECT_FALSE(f.s.continuing());
    }
}

}  // namespace
}  // namespace pintaluz
