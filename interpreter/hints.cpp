#include "interpreter/hints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "interpreter/command_table.h"
#include "interpreter/number_reader.h"
#include "platform/cp1252.h"
#include "platform/float_text.h"
#include "platform/texts.h"

namespace pintaluz {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

using cp1252::isLetter;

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
// Digits, or the "&" of a hexadecimal or octal number («&HFF»).
bool hasNumber(std::string_view s) { return hasDigit(s) || s.find('&') != std::string_view::npos; }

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

// The line as a hint quotes it: without blanks at its ends, and only its
// beginning when it is long.
std::string quoted(std::string_view line) {
    constexpr std::size_t kLongest = 40;
    line = trim(line);
    if (line.size() <= kLongest) return utf8(line);
    return utf8(trim(line.substr(0, kLongest))) + "…";
}

const CommandRow* rowNamed(std::string_view name) {
    for (const CommandRow& row : commandTable())
        if (row.name == name) return &row;
    return nullptr;
}

// The shortest name of the row's command: "L" for LIMPAR.
std::string_view shortestForm(const CommandRow& row) {
    std::string_view best = row.name;
    for (const CommandRow& other : commandTable())
        if (other.operation == row.operation && other.name.size() < best.size()) best = other.name;
    return best;
}

// Words shown as commands on the menu cards or in other Logos that no row
// begins or that a row reads otherwise: the command meant.
const CommandRow* knownMistake(std::string_view word) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kMeant = {{
        {"APAGAR", "LIMPAR"},
        {"RADIANO", "RAD"},
    }};
    for (const auto& [typed, meant] : kMeant)
        if (word == typed) return rowNamed(meant);
    return nullptr;
}

// "FRENTE 100": the row's name and its example number.
std::string example(const CommandRow& row) {
    const std::string_view parameter = texts::exampleParameter(row.operation);
    if (parameter.empty()) return std::string(row.name);
    return std::string(row.name) + " " + std::string(parameter);
}

// The number as a hint shows it, in the notation the command line reads.
std::string numberText(float v) {
    std::string s = shortestText(v);
    const std::size_t e = s.find('e');
    if (e != std::string::npos) {
        std::string exponent = s.substr(e + 1);
        if (!exponent.empty() && exponent.front() == '+') exponent.erase(0, 1);
        s = s.substr(0, e) + "E" + exponent;
    }
    return s;
}

