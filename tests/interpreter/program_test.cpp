#include "interpreter/program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "interpreter/command_table.h"
#include "interpreter/hints.h"
#include "interpreter/number_reader.h"
#include "interpreter/typing.h"
#include "tests/interpreter/session.h"

namespace pintaluz {
namespace {

using testing::Session;
using End = ProgramRun::End;

struct Ran {
    End end = End::Running;
    std::optional<std::string> hint;
    std::uint64_t primitives = 0;
};

// A line of the language to its end, in slices of `slice` primitives.
Ran runProgram(Session& s, Procedures& procs, std::string_view line, std::uint64_t slice = kNoBudget) {
    ProgramRun run = ProgramRun::prepare(line, procs);
    Ran r;
    while (run.running()) r.primitives += run.run(s.e, slice);
    r.end = run.end();
    r.hint = run.hint();
    return r;
}

std::vector<std::string> times(int n, const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), lines.begin(), lines.end());
    return out;
}

// ---- the same pixels as the lines typed one by one ---------------------------

struct SameAsTyped {
    const char* name;
    std::vector<std::string> program;  // the last line runs; those before define procedures
    std::vector<std::string> typed;
};

std::vector<std::string> spiralLines() {
    std::vector<std::string> out;
    for (int l = 5; l <= 200; l += 3) out.insert(out.end(), {"F " + std::to_string(l), "D 91"});
    return out;
}

std::vector<std::string> flowerLines() {
    std::vector<std::string> out;
    for (int i = 0; i < 36; ++i) {
        out.insert(out.end(), {"F 80", "D 90", "F 80", "D 90", "F 80", "D 90", "F 80", "D 90", "D 10"});
    }
    return out;
}

const SameAsTyped kSameAsTyped[] = {
    {"square", {"REPITA 4 [FRENTE 100 DIREITA 90]"}, times(4, {"FRENTE 100", "DIREITA 90"})},
    {"decimals", {"REPITA 3 [F 50.5 D 120]"}, times(3, {"F 50.5", "D 120"})},
    {"flower", {"REPITA 36 [REPITA 4 [F 80 D 90] D 10]"}, flowerLines()},
    {"no blanks at the brackets", {"REPITA 2 [F 30 E 45]"}, times(2, {"F 30", "E 45"})},
    {"figures and pairs", {"REPITA 3 [CE 20 ARCOD 30,90 PULAR 10,-20 QD 15]"},
     times(3, {"CE 20", "ARCOD 30,90", "PULAR 10,-20", "QD 15"})},
    {"bare rows and the pen", {"REPITA 2 [G 3 COR 4 F 40 IC F 10 MS D 30 LIMPARSEM]"},
     times(2, {"G 3", "COR 4", "F 40", "IC", "F 10", "MS", "D 30", "LIMPARSEM"})},
    {"words as typed", {"REPITA 2 [F &H10 D 1E1 F 100CM V 12345678]"},
     times(2, {"F &H10", "D 1E1", "F 100CM", "V 12345678"})},
    {"the count rounded, halves to even", {"REPITA 2.5 [F 10 D 7]"}, times(2, {"F 10", "D 7"})},
    {"no turns", {"REPITA -3 [F 10]"}, {}},
    {"polygon", {"APRENDA POLIGONO :LADOS :TAMANHO [REPITA :LADOS [F :TAMANHO D 360/:LADOS]]", "POLIGONO 6 50"},
     times(6, {"F 50", "D 60"})},
    // D reads five characters, as typed: 51.4 of 51.428…
    {"polygon of seven", {"APRENDA POLIGONO :LADOS :TAMANHO [REPITA :LADOS [F :TAMANHO D 360/:LADOS]]", "POLIGONO 7 50"},
     times(7, {"F 50", "D 51.42857142857143"})},
    {"spiral that stops", {"APRENDA ESPIRALQ :L [SE :L > 200 [PARE] F :L D 91 ESPIRALQ :L+3]", "ESPIRALQ 5"},
     spiralLines()},
    {"a procedure in a list", {"APRENDA QUADRADO [REPITA 4 [F 100 D 90]]", "REPITA 3 [QUADRADO D 120]"},
     times(3, {"F 100", "D 90", "F 100", "D 90", "F 100", "D 90", "F 100", "D 90", "D 120"})},
    {"computed pairs and colours", {"APRENDA P :X :Y [PULAR :X*2,-:Y COR :X+0.5 MOVER 1/3,:Y ARCOE :X,(:Y+1)*10]", "P 1 2"},
     {"PULAR 2,-2", "COR 1.5", "MOVER .3333333333333333,2", "ARCOE 1,30"}},
    {"comparisons", {"APRENDA T :A [SE :A < 2 [F 1] SE :A > 2 [F 2] SE :A = 2 [F 3] SE :A <= 2 [F 4] SE :A>=2 [F 5] SE :A <> 2 [F 6]]",
                     "REPITA 1 [T 1 T 2 T 3]"},
     {"F 1", "F 4", "F 6", "F 3", "F 4", "F 5", "F 2", "F 5", "F 6"}},
    {"PARE outside a procedure ends the line", {"REPITA 5 [F 10 PARE F 20]"}, {"F 10"}},
    {"PARE ends only its procedure", {"APRENDA A [F 1 PARE F 2]", "REPITA 2 [A D 5]"}, times(2, {"F 1", "D 5"})},
    {"commands after a construct", {"REPITA 2 [F 10] D 45 F 5"}, {"F 10", "F 10", "D 45", "F 5"}},
    {"a tree and the precedence", {"APRENDA A :N [ARVORE :N-1 F 2+3*4 F (2+3)*4 F -2*-3 F 10/4/5]", "A 4"},
     {"ARVORE 3", "F 14", "F 20", "F 6", "F .5"}},
};

