#include "interpreter/hints.h"

#include <algorithm>
#include <cstdint>

#include "interpreter/command_table.h"
#include "interpreter/number_reader.h"
#include "platform/cp1252.h"
#include "platform/texts.h"

namespace pintaluz {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Letters of Windows-1252, either case: what a command name could be typed with.
bool isLetter(char ch) {
    const auto c = std::uint8_t(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0xC0 && c != 0xD7 && c != 0xF7) return true;
    return c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F;
}

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    return s;
}
std::string_view trim(std::string_view s) {
    s = trimLeft(s);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}
bool hasDigit(std::string_view s) { return std::any_of(s.begin(), s.end(), isDigit); }

// The run of letters a line begins with: the word the child meant as a command.
std::string_view leadingWord(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && isLetter(line[n])) ++n;
    return line.substr(0, n);
}

// Edits between two words, a swap of neighbours counting as one.
std::size_t distance(std::string_view a, std::string_view b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::size_t> d((n + 1) * (m + 1));
    auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * (m + 1) + j]; };
    for (std::size_t i = 0; i <= n; ++i) at(i, 0) = i;
    for (std::size_t j = 0; j <= m; ++j) at(0, j) = j;
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            std::size_t v = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) v = std::min(v, at(i - 2, j - 2) + 1);
            at(i, j) = v;
        }
    return at(n, m);
}

std::string utf8(std::string_view cp1252Text) { return cp1252::toUtf8(cp1252Text); }

// "FRENTE 100": the row's name and its example number.
std::string example(const CommandRow& row) {
    return std::string(row.name) + " " + std::string(texts::exampleParameter(row.operation));
}

std::optional<std::string> unknownWord(std::string_view word, bool ranAnyway) {
    const auto near = closestNames(word);
    if (near.size() >= 2) return texts::hintDidYouMean(utf8(word), near[0], near[1]);
    if (near.size() == 1) return texts::hintDidYouMean(utf8(word), near[0]);
    if (ranAnyway) return std::nullopt;
    return texts::hintUnknownCommand(utf8(word));
}

std::optional<std::string> numberHint(const LineReport& r, const CommandRow& row) {
    if (r.missingParameter) return std::nullopt;  // its message already said it
    if (!r.ran) return std::string(texts::kHintNumberTooLarge);
    const std::string_view rest = trim(std::string_view(r.line).substr(row.name.size()));
    if (!hasDigit(r.text)) {
        // A number typed too far from the name lies beyond what is read.
        if (hasDigit(rest) && isDigit(rest.front()))
            return texts::hintNumberRightAfter(std::string(row.name) + " " + utf8(rest));
        return texts::hintMissingNumber(example(row));
    }
    // «FRENTE 50,5»: the comma ends the number.
    if (firstConversion(row) == Conversion::Single) {
        const std::size_t comma = rest.find(',');
        if (comma != std::string_view::npos && comma + 1 < rest.size() && isDigit(rest[comma + 1]) &&
            hasDigit(rest.substr(0, comma))) {
            std::string fixed(rest);
            fixed[comma] = '.';
            return texts::hintDecimalPoint(std::string(row.name) + " " + utf8(fixed));
        }
    }
    const auto n = convertInteger(r.first);
    const bool colourOutside = n && (*n < 0 || *n > 15);
    switch (row.hint) {
    case RowHint::Colour:
        if (colourOutside) return std::string(texts::kHintColourRange);
        break;
    case RowHint::FdIsFundo:
        if (colourOutside) return std::string(texts::kHintFdIsFundo);
        break;
    case RowHint::PenWidth:
        if (n && *n < 1) return std::string(texts::kHintPenWidth);
        break;
    case RowHint::None:
    case RowHint::SavesPicture:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> pairHint(const LineReport& r, const CommandRow& row) {
    const std::string name(row.name);
    if (!r.comma) {
        // «PULAR 10 20» reads 1020: the two numbers the child typed, with the comma.
        std::string_view rest = trim(std::string_view(r.line).substr(row.name.size()));
        const std::size_t gap = rest.find_first_of(" \t");
        if (gap != std::string_view::npos && hasDigit(rest.substr(0, gap))) {
            const std::string_view a = rest.substr(0, gap), b = trim(rest.substr(gap));
            if (hasDigit(b) && b.find_first_of(" \t") == std::string_view::npos)
                return texts::hintSeparateWithComma(name + " " + utf8(a) + "," + utf8(b));
        }
        return texts::hintSeparateWithComma(example(row));
    }
    if (!r.ran) return std::string(texts::kHintNumberTooLarge);
    if (!hasDigit(r.secondText) || !hasDigit(r.text)) return texts::hintMissingNumber(example(row));
    return std::nullopt;
}

}  // namespace

std::vector<std::string_view> closestNames(std::string_view word) {
    std::vector<std::string_view> best;
    if (word.size() < 3) return best;  // a slip in one or two letters could be almost any name
    // Half edits: a name cut short («GIRAR» for GIRARFACE) counts one and a
    // half, behind a true slip of one letter («LIMPA» is LIMPAR before LIMPARSEM).
    const std::size_t limit = word.size() <= 4 ? 2 : 4;
    std::size_t bestScore = limit + 1;
    for (const CommandRow& row : commandTable()) {
        if (row.name == word) continue;
        std::size_t score = 2 * distance(word, row.name);
        const bool cutShort = row.name.size() > word.size() && row.name.substr(0, word.size()) == word;
        if (cutShort) score = std::min<std::size_t>(score, 3);
        if (score > limit) continue;
        if (score < bestScore) {
            bestScore = score;
            best.clear();
        }
        if (score == bestScore && best.size() < 2) best.push_back(row.name);
    }
    return best;
}

std::optional<std::string> hintFor(const LineReport& r) {
    const std::string_view line = r.line;
    if (trim(line).empty()) return std::nullopt;
    if (isBlank(line.front())) return texts::hintNoLeadingBlank(utf8(trim(line)));
    const std::string_view word = leadingWord(line);
    if (!r.row) {
        if (word.empty()) return std::nullopt;
        return unknownWord(word, false);
    }
    const CommandRow& row = *r.row;
    // SALVARCASA is SALVAR CASA: a name may follow the keyword directly.
    if (row.kind != ParamKind::NameText && word != row.name)
        return unknownWord(word, row.kind == ParamKind::None);
    switch (row.kind) {
    case ParamKind::None:
        return std::nullopt;
    case ParamKind::Number:
    case ParamKind::NumberChecked:
        return numberHint(r, row);
    case ParamKind::Pair:
        return pairHint(r, row);
    case ParamKind::NameText:
        if (row.hint == RowHint::SavesPicture && r.picture == PictureOutcome::Done)
            return texts::hintPictureSaved(utf8(pictureName(r.text)) + ".bmp");
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace pintaluz
