// The arrow left to wait while nothing looks at it (pintaluz-lote without
// --estado): the same lines run on an engine that watches its arrow, and
// everything must come out the same bits, the refusals near the largest
// single included.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/internal.h"
#include "interpreter/program.h"
#include "interpreter/typing.h"
#include "platform/cp1252.h"
#include "tests/interpreter/session.h"

namespace pintaluz {
namespace {

namespace fs = std::filesystem;

struct Script {
    std::string name;
    // UTF-8; "@janela W H" resizes the window, "@centro W H" too and takes
    // the new centre at once, as the window does, with no Inicio after it.
    std::vector<std::string> lines;
};

std::vector<Script> goldenScripts() {
    std::vector<Script> out;
    for (const auto& entry : fs::directory_iterator(PINTALUZ_GOLDEN_DIR)) {
        if (entry.path().extension() != ".txt") continue;
        Script s{entry.path().stem().string(), {}};
        std::ifstream in(entry.path());
        std::string raw;
        while (std::getline(in, raw)) {
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            s.lines.push_back(raw);
        }
        out.push_back(std::move(s));
    }
    return out;
}

// Lines as a child types them, with now and then a number far out, where
// the arrow's changes can no longer wait.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    int between(int lo, int hi) { return lo + int(next() % std::uint64_t(hi - lo + 1)); }
    std::string number(int lo, int hi) {
        const int whole = between(lo, hi);
        if (between(0, 3) == 0) return std::to_string(whole) + "." + std::to_string(between(0, 999));
        return std::to_string(whole);
    }
    const char* pick(std::initializer_list<const char*> l) { return l.begin()[between(0, int(l.size()) - 1)]; }
};

std::string randomLine(Random& r) {
    const int k = r.between(0, 99);
    if (k < 18) return std::string(r.pick({"FRENTE ", "F ", "V "})) + r.number(-150, 220);
    if (k < 32) return std::string(r.pick({"D ", "E ", "DIREITA ", "ESQUERDA "})) + r.number(-400, 400);
    if (k < 36) return "GF " + r.number(-720, 720);
    if (k < 40) return "COR " + std::to_string(r.between(0, 15));
    if (k < 42) return "FD " + std::to_string(r.between(0, 15));
    if (k < 44) return "G " + std::to_string(r.between(1, 9));
    if (k < 48) return r.pick({"CA", "MS", "IC"});
    if (k < 53) return "PULAR " + r.number(-320, 320) + "," + r.number(-220, 220);
    if (k < 58) return "MOVER " + r.number(-300, 300) + "," + r.number(-200, 200);
    if (k < 72) return std::string(r.pick({"CE ", "CD ", "QE ", "QD ", "TE ", "TD ", "RE ", "RD "})) + r.number(-90, 130);
    if (k < 75) return std::string(r.pick({"ARCOE ", "ARCOD "})) + r.number(5, 120) + "," + r.number(5, 400);
    if (k < 78) return "ESPIRAL " + r.number(-200, 200);
    if (k < 80) return "ARVORE " + std::to_string(r.between(1, 7));
    if (k < 85) return r.pick({"VIS", "INV", "INICIO", "LS", "L"});
    // Around 2^100, where Frente leaves its common form and the pivot the
    // place where changes may wait, and beyond.
    if (k < 90) return std::string(r.pick({"F ", "V "})) + r.pick({"1E30", "1.2676506E30", "1.3E30", "4E30", "1E37"});
    if (k < 94) return std::string("PULAR ") + r.pick({"2E30", "-5E30", "1E31", "0"}) + "," + r.pick({"1E30", "0", "-3E30"});
    if (k < 96) return r.pick({"@janela 800 600", "@janela 614 408", "@centro 134217728 300", "@centro 614 408"});
    return r.pick({"F", "", "XYZ 10", "D"});
}

std::vector<Script> randomScripts() {
    std::vector<Script> out;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        Script s{"aleatorio_" + std::to_string(seed), {}};
        Random r{seed};
        for (int i = 0; i < 300; ++i) s.lines.push_back(randomLine(r));
        out.push_back(std::move(s));
    }
    return out;
}

