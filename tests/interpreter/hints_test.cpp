// The hint after each kind of line: what a child most likely meant, in a
// word, and nothing at all after a line that was fine.
#include "interpreter/hints.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/commands.h"
#include "interpreter/command_table.h"
#include "interpreter/dispatcher.h"
#include "platform/cp1252.h"
#include "platform/headless/headless_host.h"
#include "platform/texts.h"
#include "tests/support/temp_folder.h"

namespace pintaluz {
namespace {

// A program whose folder can be written, so that SALVAR succeeds.
struct Desk {
    Desk() {
        startUp(e);
        e.state.userName = "Ana";
    }
    // `line` in UTF-8; run as typed, the figure to its end; the hint after it.
    std::optional<std::string> type(std::string_view line) {
        const LineReport r = runLine(e, cp1252::fromUtf8(line));
        finishFigure(e);
        return hintFor(r);
    }
    testing::TempFolder folder;
    HeadlessHost host{614, 408, folder.utf8()};
    Engine e{host};
};

TEST(Hints, TheTableOfCases) {
    const struct {
        const char* line;
        const char* hint;  // null: no hint
    } cases[] = {
        // Lines that were fine say nothing.
        {"FRENTE 100", nullptr},
        {"F 50", nullptr},
        {"FRENTE50", nullptr},
        {"VOLTAR 50", nullptr},
        {"PULAR 10,20", nullptr},
        {"PULAR -10 , -20", nullptr},
        {"COR 4", nullptr},
        {"COR 15", nullptr},
        {"FD 0", nullptr},
        {"LIMPAR", nullptr},
        {"LIMPAR XYZ", nullptr},
        {"ARVORE 3", nullptr},
        {"GF 90", nullptr},
        {"FRENTE 50.5", nullptr},
        {"MOVER 1.5,2", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"123", nullptr},
        // Names typed wrong, whether or not a shorter name began the line.
        {"FRNTE 100", "Não conheço FRNTE. Você quis dizer FRENTE?"},
        {"FERNTE 100", "Não conheço FERNTE. Você quis dizer FRENTE?"},
        {"FRENTEX 5", "Não conheço FRENTEX. Você quis dizer FRENTE?"},
        {"DIRETA 90", "Não conheço DIRETA. Você quis dizer DIREITA?"},
        {"ESQUERDO 90", "Não conheço ESQUERDO. Você quis dizer ESQUERDA?"},
        {"CIRCULO 50", "Não conheço CIRCULO. Você quis dizer CIRCULOE ou CIRCULOD?"},
        {"QUADRADO 50", "Não conheço QUADRADO. Você quis dizer QUADRADOD ou QUADRADOE?"},
        {"LIMPA", "Não conheço LIMPA. Você quis dizer LIMPAR?"},
        {"CORR 4", "Não conheço CORR. Você quis dizer COR?"},
        {"GIRAR 90", "Não conheço GIRAR. Você quis dizer GIRARFACE?"},  // not GRAU
        {"INVERTER", "Não conheço INVERTER. Você quis dizer INVERTERCOR?"},
        {"TRIANGULO 80", "Não conheço TRIANGULO. Você quis dizer TRIANGULOD ou TRIANGULOE?"},
        {"ÁRVORE 5", "Não conheço ÁRVORE. Você quis dizer ARVORE?"},
        {"APAGAR", "Não conheço APAGAR."},
        {"OI", "Não conheço OI."},
        {"XYZZY 5", "Não conheço XYZZY."},
        {"FUNDOXYZ 5", "Não conheço FUNDOXYZ."},
        {"LIMPARTUDO", nullptr},  // it cleared: nothing near enough to suggest
        // Two numbers need the comma.
        {"PULAR 10 20", "Separe os dois números com vírgula: PULAR 10,20"},
        {"MOVER -5 7.5", "Separe os dois números com vírgula: MOVER -5,7.5"},
        {"ARCOE 50", "Separe os dois números com vírgula: ARCOE 50,90"},
        {"PULAR", "Separe os dois números com vírgula: PULAR 10,20"},
        {"PULAR 10,", "Falta o número. Experimente: PULAR 10,20"},
        // Decimals take the point.
        {"FRENTE 50,5", "Use ponto nos decimais: FRENTE 50.5"},
        {"F 1,5", "Use ponto nos decimais: F 1.5"},
        {"CIRCULOE 12,25", "Use ponto nos decimais: CIRCULOE 12.25"},
        // Numbers the command cannot use.
        {"COR 20", "As cores vão de 0 a 15."},
        {"COR -1", "As cores vão de 0 a 15."},
        {"FUNDO 16", "As cores vão de 0 a 15."},
        {"FD 100", "FD muda a cor do fundo, de 0 a 15. Para andar, use F: F 100"},
        {"FD 3", nullptr},
        {"G 0", "A grossura vai de 1 para cima: GROSSURA 3"},
        {"FRENTE 1E39", "Esse número é grande demais para o comando."},
        {"ARVORE 99999", "Esse número é grande demais para o comando."},
        // A number missing, or too far from the name.
        {"ARVORE", "Falta o número. Experimente: ARVORE 6"},
        {"FRENTE", "Falta o número. Experimente: FRENTE 100"},
        {"F ", "Falta o número. Experimente: F 100"},
        {"COR", "Falta o número. Experimente: COR 4"},
        {"F      250", "Escreva o número logo depois do comando: F 250"},
        // A blank in front runs nothing.
        {" FRENTE 50", "Comece a linha sem espaço: FRENTE 50"},
        {"   PULAR 10,20  ", "Comece a linha sem espaço: PULAR 10,20"},
        // Picture files that could not be saved or opened: the message said why.
        {"SALVAR\\FOTOS\\CASA", nullptr},
        {"SALVAR", nullptr},
        {"ABRIR NADA", nullptr},
        // «F» alone has its message already.
        {"F", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\u00ab") + c.line + "\u00bb");
        Desk d;
        const auto hint = d.type(c.line);
        if (c.hint) {
            ASSERT_TRUE(hint.has_value());
            EXPECT_EQ(*hint, c.hint);
        } else {
            EXPECT_FALSE(hint.has_value()) << *hint;
        }
    }
}

TEST(Hints, ASavedPictureIsConfirmed) {
    const struct {
        const char* line;
        const char* hint;
    } cases[] = {
        {"SALVAR CASA", "Desenho salvo em CASA.bmp"},
        {"SALVARCASA", "Desenho salvo em CASA.bmp"},
        {"SALVAR \\AÇÃO", "Desenho salvo em AÇÃO.bmp"},
        {"SALVAR CASA VELHA", "Desenho salvo em CASA VELHA.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Desk d;
        const auto hint = d.type(c.line);
        ASSERT_TRUE(d.host.messages().empty()) << d.host.messages()[0];
        ASSERT_TRUE(hint.has_value());
        EXPECT_EQ(*hint, c.hint);
        EXPECT_FALSE(d.type("ABRIR CASA").has_value()) << "the picture shows it";
    }
}

// A hint only speaks: the line did what it does without one.
TEST(Hints, NeverChangeWhatTheLineDid) {
    for (const char* line : {"FRNTE 100", "PULAR 10 20", "FRENTE 50,5", "COR 20", "ARVORE"}) {
        SCOPED_TRACE(line);
        Desk a, b;
        const LineReport r = runLine(a.e, line);
        finishFigure(a.e);
        const CanvasSnapshot before = a.host.canvas().snapshot();
        const float x = a.e.state.posX, y = a.e.state.posY;
        ASSERT_TRUE(hintFor(r).has_value());
        runLine(b.e, line);
        finishFigure(b.e);
        EXPECT_EQ(a.e.state.posX, x);
        EXPECT_EQ(a.e.state.posY, y);
        EXPECT_EQ(a.host.canvas().snapshot().image, before.image);
        EXPECT_EQ(b.host.canvas().snapshot().image, before.image);
    }
}

// A long and a short name of one command get the same hints, but for FD,
// which alone walks forward in other Logos.
TEST(Hints, EveryFormOfACommandKnowsWhatItsNumberMeans) {
    auto general = [](RowHint h) { return h == RowHint::FdIsFundo ? RowHint::Colour : h; };
    for (const CommandRow& a : commandTable()) {
        for (const CommandRow& b : commandTable()) {
            if (a.operation != b.operation) continue;
            EXPECT_EQ(general(a.hint), general(b.hint)) << a.name << " and " << b.name;
        }
    }
    EXPECT_EQ(findCommand("FD")->hint, RowHint::FdIsFundo);
}

TEST(Hints, ClosestNamesAreFewAndNear) {
    EXPECT_EQ(closestNames("FRNTE"), (std::vector<std::string_view>{"FRENTE"}));
    EXPECT_EQ(closestNames("ESPIRL"), (std::vector<std::string_view>{"ESPIRAL", "ESPIRA"}));
    EXPECT_TRUE(closestNames("FX").empty()) << "too short to guess";
    EXPECT_TRUE(closestNames("BANANA").empty());
    EXPECT_TRUE(closestNames("FRENTE").empty()) << "a name is not its own slip";
}

}  // namespace
}  // namespace pintaluz
