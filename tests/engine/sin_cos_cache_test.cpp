#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/commands.h"
#include "engine/internal.h"
#include "engine/trig.h"
#include "platform/bit_cast.h"

namespace pintaluz {
namespace {

std::uint32_t setOf(float g) { return (bitCast<std::uint32_t>(g) * 2654435769u) >> 22; }

void expectComputed(float g) {
    double s, c;
    crSinCos(DirecaoParaRadianos(g), s, c);
    const detail::SinCos got = detail::headingSinCos(g);
    EXPECT_EQ(bitCast<std::uint64_t>(got.c), bitCast<std::uint64_t>(c)) << g;
    EXPECT_EQ(bitCast<std::uint64_t>(got.s), bitCast<std::uint64_t>(s)) << g;
}

// Whatever the order, a remembered heading gives what the computation gives:
// headings crowding one set evict each other, and what comes back after an
// eviction is computed again, never another heading's values.
TEST(SinCosCache, GivesTheComputedValuesThroughEvictions) {
    // Five headings of one set, visited round and round and back and forth.
    std::vector<float> crowd;
    const std::uint32_t target = setOf(1.0f);
    for (float g = 1.0f; crowd.size() < 5; g += 0.25f)
        if (setOf(g) == target) crowd.push_back(g);
    for (int lap = 0; lap < 4; ++lap)
        for (std::size_t i = 0; i < crowd.size(); ++i) expectComputed(crowd[lap % 2 ? crowd.size() - 1 - i : i]);
    // Two of them by turns, each then the other's neighbour in its set.
    for (int i = 0; i < 6; ++i) expectComputed(crowd[std::size_t(i % 2)]);

    // A spiral's whole headings, zero's two signs, and random ones of every size.
    for (int lap = 0; lap < 3; ++lap)
        for (int h = 0; h < 360; ++h) expectComputed(float((h * 91) % 360));
    expectComputed(0.0f);
    expectComputed(-0.0f);
    std::mt19937 rng(24);
    std::uniform_real_distribution<float> any(-1e6f, 1e6f);
    for (int i = 0; i < 2000; ++i) expectComputed(any(rng));
}

}  // namespace
}  // namespace pintaluz
