// Built-in effects: twelve ready-made effects (explosions, rings, fireworks,
// smoke, stars, clouds, rain, snow…) made with the particle engine.
//
// The runner owns two ordinary, persistent particle systems, one drawn below
// everything and one above, and 35 ordinary particle types that every effect
// reconfigures for its kind and size before it makes its particles. Both are
// made on first use, and made again after a script destroyed them. The
// effects are tuned for 30 frames per second: at a faster game speed their
// speeds and size changes shrink and their lifetimes grow by the same
// factor (Effect_TimeScale).
#pragma once

#include <cstdint>

// The rates the time scale needs, from the frame loop (null: 30 and 30).
struct ParticlesUpcalls {
    // The game speed: frames per second of the game clock.
    double (*gameSpeed)() = nullptr;
    // The frames counted in the last whole second.
    int32_t (*framesLastSecond)() = nullptr;
};
extern ParticlesUpcalls g_ParticlesUpcalls;

enum EffectKind : int32_t {
    EFFECT_EXPLOSION = 0, EFFECT_RING = 1, EFFECT_ELLIPSE = 2, EFFECT_FIREWORK = 3, EFFECT_SMOKE = 4,
    EFFECT_SMOKE_UP = 5, EFFECT_STAR = 6, EFFECT_SPARK = 7, EFFECT_FLARE = 8, EFFECT_CLOUD = 9,
    EFFECT_RAIN = 10, EFFECT_SNOW = 11,
};

// size: 0 small, 2 large, anything else medium. A kind outside 0..11 makes
// nothing but still makes the systems and types.
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour);
void Effect_EnsureResources();
float Effect_TimeScale();
// Removes the particles of both effect systems; makes nothing.
void Effect_Clear();
// The type table was emptied: the next effect makes its types again.
void Effect_ForgetTypes();
// The two systems (-1 until made) and the first effect type (-1 until made).
int32_t Effect_BelowSystem();
int32_t Effect_AboveSystem();
int32_t Effect_FirstType();
// Start of a run: no systems or types known.
void Effect_Reset();