// The first number's value as the row used it; nothing when it did not fit.
std::optional<std::string> firstValue(const LineReport& r, const CommandRow& row) {
    switch (firstConversion(row)) {
    case Conversion::Integer:
        if (const auto n = convertInteger(r.first)) return std::to_string(*n);
        return std::nullopt;
    case Conversion::Single:
        if (const auto x = convertSingle(r.first)) return numberText(*x);
        return std::nullopt;
    case Conversion::Double:
        // Shown in single precision: beyond its range the value is not shown.
        if (const auto x = convertDouble(r.first); x && std::isfinite(float(*x))) return numberText(float(*x));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// «FRENTE 1», «PULAR 10,0»: the command as it ran, with what it read.
std::optional<std::string> ranAs(const LineReport& r, const CommandRow& row) {
    if (!r.ran) return std::nullopt;
    const auto a = firstValue(r, row);
    if (!a) return std::nullopt;
    std::string s = std::string(row.name) + " " + *a;
    if (row.kind == ParamKind::Pair) {
        const auto b = convertSingle(r.second);
        if (!b) return std::nullopt;
        s += ',';
        s += numberText(*b);
    }
    return s;
}

// What the line did, as the hint begins: «FRENTE 1OO andou 1».
std::optional<std::string> whatRan(const LineReport& r, const CommandRow& row) {
    const auto as = ranAs(r, row);
    if (!as) return std::nullopt;
    const auto a = firstValue(r, row);
    return texts::hintRan(quoted(r.line), row.operation, *as, *a);
}

// The numbers a child typed, as plain texts: «-150», «2.5».
std::vector<std::string_view> numbersIn(std::string_view s) {
    std::vector<std::string_view> found;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t start = i;
        if ((s[i] == '-' || s[i] == '+') && i + 1 < s.size() && (isDigit(s[i + 1]) || s[i + 1] == '.')) ++i;
        std::size_t j = i;
        while (j < s.size() && (isDigit(s[j]) || s[j] == '.')) ++j;
        if (hasDigit(s.substr(i, j - i))) {
            found.push_back(s.substr(start, j - start));
            i = j;
        } else {
            i = start + 1;
        }
    }
    return found;
}

// The line after its command name, from the first character.
std::string_view afterName(const LineReport& r, const CommandRow& row) {
    return std::string_view(r.line).substr(std::min(r.line.size(), row.name.size()));
}

// The example a suggestion offers: the child's own number when there is one.
std::string exampleWith(const CommandRow& row, std::string_view typedRest) {
    const auto numbers = numbersIn(typedRest);
    if (row.kind == ParamKind::Pair && numbers.size() >= 2)
        return std::string(row.name) + " " + utf8(numbers[0]) + "," + utf8(numbers[1]);
    if ((row.kind == ParamKind::Number || row.kind == ParamKind::NumberChecked) && !numbers.empty())
        return std::string(row.name) + " " + utf8(numbers[0]);
    return example(row);
}

// «FRENTE 100 DIREITA 90»: the line split before every further word that is
// a whole command name; one part when there is none.
std::vector<std::string_view> commandsOnLine(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (!isBlank(line[i - 1]) || !isLetter(line[i])) continue;
        const std::string_view word = leadingWord(line.substr(i));
        if (!rowNamed(word)) continue;
        parts.push_back(trim(line.substr(start, i - start)));
        start = i;
    }
    parts.push_back(trim(line.substr(start)));
    return parts;
}

std::optional<std::string> oneCommandPerLine(const LineReport& r) {
    const auto parts = commandsOnLine(r.line);
    if (parts.size() < 2) return std::nullopt;
    std::vector<std::string> shown;
    for (std::string_view p : parts) shown.push_back(quoted(p));
    return texts::hintOneCommandPerLine(shown);
}

// The number in a parameter text written with the letter O for a zero: «1OO», «5O».
bool letterOForZero(std::string_view text) {
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] != 'O' || !isDigit(text[i - 1])) continue;
        std::size_t j = i;
        while (j < text.size() && (text[j] == 'O' || isDigit(text[j]))) ++j;
        if (j == text.size() || !isLetter(text[j])) return true;
    }
    return false;
}

// Blanks between the digits of the number read: «100 100» read as 100100.
bool blanksInsideNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && !isDigit(text[i])) {
        if (!isBlank(text[i]) && text[i] != '+' && text[i] != '-' && text[i] != '.') return false;
        ++i;
    }
    bool gap = false;
    for (; i < text.size(); ++i) {
        if (isBlank(text[i])) gap = true;
        else if (isDigit(text[i]) || text[i] == '.') {
            if (gap) return true;
        } else {
            return false;
        }
    }
    return false;
}