// Each way the waiting changes have to run, with changes waiting before it.
const Script kTriggers[] = {
    {"inicio", {"F 50", "D 30", "F 40", "INICIO", "F 10"}},
    {"inicio_depois_de_figuras_longas",
     {"F 5", "ARVORE 9", "INICIO", "CE 60", "D 33", "F 7.5", "I", "F 10", "ESPIRAL 37", "L", "F 3", "@janela 800 600", "D 1",
      "ARVORE 5", "L", "D 2"}},
    {"pular_perto_e_longe", {"F 50", "D 10", "PULAR 10,20", "F 10", "PULAR 1E31,5", "F 10", "PULAR 0,0", "D 45", "F 3"}},
    {"frente_perto_de_2_100",
     {"GF 45", "F 20", "F 1.2E30", "D 30", "F 1.2676506E30", "F 1.3E30", "E 10", "F 5E29", "V 3E30", "PULAR 0,0", "D 7", "F 9"}},
    {"centro_muda",
     {"F 30", "D 45", "F 30", "@janela 800 600", "L", "F 20", "D 20", "@janela 300 200", "L", "F 7.1", "D 33", "F 2",
      "@centro 134217728 300", "F 3.3", "D 1", "@centro 614 408", "F 1"}},
    {"cor_e_visivel", {"F 30", "COR 4", "D 45", "FD 4", "INV", "F 10", "VIS", "COR 2", "CE 40"}},
    {"figuras", {"F 5", "ARVORE 7", "CE 100", "ESPIRAL 91", "ARCOE 30,200", "MOVER 40,40"}},
    // Lines of the language, which say how much they will change the arrow
    // before they run: one that fits, one too long to count, a recursive
    // procedure with a tree of a computed size, SE on both sides.
    {"repita", {"F 5", "REPITA 36 [F 10 D 10 MOVER 5,5 PULAR 1,2]", "F 3", "REPITA 500001 [D 1 F 1]", "D 1"}},
    {"procedimento",
     {"F 5", "APRENDA RAMO :N [SE :N < 1 [PARE] F :N D 30 ARVORE :N RAMO :N-2 E 60]", "RAMO 7", "D 3", "RAMO 9.5",
      "F 2"}},
    {"se", {"D 5", "SE 1 > 2 [REPITA 500001 [F 1]] F 7", "SE 2 > 1 [REPITA 9 [QD 10 F 1]] L F 2 INICIO", "F 1"}},
};

struct Mode {
    const char* name;
    std::size_t logLimit;
    bool readEveryLine;  // the arrow read after every line, as --estado would
};

const Mode kModes[] = {
    {"LidaACadaLinha", Engine::kArrowLogLimit, true},
    {"LidaNoFim", Engine::kArrowLogLimit, false},
    {"RegistroDeTres", 3, false},
    {"RegistroDeUm", 1, false},
};

void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// What a line leaves that does not read the arrow.
void expectSameWithoutTheArrow(const testing::Session& a, const testing::Session& b) {
    const TurtleState &s = a.e.state, &t = b.e.state;
    EXPECT_EQ(bits(s.posX), bits(t.posX));
    EXPECT_EQ(bits(s.posY), bits(t.posY));
    EXPECT_EQ(bits(s.heading), bits(t.heading));
    EXPECT_EQ(bits(s.originX), bits(t.originX));
    EXPECT_EQ(s.originY, t.originY);
    EXPECT_TRUE(testing::samePixels(a.image(), b.image()));
    EXPECT_EQ(a.host.messages(), b.host.messages());
}

void expectSameArrow(const testing::Session& a, const testing::Session& b) {
    const Sprite &s = a.e.turtle(), &t = b.e.turtle();
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(bits(s[i].x1), bits(t[i].x1)) << "line " << i;
        EXPECT_EQ(bits(s[i].y1), bits(t[i].y1)) << "line " << i;
        EXPECT_EQ(bits(s[i].x2), bits(t[i].x2)) << "line " << i;
        EXPECT_EQ(bits(s[i].y2), bits(t[i].y2)) << "line " << i;
    }
    EXPECT_EQ(a.state(), b.state());
}

