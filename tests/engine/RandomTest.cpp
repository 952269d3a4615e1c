#include "engine/random/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

using Engine::Random;

namespace {

TEST(RandomTest, IntRangeStaysInBoundsAndReachesEveryValue) {
    struct Case { int lo, hi; };
    const Case cases[] = {{0, 10}, {-5, 5}, {-3, -1}, {0, 1}, {7, 8}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX}};
    Random::InitState(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = Random::Range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            seen.insert(v);
        }
        EXPECT_EQ(long(seen.size()), long(c.hi) - c.lo);
    }
}

TEST(RandomTest, EmptyOrReversedRangeGivesTheMinimum) {
    EXPECT_EQ(Random::Range(3, 3), 3);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(RandomTest, WholeIntRangeIsReachedOnBothSides) {
    Random::InitState(2);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        int v = Random::Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        (v < 0 ? negative : positive) = true;
    }
    EXPECT_TRUE(negative && positive);
}

// A span of 3 * 2^30 is where reducing a 32-bit draw by plain modulo would make the first third
// of the range twice as likely as the rest (one half of all draws instead of one third).
TEST(RandomTest, IntRangeIsNotBiasedTowardsLowValues) {
    Random::InitState(3);
    const int lo = INT_MIN, hi = int((long long)lo + 3ll * (1 << 30));
    const long long firstThirdEnd = (long long)lo + (1ll << 30);
    int low = 0;
    const int n = 6000;
    for (int i = 0; i < n; ++i) low += Random::Range(lo, hi) < firstThirdEnd;
    EXPECT_NEAR(double(low) / n, 1.0 / 3, 0.04);
}

TEST(RandomTest, FloatsStayInTheirClosedRange) {
    Random::InitState(4);
    float minValue = 1, maxValue = 0;
    for (int i = 0; i < 5000; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        minValue = std::min(minValue, v);
        maxValue = std::max(maxValue, v);
        float r = Random::Range(-2.5f, 7.f);
        ASSERT_GE(r, -2.5f);
        ASSERT_LE(r, 7.f);
        float reversed = Random::Range(5.f, 2.f);
        ASSERT_GE(reversed, 2.f);
        ASSERT_LE(reversed, 5.f);
    }
    EXPECT_LT(minValue, 0.01f);
    EXPECT_GT(maxValue, 0.99f);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

std::vector<double> Draws(uint32_t seed) {
    Random::InitState(seed);
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(Random::Range(0, 1000));
        out.push_back(Random::Range(-1.f, 1.f));
        out.push_back(Random::value());
    }
    return out;
}

TEST(RandomTest, SeededSequenceRepeatsExactly) {
    EXPECT_EQ(Draws(42), Draws(42));
    EXPECT_NE(Draws(42), Draws(43));
}

// The 32-bit Mersenne Twister's outputs are fixed by the C++ standard (3499211612, 581869302,
// 3890346734, 3586334585, 545404204 for seed 5489); with our own mapping, the sequence of a
// seed is the same with every standard library.
TEST(RandomTest, SeededSequenceIsTheSameOnEveryPlatform) {
    Random::InitState(5489);
    std::vector<int> got;
    for (int i = 0; i < 5; ++i) got.push_back(Random::Range(0, 100));
    EXPECT_EQ(got, (std::vector<int>{12, 2, 34, 85, 4}));
    Random::InitState(5489);
    EXPECT_FLOAT_EQ(Random::value(), float(3499211612.0 / 4294967295.0));
}

}  // namespace