TEST(Program, SameStateAndPixelsAsTheLinesTyped) {
    for (const SameAsTyped& c : kSameAsTyped) {
        SCOPED_TRACE(c.name);
        Session program, typed;
        Procedures procs;
        for (std::size_t i = 0; i + 1 < c.program.size(); ++i)
            ASSERT_EQ(runProgram(program, procs, c.program[i]).end, End::Defined) << c.program[i];
        const Ran r = runProgram(program, procs, c.program.back());
        EXPECT_EQ(r.end, End::Finished);
        EXPECT_EQ(r.hint, std::nullopt);
        for (const std::string& line : c.typed) typed.run(line);
        testing::expectSameSession(program, typed);
    }
}

TEST(Program, InSlicesTheSameAsInOneGo) {
    const char* lines[] = {
        "REPITA 5 [CE 30 F 10 ARVORE 3 D 17]",
        "REPITA 3 [REPITA 2 [ESP 9 QE 20] ARCOE 40,200]",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        Session whole;
        Procedures procs;
        const Ran all = runProgram(whole, procs, line);
        for (std::uint64_t slice : {1, 2, 7, 100}) {
            Session sliced;
            const Ran part = runProgram(sliced, procs, line, slice);
            EXPECT_EQ(part.primitives, all.primitives) << slice;
            testing::expectSameSession(sliced, whole);
        }
    }
}

TEST(Program, CountsEveryCommandAndEveryMoveOfItsFigures) {
    Session s;
    Procedures procs;
    // REPITA, then 2 × (F, and CE: 36 moves and 36 turns, and the call and its F).
    runProgram(s, procs, "APRENDA A [F 1]");
    Session typed;
    const TypedLine circle = typeLine(typed.e, "CE 10");
    const Ran r = runProgram(s, procs, "REPITA 2 [F 1 CE 10 A]");
    EXPECT_EQ(r.primitives, 1 + 2 * (1 + 1 + circle.primitives + 2));
}

// ---- mistakes: found before anything runs -------------------------------------

struct Mistake {
    const char* line;
    const char* hint;
};