// A line of the language to its end, or a command typed.
void enterLine(Engine& e, Procedures& procs, const std::string& line) {
    if (!isProgramLine(line, procs)) {
        typeLine(e, line);
        return;
    }
    ProgramRun run = ProgramRun::prepare(line, procs);
    while (run.running()) run.run(e, kNoBudget);
}

// Runs the script both ways; returns how many lines ended with changes waiting.
int runBothWays(const Script& script, const Mode& mode) {
    testing::Session watched, unwatched;
    Procedures watchedProcs, unwatchedProcs;
    unwatched.e.watchArrow(false, mode.logLimit);
    int waited = 0;
    for (const std::string& line : script.lines) {
        SCOPED_TRACE(script.name + ": \u00ab" + line + "\u00bb");
        if (line.starts_with("@")) {
            std::istringstream in(line.substr(8));
            int w = 0, h = 0;
            in >> w >> h;
            for (testing::Session* s : {&watched, &unwatched}) {
                s->host.setOuterSize(w, h);
                if (line.starts_with("@centro ")) CalcularCentro(s->e);
            }
            if (mode.readEveryLine) expectSameArrow(watched, unwatched);
            continue;
        }
        enterLine(watched.e, watchedProcs, cp1252::fromUtf8(line));
        enterLine(unwatched.e, unwatchedProcs, cp1252::fromUtf8(line));
        if (detail::ArrowAccess::log(unwatched.e).pending()) ++waited;
        expectSameWithoutTheArrow(watched, unwatched);
        if (mode.readEveryLine) expectSameArrow(watched, unwatched);
        if (::testing::Test::HasFailure()) return waited;
    }
    expectSameArrow(watched, unwatched);
    return waited;
}

class ArrowLog : public ::testing::TestWithParam<Mode> {};

TEST_P(ArrowLog, GoldenScriptsGiveTheSameBits) {
    int waited = 0;
    for (const Script& s : goldenScripts()) waited += runBothWays(s, GetParam());
    EXPECT_GT(waited, 0) << "no change ever waited";
}

TEST_P(ArrowLog, RandomScriptsGiveTheSameBits) {
    int waited = 0;
    for (const Script& s : randomScripts()) waited += runBothWays(s, GetParam());
    EXPECT_GT(waited, 0) << "no change ever waited";
}

TEST_P(ArrowLog, EveryReasonToReplayGivesTheSameBits) {
    for (const Script& s : kTriggers) EXPECT_GT(runBothWays(s, GetParam()), 0) << s.name << ": nothing waited";
}

INSTANTIATE_TEST_SUITE_P(Modes, ArrowLog, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& i) { return std::string(i.param.name); });

// An arrow whose pivot has its two end points apart (only undo could give
// one) runs what waited before INICIO, which keeps the second.
TEST(ArrowLog, InicioWithThePivotsEndsApart) {
    testing::Session watched, unwatched;
    unwatched.e.watchArrow(false);
    for (testing::Session* s : {&watched, &unwatched}) {
        Sprite t = s->e.turtle();
        t[0].x2 = t[0].x1 + 3;
        t[0].y2 = t[0].y1 - 0.5f;
        s->e.setTurtle(t);
        for (const char* line : {"F 10", "D 20", "CE 30", "INICIO", "F 4"}) typeLine(s->e, line);
    }
    expectSameArrow(watched, unwatched);
}

// Far out, the arrow's points collapse onto a few singles: nothing may wait
// there, or a refusal would be missed. Near home again, changes wait.
TEST(ArrowLog, NothingWaitsForAnArrowFarOut) {
    testing::Session far, near;
    far.e.watchArrow(false);
    near.e.watchArrow(false);
    for (testing::Session* s : {&far, &near}) {
        if (s == &far) typeLine(s->e, "PULAR 3.4028234E38,0");
        typeLine(s->e, "D 90");
    }
    EXPECT_FALSE(detail::ArrowAccess::log(far.e).pending());
    EXPECT_TRUE(detail::ArrowAccess::log(near.e).pending());
}

