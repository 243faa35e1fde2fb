// Scripts as lines: where lines end, what a line longer than the limit keeps,
// what decoding drops and says, and a script whose reading fails.
#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/texts.h"

namespace pintaluz {
namespace {

// numbers holds an entry for every line, while cut holds just the numbers of the cut ones, so the
// two vectors can't be matched by index.
struct Read {
    std::vector<std::string> lines;
    std::vector<std::uint64_t> numbers, cut;
};

// `bulk`: the plain bytes of a line taken at once, each end and cut by put(),
// as ScriptLines reads; otherwise a byte at a time.
Read readAll(const std::string& bytes, std::size_t max = 5, bool bulk = false) {
    LineReader r(max);
    Read out;
    auto take = [&] {
        out.lines.push_back(r.line().bytes);
        out.numbers.push_back(r.line().number);
        if (r.line().cut) out.cut.push_back(r.line().number);
    };
    for (std::size_t i = 0; i < bytes.size();) {
        if (bulk) i += r.putPlain(bytes.data() + i, bytes.size() - i);
        if (i < bytes.size() && r.put(bytes[i++])) take();
    }
    if (r.finish()) take();
    return out;
}

TEST(LineReader, LfCrAndCrLfEachEndOneLine) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\n\n", {"", ""}},
        {"\r\r\n\n", {"", "", ""}},
        {"a\r", {"a"}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    for (const Case& c : cases)
        for (bool bulk : {false, true}) {
            const Read r = readAll(c.bytes, 100, bulk);
            EXPECT_EQ(r.lines, c.lines) << bulk;
            for (std::size_t i = 0; i < r.numbers.size(); ++i) EXPECT_EQ(r.numbers[i], i + 1);
            EXPECT_TRUE(r.cut.empty());
        }
}

TEST(LineReader, ALongLineKeepsItsFirstCharactersWhole) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
        std::vector<std::uint64_t> cut;
    };
    const Case cases[] = {
        {"at the limit", "abcde\nf", {"abcde", "f"}, {}},
        {"one past it", "abcdef\nf", {"abcde", "f"}, {1}},
        {"cut, then ended by CR LF", "x\r\nabcdefgh\r\ny", {"x", "abcde", "y"}, {2}},
        {"two-byte letters stay whole", "\xc3\xa7\xc3\xa7\xc3\xa7\xc3\xa7\xc3\xa7\xc3\xa7\n",
         {"\xc3\xa7\xc3\xa7\xc3\xa7\xc3\xa7\xc3\xa7"}, {1}},
        {"four-byte ones too", "\xf0\x9f\x90\xa2" "abcdef", {"\xf0\x9f\x90\xa2" "abcd"}, {1}},
        {"stray continuation bytes, at most four a character", std::string(30, '\x80') + "\nz",
         {std::string(20, '\x80'), "z"}, {1}},
        {"the last line, cut and unended", "ab\nabcdefghij", {"ab", "abcde"}, {2}},
    };
    for (const Case& c : cases)
        for (bool bulk : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (bulk ? ", in bulk" : ""));
            const Read r = readAll(c.bytes, 5, bulk);
            EXPECT_EQ(r.lines, c.lines);
            EXPECT_EQ(r.cut, c.cut);
        }
}

// Memory stays with the limit however long the line: what is skipped is
// never kept.
TEST(LineReader, AnEndlessLineKeepsOnlyItsStart) {
    LineReader r(design::kMaxLineCharacters);
    for (int i = 0; i < 10'000'000; ++i) ASSERT_FALSE(r.put('\0'));
    // Capacity is checked while the line is still open, since the size alone would hide memory
    // reserved for the skipped characters.
    EXPECT_LE(r.line().bytes.capacity(), 8 * design::kMaxLineCharacters);
    ASSERT_TRUE(r.put('\n'));
    EXPECT_EQ(r.line().bytes, std::string(design::kMaxLineCharacters, '\0'));
    EXPECT_TRUE(r.line().cut);
    EXPECT_EQ(r.line().number, 1u);
    // An empty line right after the cut one shows that the bytes and the cut mark start again with
    // the next line.
    ASSERT_TRUE(r.put('\n'));
    EXPECT_EQ(r.line().bytes, "");
    EXPECT_FALSE(r.line().cut);
}

TEST(ScriptDecoding, EachLineAsKeysWithWhatWasDroppedSaid) {
    struct Case {
        ScriptLine raw;
        std::string keys;  // Windows-1252
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {{"frente 10", 1, false}, "frente 10", {}},
        {{"\xc3\xa7\xc3\xa3o", 2, false}, "\xe7\xe3o", {}},
        {{"d \xFF" "90", 3, false}, "d 90", {"aviso: linha 3: 1 byte(s) UTF-8 inválido(s) ignorado(s)"}},
        {{std::string("f 1\0" "0", 5), 4, false}, "f 10", {"aviso: linha 4: 1 caractere(s) NUL ignorado(s)"}},
        {{"f 10", 5, true}, "f 10", {"aviso: linha 5: a linha passa de 32767 caracteres; o resto dela foi ignorado"}},
        {{"f 1\xe2\x9c\x93" "0", 6, false}, "f 10",
         {"aviso: linha 6: 1 caractere(s) que o Windows-1252 não tem ignorado(s)"}},
        // Every fault of one line, said in one order.
        {{std::string("\xFF\xe2\x9c\x93\0x", 6), 7, true}, "x",
         {"aviso: linha 7: 1 byte(s) UTF-8 inválido(s) ignorado(s)",
          "aviso: linha 7: 1 caractere(s) que o Windows-1252 não tem ignorado(s)",
          "aviso: linha 7: 1 caractere(s) NUL ignorado(s)",
          "aviso: linha 7: a linha passa de 32767 caracteres; o resto dela foi ignorado"}},
    };
    for (const Case& c : cases) {
        const DecodedLine d = decodeScriptLine(c.raw);
        EXPECT_EQ(d.keys, c.keys) << c.raw.number;
        EXPECT_EQ(d.number, c.raw.number);
        EXPECT_EQ(d.warnings, c.warnings) << c.raw.number;
    }
}

