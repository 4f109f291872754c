// The type table and the type setters.
#include <cstdarg>
#include <cstdio>
#include <memory>

#include "runtime/core/Console.h"
#include "runtime/particles/Effect.h"
#include "runtime/particles/Particle.h"
#include "runtime/particles/ParticleTables.h"

namespace {

void DefaultSink(const char* text) { RunnerConsole.Output("%s", text); }
ParticleConsoleSink g_Sink = DefaultSink;

}  // namespace

ParticleConsoleSink Particle_SetConsoleSink(ParticleConsoleSink sink) {
    ParticleConsoleSink old = g_Sink;
    g_Sink = sink ? sink : DefaultSink;
    return old;
}

void Particle_Console(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_Sink(text);
}

ParticleTables& Particle_Tables() {
    static ParticleTables tables;
    return tables;
}

ParticleType* ParticleType_Get(int32_t index) {
    auto& t = Particle_Tables().types;
    if (index < 0 || (size_t)index >= t.size()) return nullptr;
    return t[(size_t)index].get();
}

int32_t ParticleType_SlotCount() { return (int32_t)Particle_Tables().types.size(); }

int32_t ParticleType_CountInUse(int32_t* maxIndex, int32_t* allocated) {
    return Particle_CountSlots(Particle_Tables().types, maxIndex, allocated);
}

int32_t ParticleType_Create() {
    auto& t = Particle_Tables().types;
    size_t i = Particle_FreeSlot(t);
    t[i] = std::make_unique<ParticleType>();
    ParticleType_Clear((int32_t)i);
    return (int32_t)i;
}

void ParticleType_Destroy(int32_t type) {
    if (!ParticleType_Get(type)) return;
    ParticleType_Clear(type);
    Particle_Tables().types[(size_t)type].reset();
}

void ParticleType_DestroyAll() {
    auto& t = Particle_Tables().types;
    t.clear();
    t.shrink_to_fit();
    Effect_ForgetTypes();
}

bool ParticleType_Exists(int32_t type) { return ParticleType_Get(type) != nullptr; }

void ParticleType_Clear(int32_t type) {
    ParticleType* t = ParticleType_Get(type);
    if (!t) return;
    // The last three colour values and the blend survive a clear.
    ParticleType cleared;
    for (int i = 3; i < 6; ++i) cleared.colourValues[i] = t->colourValues[i];
    cleared.additive = t->additive;
    *t = cleared;
}

// Each setter changes its fields of an existing type and nothing else.
#define WITH_TYPE(index)                         \
    ParticleType* t = ParticleType_Get(index);   \
    if (!t) return

void ParticleType_SetShape(int32_t type, int32_t shape) {
    WITH_TYPE(type);
    t->shape = shape;
    t->sprite = -1;
}

void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animated, bool stretched, bool randomFrame) {
    WITH_TYPE(type);
    t->sprite = sprite;
    t->animated = animated;
    t->stretched = stretched;
    t->randomFrame = randomFrame;
}

void ParticleType_SetSize(int32_t type, float min, float max, float increase, float wiggle) {
    WITH_TYPE(type);
    t->sizeMin = min, t->sizeMax = max, t->sizeIncrease = increase, t->sizeWiggle = wiggle;
}

void ParticleType_SetScale(int32_t type, float xScale, float yScale) {
    WITH_TYPE(type);
    t->xScale = xScale, t->yScale = yScale;
}

void ParticleType_SetLife(int32_t type, int32_t min, int32_t max) {
    WITH_TYPE(type);
    t->lifeMin = min, t->lifeMax = max;
}

void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType) {
    WITH_TYPE(type);
    t->stepNumber = number, t->stepType = stepType;
}

void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType) {
    WITH_TYPE(type);
    t->deathNumber = number, t->deathType = deathType;
}

void ParticleType_SetSpeed(int32_t type, float min, float max, float increase, float wiggle) {
    WITH_TYPE(type);
    t->speedMin = min, t->speedMax = max, t->speedIncrease = increase, t->speedWiggle = wiggle;
}

void ParticleType_SetDirection(int32_t type, float min, float max, float increase, float wiggle) {
    WITH_TYPE(type);
    t->directionMin = min, t->directionMax = max, t->directionIncrease = increase, t->directionWiggle = wiggle;
}

void ParticleType_SetOrientation(int32_t type, float min, float max, float increase, float wiggle, bool relative) {
    WITH_TYPE(type);
    t->angleMin = min, t->angleMax = max, t->angleIncrease = increase, t->angleWiggle = wiggle;
    t->angleRelative = relative;
}

void ParticleType_SetGravity(int32_t type, float amount, float direction) {
    WITH_TYPE(type);
    t->gravityAmount = amount, t->gravityDirection = direction;
}

namespace {

void SetColours(int32_t type, int32_t mode, std::initializer_list<int32_t> values) {
    WITH_TYPE(type);
    t->colourMode = mode;
    int i = 0;
    for (int32_t v : values) t->colourValues[i++] = v;
}

}  // namespace

void ParticleType_SetColour1(int32_t type, int32_t c1) { SetColours(type, PARTICLE_COLOUR_ONE, {c1}); }
void ParticleType_SetColour2(int32_t type, int32_t c1, int32_t c2) { SetColours(type, PARTICLE_COLOUR_TWO, {c1, c2}); }
void ParticleType_SetColour3(int32_t type, int32_t c1, int32_t c2, int32_t c3) {
    SetColours(type, PARTICLE_COLOUR_THREE, {c1, c2, c3});
}
void ParticleType_SetColourMix(int32_t type, int32_t c1, int32_t c2) {
    SetColours(type, PARTICLE_COLOUR_MIX, {c1, c2});
}
void ParticleType_SetColourRGB(int32_t type, int32_t rMin, int32_t rMax, int32_t gMin, int32_t gMax, int32_t bMin,
                               int32_t bMax) {
    SetColours(type, PARTICLE_COLOUR_RGB, {rMin, rMax, gMin, gMax, bMin, bMax});
}
void ParticleType_SetColourHSV(int32_t type, int32_t hMin, int32_t hMax, int32_t sMin, int32_t sMax, int32_t vMin,
                               int32_t vMax) {
    SetColours(type, PARTICLE_COLOUR_HSV, {hMin, hMax, sMin, sMax, vMin, vMax});
}

void ParticleType_SetAlpha1(int32_t type, float a) {
    WITH_TYPE(type);
    t->alpha1 = t->alpha2 = t->alpha3 = a;
}

void ParticleType_SetAlpha2(int32_t type, float a1, float a2) {
    WITH_TYPE(type);
    t->alpha1 = a1;
    t->alpha2 = (a1 + a2) * 0.5f;
    t->alpha3 = a2;
}

void ParticleType_SetAlpha3(int32_t type, float a1, float a2, float a3) {
    WITH_TYPE(type);
    t->alpha1 = a1, t->alpha2 = a2, t->alpha3 = a3;
}

void ParticleType_SetBlend(int32_t type, bool additive) {
    WITH_TYPE(type);
    t->additive = additive;
}
