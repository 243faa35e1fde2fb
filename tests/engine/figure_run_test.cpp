// Figure::run: a budget of primitives at a time, however the figure spends it
// inside (the tree runs small subtrees straight through when they fit), is
// the same as that many steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/commands.h"
#include "platform/headless/headless_host.h"

namespace pintaluz {
namespace {

// The host is declared before the engine because the engine is constructed from it; members are
// built in that order and torn down in reverse. startUp runs in the constructor, so a test can
// start a figure straight away.
struct Turtle {
    HeadlessHost host{614, 408, "/tmp"};
    Engine e{host};
    Turtle() { startUp(e); }
};

void expectSame(Turtle& a, Turtle& b) {
    auto bits = [](float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    EXPECT_EQ(bits(a.e.state.posX), bits(b.e.state.posX));
    EXPECT_EQ(bits(a.e.state.posY), bits(b.e.state.posY));
    EXPECT_EQ(bits(a.e.state.heading), bits(b.e.state.heading));
    for (std::size_t i = 0; i < a.e.turtle().size(); ++i) {
        EXPECT_EQ(bits(a.e.turtle()[i].x1), bits(b.e.turtle()[i].x1)) << "line " << i;
        EXPECT_EQ(bits(a.e.turtle()[i].y1), bits(b.e.turtle()[i].y1)) << "line " << i;
        EXPECT_EQ(bits(a.e.turtle()[i].x2), bits(b.e.turtle()[i].x2)) << "line " << i;
        EXPECT_EQ(bits(a.e.turtle()[i].y2), bits(b.e.turtle()[i].y2)) << "line " << i;
    }
    EXPECT_TRUE(a.host.pixelCanvas().image() == b.host.pixelCanvas().image()) << "pixels differ";
}

TEST(FigureRun, ABudgetAtATimeIsThatManySteps) {
    struct Case {
        std::string line;
        void (*start)(Engine&);
        std::uint64_t primitives;
    };
    // A fork of the tree costs seven primitives and depth n has 2^n - 1 forks: depth 4 gives 7 *
    // 15 = 105, depth 9 gives 7 * 511 = 3577. The spiral has 200 segments of a move and a turn,
    // 400 in all; the arc has 100 / 5 = 20 chords, each with its turn, 40 in all.
    const Case cases[] = {
        {"ARVORE 1", [](Engine& e) { Arvore(e, 1); }, 7},
        {"ARVORE 4", [](Engine& e) { Arvore(e, 4); }, 105},
        {"ARVORE 5", [](Engine& e) { Arvore(e, 5); }, 217},
        {"ARVORE 9", [](Engine& e) { Arvore(e, 9); }, 3577},
        {"ESPIRAL 91", [](Engine& e) { Espiral(e, 91); }, 400},
        {"ARCOE 50,100", [](Engine& e) { ArcoE(e, 50, 100); }, 40},
    };
    // Around the sizes of the subtrees that run straight: 7, 21, 49, 105.
    const std::uint64_t budgets[] = {1, 6, 7, 8, 20, 21, 22, 48, 49, 50, 104, 105, 106, 333, 100000};
    for (const Case& c : cases) {
        // Stepped to the end once per case, then only read, as the reference for every budget
        // below.
        Turtle stepped;
        c.start(stepped.e);
        std::uint64_t steps = 0;
        while (stepped.e.figure.step(stepped.e)) ++steps;
        ASSERT_EQ(steps, c.primitives) << c.line;
        for (std::uint64_t budget : budgets) {
            SCOPED_TRACE(c.line + " by " + std::to_string(budget));
            Turtle run;
            c.start(run.e);
            std::uint64_t total = 0;
            while (run.e.figure.running()) {
                const std::uint64_t ran = run.e.figure.run(run.e, budget);
                total += ran;
                // Only a call that leaves the figure running must have used its budget in full;
                // the last one may fall short. ARVORE 5 by 50 runs 50, 50, 50, 50 and then 17.
                if (run.e.figure.running()) {
                    ASSERT_EQ(ran, budget) << "a running figure spends its whole budget";
                }
            }
            EXPECT_EQ(total, c.primitives);
            EXPECT_EQ(run.e.figure.run(run.e, budget), 0u) << "a finished figure stays finished";
            expectSame(run, stepped);
        }
    }
}

// Stopped between two calls, the tree is where that many steps leave it.
TEST(FigureRun, StoppedBetweenTwoBudgets) {
    for (std::uint64_t budget : {1u, 50u, 105u, 1000u}) {
        SCOPED_TRACE(budget);
        Turtle run, stepped;
        // Depth 12 holds 7 * 4095 = 28665 primitives, so even three budgets of 1000 end inside the
        // tree and the total must be exactly three budgets.
        Arvore(run.e, 12);
        Arvore(stepped.e, 12);
        std::uint64_t total = 0;
        for (int i = 0; i < 3; ++i) total += run.e.figure.run(run.e, budget);
        run.e.figure.stop();
        for (std::uint64_t i = 0; i < total; ++i) ASSERT_TRUE(stepped.e.figure.step(stepped.e));
        EXPECT_EQ(total, 3 * budget);
        EXPECT_FALSE(run.e.figure.running());
        expectSame(run, stepped);
    }
}

// hasNext foretells every step of every kind of figure, after a budget of
// primitives too: a batch run stopped at a limit tells a cut figure from
// one that ended just there.
TEST(FigureRun, HasNextForetellsTheNextStep) {
    struct Case {
        const char* line;
        void (*start)(Engine&);
    };
    const Case cases[] = {
        {"ARCOE 50,100", [](Engine& e) { ArcoE(e, 50, 100); }},
        {"ARCOD 50,4", [](Engine& e) { ArcoD(e, 50, 4); }},
        {"CIRCULOE 30", [](Engine& e) { CirculoE(e, 30); }},
        {"CIRCULOD 30", [](Engine& e) { CirculoD(e, 30); }},
        {"QUADRADOE 40", [](Engine& e) { QuadradoE(e, 40); }},
        {"QUADRADOD 40", [](Engine& e) { QuadradoD(e, 40); }},
        {"TRIANGULOE 40", [](Engine& e) { TrianguloE(e, 40); }},
        {"TRIANGULOD 40", [](Engine& e) { TrianguloD(e, 40); }},
        {"RETANGULOE 40", [](Engine& e) { RetanguloE(e, 40); }},
        {"RETANGULOD 40", [](Engine& e) { RetanguloD(e, 40); }},
        {"ESPIRAL 91", [](Engine& e) { Espiral(e, 91); }},
        {"ESPIRA 91", [](Engine& e) { Espira(e, 91); }},
        {"ARVORE 0", [](Engine& e) { Arvore(e, 0); }},
        {"ARVORE 1", [](Engine& e) { Arvore(e, 1); }},
        {"ARVORE 6", [](Engine& e) { Arvore(e, 6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Turtle t;
        c.start(t.e);
        // hasNext is read before step, since step moves the figure on. The pass where both answer
        // false is checked too before the loop ends; for ARVORE 0 it is the only pass.
        for (;;) {
            const bool next = t.e.figure.hasNext();
            ASSERT_EQ(t.e.figure.step(t.e), next);
            if (!next) break;
        }
        EXPECT_FALSE(t.e.figure.running());
        for (std::uint64_t budget : {1u, 7u, 49u, 105u, 300u}) {
            Turtle run;
            c.start(run.e);
            std::uint64_t total = 0;
            // The last primitive can fall on the end of a budget: ARVORE 6 has 441, exactly nine
            // budgets of 49. If the figure still counts as running then, hasNext must say false
            // and the extra call must run nothing.
            while (run.e.figure.running()) {
                const bool next = run.e.figure.hasNext();
                const std::uint64_t ran = run.e.figure.run(run.e, budget);
                total += ran;
                ASSERT_EQ(ran > 0, next) << "by " << budget << " after " << total;
            }
        }
    }
}

}  // namespace
}  // namespace pintaluz
