#include "interpreter/command_table.h"

#include <array>

#include "engine/commands.h"

namespace pintaluz {
namespace {

using K = ParamKind;
using C = Conversion;

constexpr CommandRow row(std::string_view name, K kind, int start, int length, C first, Action a,
                         std::string_view op, C second = C::None) {
    return CommandRow{name, int(name.size()), kind, start, length, first, second, a, op};
}
constexpr CommandRow bare(std::string_view name, void (*a)(Engine&), std::string_view op) {
    return CommandRow{name, int(name.size()), K::None, 0, 0, C::None, C::None, a, op};
}

using Single = void (*)(Engine&, float);
using Integer = void (*)(Engine&, std::int16_t);
using PairSS = void (*)(Engine&, float, float);
using PairDS = void (*)(Engine&, double, float);
using Text = void (*)(Engine&, std::string_view);

// The order matters: no name is followed by a longer one that begins with it.
const std::array<CommandRow, 58> kTable = {{
    row("FRENTE", K::Number, 7, 10, C::Single, Single(Frente), "Frente"),
    row("FD", K::Number, 3, 6, C::Integer, Integer(Fundo), "Fundo"),
    row("FUNDO", K::Number, 6, 9, C::Integer, Integer(Fundo), "Fundo"),
    row("F", K::NumberChecked, 2, 5, C::Single, Single(Frente), "Frente"),
    row("ESPIRAL", K::Number, 8, 11, C::Single, Single(Espiral), "Espiral"),
    row("ESPIRA", K::Number, 7, 10, C::Single, Single(Espira), "Espira"),
    row("ESP", K::Number, 4, 7, C::Single, Single(Espiral), "Espiral"),
    row("ESQUERDA", K::Number, 9, 12, C::Single, Single(Esquerda), "Esquerda"),
    row("E", K::Number, 2, 5, C::Single, Single(Esquerda), "Esquerda"),
    row("DIREITA", K::Number, 8, 11, C::Single, Single(Direita), "Direita"),
    row("D", K::Number, 2, 5, C::Single, Single(Direita), "Direita"),
    bare("VISIVEL", Visivel, "Visivel"),
    bare("VIS", Visivel, "Visivel"),
    row("V", K::Number, 2, 5, C::Single, Single(Voltar), "Voltar"),
    row("QUADRADOD", K::Number, 10, 13, C::Single, Single(QuadradoD), "QuadradoD"),
    row("QUADRADOE", K::Number, 10, 13, C::Single, Single(QuadradoE), "QuadradoE"),
    row("QD", K::Number, 3, 6, C::Single, Single(QuadradoD), "QuadradoD"),
    row("QE", K::Number, 3, 6, C::Single, Single(QuadradoE), "QuadradoE"),
    row("TRIANGULOD", K::Number, 11, 14, C::Single, Single(TrianguloD), "TrianguloD"),
    row("TRIANGULOE", K::Number, 11, 14, C::Single, Single(TrianguloE), "TrianguloE"),
    row("TD", K::Number, 3, 6, C::Single, Single(TrianguloD), "TrianguloD"),
    row("TE", K::Number, 3, 6, C::Single, Single(TrianguloE), "TrianguloE"),
    row("RETANGULOD", K::Number, 11, 14, C::Single, Single(RetanguloD), "RetanguloD"),
    row("RD", K::Number, 3, 6, C::Single, Single(RetanguloD), "RetanguloD"),
    row("RETANGULOE", K::Number, 11, 14, C::Single, Single(RetanguloE), "RetanguloE"),
    row("RE", K::Number, 3, 6, C::Single, Single(RetanguloE), "RetanguloE"),
    row("CIRCULOE", K::Number, 9, 12, C::Single, Single(CirculoE), "CirculoE"),
    row("CE", K::Number, 3, 6, C::Single, Single(CirculoE), "CirculoE"),
    row("CIRCULOD", K::Number, 9, 12, C::Single, Single(CirculoD), "CirculoD"),
    row("CD", K::Number, 3, 6, C::Single, Single(CirculoD), "CirculoD"),
    row("GF", K::Number, 3, 6, C::Single, Single(GirarFace), "GirarFace"),
    row("GIRARFACE", K::Number, 10, 12, C::Single, Single(GirarFace), "GirarFace"),
    bare("LIMPARSEM", LimparSem, "LimparSem"),
    bare("LS", LimparSem, "LimparSem"),
    row("PULAR", K::Pair, 6, 15, C::Single, PairSS(Pular), "Pular", C::Single),
    row("ARCOE", K::Pair, 6, 15, C::Single, PairSS(ArcoE), "ArcoE", C::Single),
    row("ARCOD", K::Pair, 6, 15, C::Single, PairSS(ArcoD), "ArcoD", C::Single),
    bare("LIMPAR", Limpar, "Limpar"),
    bare("L", Limpar, "Limpar"),
    bare("CORATUAL", CorAtual, "CorAtual"),
    row("COR", K::Number, 4, 7, C::Integer, Integer(Cor), "Cor"),
    bare("CA", CorAtual, "CorAtual"),
    bare("IC", InverterCor, "InverterCor"),
    bare("INVERTERCOR", InverterCor, "InverterCor"),
    row("GROSSURA", K::Number, 9, 12, C::Integer, Integer(Grossura), "Grossura"),
    row("GRAU", K::Number, 5, 8, C::Single, Single(Grau), "RadianosParaGraus"),
    row("G", K::Number, 2, 5, C::Integer, Integer(Grossura), "Grossura"),
    row("RAD", K::Number, 4, 7, C::Single, Single(Radiano), "DirecaoParaRadianos"),
    row("ARVORE", K::Number, 7, 10, C::Integer, Integer(Arvore), "Arvore"),
    bare("INICIO", Inicio, "Inicio"),
    bare("INVISIVEL", Invisivel, "Invisivel"),
    bare("INV", Invisivel, "Invisivel"),
    bare("I", Inicio, "Inicio"),
    bare("MS", MoverSem, "MoverSem"),
    bare("MOVERSEM", MoverSem, "MoverSem"),
    row("MOVER", K::Pair, 6, 20, C::Double, PairDS(Mover), "Mover", C::Single),
    row("SALVAR", K::NameText, 7, 30, C::Text, Text(Salvar), "Salvar"),
    row("ABRIR", K::NameText, 6, 30, C::Text, Text(Abrir), "Abrir"),
}};

}  // namespace

std::span<const CommandRow> CommandTable() { return kTable; }

}  // namespace pintaluz