// A source that gives `text` a few bytes a read, then fails with `why`
// (or ends, when `why` is None).
ScriptLines::Source pieces(std::string text, os::FileError why, std::size_t step = 3) {
    return [=, at = std::size_t(0)](char* to, std::size_t room, os::FileError& error) mutable -> std::ptrdiff_t {
        if (at == text.size()) {
            if (why == os::FileError::None) return 0;
            error = why;
            return -1;
        }
        const std::size_t n = std::min({room, step, text.size() - at});
        std::copy_n(text.data() + at, n, to);
        at += n;
        return std::ptrdiff_t(n);
    };
}

TEST(ScriptLines, LinesAsTheyComeThenTheEndOrWhyReadingStopped) {
    struct Case {
        const char* what;
        std::string text;
        os::FileError why;
        std::vector<std::string> keys;
        std::optional<std::string> failure;
    };
    const std::string name = "aula.txt";
    const Case cases[] = {
        {"to its end", "F 10\r\nD 90\nPT", os::FileError::None, {"F 10", "D 90", "PT"}, std::nullopt},
        {"nothing at all", "", os::FileError::None, {}, std::nullopt},
        {"a folder, before any byte", "", os::FileError::IsFolder, {},
         "aula.txt é uma pasta, não um arquivo de comandos"},
        {"an error before any line", "", os::FileError::ReadFailed, {},
         "não foi possível ler aula.txt: houve um erro ao ler o arquivo."},
        // The half line the failure cut is not run: it is not what was written.
        {"an error after two lines", "F 10\nD 90\nFRE", os::FileError::ReadFailed, {"F 10", "D 90"},
         "houve um erro ao ler aula.txt depois da linha 2; o resto não foi lido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int reads = 0;
        ScriptLines lines(pieces(c.text, c.why), name);
        lines.beforeRead = [&] { ++reads; };
        std::vector<std::string> got;
        while (const auto line = lines.next()) got.push_back(line->keys);
        EXPECT_EQ(got, c.keys);
        EXPECT_EQ(lines.failure(), c.failure);
        EXPECT_FALSE(lines.next()) << "an ended script stays ended";
        EXPECT_GE(reads, 1);
    }
}

// Where the reads happen to end must not matter: a CR LF, a UTF-8
// character or a cut line split across two reads gives the same lines.
TEST(ScriptLines, TheSameLinesWhateverTheReadsGive) {
    std::string text = "F 10\r\nD 90\r\rE\xc3\xa7\xe2\x9c\x93\n" + std::string(40000, 'x') + "\r\n\xFF\nfim";
    std::vector<std::string> want;
    LineReader reader;
    auto keep = [&] { want.push_back(decodeScriptLine(reader.line()).keys); };
    for (char c : text)
        if (reader.put(c)) keep();
    if (reader.finish()) keep();
    ASSERT_EQ(want.size(), 7u);
    for (std::size_t step : {1, 2, 3, 7, 4096, 65536}) {
        ScriptLines lines(pieces(text, os::FileError::None, step), "x");
        std::vector<std::string> got;
        while (const auto line = lines.next()) got.push_back(line->keys);
        EXPECT_EQ(got, want) << "reads of " << step << " bytes";
    }
}

TEST(ScriptLines, StandardInputHasItsOwnWords) {
    for (const auto& [why, said] : {std::pair{os::FileError::NotFound, std::string(texts::kStandardInputClosed)},
                                    {os::FileError::IsFolder, "a entrada padrão é uma pasta, não um arquivo de comandos"}}) {
        ScriptLines lines(pieces("", why), std::string(texts::kStandardInput));
        EXPECT_FALSE(lines.next());
        EXPECT_EQ(lines.failure(), said);
    }
}

// Each record is let out before the next read can wait: none is held back
// while the reader waits for a line that comes only once it is seen.
TEST(ScriptLines, BeforeEachReadEveryLineReadIsHandedOut) {
    std::vector<std::string> events;
    std::size_t handedOut = 0;
    ScriptLines lines(pieces("A\nB\nC\n", os::FileError::None, 2), "x");
    lines.beforeRead = [&] { events.push_back("read after " + std::to_string(handedOut)); };
    while (const auto line = lines.next()) {
        ++handedOut;
        events.push_back(line->keys);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"read after 0", "A", "read after 1", "B", "read after 2", "C",
                                                "read after 3"}));
}

}  // namespace
}  // namespace pintaluz
