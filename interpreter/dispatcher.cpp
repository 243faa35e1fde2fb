#include "interpreter/dispatcher.h"

#include <array>
#include <type_traits>
#include <vector>
#include <utility>

#include "interpreter/command_table.h"
#include "interpreter/number_reader.h"
#include "platform/cp1252.h"
#include "platform/texts.h"

namespace pintaluz {
namespace {

constexpr std::array<std::uint8_t, 256> makeUpper() {
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[std::size_t(i)] = std::uint8_t(i);
    for (int c = 'a'; c <= 'z'; ++c) t[std::size_t(c)] = std::uint8_t(c - 32);
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) t[std::size_t(c)] = std::uint8_t(c - 32);
    // These four do not lie 32 above their capitals. For ÿ, subtracting 32 from 0xFF would give
    // 0xDF, which is ß.
    t[0x9A] = 0x8A;  // š
    t[0x9C] = 0x8C;  // œ
    t[0x9E] = 0x8E;  // ž
    t[0xFF] = 0x9F;  // ÿ
    return t;
}
constexpr auto kUpper = makeUpper();

// The upper-case letters of Windows-1252 without their accents.
constexpr std::array<std::uint8_t, 256> makePlain() {
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[std::size_t(i)] = std::uint8_t(i);
    const auto range = [&](int from, int to, char plain) {
        for (int c = from; c <= to; ++c) t[std::size_t(c)] = std::uint8_t(plain);
    };
    range(0xC0, 0xC5, 'A');  // À Á Â Ã Ä Å
    range(0xC7, 0xC7, 'C');  // Ç
    range(0xC8, 0xCB, 'E');  // È É Ê Ë
    range(0xCC, 0xCF, 'I');  // Ì Í Î Ï
    range(0xD1, 0xD1, 'N');  // Ñ
    range(0xD2, 0xD6, 'O');  // Ò Ó Ô Õ Ö
    range(0xD8, 0xD8, 'O');  // Ø
    range(0xD9, 0xDC, 'U');  // Ù Ú Û Ü
    range(0xDD, 0xDD, 'Y');  // Ý
    range(0x9F, 0x9F, 'Y');  // Ÿ
    range(0x8A, 0x8A, 'S');  // Š
    range(0x8E, 0x8E, 'Z');  // Ž
    return t;
}
constexpr auto kPlain = makePlain();

// The line from 1-based position s over n characters; fewer at its end.
std::string_view cut(std::string_view line, long long s, long long n) {
    // A start past the end gives an empty text, where substr could throw; a length past the end is
    // shortened by substr itself. For «FRENTE» alone, position 7 is beyond its 6 characters.
    if (n <= 0 || s < 1 || std::size_t(s) > line.size()) return {};
    return line.substr(std::size_t(s - 1), std::size_t(n));
}


void runNumber(Engine& e, const CommandRow& row, LineReport& r) {
    r.text = cut(r.line, row.textStart(), row.textLength);
    r.first = LerNumero(r.text);
    if (auto f = std::get_if<void (*)(Engine&, float)>(&row.action)) {
        if (auto x = convertSingle(r.first)) {
            (*f)(e, *x);
            r.ran = true;
        }
    } else if (auto i = std::get_if<void (*)(Engine&, std::int16_t)>(&row.action)) {
        if (auto x = convertInteger(r.first)) {
            (*i)(e, *x);
            r.ran = true;
        }
    }
}

void runPair(Engine& e, const CommandRow& row, LineReport& r) {
    const std::string_view line = r.line;
    const std::size_t comma = line.find(',');
    r.comma = comma != std::string_view::npos;
    if (!r.comma) {
        // No comma: the first number runs to the end of the line, the second is 0.
        r.text = cut(line, row.textStart(), (long long)line.size());
    } else {
        const long long c = (long long)comma + 1;
        r.text = cut(line, row.textStart(), c - 1);
        r.secondText = cut(line, c + 1, row.textLength);
    }
    r.first = LerNumero(r.text);
    r.second = LerNumero(r.secondText);
    if (auto ss = std::get_if<void (*)(Engine&, float, float)>(&row.action)) {
        auto x = convertSingle(r.first);
        auto y = convertSingle(r.second);
        if (x && y) {
            (*ss)(e, *x, *y);
            r.ran = true;
        }
    } else if (auto ds = std::get_if<void (*)(Engine&, double, float)>(&row.action)) {
        auto x = convertDouble(r.first);
        auto y = convertSingle(r.second);
        if (x && y) {
            (*ds)(e, *x, *y);
            r.ran = true;
        }
    }
}

}  // namespace

