#include "platform/text_search.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pintaluz {
namespace {

std::optional<std::size_t> find(const char* text, const char* typed, std::size_t from = 0, bool backwards = false) {
    return findLoosely(utf16FromUtf8(text), utf16FromUtf8(typed), from, backwards);
}

TEST(TextSearch, LettersMatchWhateverTheirCaseAndAccents) {
    struct Case {
        const char* text;
        const char* typed;
        std::optional<std::size_t> at;
    } const cases[] = {
        {"o CÍRCULO grande", "circulo", 2},
        {"o circulo grande", "CÍRCULO", 2},
        {"Você já viu?", "voce ja", 0},
        {"ÀÁÂÃÄÅ ÇÑ ÈÉÊË ÌÍÎÏ ÒÓÔÕÖ ÙÚÛÜ Ýÿ", "aaaaaa cn eeee iiii ooooo uuuu yy", 0},
        {"àáâãäå çñ èéêë ìíîï òóôõö ùúûü ýŸ", "AAAAAA CN EEEE IIII OOOOO UUUU YY", 0},
        {"ARVORE n", "árvore", 0},
        {"FRENTE n (F)", "(f)", 9},
        {"n × 2", "n x 2", std::nullopt},  // × is no letter
        {"ß", "ss", std::nullopt},
        {"abc", "", std::nullopt},
        {"ab", "abc", std::nullopt},
        {"", "a", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(find(c.text, c.typed), c.at) << c.text << " / " << c.typed;
}

TEST(TextSearch, NextAndPreviousGoRoundOnce) {
    //                          0    5    10   15
    const char* text = "COR 1, cor 2, Cór 3";
    EXPECT_EQ(find(text, "cor", 0), 0u);
    EXPECT_EQ(find(text, "cor", 1), 7u);   // after the current match's start
    EXPECT_EQ(find(text, "cor", 8), 14u);
    EXPECT_EQ(find(text, "cor", 15), 0u);  // round from the top
    EXPECT_EQ(find(text, "cor", 99), 0u);
    EXPECT_EQ(find(text, "cor", 14, true), 7u);  // backwards: starting before
    EXPECT_EQ(find(text, "cor", 7, true), 0u);
    EXPECT_EQ(find(text, "cor", 0, true), 14u);  // round from the bottom
    EXPECT_EQ(find(text, "cor", 99, true), 14u);
    EXPECT_EQ(find("abab", "ab", 2, true), 0u);
    EXPECT_EQ(find(text, "fundo", 3), std::nullopt);
    EXPECT_EQ(find(text, "fundo", 3, true), std::nullopt);
}

TEST(TextSearch, Utf8ToUtf16) {
    EXPECT_EQ(utf16FromUtf8("aé€"), u"aé€");
    EXPECT_EQ(utf16FromUtf8("\xF0\x9F\x90\xA2"), u"\U0001F422");  // a turtle, as two units
    struct Case {
        const char* bytes;
        const char16_t* units;
    } const bad[] = {
        {"a\xC3", u"a\uFFFD"},                // cut short
        {"\xC3(", u"\uFFFD("},                // not a continuation
        {"\xC0\xAF", u"\uFFFD\uFFFD"},        // overlong
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past Unicode
        {"\xFF", u"\uFFFD"},
    };
    for (const Case& c : bad) EXPECT_EQ(utf16FromUtf8(c.bytes), c.units) << c.bytes;
}

}  // namespace
}  // namespace pintaluz
