#include "platform/menus.h"

#include <array>

namespace pintaluz {
namespace {

// The size is written by hand: too many rows do not compile, but too few leave entries with an
// empty name and caption at the end.
constexpr std::array<MenuEntry, 25> kComandos1 = {{
    {"mnuFrente", "FRENTE n (F)"},
    {"mnuVoltar", "VOLTAR n (V)"},
    {"mnuPular", "PULAR n1, n2"},
    {"mnuEsquerda", "ESQUERDA g (E)"},
    {"mnuDireita", "&DIREITA g (D)"},
    {"mnuCirculoe", "CIRCULOE n (CE)"},
    {"mnuCirculod", "CIRCULOD n (CD)"},
    {"mnuArcoe", "ARCOE r,g"},
    {"mnuArcod", "ARCOD r,g"},
    {"mnuGirarface", "GIRARFACE g (GF)"},
    {"mnuLimpar", "LIMPAR (L)"},
    {"mnuApagar", "APAGAR"},
    {"mnuLimparsem", "LIMPARSEM (LS)"},
    {"mnuInicio", "INICIO (I)"},
    {"mnuMoversem", "MOVERSEM (MS)"},
    {"mnuInvisivel", "INVISIVEL (INV)"},
    {"mnuVisivel", "VISIVEL (VIS)"},
    {"mnuMover", "MOVER n1,n2"},
    {"mnuCoratual", "CORATUAL (CA)"},
    {"mnuCor", "COR n"},
    {"mnuFundo", "FUNDO (FD)"},
    {"mnuInvertercor", "INVERTERCOR (IC)"},
    {"mnuGrossura", "GROSSURA (G)"},
    {"mnuRadiano", "RADIANO g"},
    {"mnuGrau", "GRAU r"},
}};

constexpr std::array<MenuEntry, 10> kComandos2 = {{
    {"mnuEspiral", "ESPIRAL g (ESP)"},
    {"mnuArvore", "ARVORE"},
    {"mnuTriangulod", "TRIANGULOD (TD)"},
    {"mnuTrianguloe", "TRIANGULOE (TE)"},
    {"mnuRetangulod", "RETANGULOD (RD)"},
    {"mnuRetanguloe", "RETANGULOE (RE)"},
    {"mnuQuadradod", "QUADRADOD (QD)"},
    {"mnuQuadradoe", "QUADRADOE (QE)"},
    {"mnuSalvar", "SALVAR nome"},
    {"mnuAbrir", "ABRIR nome"},
}};

constexpr std::array<MenuEntry, 2> kAjuda = {{
    {"mnuSintaxe", "&Sintaxe dos comandos"},
    {"mnuAbout", "&Informações sobre os autores"},
}};

// The teacher's: how fast the turtle walks, lessons, print, full screen.
constexpr std::array<MenuEntry, 11> kAula = {{
    {"mnuVelocidadeRapida", "Velocidade: &Rápida", {}, "velocidade"},
    {"mnuVelocidadeNormal", "Velocidade: &Normal", {}, "velocidade"},
    {"mnuVelocidadeDevagar", "Velocidade: &Devagar", {}, "velocidade"},
    {"mnuVelocidadePasso", "Velocidade: &Passo a passo", {}, "velocidade"},
    {"mnuExemplos", "&Exemplos…"},
    {"mnuSalvarAula", "&Salvar aula…"},
    {"mnuAbrirAula", "A&brir aula…"},
    {"mnuLinhasAula", "&Linhas desta aula", "Ctrl+L"},
    {"mnuImprimir", "&Imprimir…", "Ctrl+P"},
    {"mnuTelaCheia", "&Tela cheia", "F11"},
    {"mnuProximoAluno", "Próximo &aluno"},
}};

constexpr std::array<MenuDesign, 6> kMenuBar = {{
    {"mnuComandos", "&Comandos - I", kComandos1},
    {"mnuComandos2", "Comandos - II", kComandos2},
    {"mnuSep", ".", {}},
    {"mnuAjuda", "&Ajuda", kAjuda},
    {"mnuAula", "A&ula", kAula},
    {"mnuSair", "&Sair", {}},
}};

}  // namespace

std::span<const MenuDesign> menuBarDesign() { return kMenuBar; }

}  // namespace pintaluz