// A log that filled up once is not begun again: what waited ran, and the
// changes after it are made as they come.
TEST(ArrowLog, AFullLogEndsTheWaiting) {
    testing::Session s;
    s.e.watchArrow(false, 3);
    typeLine(s.e, "F 10");
    EXPECT_TRUE(detail::ArrowAccess::log(s.e).pending());
    typeLine(s.e, "QD 20");
    typeLine(s.e, "F 10");
    EXPECT_FALSE(detail::ArrowAccess::log(s.e).pending());
}

// A tree the log could not hold is drawn with its changes made at once, and
// so is what follows; one that fits waits.
TEST(ArrowLog, ATreeTooLargeForTheLogIsNotLogged) {
    for (const auto& [tree, waits] : {std::pair{"ARVORE 6", true}, std::pair{"ARVORE 8", false}}) {
        testing::Session s;
        s.e.watchArrow(false, 1000);  // ARVORE 6 is 441 changes, ARVORE 8 1785
        typeLine(s.e, "F 10");
        typeLine(s.e, tree);
        EXPECT_EQ(detail::ArrowAccess::log(s.e).pending(), waits) << tree;
        typeLine(s.e, "D 10");
        EXPECT_EQ(detail::ArrowAccess::log(s.e).pending(), waits) << tree;
    }
}

// A line of the language says before it runs how many moves and turns it
// may make: one the log could not hold, or too long to count, runs with
// them made at once, as a large tree does; one that fits waits, and so does
// one with a figure that cannot say.
TEST(ArrowLog, ALineOfTheLanguageTooLargeForTheLogIsNotLogged) {
    const std::string kRamo = "APRENDA RAMO :N [SE :N < 1 [PARE] ARVORE :N RAMO :N-1]";
    const struct {
        std::vector<std::string> lines;
        bool waits;
    } kCases[] = {
        {{"REPITA 10 [F 1 D 1]"}, true},
        {{"REPITA 499 [F 1 D 1]"}, true},   // 998 changes and the F before
        {{"REPITA 500 [F 1 D 1]"}, false},  // one too many
        {{"REPITA 300 [MOVER 1,1 PULAR 1,1]"}, true},
        {{"REPITA 334 [MOVER 1,1 PULAR 1,1]"}, false},
        {{"REPITA 1000001 [COR 1]"}, false},  // too long to count
        {{"SE 1 > 2 [REPITA 600 [F 1]]"}, true},
        {{"SE 1 < 2 [REPITA 600 [F 1 D 1]]"}, false},
        {{"REPITA 2 [QD 10]"}, true},
        {{kRamo, "RAMO 6"}, true},   // trees of 6 down to 1: 840
        {{kRamo, "RAMO 7"}, false},  // ARVORE 7 alone is 889
        {{"APRENDA Z :N [SE :N > 0 [F 1 D 1 Z :N-1]]", "Z 499"}, true},
        {{"APRENDA Z :N [SE :N > 0 [F 1 D 1 Z :N-1]]", "Z 500"}, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.lines.back());
        testing::Session s;
        Procedures procs;
        s.e.watchArrow(false, 1000);
        typeLine(s.e, "F 10");
        for (std::size_t i = 0; i + 1 < c.lines.size(); ++i) enterLine(s.e, procs, c.lines[i]);
        // From its start: what waited before it ran first.
        ProgramRun run = ProgramRun::prepare(c.lines.back(), procs);
        run.run(s.e, 20);
        EXPECT_EQ(detail::ArrowAccess::log(s.e).pending(), c.waits);
        while (run.running()) run.run(s.e, kNoBudget);
        EXPECT_EQ(detail::ArrowAccess::log(s.e).pending(), c.waits);
        typeLine(s.e, "D 10");
        EXPECT_EQ(detail::ArrowAccess::log(s.e).pending(), c.waits);
    }
}

}  // namespace
}  // namespace pintaluz