const Mistake kMistakes[] = {
    {"REPITA 4 [F 100 D 90", "Falta um ] para fechar a lista."},
    {"REPITA 4 [F 100 [D 90]", "Uma lista vem depois de um comando, como REPITA 4 [F 100 D 90]"},
    {"REPITA 4 [F 100] D 90]", "Há um ] a mais, sem o [ que ele fecha."},
    {"REPITA 4 [FRNTE 100 D 90]", "Não conheço FRNTE. Você quis dizer FRENTE?"},
    {"REPITA 4 [F 100 XYZWQK 3]", "Não conheço XYZWQK."},
    {"REPITA 4 [F D 90]", "Depois do comando vem o número: F 100"},
    {"REPITA 4 [PULAR]", "Depois do comando vem o número: PULAR 10,20"},
    {"REPITA 4 [SALVAR]", "Depois do comando vem o nome do desenho: SALVAR CASA"},
    {"REPITA 4 [F 10 20]", "Sobrou o número 20: cada comando leva um número só, como F 100"},
    {"REPITA [F 10]", "REPITA precisa de um número e de uma lista: REPITA 4 [F 100 D 90]"},
    {"REPITA 4 F 10", "REPITA precisa de um número e de uma lista: REPITA 4 [F 100 D 90]"},
    {"REPITA X [F 10]", "REPITA precisa de um número e de uma lista: REPITA 4 [F 100 D 90]"},
    {"REPITA", "REPITA precisa de um número e de uma lista: REPITA 4 [F 100 D 90]"},
    {"REPITA &H100000000 [F 1]", "Essa conta não dá um número."},
    {"REPITA 2 [F 10/0]", "Não dá para dividir por zero."},
    {"REPITA 2 [F 1 F 10/(3-3)]", "Não dá para dividir por zero."},
    {"REPITA 2 [F :X]", ":X só existe dentro de um APRENDA, como APRENDA LADO :N [F :N]"},
    {"REPITA 2 [F 3+*2]", "Não entendi a conta 3+*2. Escreva sem espaços, como 360/:LADOS"},
    {"REPITA 2 [F (3+2]", "Não entendi a conta (3+2. Escreva sem espaços, como 360/:LADOS"},
    {"SE 1 [F 10]", "SE precisa de uma comparação e de uma lista: SE :N > 1 [PARE]"},
    {"SE 1 > [F 10]", "SE precisa de uma comparação e de uma lista: SE :N > 1 [PARE]"},
    {"SE > 1 [F 10]", "SE precisa de uma comparação e de uma lista: SE :N > 1 [PARE]"},
    {"SE [F 10]", "SE precisa de uma comparação e de uma lista: SE :N > 1 [PARE]"},
    {"SE 1 > 0", "SE precisa de uma comparação e de uma lista: SE :N > 1 [PARE]"},
    {"SE 1 > 2 3 [F 10]", "Não entendi a conta 1 > 2 3. Escreva sem espaços, como 360/:LADOS"},
    {"APRENDA", "APRENDA precisa de um nome e de uma lista: APRENDA QUADRADO [REPITA 4 [F 100 D 90]]"},
    {"APRENDA QUADRADO", "APRENDA precisa de um nome e de uma lista: APRENDA QUADRADO [REPITA 4 [F 100 D 90]]"},
    {"APRENDA [F 10]", "APRENDA precisa de um nome e de uma lista: APRENDA QUADRADO [REPITA 4 [F 100 D 90]]"},
    {"APRENDA FRENTE [F 10]", "FRENTE já é um comando. Escolha outro nome, como MEUQUADRADO"},
    {"APRENDA QD [F 10]", "QD já é um comando. Escolha outro nome, como MEUQUADRADO"},
    {"APRENDA REPITA [F 10]", "REPITA já é um comando. Escolha outro nome, como MEUQUADRADO"},
    {"APRENDA 3X [F 10]",
     "O nome 3X não serve: use letras e números, começando por uma letra, como MEUQUADRADO"},
    {"APRENDA A [F 10", "Falta um ] para fechar a lista."},
    {"APRENDA A [F 10]]", "Há um ] a mais, sem o [ que ele fecha."},
    {"APRENDA A [F 10] F 20", "APRENDA vem sozinho, no começo da linha: APRENDA QUADRADO [REPITA 4 [F 100 D 90]]"},
    {"REPITA 2 [APRENDA A [F 10]]",
     "APRENDA vem sozinho, no começo da linha: APRENDA QUADRADO [REPITA 4 [F 100 D 90]]"},
    {"APRENDA A :N [F :M]", ":M não é uma entrada de A."},
    {"APRENDA A [FRNTE 10]", "Não conheço FRNTE. Você quis dizer FRENTE?"},
    {"APRENDA A [B 10]", "Não conheço B."},
    {"APRENDA A :N [A]", "A precisa de 1 número: A 6"},
    {"POLIGONO 6", "POLIGONO precisa de 2 números: POLIGONO 6 50"},
    {"POLIGONO 6 50 7", "POLIGONO precisa de 2 números: POLIGONO 6 50"},
    {"REPITA 2 [POLIGONO 6 F 10]", "POLIGONO precisa de 2 números: POLIGONO 6 50"},
    {"QUADRADO 5", "QUADRADO não precisa de números: QUADRADO"},
    // Found by walking the turns before anything is drawn.
    {"DIVIDE 3", "Não dá para dividir por zero."},
    {"REPITA 3 [F 10 SE 1E308*10-1E308*10 = 0 [F 1]]", "Essa conta não dá um número."},
};

