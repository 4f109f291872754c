// The runner's random number generator.
//
// Every random number a script sees (random, irandom, random_range, choose,
// array_shuffle, the particle system's choices…) comes from this one
// process-wide generator: WELL512a over sixteen 32-bit words, seeded by a
// linear-congruential fill. Seeding is deterministic, so a game that never
// reseeds repeats the same numbers on every run; the state can be saved and
// restored whole (rollback snapshots, tests).
//
// The generator is not thread-safe: it belongs to the game thread.
#pragma once

#include <cstdint>

struct RandomState {
    uint32_t words[16];  // the WELL512a state
    uint32_t index;      // 0..15: the word used next
    uint32_t seed;       // the last value given to Random_SetSeed
};

// Fills the words from `seed`, sets the index to 0 and stores the seed.
// Returns the seed.
uint32_t Random_SetSeed(uint32_t seed);

// The last seed given to Random_SetSeed (0 before any seeding).
uint32_t Random_GetSeed();

// The next 32-bit output of the generator.
uint32_t Random_Next();

// Random_Next() modulo |n| (unsigned), so Random_IntBelow(-6) draws 0..5 like
// Random_IntBelow(6). n == 0 has no range: it returns 0 without drawing.
uint32_t Random_IntBelow(int32_t n);

// Random_Next() * 2^-32 * x: 0 <= result < x for positive x.
double Random_Real(double x);

// Copy the whole state (words, index, seed) out and back in. Restoring a
// state whose index is out of range keeps only its low four bits.
void Random_SaveState(RandomState* out);
void Random_RestoreState(const RandomState* in);

// While the rollback layer owns the seed, script seeding is refused
// ("The random number seed is set to be read-only").
void Random_SetSeedLock(bool locked);
bool Random_IsSeedLocked();

// A fixed run (the test switch KV_SEED): the generator is seeded with `seed`
// at once, and from then on every clock seeding (`randomize`) takes the next
// seed of a sequence derived from it instead of the clock, so a run repeats
// draw for draw. Random_ClearFixedSeed goes back to the clock.
void Random_SetFixedSeed(uint32_t seed);
void Random_ClearFixedSeed();
bool Random_HasFixedSeed();

// The seed a clock seeding takes: `clock` itself, or, in a fixed run, the
// next seed of the run's sequence (the k-th call gives the same seed in
// every run with the same fixed seed).
uint32_t Random_ClockSeed(uint32_t clock);
