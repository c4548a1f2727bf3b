/*
 * Pins the generator's exact sequence, its state step and its scaling to a range; each test sets
 * the global RandSeed first, so none depends on another.
 */
#include "platform/runtime/Random.h"

#include <gtest/gtest.h>

#include <array>

using namespace nerilo;

TEST(Random, ReplaysTheSameSequenceFromAZeroState) {
    // The first three draws of a fresh process, in the ranges a ripple drop uses.
    RandSeed = 0;
    // The state steps from 0 to 1, and 1 * 126 >> 32 is 0. The next state, 0x08088406, gives 3.
    EXPECT_EQ(Random(126), 0);
    EXPECT_EQ(Random(126), 3);
    EXPECT_EQ(Random(128), 110);
    EXPECT_EQ(Random(126), 25);
    EXPECT_EQ(Random(126), 34);
    EXPECT_EQ(Random(128), 85);
}

TEST(Random, AdvancesTheStateByTheLinearCongruence) {
    RandSeed = 0xFFFFFFFFu;
    Random(10);
    EXPECT_EQ(RandSeed, 0xFFFFFFFFu * 0x08088405u + 1u);
}

TEST(Random, ReturnsTheHighWordOfTheScaledState) {
    struct Row {
        std::uint32_t seedBefore;
        std::int32_t range;
    };
    constexpr std::array rows{Row{0, 1}, Row{0x12345678u, 126}, Row{0xFFFFFFF0u, 0x7FFFFFFF},
                              Row{7, 0}};
    for (const Row& row : rows) {
        RandSeed = row.seedBefore;
        const std::int32_t drawn = Random(row.range);
        // RandSeed is read after the draw because the result is scaled from the advanced state.
        // Range 0 yields 0, hence the upper bound of at least 1.
        const std::uint64_t expected =
            (std::uint64_t{RandSeed} * static_cast<std::uint32_t>(row.range)) >> 32;
        EXPECT_EQ(drawn, static_cast<std::int32_t>(expected)) << "range " << row.range;
        EXPECT_GE(drawn, 0);
        EXPECT_LT(drawn, std::max(row.range, 1));
    }
}