TEST(Program, AMistakeRunsNothingAndSaysWhy) {
    for (const Mistake& m : kMistakes) {
        SCOPED_TRACE(m.line);
        Session s, untouched;
        Procedures procs;
        ASSERT_EQ(runProgram(s, procs, "APRENDA POLIGONO :LADOS :TAMANHO [REPITA :LADOS [F :TAMANHO D 360/:LADOS]]").end,
                  End::Defined);
        ASSERT_EQ(runProgram(s, procs, "APRENDA QUADRADO [REPITA 4 [F 100 D 90]]").end, End::Defined);
        ASSERT_EQ(runProgram(s, procs, "APRENDA DIVIDE :N [F 10 F 100/:N DIVIDE :N-1]").end, End::Defined);
        const std::size_t known = procs.size();
        const Ran r = runProgram(s, procs, m.line);
        EXPECT_EQ(r.end, End::Refused);
        EXPECT_EQ(r.hint, std::optional<std::string>(m.hint));
        EXPECT_EQ(r.primitives, 0u);
        EXPECT_EQ(procs.size(), known);
        testing::expectSameSession(s, untouched);
    }
}

TEST(Program, LearningAndRelearning) {
    Session s;
    Procedures procs;
    Ran r = runProgram(s, procs, "APRENDA LADO :N [F :N]");
    EXPECT_EQ(r.end, End::Defined);
    EXPECT_EQ(r.hint, std::optional<std::string>("Agora eu sei fazer LADO."));
    EXPECT_EQ(r.primitives, 0u);
    ASSERT_EQ(runProgram(s, procs, "APRENDA CASA [LADO 10 D 90 LADO 20]").end, End::Defined);
    // Learnt again with another input count: who calls it is read again, and refused.
    ASSERT_EQ(runProgram(s, procs, "APRENDA LADO :A :B [F :A+:B]").end, End::Defined);
    r = runProgram(s, procs, "CASA");
    EXPECT_EQ(r.end, End::Refused);
    EXPECT_EQ(r.hint, std::optional<std::string>("LADO precisa de 2 números: LADO 6 50"));
    ASSERT_EQ(runProgram(s, procs, "LADO 3 4").end, End::Finished);
    Session typed;
    typed.run("F 7");
    testing::expectSameSession(s, typed);
    // A procedure is a line of its own, a table row's line is not.
    EXPECT_TRUE(isProgramLine("LADO 3 4", procs));
    EXPECT_TRUE(isProgramLine("CASA", procs));
    EXPECT_FALSE(isProgramLine("CASAS", procs));
}

// ---- never-ending and deep ------------------------------------------------------

TEST(Program, NeverEndingRunsInSlicesUntilStopped) {
    Session s;
    Procedures procs;
    for (const char* line : {"REPITA 1E300 [F 1 D 1]", "REPITA 1E999 [SE 1 > 2 [F 1]]", "APRENDA P [CE 5 P]"}) {
        SCOPED_TRACE(line);
        ProgramRun run = ProgramRun::prepare(line, procs);
        if (run.end() == End::Defined) run = ProgramRun::prepare("P", procs);
        std::uint64_t spent = 0;
        for (int i = 0; i < 50; ++i) spent += run.run(s.e, 97);
        EXPECT_EQ(spent, 50u * 97u);
        EXPECT_TRUE(run.running());
        run.stop(s.e);
        EXPECT_EQ(run.end(), End::Stopped);
        EXPECT_FALSE(s.e.figure.running());
        EXPECT_EQ(run.run(s.e, 10), 0u);
    }
}

