#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/arithmetic.h"
#include "engine/internal.h"

namespace pintaluz {
namespace {

// The whole-turn loops of a left or right turn as they are written, step by
// step, stopping where a step no longer changes the heading.
detail::WholeTurns loops(float heading, float turn, bool left) {
    auto target = [&](float h) { return left ? f32(double(h) - turn) : f32(double(h) + turn); };
    float h = heading;
    while (target(h) > 360) {
        const float next = f32(double(h) - 360.0);
        if (next == h) return {heading, target(heading), false};
        h = next;
    }
    while (target(h) < 0) {
        const float next = f32(double(h) + 360.0);
        if (next == h) return {heading, target(heading), false};
        h = next;
    }
    return {h, target(h), true};
}

void expectSame(float heading, float turn, bool left) {
    const detail::WholeTurns want = loops(heading, turn, left);
    const detail::WholeTurns got = detail::wholeTurns(heading, turn, left);
    EXPECT_EQ(got.finished, want.finished) << heading << (left ? " E " : " D ") << turn;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.heading), std::bit_cast<std::uint32_t>(want.heading))
        << std::hexfloat << heading << (left ? " E " : " D ") << turn << ": " << got.heading << " should be "
        << want.heading;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.target), std::bit_cast<std::uint32_t>(want.target))
        << std::hexfloat << heading << (left ? " E " : " D ") << turn;
}

TEST(WholeTurns, SameAsTheLoopsOnRandomTurns) {
    std::mt19937_64 rng(15);
    std::uniform_real_distribution<double> logSize(0, 8);  // turns up to 10^8: the loop runs in the test
    std::uniform_real_distribution<float> inTurn(0, 360);
    for (int i = 0; i < 3000; ++i) {
        const float turn = float(std::pow(10.0, logSize(rng))) * (rng() & 1 ? 1 : -1);
        float heading;
        switch (i % 4) {
        case 0: heading = inTurn(rng); break;
        case 1: heading = std::round(inTurn(rng)); break;  // whole degrees, as typed
        case 2: heading = float(std::pow(10.0, logSize(rng))) * (rng() & 1 ? 1 : -1); break;  // after GF
        default: heading = std::bit_cast<float>(std::uint32_t(rng() % 0x4e000000u)); break;  // up to 2^29
        }
        expectSame(heading, turn, rng() & 1);
        if (HasFailure()) return;
    }
}

// Where the loops end, or stop changing the heading: near 2^33 degrees,
// where 360 is less than half a spacing; in the binades where 360 is 22.5
// or 11.25 spacings, so that steps round (with ties to even); at binade
// edges; with headings given by GIRARFACE beyond any turn.
TEST(WholeTurns, SameAsTheLoopsWhereTheyEndOrNeverWould) {
    struct {
        float heading, turn;
    } cases[] = {
        {0, 8.5e9f},  // finishes after about 24 million steps
        {0, -8.5e9f},
        {0, 8.6e9f},  // never finishes
        {0, 0x1p33f},
        {359, 0x1.fffffep32f},
        {0, 1e30f},   // «ESPIRAL 1E30»
        {1e30f, 10},  // after «GF 1E30»
        {1e30f, -1e30f},
        {-1e30f, 1e30f},
        {0x1p27f + 16, 0x1p27f},  // 360 is 22.5 spacings: ties
        {0x1p27f + 32, 0x1p27f},
        {0x1p28f - 16, 1},  // from an odd multiple of the spacing down the whole binade
        {0x1p28f + 32, 3e8f},  // 11.25 spacings
        {1024, 1e6f},
        {1023.5f, -1e6f},
        {1e9f, 1},
        {-1e9f, -1},
        {0x1.fffffep30f, 5},
        {2147483648.0f, 1e9f},
        {5e9f, 5e9f},
        {360, 360},
        {0, 720},
        {0, -720},
    };
    for (const auto& c : cases)
        for (const bool left : {false, true}) expectSame(c.heading, c.turn, left);
}

}  // namespace
}  // namespace pintaluz
