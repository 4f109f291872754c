#include "runtime/particles/Effect.h"

#include <cmath>

#include "runtime/core/Random.h"
#include "runtime/particles/Particle.h"
#include "runtime/rooms/Room.h"

ParticlesUpcalls g_ParticlesUpcalls;

namespace {

// The 35 types, made once in this order.
enum TypeSlot : int32_t {
    T_EXPLOSION = 0,   // (main, puff) for small, medium, large
    T_RING = 6,
    T_ELLIPSE = 9,
    T_FIREWORK = 12,   // only the middle one is used
    T_SMOKE = 15,
    T_SMOKE_UP = 18,
    T_STAR = 21,
    T_SPARK = 24,
    T_FLARE = 27,
    T_CLOUD = 30,
    T_RAIN = 33,
    T_SNOW = 34,
    TYPE_COUNT = 35,
};

struct EffectState {
    int32_t below = -1, above = -1;
    bool typesMade = false;
    int32_t types[TYPE_COUNT] = {};
};

EffectState g_Effects;

int32_t Size(int32_t size) { return size == 0 ? 0 : size == 2 ? 2 : 1; }

// A lifetime in updates at 30 frames per second, scaled: the nearest
// integer, halves to the even one.
int32_t L(float v, float s) { return (int32_t)std::nearbyint(v / s); }

void Life(int32_t t, int32_t min, int32_t max) { ParticleType_SetLife(t, min, max); }
void AnyAngle(int32_t t) { ParticleType_SetOrientation(t, 0, 360, 0, 0, false); }

void MakeSystems() {
    const bool layers = Particle_LayerMode();
    if (!ParticleSystem_Exists(g_Effects.below)) {
        g_Effects.below = ParticleSystem_Create(-1, true);
        ParticleSystem_SetDepth(g_Effects.below, layers ? 50.0f : 100000.0f);
    }
    if (!ParticleSystem_Exists(g_Effects.above)) {
        g_Effects.above = ParticleSystem_Create(-1, true);
        ParticleSystem_SetDepth(g_Effects.above, layers ? -15000.0f : -100000.0f);
    }
}

void Explosion(int32_t sys, float x, float y, int32_t z, int32_t colour, float s) {
    static const float kSize[3] = {0.1f, 0.3f, 0.4f}, kGrow[3] = {0.05f, 0.1f, 0.2f}, kPuffGrow[3] = {0.1f, 0.2f, 0.4f};
    static const float kSpeed[3] = {2, 4, 7}, kSlow[3] = {-0.1f, -0.18f, -0.2f};
    static const float kLife[3][2] = {{10, 15}, {12, 17}, {15, 20}};
    const int32_t main = g_Effects.types[T_EXPLOSION + 2 * z], puff = g_Effects.types[T_EXPLOSION + 2 * z + 1];
    ParticleType_SetShape(main, 10);
    ParticleType_SetSize(main, kSize[z], kSize[z], kGrow[z] * s, 0);
    AnyAngle(main);
    ParticleType_SetDirection(main, 0, 360, 0, 0);
    ParticleType_SetSpeed(main, kSpeed[z] * s, kSpeed[z] * s, kSlow[z] * s, 0);
    ParticleType_SetAlpha2(main, 0.6f, 0);
    const int32_t longest = L(kLife[z][1], s);
    Life(main, L(kLife[z][0], s), longest);
    ParticleType_SetShape(puff, 10);
    ParticleType_SetSize(puff, kSize[z], kSize[z], kPuffGrow[z] * s, 0);
    AnyAngle(puff);
    ParticleType_SetAlpha2(puff, 0.8f, 0);
    Life(puff, longest, longest);
    ParticleSystem_CreateParticlesColour(sys, x, y, main, colour, 20);
    ParticleSystem_CreateParticlesColour(sys, x, y, puff, 0, 1);
}

const float kRingLife[3][2] = {{10, 12}, {13, 15}, {18, 20}};

void Ring(int32_t sys, float x, float y, int32_t z, int32_t colour, float s, bool ellipse) {
    static const float kRingGrow[3] = {0.15f, 0.25f, 0.4f}, kEllipseGrow[3] = {0.2f, 0.35f, 0.6f};
    const int32_t t = g_Effects.types[(ellipse ? T_ELLIPSE : T_RING) + z];
    ParticleType_SetShape(t, 6);
    ParticleType_SetAlpha2(t, 1, 0);
    ParticleType_SetSize(t, 0, 0, (ellipse ? kEllipseGrow : kRingGrow)[z] * s, 0);
    if (ellipse) ParticleType_SetScale(t, 1, 0.5f);
    Life(t, L(kRingLife[z][0], s), L(kRingLife[z][1], s));
    ParticleSystem_CreateParticlesColour(sys, x, y, t, colour, 1);
}

void Firework(int32_t sys, float x, float y, int32_t z, int32_t colour, float s) {
    static const float kSpeed[3] = {3, 6, 8}, kGravity[3] = {0.1f, 0.15f, 0.17f};
    static const float kLife[3][2] = {{15, 25}, {20, 30}, {30, 40}};
    static const int32_t kCount[3] = {75, 150, 250};
    const int32_t t = g_Effects.types[T_FIREWORK + 1];
    ParticleType_SetShape(t, 8);
    ParticleType_SetSize(t, 0.1f, 0.2f, 0, 0);
    ParticleType_SetSpeed(t, 0.5f * s, kSpeed[z] * s, 0, 0);
    ParticleType_SetDirection(t, 0, 360, 0, 0);
    ParticleType_SetAlpha2(t, 1, 0.4f);
    Life(t, L(kLife[z][0], s), L(kLife[z][1], s));
    ParticleType_SetGravity(t, kGravity[z] * s, 270);
    ParticleSystem_CreateParticlesColour(sys, x, y, t, colour, kCount[z]);
}

void Smoke(int32_t sys, float x, float y, int32_t z, int32_t colour, float s, bool rising) {
    static const float kSize[3][2] = {{0.2f, 0.4f}, {0.4f, 0.7f}, {0.4f, 1.0f}};
    static const float kLife[3] = {25, 30, 50};
    static const float kRise[3][2] = {{3, 4}, {5, 6}, {6, 7}};
    static const int32_t kCount[3] = {6, 11, 16}, kHalf[3] = {5, 15, 30}, kSpread[3] = {10, 30, 60};
    const int32_t t = g_Effects.types[(rising ? T_SMOKE_UP : T_SMOKE) + z];
    ParticleType_SetShape(t, 10);
    ParticleType_SetSize(t, kSize[z][0], kSize[z][1], -0.01f * s, 0);
    ParticleType_SetAlpha2(t, 0.4f, 0);
    Life(t, L(kLife[z], s), L(kLife[z], s));
    if (rising) {
        ParticleType_SetSpeed(t, kRise[z][0] * s, kRise[z][1] * s, 0, 0);
        ParticleType_SetDirection(t, 90, 90, 0, 0);
    }
    const float h = (float)kHalf[z];
    for (int32_t i = 0; i < kCount[z]; ++i) {
        const float b = (float)Random_IntBelow(kSpread[z]);
        const float a = (float)Random_IntBelow(kSpread[z]);
        ParticleSystem_CreateParticlesColour(sys, x - h + a, y - h + b, t, colour, 1);
    }
}

void Star(int32_t sys, float x, float y, int32_t z, int32_t colour, float s, int32_t slot, int32_t shape) {
    // The small star's maximum lies below its minimum: every small one starts at 0.4.
    static const float kMin[3] = {0.4f, 0.75f, 1.2f}, kMax[3] = {0.3f, 0.75f, 1.2f};
    static const float kShrink[3] = {-0.02f, -0.03f, -0.04f}, kLife[3] = {20, 25, 30};
    const int32_t t = g_Effects.types[slot + z];
    ParticleType_SetShape(t, shape);
    ParticleType_SetSize(t, kMin[z], kMax[z], kShrink[z] * s, 0);
    AnyAngle(t);
    Life(t, L(kLife[z], s), L(kLife[z], s));
    ParticleSystem_CreateParticlesColour(sys, x, y, t, colour, 1);
}

void Cloud(int32_t sys, float x, float y, int32_t z, int32_t colour, float s) {
    static const float kSize[3] = {2, 4, 8};
    const int32_t t = g_Effects.types[T_CLOUD + z];
    ParticleType_SetShape(t, 11);
    ParticleType_SetSize(t, kSize[z], kSize[z], 0, 0);
    ParticleType_SetScale(t, 1, 0.5f);
    ParticleType_SetAlpha3(t, 0, 0.3f, 0);
    Life(t, L(100, s), L(100, s));
    ParticleSystem_CreateParticlesColour(sys, x, y, t, colour, 1);
}

// Rain and snow fall over the whole room: (x, y) of the call is not used.
void Weather(int32_t sys, int32_t z, int32_t colour, float s, bool snow) {
    const CRoom* room = g_RunRoom;
    if (!room) return;
    const int32_t t = g_Effects.types[snow ? T_SNOW : T_RAIN];
    if (snow) {
        ParticleType_SetShape(t, 13);
        ParticleType_SetSize(t, 0.1f, 0.25f, 0, 0);
        ParticleType_SetAlpha1(t, 0.6f);
        AnyAngle(t);
        ParticleType_SetSpeed(t, 2.5f * s, 3 * s, 0, 0);
        ParticleType_SetDirection(t, 240, 300, 0, 20);
        const int32_t life = L((float)room->height * 0.5f, s);
        Life(t, life, life);
    } else {
        ParticleType_SetShape(t, 3);
        ParticleType_SetSize(t, 0.2f, 0.3f, 0, 0);
        ParticleType_SetOrientation(t, 0, 0, 0, 0, true);
        ParticleType_SetSpeed(t, 7 * s, 7 * s, 0, 0);
        ParticleType_SetDirection(t, 260, 260, 0, 0);
        ParticleType_SetAlpha1(t, 0.4f);
        const int32_t life = L((float)room->height * 0.2f, s);
        Life(t, life, life);
    }
    static const int32_t kRain[3] = {2, 5, 9}, kSnow[3] = {1, 3, 7};
    const int32_t count = (snow ? kSnow : kRain)[z];
    for (int32_t i = 0; i < count; ++i) {
        const double r = Random_Real(1);
        const double r20 = Random_Real(20);
        const float px = (float)((double)room->width * r * 1.2 - (snow ? 60 : 0));
        ParticleSystem_CreateParticlesColour(sys, px, (float)(r20 - 30), t, colour, 1);
    }
}

}  // namespace