TEST(Program, RecursionDeeperThanTheBoundStopsWhereItIs) {
    Session s, typed;
    Procedures procs;
    ASSERT_EQ(runProgram(s, procs, "APRENDA P [F 1 D 1 P]").end, End::Defined);
    const Ran r = runProgram(s, procs, "P");
    EXPECT_EQ(r.end, End::TooDeep);
    EXPECT_EQ(r.hint, std::optional<std::string>("P chamou a si mesmo vezes demais: parei. Para terminar, use SE e PARE."));
    for (std::size_t i = 0; i < kMaxCallDepth; ++i) {
        typed.run("F 1");
        typed.run("D 1");
    }
    testing::expectSameSession(s, typed);
    // Without a primitive in it, and with inputs.
    ASSERT_EQ(runProgram(s, procs, "APRENDA Q :N [Q :N+1]").end, End::Defined);
    EXPECT_EQ(runProgram(s, procs, "Q 1").end, End::TooDeep);
    // So many inputs that their values, not the calls, reach the bound first.
    std::string inputs, args;
    for (int i = 0; i < 300; ++i) {
        inputs += " :A" + std::to_string(i);
        args += " :A" + std::to_string(i);
    }
    ASSERT_EQ(runProgram(s, procs, "APRENDA R" + inputs + " [R" + args + "]").end, End::Defined);
    std::string call = "R";
    for (int i = 0; i < 300; ++i) call += " 1";
    EXPECT_EQ(runProgram(s, procs, call).end, End::TooDeep);
}

TEST(Program, NestingHasABoundAndNoCrash) {
    Session s;
    Procedures procs;
    std::string lists, parens = "REPITA 1 [F ";
    for (int i = 0; i < 5000; ++i) lists += "REPITA 1 [";
    for (int i = 0; i < 5000; ++i) parens += "(";
    parens += "1";
    for (int i = 0; i < 5000; ++i) parens += ")";
    parens += "]";
    for (const std::string& line : {lists, parens}) {
        const Ran r = runProgram(s, procs, line);
        EXPECT_EQ(r.end, End::Refused);
        EXPECT_EQ(r.hint, std::optional<std::string>("Listas ou parênteses demais, um dentro do outro."));
    }
    // Just inside the bound it runs.
    std::string deep;
    for (std::size_t i = 0; i + 1 < kMaxNesting; ++i) deep += "REPITA 1 [";
    deep += "F 5";
    for (std::size_t i = 0; i + 1 < kMaxNesting; ++i) deep += "]";
    EXPECT_EQ(runProgram(s, procs, deep).end, End::Finished);
}

// ---- words ---------------------------------------------------------------------

TEST(Program, LinesOfTheLanguage) {
    Procedures procs;
    struct {
        const char* line;
        bool program;
    } cases[] = {
        {"REPITA 4 [F 10]", true}, {"REPITA", true},      {"APRENDA X [F 1]", true}, {"SE 1 > 0 [F 1]", true},
        {"REPITA[F 1]", true},     {"REPITA4 [F 10]", false}, {"SEXTA", false},      {"SE", true},
        {" REPITA 4 [F 1]", false}, {"RE 40", false},      {"PARE", false},          {"", false},
        {"REPITA\t4 [F 1]", true}, {"SE]", true},          {"APRENDA\r", true},      {"APRENDAX", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isProgramLine(c.line, procs), c.program) << c.line;
    EXPECT_EQ(openBrackets("REPITA 4 [F 10"), 1u);
    EXPECT_EQ(openBrackets("REPITA 4 [REPITA 2 [F 10] D 4"), 1u);
    EXPECT_EQ(openBrackets("REPITA 4 [REPITA 2 [F 10"), 2u);
    EXPECT_EQ(openBrackets("REPITA 4 [F 10]"), 0u);
    EXPECT_EQ(openBrackets("REPITA 4 ] [F 10"), 0u);
}

TEST(Program, NumbersHandedOnAsTheShortestTextReadBack) {
    struct {
        double v;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.0, "-0"},
        {50, "50"},
        {-7.5, "-7.5"},
        {0.5, ".5"},
        {0.001, ".001"},
        {0.025, ".025"},
        {360.0 / 7, "51.42857142857143"},
        {1e21, "1E21"},
        {1500, "1500"},
        {1.5e-7, "15E-8"},
        {1234567, "1234567"},
        {1e300 * 1e300, "1E999"},
        {-1e300 * 1e300, "-1E999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberWord(c.v), c.text) << c.v;
        if (std::isfinite(c.v)) {
            EXPECT_EQ(LerNumero(numberWord(c.v)), c.v) << c.v;
        }
    }
}

}  // namespace
}  // namespace pintaluz