// A number row's line whose word is its name.
std::optional<std::string> numberHint(const LineReport& r, const CommandRow& row) {
    if (r.missingParameter) return std::nullopt;  // its message already said it
    if (auto split = oneCommandPerLine(r)) return split;
    if (!r.ran) return texts::hintDidNothing(quoted(r.line), texts::kHintNumberTooLarge);
    const std::string_view rest = trim(afterName(r, row));
    const auto ran = whatRan(r, row);
    if (!ran) return std::nullopt;
    if (!hasNumber(r.text)) {
        // A number typed too far from the name lies beyond what is read.
        if (hasDigit(rest) && isDigit(rest.front()))
            return texts::hintNumberRightAfter(*ran, std::string(row.name) + " " + utf8(rest));
        return texts::hintMissingNumber(quoted(r.line), *ranAs(r, row), example(row));
    }
    if (letterOForZero(r.text)) return texts::hintLetterOForZero(*ran);
    // «FRENTE 50,5»: the comma ends the number.
    if (firstConversion(row) == Conversion::Single) {
        const std::size_t comma = rest.find(',');
        if (comma != std::string_view::npos && comma + 1 < rest.size() && isDigit(rest[comma + 1]) &&
            hasDigit(rest.substr(0, comma))) {
            std::string fixed(rest);
            fixed[comma] = '.';
            return texts::hintDecimalPoint(*ran, std::string(row.name) + " " + utf8(fixed));
        }
    }
    if (blanksInsideNumber(r.text)) return texts::hintBlanksInsideNumber(*ran);
    // «F   250» reads «   25»: the number began late and its end was cut.
    const std::size_t end = std::size_t(row.textStart() - 1 + row.textLength);
    if (r.text.size() >= 2 && isBlank(r.text[0]) && isBlank(r.text[1]) && isDigit(r.text.back()) &&
        end < r.line.size() && isDigit(r.line[end]))
        return texts::hintNumberRightAfter(*ran, std::string(row.name) + " " + utf8(rest));
    const auto n = convertInteger(r.first);
    const bool colourOutside = n && (*n < 0 || *n > 15);
    switch (row.hint) {
    case RowHint::Colour:
        if (colourOutside) return texts::hintDidNothing(quoted(r.line), texts::kHintColourRange);
        break;
    case RowHint::FdIsFundo:
        if (colourOutside) return texts::hintDidNothing(quoted(r.line), texts::kHintFdIsFundo);
        // It erased the drawing, where the child may have meant to walk.
        if (n) return texts::hintFdPaintedBackground(quoted(r.line), std::to_string(*n), "F " + utf8(trim(r.text)));
        break;
    case RowHint::PenWidth:
        if (n && *n < 1) return texts::hintDidNothing(quoted(r.line), texts::kHintPenWidth);
        break;
    case RowHint::None:
    case RowHint::SavesPicture:
        break;
    }
    return std::nullopt;
}

// A two-number row's line whose word is its name.
std::optional<std::string> pairHint(const LineReport& r, const CommandRow& row) {
    if (auto split = oneCommandPerLine(r)) return split;
    const std::string_view rest = trim(afterName(r, row));
    const auto as = ranAs(r, row);
    if (!r.comma) {
        if (!hasNumber(rest) && as) return texts::hintMissingNumbers(quoted(r.line), *as, example(row));
        // «PULAR 10 20» reads 1020: the two numbers the child typed, with the comma.
        const std::string withComma = exampleWith(row, rest);
        if (!as) return texts::hintSeparateWithComma(withComma);
        return texts::hintReadAsSeparateWithComma(quoted(r.line), *as, withComma);
    }
    if (!r.ran) return texts::hintDidNothing(quoted(r.line), texts::kHintNumberTooLarge);
    if (!as) return std::nullopt;
    // The first text runs on past the comma, where the reading stopped.
    const std::string_view first = std::string_view(r.text).substr(0, r.text.find(','));
    if (!hasNumber(r.secondText) || !hasNumber(first)) return texts::hintMissingNumber(quoted(r.line), *as, example(row));
    const std::string ran = texts::hintRan(quoted(r.line), row.operation, *as, {});
    if (letterOForZero(first) || letterOForZero(r.secondText)) return texts::hintLetterOForZero(ran);
    if (blanksInsideNumber(first) || blanksInsideNumber(r.secondText)) return texts::hintBlanksInsideNumber(ran);
    return std::nullopt;
}