float Effect_TimeScale() {
    double target;
    if (Particle_LayerMode()) {
        target = g_ParticlesUpcalls.gameSpeed ? (double)(int32_t)g_ParticlesUpcalls.gameSpeed() : 30;
    } else {
        if (!g_RunRoom) return 1;
        target = g_RunRoom->speed;
    }
    const double measured = g_ParticlesUpcalls.framesLastSecond ? g_ParticlesUpcalls.framesLastSecond() : 30;
    if (target > 30 && measured > 30) return (float)(target / measured < 1.2 ? 30 / target : 30 / measured);
    return 1;
}

void Effect_EnsureResources() {
    MakeSystems();
    if (g_Effects.typesMade) return;
    for (int32_t& t : g_Effects.types) t = ParticleType_Create();
    g_Effects.typesMade = true;
}

void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour) {
    Effect_EnsureResources();
    const int32_t sys = below ? g_Effects.below : g_Effects.above;
    const int32_t z = Size(size);
    const float s = Effect_TimeScale();
    switch (kind) {
    case EFFECT_EXPLOSION: Explosion(sys, x, y, z, colour, s); break;
    case EFFECT_RING: Ring(sys, x, y, z, colour, s, false); break;
    case EFFECT_ELLIPSE: Ring(sys, x, y, z, colour, s, true); break;
    case EFFECT_FIREWORK: Firework(sys, x, y, z, colour, s); break;
    case EFFECT_SMOKE: Smoke(sys, x, y, z, colour, s, false); break;
    case EFFECT_SMOKE_UP: Smoke(sys, x, y, z, colour, s, true); break;
    case EFFECT_STAR: Star(sys, x, y, z, colour, s, T_STAR, 4); break;
    case EFFECT_SPARK: Star(sys, x, y, z, colour, s, T_SPARK, 9); break;
    case EFFECT_FLARE: Star(sys, x, y, z, colour, s, T_FLARE, 8); break;
    case EFFECT_CLOUD: Cloud(sys, x, y, z, colour, s); break;
    case EFFECT_RAIN: Weather(sys, z, colour, s, false); break;
    case EFFECT_SNOW: Weather(sys, z, colour, s, true); break;
    default: break;
    }
}

void Effect_Clear() {
    ParticleSystem_ClearParticles(g_Effects.below);
    ParticleSystem_ClearParticles(g_Effects.above);
}

void Effect_ForgetTypes() { g_Effects.typesMade = false; }

int32_t Effect_BelowSystem() { return g_Effects.below; }
int32_t Effect_AboveSystem() { return g_Effects.above; }
int32_t Effect_FirstType() { return g_Effects.typesMade ? g_Effects.types[0] : -1; }

void Effect_Reset() { g_Effects = EffectState(); }