namespace pintaluz {
namespace {

TEST(Program, ASlipOfTheNewWordsIsNamed) {
    struct {
        const char* line;
        const char* hint;  // null: none
    } cases[] = {
        {"REPITE 4 [F 10]", "Não conheço REPITE. Você quis dizer REPITA?"},
        {"REPETE 4 [F 10]", "Não conheço REPETE. Você quis dizer REPITA?"},
        {"REPIT 4 [F 10]", "Não conheço REPIT. Você quis dizer REPITA?"},
        {"APREND Q [F 10]", "Não conheço APREND. Você quis dizer APRENDA?"},
        {"APRENDE Q [F 10]", "Não conheço APRENDE. Você quis dizer APRENDA?"},
        {"PARA", "Não conheço PARA. Você quis dizer PARE?"},
        {"PARE", "PARE termina um comando ensinado com APRENDA; sozinho, não faz nada: APRENDA A :N [SE :N < 1 [PARE] F :N A :N-1]"},
        {"REPITA 4 [F 10]", nullptr},
        {"RETANGULOE 40", nullptr},
        {"RE 40", nullptr},
        {"PULAR 10,20", nullptr},
        {"LIMPAR", nullptr},
        {"ARVORE 5", nullptr},
        {"FRENTE 10", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageSlipHint(c.line), c.hint ? std::optional<std::string>(c.hint) : std::nullopt) << c.line;
    // Never for a line a row's name begins.
    for (const CommandRow& row : commandTable())
        EXPECT_EQ(languageSlipHint(std::string(row.name) + " 10"), std::nullopt) << row.name;
}

}  // namespace
}  // namespace pintaluz

namespace pintaluz {
namespace {

TEST(Program, ACommandInAListGivesTheHintItGivesTyped) {
    for (const char* inner : {"COR 20", "G 0", "PULAR 10"}) {
        SCOPED_TRACE(inner);
        testing::Session typed;
        const std::optional<std::string> want = hintFor(runLine(typed.e, inner));
        ASSERT_TRUE(want.has_value());
        testing::Session s;
        Procedures procs;
        const Ran r = runProgram(s, procs, "REPITA 3 [F 10 " + std::string(inner) + " D 120]");
        EXPECT_EQ(r.end, End::Finished);
        EXPECT_EQ(r.hint, want);
    }
}

}  // namespace
}  // namespace pintaluz

namespace pintaluz {
namespace {

// Past the walk before the line, a mistake ends the line where it is found,
// with what it drew, and says why.
TEST(Program, AMistakeFoundTooLateEndsTheLineThere) {
    testing::Session s, typed;
    Procedures procs;
    const std::string turns = std::to_string(kCheckSteps);
    const Ran r = runProgram(s, procs, "REPITA " + turns + " [D 1] F 10 F 1/0 F 20");
    EXPECT_EQ(r.end, End::Failed);
    EXPECT_EQ(r.hint, std::optional<std::string>("Não dá para dividir por zero."));
    for (std::uint64_t i = 0; i < kCheckSteps; ++i) runLine(typed.e, "D 1");
    typed.run("F 10");
    EXPECT_EQ(s.state(), typed.state());
    EXPECT_TRUE(testing::samePixels(s.image(), typed.image()));
}

}  // namespace
}  // namespace pintaluz

namespace pintaluz {
namespace {

// Seeded random programs against their own lines written out: nested
// REPITA, SE on an input, and a procedure whose numbers are computed.
class RandomProgram {
public:
    explicit RandomProgram(std::uint32_t seed) : rng_(seed) {}

