// typeLine: a whole line typed and finished as the window's box takes it,
// with a budget for the figure it starts.
#include "interpreter/typing.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/interpreter/session.h"

namespace pintaluz {
namespace {

using testing::Session;

TEST(TypeLine, TypesKeysAsTheBoxTakesThem) {
    struct Case {
        std::string keys;  // Windows-1252
        std::string ran;
        const char* sameAs;  // a line run directly that must leave the same state
    };
    const Case cases[] = {
        {"frente 50", "FRENTE 50", "FRENTE 50"},
        {"f 5\xe7", "F 5\xc7", "F 5"},                       // ç upper-cased within the set
        {std::string("f 1\0" "0", 5), "F 10", "F 10"},       // NUL inserts nothing
        {"f 1\r0", "F 10", "F 10"},                          // nor does an Enter among the keys
        {"qd 100", "QD 100", "QD 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ran);
        Session typed, direct;
        const TypedLine t = typeLine(typed.e, c.keys);
        EXPECT_EQ(t.report.line, c.ran);
        EXPECT_FALSE(t.stopped);
        EXPECT_FALSE(typed.e.figure.running());
        direct.run(c.sameAs);
        testing::expectSameSession(typed, direct);
    }
}

TEST(TypeLine, ABudgetStopsTheFigureWhereThatManyPrimitivesLeaveIt) {
    struct Case {
        const char* line;
        std::uint64_t budget;
        std::uint64_t ran;
        bool stopped;
    };
    const Case cases[] = {
        {"QD 100", 0, 0, true},
        {"QD 100", 3, 3, true},
        {"QD 100", 8, 8, false},  // all of it, to the last turn: nothing was cut
        {"QD 100", 9, 8, false},
        {"ARVORE 5", 216, 216, true},
        {"ARVORE 5", 217, 217, false},
        {"F 10", 0, 0, false},  // no figure: the budget is for figures only
        {"ESPIRAL 91", 399, 399, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " by " + std::to_string(c.budget));
        Session s, stepped;
        const TypedLine t = typeLine(s.e, c.line, c.budget);
        EXPECT_EQ(t.primitives, c.ran);
        EXPECT_EQ(t.stopped, c.stopped);
        EXPECT_FALSE(s.e.figure.running()) << "the line has ended";
        runLine(stepped.e, c.line);
        for (std::uint64_t i = 0; i < c.ran; ++i) ASSERT_TRUE(stepped.e.figure.step(stepped.e));
        stepped.e.figure.stop();
        EXPECT_EQ(s.state(), stepped.state());
        EXPECT_TRUE(testing::samePixels(s.image(), stepped.image()));
    }
}

}  // namespace
}  // namespace pintaluz
