#include "interpreter/dispatcher.h"

#include <array>
#include <type_traits>

#include "interpreter/command_table.h"
#include "interpreter/number_reader.h"
#include "platform/cp1252.h"

namespace pintaluz {
namespace {

constexpr std::array<std::uint8_t, 256> makeUpper() {
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[std::size_t(i)] = std::uint8_t(i);
    for (int c = 'a'; c <= 'z'; ++c) t[std::size_t(c)] = std::uint8_t(c - 32);
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) t[std::size_t(c)] = std::uint8_t(c - 32);
    t[0x9A] = 0x8A;  // š
    t[0x9C] = 0x8C;  // œ
    t[0x9E] = 0x8E;  // ž
    t[0xFF] = 0x9F;  // ÿ
    return t;
}
constexpr auto kUpper = makeUpper();

// The line from 1-based position s over n characters; fewer at its end.
std::string_view cut(std::string_view line, long long s, long long n) {
    if (n <= 0 || s < 1 || std::size_t(s) > line.size()) return {};
    return line.substr(std::size_t(s - 1), std::size_t(n));
}


void runNumber(Engine& e, const CommandRow& row, std::string_view text) {
    const double v = LerNumero(text);
    if (auto f = std::get_if<void (*)(Engine&, float)>(&row.action)) {
        if (auto x = ConverterSingle(v)) (*f)(e, *x);
    } else if (auto i = std::get_if<void (*)(Engine&, std::int16_t)>(&row.action)) {
        if (auto x = ConverterInteiro(v)) (*i)(e, *x);
    }
}

void runPair(Engine& e, const CommandRow& row, std::string_view line) {
    const std::size_t comma = line.find(',');
    std::string_view firstText, secondText;
    if (comma == std::string_view::npos) {
        // No comma: the first number runs to the end of the line, the second is 0.
        firstText = cut(line, row.textStart, (long long)line.size());
    } else {
        const long long c = (long long)comma + 1;
        firstText = cut(line, row.textStart, c - 1);
        secondText = cut(line, c + 1, row.textLength);
    }
    const double a = LerNumero(firstText);
    const double b = LerNumero(secondText);
    if (auto ss = std::get_if<void (*)(Engine&, float, float)>(&row.action)) {
        auto x = ConverterSingle(a);
        auto y = ConverterSingle(b);
        if (x && y) (*ss)(e, *x, *y);
    } else if (auto ds = std::get_if<void (*)(Engine&, double, float)>(&row.action)) {
        auto x = ConverterDouble(a);
        auto y = ConverterSingle(b);
        if (x && y) (*ds)(e, *x, *y);
    }
}

}  // namespace

std::uint8_t MaiusculaDaTecla(std::uint8_t code) { return kUpper[code]; }

const CommandRow* AcharComando(std::string_view line) {
    for (const CommandRow& row : CommandTable())
        if (line.size() >= std::size_t(row.compared) && line.substr(0, std::size_t(row.compared)) == row.name)
            return &row;
    return nullptr;
}

void ExecutarLinha(Engine& e, std::string_view line) {
    const CommandRow* row = AcharComando(line);
    if (!row) return;
    switch (row->kind) {
    case ParamKind::None:
        std::get<void (*)(Engine&)>(row->action)(e);
        break;
    case ParamKind::NumberChecked:
        if (cut(line, row->textStart, row->textLength).empty()) {
            e.host.messageBox(cp1252::toUtf8(e.state.userName) + ", veja abaixo que falta digitar o parâmetro!");
            break;
        }
        runNumber(e, *row, cut(line, row->textStart, row->textLength));
        break;
    case ParamKind::Number:
        runNumber(e, *row, cut(line, row->textStart, row->textLength));
        break;
    case ParamKind::Pair:
        runPair(e, *row, line);
        break;
    case ParamKind::NameText:
        std::get<void (*)(Engine&, std::string_view)>(row->action)(e, cut(line, row->textStart, row->textLength));
        break;
    }
}

bool KeyPress(Engine& e, CommandBox& box, std::uint8_t& code) {
    code = MaiusculaDaTecla(code);
    if (code != 13) return false;
    code = 0;
    const std::string line = box.text();
    ExecutarLinha(e, line);
    if (!e.figure.running()) TerminarLinha(box);
    return true;
}

void TerminarLinha(CommandBox& box) {
    box.setText(std::string());
    box.focus();
}

}  // namespace pintaluz
