#include "runtime/core/Random.h"

namespace {

constexpr void Fill(RandomState& st, uint32_t s) {
    uint32_t v = s;
    for (int i = 0; i < 16; ++i) {
        v = v * 214013u + 2531011u;
        v >>= 16;
        st.words[i] = v;
    }
    st.index = 0;
}

constexpr RandomState InitialState() {
    RandomState st{};
    Fill(st, 0);
    st.seed = 0;
    return st;
}

// At process start the words are filled as for seed 0 and the stored seed is
// 0. Constant-initialised, so code running during static start-up in another
// file already sees a seeded generator.
constinit RandomState g_Random = InitialState();
bool g_SeedLock = false;

// The fixed run: its seed and how many clock seedings it has answered.
bool g_Fixed = false;
uint32_t g_FixedSeed = 0;
uint32_t g_FixedCount = 0;

// A well-spread 32-bit seed from the fixed seed and the seeding's number.
uint32_t Mix(uint32_t seed, uint32_t k) {
    uint64_t z = ((uint64_t)seed << 32 | k) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (uint32_t)(z ^ (z >> 31));
}

}  // namespace

uint32_t Random_SetSeed(uint32_t seed) {
    g_Random.seed = seed;
    Fill(g_Random, seed);
    return seed;
}

uint32_t Random_GetSeed() { return g_Random.seed; }

uint32_t Random_Next() {
    uint32_t* w = g_Random.words;
    uint32_t i = g_Random.index & 15u;
    uint32_t a = w[i];
    uint32_t c = w[(i + 13) & 15u];
    uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
    c = w[(i + 9) & 15u];
    c ^= c >> 11;
    a = b ^ c;
    w[i] = a;
    uint32_t d = a ^ ((a << 5) & 0xDA442D24u);
    i = (i + 15) & 15u;
    a = w[i];
    w[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    g_Random.index = i;
    return w[i];
}

uint32_t Random_IntBelow(int32_t n) {
    if (n == 0) return 0;
    uint32_t m = n < 0 ? 0u - (uint32_t)n : (uint32_t)n;
    return Random_Next() % m;
}

double Random_Real(double x) {
    return (double)Random_Next() * (1.0 / 4294967296.0) * x;
}

void Random_SaveState(RandomState* out) {
    if (out) *out = g_Random;
}

void Random_RestoreState(const RandomState* in) {
    if (!in) return;
    g_Random = *in;
    g_Random.index &= 15u;
}

void Random_SetSeedLock(bool locked) { g_SeedLock = locked; }
bool Random_IsSeedLocked() { return g_SeedLock; }

void Random_SetFixedSeed(uint32_t seed) {
    g_Fixed = true;
    g_FixedSeed = seed;
    g_FixedCount = 0;
    Random_SetSeed(seed);
}

void Random_ClearFixedSeed() { g_Fixed = false; }
bool Random_HasFixedSeed() { return g_Fixed; }

uint32_t Random_ClockSeed(uint32_t clock) {
    if (!g_Fixed) return clock;
    return Mix(g_FixedSeed, ++g_FixedCount);
}
