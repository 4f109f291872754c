#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/core/Random.h"

namespace {

std::vector<uint32_t> Draw(int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(Random_Next());
    return out;
}

TEST(BaseRandom, SeedZeroFillsKnownWordsAndSequence) {
    EXPECT_EQ(Random_SetSeed(0), 0u);
    RandomState st;
    Random_SaveState(&st);
    const uint32_t words[16] = {38,    162,   567,  1890, 6210,  20317, 849,  2811,
                                9218,  30140, 32927, 42028, 6212, 20324, 872, 2886};
    EXPECT_EQ(std::memcmp(st.words, words, sizeof words), 0);
    EXPECT_EQ(st.index, 0u);
    EXPECT_EQ(st.seed, 0u);
    EXPECT_EQ(Draw(3), (std::vector<uint32_t>{3473694700u, 3873705934u, 1301109006u}));
}

TEST(BaseRandom, SameSeedRepeatsAndRestoreReplays) {
    Random_SetSeed(12345);
    EXPECT_EQ(Random_GetSeed(), 12345u);
    std::vector<uint32_t> first = Draw(40);
    Random_SetSeed(12345);
    EXPECT_EQ(Draw(40), first);

    RandomState st;
    Random_SaveState(&st);
    std::vector<uint32_t> next = Draw(25);
    Random_SetSeed(999);
    Draw(7);
    Random_RestoreState(&st);
    EXPECT_EQ(Draw(25), next);
    EXPECT_EQ(Random_GetSeed(), 12345u);
}

TEST(BaseRandom, IntBelowUsesMagnitudeAndRealStaysInRange) {
    Random_SetSeed(7);
    std::vector<uint32_t> raw = Draw(200);
    Random_SetSeed(7);
    for (uint32_t r : raw) EXPECT_EQ(Random_IntBelow(-6), r % 6u);
    Random_SetSeed(7);
    for (uint32_t r : raw) EXPECT_EQ(Random_IntBelow(6), r % 6u);
    Random_SetSeed(7);
    EXPECT_EQ(Random_IntBelow(INT32_MIN), raw[0] % 2147483648u);
    // No range: no draw either.
    Random_SetSeed(7);
    EXPECT_EQ(Random_IntBelow(0), 0u);
    EXPECT_EQ(Random_Next(), raw[0]);

    Random_SetSeed(3);
    for (int i = 0; i < 1000; ++i) {
        double r = Random_Real(10.0);
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 10.0);
    }
}

}  // namespace