// A line whose first word is longer than, or other than, the name of the
// row that ran it: «LIMPA» ran L, «CORR 12» ran COR with «R 12».
std::optional<std::string> readAsHint(const LineReport& r, const CommandRow& row, std::string_view word) {
    const std::string plain = plainLetters(word);
    // The command meant: the word without accents, one the menus mislead
    // to, or the nearest name.
    std::vector<const CommandRow*> meant;
    if (const CommandRow* exact = rowNamed(plain)) meant.push_back(exact);
    else if (const CommandRow* mistake = knownMistake(plain)) meant.push_back(mistake);
    else
        for (std::string_view name : closestNames(word)) meant.push_back(rowNamed(name));
    const bool sameCommand = !meant.empty() && meant[0]->operation == row.operation;
    const auto accentNote = [&](const CommandRow& m) { return m.name == plain && plain != word; };

    if (row.kind == ParamKind::None) {
        std::string hint = texts::hintReadAsDoing(utf8(word), row.name, texts::whatItDoes(row.operation));
        if (meant.empty() || meant[0] == &row) return hint;
        if (sameCommand) return hint + " " + texts::hintTheCommandIs(meant[0]->name, accentNote(*meant[0]), row.name);
        std::vector<std::string> names;
        for (const CommandRow* m : meant) names.emplace_back(m->name);
        return hint + " " + texts::hintWhichOf(names);
    }
    const auto as = ranAs(r, row);
    if (!as) return texts::hintDidNothing(quoted(r.line), texts::kHintNumberTooLarge);
    const std::string typedRest = std::string(trim(std::string_view(r.line).substr(word.size())));
    std::string hint = texts::hintReadAs(quoted(r.line), *as);
    if (meant.empty()) meant.push_back(&row);
    if (sameCommand || meant[0] == &row)
        return hint + " " + texts::hintTheCommandIsExample(meant[0]->name, accentNote(*meant[0]),
                                                          exampleWith(*meant[0], typedRest));
    std::vector<std::string> examples;
    for (const CommandRow* m : meant) examples.push_back(exampleWith(*m, typedRest));
    return hint + " " + texts::hintWhichOf(examples);
}

// The row's own hint for a line that begins with its name.
std::optional<std::string> parameterHint(const LineReport& r, const CommandRow& row) {
    switch (row.kind) {
    case ParamKind::None:
        return oneCommandPerLine(r);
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

std::optional<std::string> unknownWord(std::string_view line, std::string_view word) {
    // Pasted in lower case, the keys were not upper-cased on the way.
    std::string upper(line);
    for (char& c : upper) c = char(upperCaseKey(std::uint8_t(c)));
    const std::string upperWord = plainLetters(upper.substr(0, word.size()));
    if (upper != line && rowNamed(upperWord)) return texts::hintCapitals(quoted(upper));
    const std::string plain = plainLetters(word);
    if (const CommandRow* meant = knownMistake(plain))
        return texts::hintNotACommand(utf8(word), texts::whatItDoes(meant->operation), meant->name,
                                      shortestForm(*meant));
    const auto near = closestNames(word);
    if (near.empty()) return texts::hintUnknownCommand(utf8(word));
    return texts::hintUnknownCommand(utf8(word)) + " " +
           texts::hintWhichOf(std::vector<std::string>(near.begin(), near.end()));
}

}  // namespace

std::vector<std::string_view> closestNames(std::string_view typed) {
    std::vector<std::string_view> best;
    const std::string word = plainLetters(typed);
    if (word.size() < 3) return best;  // a slip in one or two letters could be almost any name
    // Half edits: a name cut short («GIRAR» for GIRARFACE) counts one and a
    // half, behind a true slip of one letter («LIMPA» is LIMPAR before LIMPARSEM).
    const std::size_t limit = word.size() <= 4 ? 2 : 4;
    std::size_t bestScore = limit + 1;
    for (const CommandRow& row : commandTable()) {
        if (row.name == typed) continue;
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
    if (isBlank(line.front())) return texts::hintNoLeadingBlank(quoted(line));
    const std::string_view word = leadingWord(line);
    if (!r.row) {
        if (word.empty()) return std::nullopt;
        return unknownWord(line, word);
    }
    const CommandRow& row = *r.row;
    // SALVARCASA is SALVAR CASA: a name may follow the keyword directly.
    if (row.kind == ParamKind::NameText || word == row.name) return parameterHint(r, row);
    if (plainLetters(word) == row.name) {
        // ÁRVORE ran ARVORE: the line's own hint follows the note.
        const std::string note = texts::hintNoAccentNeeded(utf8(word), row.name);
        const auto more = parameterHint(r, row);
        return more ? note + " " + *more : note;
    }
    return readAsHint(r, row, word);
}

}  // namespace pintaluz
