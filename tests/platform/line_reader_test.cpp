// LineReader: where lines end, and what a line longer than the limit keeps.
#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pintaluz {
namespace {

// numbers holds an entry for every line, while cut holds just the numbers of the cut ones, so the
// two vectors can't be matched by index.
struct Read {
    std::vector<std::string> lines;
    std::vector<std::uint64_t> numbers, cut;
};

Read readAll(const std::string& bytes, std::size_t max = 5) {
    LineReader r(max);
    Read out;
    auto take = [&] {
        out.lines.push_back(r.line().bytes);
        out.numbers.push_back(r.line().number);
        if (r.line().cut) out.cut.push_back(r.line().number);
    };
    for (char c : bytes)
        if (r.put(c)) take();
    // A last line without a line end comes out here. After "a\n" there must be nothing left, or
    // that text would count as two lines.
    if (r.finish()) take();
    return out;
}

TEST(LineReader, LfCrAndCrLfEachEndOneLine) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // CR LF is one end, LF CR is two: "a\n\rb" ends "a" at the LF and an empty line at the CR. In
    // the same way "\r\r\n\n" gives three empty lines, from CR, CR LF and LF.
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
    for (const Case& c : cases) {
        const Read r = readAll(c.bytes, 100);
        EXPECT_EQ(r.lines, c.lines);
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
    // The limit of five counts characters, not bytes: six two-byte letters keep ten bytes, and
    // thirty stray continuation bytes, taken four at a time, keep twenty.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = readAll(c.bytes);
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

}  // namespace
}  // namespace pintaluz