std::uint8_t upperCaseKey(std::uint8_t code) { return kUpper[code]; }

std::uint8_t plainLetter(std::uint8_t code) { return kPlain[code]; }

std::string plainLetters(std::string_view word) {
    std::string plain(word);
    for (char& c : plain) c = char(plainLetter(std::uint8_t(c)));
    return plain;
}

namespace {

// The table's rows by the first letter of their names, each list in the
// table's order: a line is compared only with the names it could begin with.
struct RowsByLetter {
    std::array<std::vector<const CommandRow*>, 256> rows;
    RowsByLetter() {
        for (const CommandRow& row : commandTable()) rows[std::uint8_t(row.name[0])].push_back(&row);
    }
};

}  // namespace

const CommandRow* findCommand(std::string_view line) {
    static const RowsByLetter byLetter;
    if (line.empty()) return nullptr;
    for (const CommandRow* row : byLetter.rows[std::uint8_t(line[0])])
        if (line.size() >= std::size_t(row->compared()) && line.substr(0, std::size_t(row->compared())) == row->name)
            return row;
    // ÁRVORE, CÍRCULOE: a whole name written with its accents, which no name
    // begins. Each letter stays one character, so the parameter stands where
    // it would after the plain name.
    std::size_t n = 0;
    while (n < line.size() && plainLetter(std::uint8_t(line[n])) >= 'A' && plainLetter(std::uint8_t(line[n])) <= 'Z')
        ++n;
    const std::string word = plainLetters(line.substr(0, n));
    if (word == line.substr(0, n)) return nullptr;
    for (const CommandRow& row : commandTable())
        if (row.name == word) return &row;
    return nullptr;
}

LineReport runLine(Engine& e, std::string_view line) {
    LineReport r;
    r.line = std::string(line);
    r.row = findCommand(line);
    if (!r.row) return r;
    const CommandRow& row = *r.row;
    switch (row.kind) {
    case ParamKind::None:
        std::get<void (*)(Engine&)>(row.action)(e);
        r.ran = true;
        break;
    case ParamKind::NumberChecked:
        if (cut(line, row.textStart(), row.textLength).empty()) {
            e.host.messageBox(texts::missingParameter(cp1252::toUtf8(e.state.userName)));
            r.missingParameter = true;
            break;
        }
        runNumber(e, row, r);
        break;
    case ParamKind::Number:
        runNumber(e, row, r);
        break;
    case ParamKind::Pair:
        runPair(e, row, r);
        break;
    case ParamKind::NameText: {
        r.text = cut(line, row.textStart(), row.textLength);
        const std::string_view whole = cut(line, row.textStart(), (long long)line.size());
        // A name that begins beyond the window is no name at all, as before.
        const bool cutShort = whole.substr(r.text.size()).find_first_not_of(" \t") != std::string_view::npos;
        if (cutShort && !pictureName(r.text).empty()) {
            r.picture = refuseLongPictureName(e, whole, std::size_t(row.textLength));
            break;
        }
        r.picture = std::get<PictureOutcome (*)(Engine&, std::string_view)>(row.action)(e, r.text);
        r.ran = true;
        break;
    }
    }
    return r;
}

bool KeyPress(Engine& e, CommandBox& box, std::uint8_t& code, LineReport* report) {
    code = upperCaseKey(code);
    if (code != 13) return false;
    code = 0;
    // The report holds its own copy of the line, so it outlives the box's text, which finishLine
    // clears later.
    LineReport r = runLine(e, box.text());
    if (report) *report = std::move(r);
    return true;
}

void finishLine(CommandBox& box) {
    box.setText(std::string());
    box.focus();
}

}  // namespace pintaluz
