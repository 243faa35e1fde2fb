#include "interpreter/command_table.h"

#include <array>

#include "engine/commands.h"

namespace pintaluz {
namespace {

using K = ParamKind;
using H = RowHint;

constexpr CommandRow row(std::string_view name, K kind, int length, Action a, std::string_view op,
                         H hint = H::None) {
    return CommandRow{name, kind, length, a, op, hint};
}
constexpr CommandRow bare(std::string_view name, void (*a)(Engine&), std::string_view op) {
    return CommandRow{name, K::None, 0, a, op};
}

using Single = void (*)(Engine&, float);
using Integer = void (*)(Engine&, std::int16_t);
using PairSS = void (*)(Engine&, float, float);
using PairDS = void (*)(Engine&, double, float);
using Text = PictureOutcome (*)(Engine&, std::string_view);

// The order matters: no name is followed by a longer one that begins with it.
const std::array<CommandRow, 59> kTable = {{
    row("FRENTE", K::Number, 10, Single(Frente), "Frente"),
    row("FD", K::Number, 6, Integer(Fundo), "Fundo", H::FdIsFundo),
    row("FUNDO", K::Number, 9, Integer(Fundo), "Fundo", H::Colour),
    row("F", K::NumberChecked, 5, Single(Frente), "Frente"),
    row("ESPIRAL", K::Number, 11, Single(Espiral), "Espiral"),
    row("ESPIRA", K::Number, 10, Single(Espira), "Espira"),
    row("ESP", K::Number, 7, Single(Espiral), "Espiral"),
    row("ESQUERDA", K::Number, 12, Single(Esquerda), "Esquerda"),
    row("E", K::Number, 5, Single(Esquerda), "Esquerda"),
    row("DIREITA", K::Number, 11, Single(Direita), "Direita"),
    row("D", K::Number, 5, Single(Direita), "Direita"),
    row("VOLTAR", K::Number, 10, Single(Voltar), "Voltar"),
    bare("VISIVEL", Visivel, "Visivel"),
    bare("VIS", Visivel, "Visivel"),
    row("V", K::Number, 5, Single(Voltar), "Voltar"),
    row("QUADRADOD", K::Number, 13, Single(QuadradoD), "QuadradoD"),
    row("QUADRADOE", K::Number, 13, Single(QuadradoE), "QuadradoE"),
    row("QD", K::Number, 6, Single(QuadradoD), "QuadradoD"),
    row("QE", K::Number, 6, Single(QuadradoE), "QuadradoE"),
    row("TRIANGULOD", K::Number, 14, Single(TrianguloD), "TrianguloD"),
    row("TRIANGULOE", K::Number, 14, Single(TrianguloE), "TrianguloE"),
    row("TD", K::Number, 6, Single(TrianguloD), "TrianguloD"),
    row("TE", K::Number, 6, Single(TrianguloE), "TrianguloE"),
    row("RETANGULOD", K::Number, 14, Single(RetanguloD), "RetanguloD"),
    row("RD", K::Number, 6, Single(RetanguloD), "RetanguloD"),
    row("RETANGULOE", K::Number, 14, Single(RetanguloE), "RetanguloE"),
    row("RE", K::Number, 6, Single(RetanguloE), "RetanguloE"),
    row("CIRCULOE", K::Number, 12, Single(CirculoE), "CirculoE"),
    row("CE", K::Number, 6, Single(CirculoE), "CirculoE"),
    row("CIRCULOD", K::Number, 12, Single(CirculoD), "CirculoD"),
    row("CD", K::Number, 6, Single(CirculoD), "CirculoD"),
    row("GF", K::Number, 6, Single(GirarFace), "GirarFace"),
    row("GIRARFACE", K::Number, 12, Single(GirarFace), "GirarFace"),
    bare("LIMPARSEM", LimparSem, "LimparSem"),
    bare("LS", LimparSem, "LimparSem"),
    row("PULAR", K::Pair, 15, PairSS(Pular), "Pular"),
    row("ARCOE", K::Pair, 15, PairSS(ArcoE), "ArcoE"),
    row("ARCOD", K::Pair, 15, PairSS(ArcoD), "ArcoD"),
    bare("LIMPAR", Limpar, "Limpar"),
    bare("L", Limpar, "Limpar"),
    bare("CORATUAL", CorAtual, "CorAtual"),
    row("COR", K::Number, 7, Integer(Cor), "Cor", H::Colour),
    bare("CA", CorAtual, "CorAtual"),
    bare("IC", InverterCor, "InverterCor"),
    bare("INVERTERCOR", InverterCor, "InverterCor"),
    row("GROSSURA", K::Number, 12, Integer(Grossura), "Grossura", H::PenWidth),
    row("GRAU", K::Number, 8, Single(Grau), "RadianosParaGraus"),
    row("G", K::Number, 5, Integer(Grossura), "Grossura", H::PenWidth),
    row("RAD", K::Number, 7, Single(Radiano), "DirecaoParaRadianos"),
    row("ARVORE", K::Number, 10, Integer(Arvore), "Arvore"),
    bare("INICIO", Inicio, "Inicio"),
    bare("INVISIVEL", Invisivel, "Invisivel"),
    bare("INV", Invisivel, "Invisivel"),
    bare("I", Inicio, "Inicio"),
    bare("MS", MoverSem, "MoverSem"),
    bare("MOVERSEM", MoverSem, "MoverSem"),
    row("MOVER", K::Pair, 20, PairDS(Mover), "Mover"),
    row("SALVAR", K::NameText, 30, Text(Salvar), "Salvar", H::SavesPicture),
    row("ABRIR", K::NameText, 30, Text(Abrir), "Abrir"),
}};

}  // namespace

// The span looks into an array that lives as long as the program, so a pointer to a row, such as
// the one a LineReport keeps, stays valid after the line has run.
std::span<const CommandRow> commandTable() { return kTable; }

// The hints rely on this to offer a decimal point only where a fraction counts: «FRENTE 50,5» gets
// that hint because its row gives Single, while COR gives Integer and does not.
Conversion firstConversion(const CommandRow& row) {
    const Action& a = row.action;
    if (std::holds_alternative<Single>(a) || std::holds_alternative<PairSS>(a)) return Conversion::Single;
    if (std::holds_alternative<Integer>(a)) return Conversion::Integer;
    // MOVER is the one row with this type: its first number stays a double, while PULAR, also a
    // pair, gives Single above.
    if (std::holds_alternative<PairDS>(a)) return Conversion::Double;
    if (std::holds_alternative<Text>(a)) return Conversion::Text;
    // What is left is the action without a parameter. A type newly added to Action would also end
    // here, unless it gets a test of its own above.
    return Conversion::None;
}

Conversion secondConversion(const CommandRow& row) {
    // The kind is enough here, because both pair types end in a float. A pair with another second
    // type would need its own case here and in the dispatcher's runPair.
    return row.kind == ParamKind::Pair ? Conversion::Single : Conversion::None;
}

}  // namespace pintaluz
