#include "interpreter/dispatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <cwctype>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/commands.h"
#include "interpreter/command_table.h"
#include "interpreter/typing.h"
#include "platform/cp1252.h"
#include "tests/interpreter/session.h"

namespace pintaluz {
namespace {

using testing::Session;

constexpr float kMax = std::numeric_limits<float>::max();
// Starts with a comma because the user's name goes in front of it; with an empty name the message
// begins with the comma itself.
const std::string kMissing = ", veja abaixo que falta digitar o par\u00e2metro!";

using K = ParamKind;

// The parameter text begins right after the name; each row reads the name's
// length plus 4 (GIRARFACE 12), names 30, a pair's second number 15 (MOVER 20).
TEST(CommandTable, WhereEachRowReadsItsParameter) {
    for (const CommandRow& row : commandTable()) {
        SCOPED_TRACE(std::string(row.name));
        const int n = int(row.name.size());
        EXPECT_EQ(row.compared(), n);
        switch (row.kind) {
        case K::None:
            break;
        case K::Number:
        case K::NumberChecked:
            EXPECT_EQ(row.textLength, row.name == "GIRARFACE" ? 12 : n + 4);
            EXPECT_EQ(row.kind == K::NumberChecked, row.name == "F");
            break;
        case K::Pair:
            EXPECT_EQ(row.textStart(), 6);
            EXPECT_EQ(row.textLength, row.name == "MOVER" ? 20 : 15);
            break;
        case K::NameText:
            EXPECT_EQ(row.textLength, 30);
            break;
        }
    }
}

TEST(CommandTable, EveryNameReachesItsOwnRow) {
    const auto table = commandTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string name(table[i].name);
        // Blank, # and 0 continue no name in the table, so whatever follows the name must not
        // change the row chosen.
        for (const std::string& line : {name, name + " 12", name + "#", name + "0,0"}) {
            // Compares addresses, not names: the row found has to be the very element of the
            // table.
            EXPECT_EQ(findCommand(line), &table[i]) << "\u00ab" << line << "\u00bb";
        }
        // No later name is a longer one beginning with this one.
        for (std::size_t j = i + 1; j < table.size(); ++j)
            EXPECT_FALSE(table[j].name.size() > name.size() && table[j].name.substr(0, name.size()) == name)
                << table[j].name << " after " << name;
    }
}

TEST(CommandTable, TheFirstNameTheLineBeginsWithWins) {
    struct {
        const char* line;
        const char* row;  // null: no row
    } cases[] = {
        {"FD 4", "FD"},          {"FUNDO 4", "FUNDO"},     {"F 4", "F"},           {"FX", "F"},
        {"FRENTEX 5", "FRENTE"}, {"FRENTE50", "FRENTE"},   {"F50", "F"},           {"FUND", "F"},
        {"ESPIRAL 5", "ESPIRAL"}, {"ESPIRA 5", "ESPIRA"},  {"ESP 5", "ESP"},       {"ESPX", "ESP"},
        {"ESPIR", "ESP"},        {"ES", "E"},              {"ESQUERDA", "ESQUERDA"}, {"DI", "D"},
        {"VISIVEL", "VISIVEL"},  {"VIS", "VIS"},           {"VI", "V"},            {"V 10", "V"},
        {"VOLTAR 50", "VOLTAR"}, {"VOLTA 5", "V"},      {"CORATUAL", "CORATUAL"}, {"COR 4", "COR"},       {"CORA", "COR"},
        {"CO", nullptr},         {"C", nullptr},           {"GROSSURA 3", "GROSSURA"}, {"GRAU 30", "GRAU"},
        {"GR", "G"},             {"GIRAR 5", "G"},         {"GIRARFACE", "GIRARFACE"}, {"GF", "GF"},
        {"INVISIVEL", "INVISIVEL"}, {"INVERTER", "INV"},   {"INVERTERCOR", "INVERTERCOR"}, {"INV", "INV"},
        {"INICIO", "INICIO"},    {"IX", "I"},              {"IN", "I"},            {"MOVERSEM", "MOVERSEM"},
        {"MOVER", "MOVER"},      {"MOVE", nullptr},        {"MS", "MS"},           {"LIMPARSEM", "LIMPARSEM"},
        {"LIMPAR XYZ", "LIMPAR"}, {"LIMPARS", "LIMPAR"},   {"LS", "LS"},           {"LX", "L"},
        {"RETANGULOD", "RETANGULOD"}, {"RETANGULOE", "RETANGULOE"}, {"RETANGULO", "RE"}, {"RE 5", "RE"},
        {"RD", "RD"},            {"R", nullptr},           {"RAD", "RAD"},         {"QUADRADO 5", nullptr},
        {"TRIANGULO", nullptr},  {"ARCO 5", nullptr},      {"ARVORE", "ARVORE"},   {"PU", nullptr},
        {"APAGAR", nullptr},     {"", nullptr},            {"  FRENTE 50", nullptr}, {" F", nullptr},
        {"frente 50", nullptr},  {"fRENTE", nullptr},      {"f", nullptr},         {"\xc7" "FRENTE", nullptr},
        {"SALVAR CASA", "SALVAR"}, {"ABRIR", "ABRIR"},     {"ABRI", nullptr},      {"9", nullptr},
        // A whole name written with accents is the name; one a name begins keeps that reading.
        {"\xc1RVORE 5", "ARVORE"}, {"\xc1RVORE", "ARVORE"}, {"C\xcdRCULOE", "CIRCULOE"}, {"C\xcdRCULOD 5", "CIRCULOD"},
        {"TRI\xc2NGULOD", "TRIANGULOD"}, {"TRI\xc2NGULOE 5", "TRIANGULOE"}, {"\xc9 90", "E"},
        {"IN\xcd" "CIO", "I"},   {"VIS\xcdVEL", "VIS"},     {"RET\xc2NGULOE", "RE"}, {"\xc1RVORES 5", nullptr},
        {"\xc1RVORE5", "ARVORE"}, {"\xe1RVORE", nullptr},  {"\xc1\xc1", nullptr},   {"\xc7", nullptr},
    };
    for (const auto& c : cases) {
        const CommandRow* row = findCommand(c.line);
        if (!c.row) {
            EXPECT_EQ(row, nullptr) << "\u00ab" << c.line << "\u00bb ran " << (row ? row->name : "");
        } else {
            ASSERT_NE(row, nullptr) << "\u00ab" << c.line << "\u00bb";
            EXPECT_EQ(row->name, c.row) << "\u00ab" << c.line << "\u00bb";
        }
    }
}

// A typed line, against the operation it should call called directly.
struct Effect {
    std::string line;
    std::function<void(Engine&)> direct;
    std::string before = {};  // a line run first on both sides
};

void expectEffect(const Effect& c) {
    SCOPED_TRACE("\u00ab" + c.line + "\u00bb");
    // Both sessions start with the same name and get the same first line, so any difference at the
    // end comes from how the tested line was read.
    Session typed("Ana"), called("Ana");
    if (!c.before.empty()) {
        typed.run(c.before);
        called.run(c.before);
    }
    typed.run(c.line);
    c.direct(called.e);
    // The direct call may only have started a figure. It has to be run to its end before the two
    // drawings can be compared.
    finishFigure(called.e);
    testing::expectSameSession(typed, called);
}

// For lines that must leave the session as it was: refused values, unknown names and the angle
// conversions RAD and GRAU.
void nothing(Engine&) {}

TEST(Lines, RunTheirOperationWithTheParameterRead) {
    const Effect cases[] = {
        {"FRENTE 100", [](Engine& e) { Frente(e, 100); }},
        {"F 50", [](Engine& e) { Frente(e, 50); }},
        {"F   250", [](Engine& e) { Frente(e, 25); }},  // the row reads 5 characters
        {"F ", [](Engine& e) { Frente(e, 0); }},
        {"FRENTE", [](Engine& e) { Frente(e, 0); }},
        {"FRENTEX 5", [](Engine& e) { Frente(e, 0); }},
        {"FRENTE50", [](Engine& e) { Frente(e, 50); }},
        {"F50", [](Engine& e) { Frente(e, 50); }},
        {"FRENTE 1,5", [](Engine& e) { Frente(e, 1); }},
        {"FRENTE 1 0 0", [](Engine& e) { Frente(e, 100); }},
        {"FRENTE &H10", [](Engine& e) { Frente(e, 16); }},
        {"FRENTE -7.5", [](Engine& e) { Frente(e, -7.5f); }},
        {"FRENTE 0.1", [](Engine& e) { Frente(e, 0.1f); }},
        {"VOLTAR 50", [](Engine& e) { Voltar(e, 50); }},
        {"VOLTAR50", [](Engine& e) { Voltar(e, 50); }},
        {"VOLTA 50", [](Engine& e) { Voltar(e, 0); }},
        {"V 10", [](Engine& e) { Voltar(e, 10); }},
        {"FD 4", [](Engine& e) { Fundo(e, 4); }},
        {"FUNDO 4", [](Engine& e) { Fundo(e, 4); }},
        {"FUNDO", [](Engine& e) { Fundo(e, 0); }},
        {"COR 4", [](Engine& e) { Cor(e, 4); }},
        {"COR 2.5", [](Engine& e) { Cor(e, 2); }},
        {"COR 3.5", [](Engine& e) { Cor(e, 4); }},
        {"COR -0.5", [](Engine& e) { Cor(e, 0); }, "COR 9"},
        {"COR", [](Engine& e) { Cor(e, 0); }, "COR 9"},
        {"COR &HF", [](Engine& e) { Cor(e, 15); }},
        {"CORATUAL", CorAtual, "MS"},
        {"CA", CorAtual, "IC"},
        {"IC", InverterCor},
        {"INVERTERCOR", InverterCor},
        {"MS", MoverSem},
        {"MOVERSEM", MoverSem},
        {"GROSSURA 3", [](Engine& e) { Grossura(e, 3); }},
        {"G 3", [](Engine& e) { Grossura(e, 3); }},
        {"G 2.5", [](Engine& e) { Grossura(e, 2); }},
        {"GIRAR 5", nothing, "G 4"},  // G with "IRAR ": width 0, refused
        {"G", nothing, "G 4"},
        {"ESPIRAL 5", [](Engine& e) { Espiral(e, 5); }},
        {"ESP 5", [](Engine& e) { Espiral(e, 5); }},
        {"ESPIRA 5", [](Engine& e) { Espira(e, 5); }},
        {"ESQUERDA 90", [](Engine& e) { Esquerda(e, 90); }},
        {"E -90", [](Engine& e) { Esquerda(e, -90); }},
        {"DIREITA 20", [](Engine& e) { Direita(e, 20); }, "GF 350"},
        {"D 20", [](Engine& e) { Direita(e, 20); }, "GF 350"},
        {"VISIVEL", Visivel, "INV"},
        {"VIS", Visivel, "INV"},
        {"INVISIVEL", Invisivel},
        {"INV", Invisivel},
        {"INVERTER", Invisivel},
        {"INICIO", Inicio, "PULAR 5,5"},
        {"IX", Inicio, "GF 30"},
        {"I", Inicio, "PULAR 5,5"},
        {"LIMPAR XYZ", Limpar, "F 30"},
        {"L", Limpar, "F 30"},
        {"LIMPARSEM", LimparSem, "F 30"},
        {"LS", LimparSem, "F 30"},
        {"GF 45", [](Engine& e) { GirarFace(e, 45); }},
        {"GIRARFACE 90", [](Engine& e) { GirarFace(e, 90); }},
        {"GIRARFACE 450", [](Engine& e) { GirarFace(e, 450); }},
        {"ARVORE 2.5", [](Engine& e) { Arvore(e, 2); }},
        {"ARVORE", nothing},
        {"ARVORE -1", nothing},
        {"CIRCULOE 0", [](Engine& e) { CirculoE(e, 0); }},
        {"CE 30", [](Engine& e) { CirculoE(e, 30); }},
        {"CD 30", [](Engine& e) { CirculoD(e, 30); }},
        {"QD -100", [](Engine& e) { QuadradoD(e, -100); }},
        {"QUADRADOE 40", [](Engine& e) { QuadradoE(e, 40); }},
        {"TD 100", [](Engine& e) { TrianguloD(e, 100); }},
        {"TRIANGULOE 100", [](Engine& e) { TrianguloE(e, 100); }},
        {"RD 100", [](Engine& e) { RetanguloD(e, 100); }},
        {"RETANGULOE 60", [](Engine& e) { RetanguloE(e, 60); }},
        {"RE 60", [](Engine& e) { RetanguloE(e, 60); }},
        {"RAD 90", nothing},
        {"GRAU 1", nothing},
        {"GRAU 1E38", nothing},  // the result would leave the single range
        {"RAD -3E38", nothing},
        {"\xc1RVORE 2", [](Engine& e) { Arvore(e, 2); }},
        {"C\xcdRCULOE 30", [](Engine& e) { CirculoE(e, 30); }},
        {"TRI\xc2NGULOD 80", [](Engine& e) { TrianguloD(e, 80); }},
        {"RET\xc2NGULOE 60", [](Engine& e) { RetanguloE(e, 0); }},  // RE with «T\xc2NGUL»
        {"\xc1RVORES 2", nothing},
        {"APAGAR", nothing},
        {"", nothing},
        {"  FRENTE 50", nothing},
        {"frente 50", nothing},
    };
    for (const Effect& c : cases) expectEffect(c);
}

TEST(Lines, TwoNumbersSplitAtTheFirstComma) {
    // A second comma ends the second number, so "1,2,3" gives 1 and 2, and an empty side counts as
    // 0. MOVER's first number is read as a double, which is why 1E300 and a plain 0.1 are passed
    // on that side; its second is a single. In the ARCOD line with the long run of zeros, the
    // 15-character window ends right after "90" and cuts off the last two zeros.
    const Effect cases[] = {
        {"PULAR 10,20", [](Engine& e) { Pular(e, 10, 20); }},
        {"PULAR -10 , -20", [](Engine& e) { Pular(e, -10, -20); }},
        {"PULAR 1,2,3", [](Engine& e) { Pular(e, 1, 2); }},
        {"PULAR,5", [](Engine& e) { Pular(e, 0, 5); }},
        {"PULAR 1,", [](Engine& e) { Pular(e, 1, 0); }},
        {"PULAR ,", [](Engine& e) { Pular(e, 0, 0); }},
        // No comma: the first number to the end of the line, the second 0.
        {"PULAR 7", [](Engine& e) { Pular(e, 7, 0); }},
        {"PULAR 7 8", [](Engine& e) { Pular(e, 78, 0); }},
        {"PULAR", [](Engine& e) { Pular(e, 0, 0); }, "PULAR 3,3"},
        {"PULAR 1234567890123456789", [](Engine& e) { Pular(e, float(1234567890123456789.0), 0); }},
        // The second number's text is 15 characters (20 for MOVER).
        {"PULAR 10,123456789012345678", [](Engine& e) { Pular(e, 10, 123456789012345.0f); }},
        {"PULAR 1234567890123,5", [](Engine& e) { Pular(e, 1234567890123.0f, 5); }},
        {"PULAR 0,3.4028235E38", [](Engine& e) { Pular(e, 0, kMax); }},
        {"PULAR 5,1E-400", [](Engine& e) { Pular(e, 5, 0); }},
        {"PULAR 2.5,&H10", [](Engine& e) { Pular(e, 2.5f, 16); }},
        {"MOVER 1.5,2", [](Engine& e) { Mover(e, 1.5, 2); }},
        {"MOVER 0.1,0.1", [](Engine& e) { Mover(e, 0.1, 0.1f); }},
        {"MOVER 0,000000000000000000012", [](Engine& e) { Mover(e, 0, 1); }},
        {"MOVER 30,40", [](Engine& e) { Mover(e, 30, 40); }},
        {"MOVER", [](Engine& e) { Mover(e, 0, 0); }, "PULAR 9,-9"},
        {"MOVER 1E300,0", [](Engine& e) { Mover(e, 1e300, 0); }},
        {"ARCOE 50,90", [](Engine& e) { ArcoE(e, 50, 90); }},
        {"ARCOE 50,4", nothing},
        {"ARCOD 30,00000000000009000", [](Engine& e) { ArcoD(e, 30, 90); }},
        {"ARCOD -50 , 180", [](Engine& e) { ArcoD(e, -50, 180); }},
    };
    for (const Effect& c : cases) expectEffect(c);
}

// Every number row reads exactly its own window: one character more or
// less would read 12 or 0 here instead of 1.
TEST(Lines, EachNumberRowReadsItsWindow) {
    using Single = void (*)(Engine&, float);
    using Integer = void (*)(Engine&, std::int16_t);
    for (const CommandRow& row : commandTable()) {
        if (row.kind != K::Number && row.kind != K::NumberChecked) continue;
        // Fills the window up to its last character. For F it holds 5 characters, so the line is
        // "F 00012345": one blank, three zeros and the 1, with 2345 left outside.
        const std::string line =
            std::string(row.name) + " " + std::string(std::size_t(row.textLength - 2), '0') + "12345";
        Effect c{line, nullptr};
        // A row's action holds one of several function types, and get_if gives null for those it
        // does not hold. The lambda keeps a pointer into the row, which is good for as long as
        // this pass of the loop uses it.
        if (auto f = std::get_if<Single>(&row.action)) c.direct = [f](Engine& e) { (*f)(e, 1); };
        else if (auto i = std::get_if<Integer>(&row.action)) c.direct = [i](Engine& e) { (*i)(e, 1); };
        // Stops if a number row holds neither a single nor an integer operation, as there would be
        // nothing to call for comparison.
        ASSERT_TRUE(c.direct) << row.name;
        // These commands set a value instead of moving, so the session first gets one other than
        // 1. Reading 1 can then be told apart from doing nothing.
        if (row.name == "GROSSURA" || row.name == "G") c.before = "G 7";
        if (row.name == "COR") c.before = "COR 9";
        if (row.name == "GIRARFACE" || row.name == "GF") c.before = "GF 33";
        expectEffect(c);
    }
    // GIRARFACE reads 12 characters, not 13.
    Session s;
    // The window holds the blank and eleven digits, 12345678901; a thirteenth character would add
    // the 2 and give 123456789012.
    s.run("GIRARFACE 123456789012345");
    EXPECT_EQ(s.e.state.heading, 12345678901.0f);
}

TEST(Lines, NumbersThatDoNotFitTheirConversionDoNothing) {
    // Each number within its row's window: "G40000" reads "40000".
    const char* lines[] = {
        "FRENTE 1E39",          "F 1E39",          "FRENTE 3.5E38",        "FRENTE 1E400",       "FRENTE -1E999",
        "V 4E38",               "E 1E39",          "D-1E99",               "GF 4E38",            "GIRARFACE -1E39",
        "COR 32768",            "COR -32769",      "COR 1E10",             "COR32767.5",         "COR&H10000",
        "FUNDO 1E300",          "FD-40000",        "G40000",               "GROSSURA 1E5",       "ARVORE 99999",
        "PULAR 1E39,5",         "PULAR 5,1E39",    "PULAR 5,3.4028236E38", "PULAR 1E400,1",      "MOVER 1E400,5",
        "MOVER 5,1E39",         "MOVER -1E309,0",  "ARCOE 1E39,90",        "ARCOD 50,1E39",      "CE 1E39",
        "QD 1E39",              "RD 1E39",         "TE 1E39",              "ESP 1E39",           "ESPIRA 4E38",
        "RAD 1E39",             "GRAU 1E39",       "GIRARFACE&H100000000", "ESQUERDA&HFFFFFFFFF", "PULAR 0,&H123456789",
        "MOVER 0,&O77777777777",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(std::string("\u00ab") + line + "\u00bb");
        Session typed("Ana"), untouched("Ana");
        // Gives both sessions a colour, width, heading and drawing of their own, so that a
        // half-applied command would show, such as a jump that took its first number before the
        // second was refused.
        for (Session* s : {&typed, &untouched}) {
            s->run("COR 4");
            s->run("G 2");
            s->run("GF 30");
            s->run("F 40");
        }
        typed.run(line);
        testing::expectSameSession(typed, untouched);
        EXPECT_TRUE(typed.host.messages().empty());
    }
}

TEST(Lines, TheEdgesOfTheSingleRange) {
    Session s;
    // The decimal rounds to the largest single. With a last digit of 6 it lies past the midpoint
    // to the next power of two and rounds to infinity, which is refused below.
    s.run("PULAR 0,3.4028235E38");
    EXPECT_EQ(s.e.state.posY, kMax);
    EXPECT_EQ(s.e.state.posX, 0.0f);
    s.run("PULAR 0,-3.4028235E38");
    EXPECT_EQ(s.e.state.posY, -kMax);
    s.run("PULAR 3.4028236E38,0");
    EXPECT_EQ(s.e.state.posY, -kMax) << "rounds to infinity: nothing happens";
    // Too small is not an error, unlike too large: 1E-400 becomes 0 and the jump takes place.
    s.run("PULAR 5,1E-400");
    EXPECT_EQ(s.e.state.posX, 5.0f);
    EXPECT_EQ(s.e.state.posY, 0.0f);
    // An angle overflowing on the way: the state stays as after the first.
    Session gf, once;
    gf.run("GF 3E38");
    once.run("GF 3E38");
    gf.run("GF -3E38");
    testing::expectSameSession(gf, once);
    EXPECT_EQ(gf.e.state.heading, 3e38f);
}

TEST(MissingParameter, OnlyTheBareFShowsIt) {
    struct {
        // Held as single bytes, while the message is expected in UTF-8: byte E3 must come out as
        // ã, 80 as the euro sign and 9F as Ÿ. A name passed through unconverted would fail here.
        std::string name;  // Windows-1252
        std::string message;
    } cases[] = {
        {"Ana", "Ana" + kMissing},
        {"", kMissing},
        {"Jo\xe3o", "Jo\u00e3o" + kMissing},
        {"\x80 \x9f", "\u20ac \u0178" + kMissing},
    };
    for (const auto& c : cases) {
        Session s(c.name), fresh(c.name);
        s.run("F");
        ASSERT_EQ(s.host.messages().size(), 1u);
        EXPECT_EQ(s.host.messages()[0], c.message);
        // Besides showing the message, the bare F must not run as a move of 0 that alters the
        // state.
        EXPECT_EQ(s.state(), fresh.state()) << "nothing has moved";
    }
    // "F " is one character longer than the bare name and already counts as having a parameter; it
    // runs as F with 0. The other names take a missing number as 0 without a message.
    for (const char* line : {"F ", "FRENTE", "F0", "FX", "FD", "FUNDO"}) {
        Session s("Ana");
        s.run(line);
        EXPECT_TRUE(s.host.messages().empty()) << line;
    }
}

class FakeBox final : public CommandBox {
public:
    std::string text() const override { return text_; }
    void setText(const std::string& t) override { text_ = t; }
    void focus() override { ++focused; }
    // A key as the box takes it: the handler first, then the insertion.
    bool type(Engine& e, std::uint8_t key) {
        // KeyPress receives the key by reference and may replace it, by its upper case or by 0.
        // The insertion that follows must therefore use the changed value, and 0 inserts nothing.
        const bool ran = KeyPress(e, *this, key);
        if (key != 0) text_ += char(key);
        return ran;
    }
    // A count instead of a flag, so that tests can tell one call from several.
    int focused = 0;

private:
    std::string text_;
};

TEST(KeyPress, TypedKeysAreUpperCasedAndEnterRunsTheLine) {
    Session s;
    FakeBox box;
    // KeyPress returns true when the key ran a line, so it is false for each letter.
    for (char c : std::string("frente 50")) EXPECT_FALSE(box.type(s.e, std::uint8_t(c)));
    EXPECT_EQ(box.text(), "FRENTE 50");
    EXPECT_EQ(box.focused, 0) << "keys other than Enter change nothing else";
    EXPECT_EQ(s.e.state.posY, 0.0f);
    // Has to be a variable, as KeyPress writes the key back through its parameter.
    std::uint8_t enter = 13;
    EXPECT_TRUE(KeyPress(s.e, box, enter));
    EXPECT_EQ(enter, 0) << "Enter inserts nothing";
    EXPECT_EQ(s.e.state.posY, 50.0f);
    EXPECT_EQ(box.text(), "FRENTE 50") << "the caller ends the line, once its figure has ended";
    EXPECT_EQ(box.focused, 0);
}

TEST(KeyPress, PastedTextIsNotUpperCased) {
    Session s, fresh;
    FakeBox box;
    // Goes into the box without passing through KeyPress, so the letters stay small. The names are
    // matched with case, the line finds no row, and Enter still reports that it ran.
    box.setText("frente 50");
    std::uint8_t enter = 13;
    EXPECT_TRUE(KeyPress(s.e, box, enter));
    EXPECT_EQ(s.state(), fresh.state());
}

TEST(TypeLine, EveryLineEndsWithAnEmptyFocusedBox) {
    // One line for each way of ending: nothing typed, no row found, a message shown, a value
    // refused, a number too large, and a figure drawn in steps.
    for (const char* line : {"", "  FRENTE 50", "APAGAR", "F", "COR 99", "FRENTE 1E39", "QD 100"}) {
        Session s;
        FakeBox box;
        // The report gives the line back exactly as it was passed, leading blanks included.
        EXPECT_EQ(typeLine(s.e, box, line).report.line, line);
        EXPECT_EQ(box.text(), "") << line;
        EXPECT_EQ(box.focused, 1) << line << ": once, after the figure";
        EXPECT_FALSE(s.e.figure.running()) << line;
    }
}

TEST(KeyPress, AFigureIsFinishedBeforeTheBoxIsEmptied) {
    Session s;
    FakeBox box;
    box.setText("QD 100");
    std::uint8_t enter = 13;
    EXPECT_TRUE(KeyPress(s.e, box, enter));
    // Enter comes back while the square is still being drawn. The caller has to run the figure to
    // its end and then call finishLine, in that order.
    EXPECT_TRUE(s.e.figure.running());
    EXPECT_EQ(box.text(), "QD 100") << "the line stays in the box while it runs";
    finishFigure(s.e);
    finishLine(box);
    EXPECT_EQ(box.text(), "");
    EXPECT_EQ(box.focused, 1);
    // The four sides are summed in rounded numbers, so the way back to the start is met closely,
    // not exactly.
    EXPECT_NEAR(s.e.state.posX, 0, 1e-3);
    // Four turns of 90 add up to 360, and a heading is reduced only above 360, so it is not
    // brought back to 0.
    EXPECT_EQ(s.e.state.heading, 360.0f);
}

// The upper case of each Windows-1252 byte, as the rule names it.
std::array<std::uint8_t, 256> upperByRule() {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        int u = c;
        if (c >= 'a' && c <= 'z') u = c - 'a' + 'A';
        // In this range a small letter stands 32 above its capital: E7 gives C7. F7 is left out
        // because 32 below it is the multiplication sign, not a letter.
        if (c >= 0xE0 && c <= 0xFE && c != 0xF7) u = c - 0x20;  // à..þ, not ÷
        // The letters in the 80 to 9F block do not follow the distance of 32; here the capital
        // stands 16 below.
        if (c == 0x9A) u = 0x8A;                                 // š
        if (c == 0x9C) u = 0x8C;                                 // œ
        if (c == 0x9E) u = 0x8E;                                 // ž
        // 32 below FF is DF, the sharp s, so this letter needs its own line; its capital is at 9F.
        if (c == 0xFF) u = 0x9F;                                 // ÿ
        t[std::size_t(c)] = std::uint8_t(u);
    }
    return t;
}

