/*
 * Builds the user messages that have blanks to fill, and looks up the sample number shown in a
 * hint. The message functions pass their fixed words and the caller's pieces to cat, which returns
 * a new string, so a result does not depend on the arguments staying alive. The texts are joined
 * byte by byte with no conversion, so the pieces must already be UTF-8.
 */
#include "platform/texts.h"

#include <array>
#include <utility>

namespace pintaluz::texts {

namespace {
// Takes two to five pieces; those left out are empty views and add nothing to the length or the
// text.
std::string cat(std::string_view a, std::string_view b, std::string_view c = {}, std::string_view d = {},
                std::string_view e = {}) {
    std::string s;
    // Adding up the sizes first lets the appends below run without the string growing again.
    s.reserve(a.size() + b.size() + c.size() + d.size() + e.size());
    s.append(a).append(b).append(c).append(d).append(e);
    return s;
}
}  // namespace

std::string missingParameter(std::string_view userName) {
    return cat(userName, ", veja abaixo que falta digitar o parâmetro!");
}

std::string missingPictureName(std::string_view command) {
    return cat("Falta o nome do desenho. Experimente: ", command, " CASA");
}

std::string hintUnknownCommand(std::string_view word) { return cat("Não conheço ", word, "."); }

std::string hintDidYouMean(std::string_view word, std::string_view suggestion) {
    return cat("Não conheço ", word, ". Você quis dizer ", suggestion, "?");
}

// This sentence has six pieces and cat takes five at most, so the inner call joins the first five
// and the outer one adds the rest.
std::string hintDidYouMean(std::string_view word, std::string_view suggestion1, std::string_view suggestion2) {
    return cat(cat("Não conheço ", word, ". Você quis dizer ", suggestion1, " ou "), suggestion2, "?");
}

std::string hintSeparateWithComma(std::string_view example) {
    return cat("Separe os dois números com vírgula: ", example);
}

std::string hintDecimalPoint(std::string_view example) { return cat("Use ponto nos decimais: ", example); }

std::string hintMissingNumber(std::string_view example) { return cat("Falta o número. Experimente: ", example); }

std::string hintNoLeadingBlank(std::string_view example) {
    return cat("Comece a linha sem espaço: ", example);
}

std::string hintNumberRightAfter(std::string_view example) {
    return cat("Escreva o número logo depois do comando: ", example);
}

std::string hintPictureSaved(std::string_view fileName) { return cat("Desenho salvo em ", fileName); }

// The match is exact, case included. The view returned points at a literal, so the caller may keep
// it. A command that takes no parameter, such as "Inicio", has no entry and gives an empty view.
std::string_view exampleParameter(std::string_view operation) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 27> kExamples = {{
        {"Frente", "100"},     {"Voltar", "50"},       {"Esquerda", "90"},   {"Direita", "90"},
        {"GirarFace", "90"},   {"Pular", "10,20"},     {"Mover", "100,50"},  {"Cor", "4"},
        {"Fundo", "11"},       {"Grossura", "3"},      {"CirculoE", "50"},   {"CirculoD", "50"},
        {"ArcoE", "50,90"},    {"ArcoD", "50,90"},     {"QuadradoD", "100"}, {"QuadradoE", "100"},
        {"TrianguloD", "100"}, {"TrianguloE", "100"},  {"RetanguloD", "60"}, {"RetanguloE", "60"},
        {"Espiral", "90"},     {"Espira", "121"},      {"Arvore", "6"},      {"Salvar", "CASA"},
        {"Abrir", "CASA"},     {"DirecaoParaRadianos", "90"}, {"RadianosParaGraus", "3.14"},
    }};
    for (const auto& [op, example] : kExamples)
        if (op == operation) return example;
    return {};
}

}  // namespace pintaluz::texts
