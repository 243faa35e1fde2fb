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

std::string drawingNotFound(std::string_view name, const std::vector<std::string>& saved, bool more,
                            std::string_view folder, std::string_view path) {
    std::string s = cat("Não encontrei ", name);
    if (!path.empty()) s = cat(s, " (\"", path, "\")");
    if (saved.empty()) return folder.empty() ? s + ". Ainda não há desenhos salvos." : cat(s, ". Não há desenhos salvos em ", folder, ".");
    s += ". Desenhos salvos: ";
    for (std::size_t i = 0; i < saved.size(); ++i) s = cat(s, i ? ", " : "", saved[i]);
    return more ? s + ", …" : s;
}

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

std::string hintWhichOf(const std::vector<std::string>& choices) {
    if (choices.empty()) return {};
    if (choices.size() == 1) return cat("Você quis dizer ", choices[0], "?");
    return cat("Você quis dizer ", choices[0], " ou ", choices[1], "?");
}

std::string hintRan(std::string_view line, std::string_view operation, std::string_view ranAs,
                    std::string_view value) {
    // The two walks say how far; every other command says how it was read.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kWalked = {{
        {"Frente", " andou "},
        {"Voltar", " voltou "},
    }};
    for (const auto& [op, walked] : kWalked)
        if (op == operation && !value.empty()) return cat(line, walked, value);
    return cat(line, " foi lido como ", ranAs);
}

std::string hintReadAs(std::string_view line, std::string_view ranAs) { return cat(line, " foi lido como ", ranAs, "."); }

std::string hintReadAsDoing(std::string_view word, std::string_view rowName, std::string_view does) {
    return cat(cat(word, " foi lido como ", rowName, ", que "), does, ".");
}

std::string_view whatItDoes(std::string_view operation) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kDoes = {{
        {"Limpar", "limpa a tela"},
        {"LimparSem", "limpa a tela sem mexer na tartaruga"},
        {"Inicio", "leva a tartaruga ao centro"},
        {"Visivel", "mostra a tartaruga"},
        {"Invisivel", "esconde a tartaruga"},
        {"CorAtual", "volta a riscar na cor da caneta"},
        {"MoverSem", "faz a tartaruga andar sem riscar"},
        {"InverterCor", "faz os riscos inverterem as cores"},
        {"DirecaoParaRadianos", "converte graus em radianos, sem mudar o desenho"},
    }};
    for (const auto& [op, does] : kDoes)
        if (op == operation) return does;
    return "roda esse comando";
}

std::string hintTheCommandIs(std::string_view name, bool withoutAccent, std::string_view alsoName) {
    return cat(cat("O comando é ", name, withoutAccent ? ", sem acento" : ""), " (ou ", alsoName, ").");
}

std::string hintTheCommandIsExample(std::string_view name, bool withoutAccent, std::string_view example) {
    return cat("O comando é ", name, withoutAccent ? ", sem acento: " : ": ", example);
}

std::string hintNoAccentNeeded(std::string_view word, std::string_view name) {
    return cat(word, " foi lido como ", name, ": o acento não é necessário.");
}

std::string hintNotACommand(std::string_view word, std::string_view does, std::string_view name,
                            std::string_view shortName) {
    std::string s = cat(cat("Não conheço ", word, ". O comando que "), does, " é ", name);
    if (shortName != name) s = cat(s, " (ou ", shortName, ")");
    return s + ".";
}

std::string hintCapitals(std::string_view example) { return cat("Os comandos vão em letras maiúsculas: ", example); }

std::string hintOneCommandPerLine(const std::vector<std::string>& lines) {
    std::string s = "Um comando por linha: ";
    for (std::size_t i = 0; i < lines.size(); ++i) s = cat(s, i ? ", Enter, " : "", lines[i]);
    return s;
}

std::string hintSeparateWithComma(std::string_view example) {
    return cat("Separe os dois números com vírgula: ", example);
}

std::string hintReadAsSeparateWithComma(std::string_view line, std::string_view ranAs, std::string_view example) {
    return cat(cat(line, " foi lido como ", ranAs, ". "), hintSeparateWithComma(example));
}

std::string hintDecimalPoint(std::string_view ran, std::string_view example) {
    return cat(ran, ". Use ponto nos decimais: ", example);
}

std::string hintLetterOForZero(std::string_view ran) { return cat(ran, ": é a letra O no lugar do zero?"); }

std::string hintBlanksInsideNumber(std::string_view ran) {
    return cat(ran, ": os espaços no meio do número não contam");
}

std::string hintMissingNumber(std::string_view line, std::string_view ranAs, std::string_view example) {
    return cat(cat("Falta o número: ", line, " foi lido como ", ranAs), ". Experimente: ", example);
}

std::string hintMissingNumbers(std::string_view line, std::string_view ranAs, std::string_view example) {
    return cat(cat("Faltam os números: ", line, " foi lido como ", ranAs), ". Experimente: ", example);
}

std::string hintNoLeadingBlank(std::string_view example) {
    return cat("Comece a linha sem espaço: ", example);
}

std::string hintNumberRightAfter(std::string_view ran, std::string_view example) {
    return cat(ran, ". Escreva o número logo depois do comando: ", example);
}

std::string hintFdPaintedBackground(std::string_view line, std::string_view colour, std::string_view walk) {
    return cat(cat(line, " pintou o fundo com a cor ", colour), ": FD é FUNDO. Para andar, use F: ", walk);
}

std::string hintDidNothing(std::string_view line, std::string_view why) { return cat(line, " não fez nada: ", why); }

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