TEST(UpperCase, EveryByteByTheRule) {
    const auto want = upperByRule();
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(int(upperCaseKey(std::uint8_t(c))), int(want[std::size_t(c)])) << "byte " << c;
    // Letters with no upper case inside the set stay.
    for (int c : {0xDF /* ß */, 0xB5 /* µ */, 0x83 /* ƒ */, 0xF7 /* ÷ */, 0xD7 /* × */, 0xAA, 0xBA})
        EXPECT_EQ(upperCaseKey(std::uint8_t(c)), c) << c;
    EXPECT_EQ(upperCaseKey(0xE7), 0xC7) << "\u00e7";
    // Enter and backspace pass through unchanged, so they can still be recognised after the
    // conversion.
    EXPECT_EQ(upperCaseKey(13), 13);
    EXPECT_EQ(upperCaseKey(8), 8);
}

// The same table, derived from Unicode's own upper case where the C
// library offers it: a character whose upper case lies outside the set stays.
TEST(UpperCase, AgreesWithUnicodeWithinTheSet) {
    // Copied into a string because the pointer returned may be overwritten by the next setlocale
    // call.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    // The names are tried in turn until one is accepted. A failed call leaves the locale as it
    // was, so nothing has to be restored before this skip.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8") && !std::setlocale(LC_CTYPE, "pt_BR.UTF-8") &&
        !std::setlocale(LC_CTYPE, "en_US.UTF-8"))
        GTEST_SKIP() << "no UTF-8 locale for towupper";
    // An accepted locale may still lack case mapping for letters beyond ASCII; ç to Ç is the
    // probe. GTEST_SKIP leaves the function, so the old locale is put back first.
    if (std::towupper(0xE7) != 0xC7) {
        std::setlocale(LC_CTYPE, saved.c_str());
        GTEST_SKIP() << "this locale has no Unicode case mapping";
    }
    for (int c = 0; c < 256; ++c) {
        const char32_t cp = cp1252::toUnicode(std::uint8_t(c));
        const auto up = cp1252::fromUnicode(char32_t(std::towupper(wint_t(cp))));
        // The conversion back is empty when the capital lies outside Windows-1252, and then the
        // byte itself is expected: the micro sign's capital is a Greek letter, so B5 stays B5.
        const int want = up ? *up : c;
        EXPECT_EQ(int(upperCaseKey(std::uint8_t(c))), want) << "byte " << c;
    }
    // The locale belongs to the whole process, and tests that run later would otherwise inherit
    // it.
    std::setlocale(LC_CTYPE, saved.c_str());
}

}  // namespace
}  // namespace pintaluz