    // A list of `depth` levels at most, and the lines it stands for, with
    // :A worth `a` (when inside the procedure).
    std::string list(int depth, std::vector<std::string>& lines, const double* a) {
        std::string s;
        const int n = 1 + int(rng_() % 4);
        for (int i = 0; i < n; ++i) {
            if (!s.empty()) s += ' ';
            const unsigned pick = unsigned(rng_() % 10);
            if (depth > 0 && pick == 0) {
                const int turns = int(rng_() % 4);
                std::vector<std::string> body;
                s += "REPITA " + std::to_string(turns) + " [" + list(depth - 1, body, a) + "]";
                for (int t = 0; t < turns; ++t) lines.insert(lines.end(), body.begin(), body.end());
            } else if (a && pick == 1) {
                const int k = int(rng_() % 5);
                std::vector<std::string> body;
                s += "SE :A > " + std::to_string(k) + " [" + list(depth > 0 ? depth - 1 : 0, body, a) + "]";
                if (*a > k) lines.insert(lines.end(), body.begin(), body.end());
            } else if (a && pick == 2) {
                const int k = 1 + int(rng_() % 7);
                s += "F :A*" + std::to_string(k) + "/3";
                lines.push_back("F " + numberWord(*a * k / 3));
            } else if (a && pick == 3) {
                s += "PULAR :A-7,(:A+1)/2";
                lines.push_back("PULAR " + numberWord(*a - 7) + "," + numberWord((*a + 1) / 2));
            } else {
                const std::string c = command();
                s += c;
                lines.push_back(c);
            }
        }
        return s;
    }

private:
    std::string command() {
        auto n = [&](int lo, int hi) { return std::to_string(lo + int(rng_() % unsigned(hi - lo + 1))); };
        switch (rng_() % 12) {
        case 0: return "F " + n(-40, 80);
        case 1: return "D " + n(-180, 180) + ".5";
        case 2: return "E " + n(0, 90);
        case 3: return "CE " + n(1, 30);
        case 4: return "ARCOD " + n(5, 40) + "," + n(10, 200);
        case 5: return "PULAR " + n(-200, 200) + "," + n(-150, 150);
        case 6: return "COR " + n(0, 15);
        case 7: return "G " + n(1, 4);
        case 8: return "IC";
        case 9: return "CA";
        case 10: return "QE " + n(5, 40);
        default: return "V " + n(0, 30);
        }
    }
    std::mt19937 rng_;
};

TEST(Program, RandomProgramsDrawWhatTheirLinesDraw) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        RandomProgram gen(seed);
        Session program, typed;
        Procedures procs;
        std::vector<std::string> lines;
        // The procedure's lines for :A = 2 and :A = 4.5, then the call line.
        std::vector<std::string> two, four;
        const double a2 = 2, a4 = 4.5;
        RandomProgram again(seed * 7919);
        const std::string body = again.list(2, two, &a2);
        RandomProgram same(seed * 7919);
        same.list(2, four, &a4);
        ASSERT_EQ(runProgram(program, procs, "APRENDA P :A [" + body + "]").end, End::Defined) << body;
        const std::string top = gen.list(3, lines, nullptr);
        const std::string line = top + " P 2 REPITA 2 [P 4.5]";
        lines.insert(lines.end(), two.begin(), two.end());
        for (int i = 0; i < 2; ++i) lines.insert(lines.end(), four.begin(), four.end());
        const Ran r = runProgram(program, procs, "REPITA 1 [" + line + "]");
        ASSERT_EQ(r.end, End::Finished) << line << (r.hint ? " " + *r.hint : "");
        for (const std::string& l : lines) typed.run(l);
        testing::expectSameSession(program, typed);
    }
}

}  // namespace
}  // namespace pintaluz
