// Systems, emitters and the making of particles, with the random draws in
// their fixed order.
#include <algorithm>
#include <cmath>
#include <memory>

#include "runtime/core/Random.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/particles/Effect.h"
#include "runtime/particles/Particle.h"
#include "runtime/particles/ParticleTables.h"
#include "runtime/rooms/Room_Layers.h"

bool Particle_LayerMode() { return Layer_IsSystemOn(); }

// ---------------------------------------------------------------------------
// Random values and particle initialisation

float Particle_RandomInRange(float min, float max, int32_t distribution) {
    const float range = max - min;
    if (range <= 0) return min;
    if (distribution == 1 || distribution == 2) {
        float x;
        for (;;) {
            x = (float)((Random_Real(1) - 0.5) * 6.0);
            double p = std::exp(-(double)x * (double)x / 2.0);
            if (p > Random_Real(1)) break;
        }
        if (distribution == 1) x = x + 3;
        else if (x < 0) x = x + 6;
        return x * 0.16666667f * range + min;
    }
    return (float)(Random_Real(1) * (double)range + (double)min);
}

namespace {

float Linear(float min, float max) { return Particle_RandomInRange(min, max, 0); }

// A channel pair of the RGB and HSV modes: the limits read as unsigned words.
int32_t Channel(int32_t low, int32_t high) {
    return (int32_t)Linear((float)(uint32_t)low, (float)(uint32_t)high);
}

}  // namespace

void Particle_ComputeColour(Particle* p) {
    const ParticleType* t = ParticleType_Get(p->type);
    if (!t) return;
    const int32_t* v = t->colourValues;
    if (p->age > 0 && p->lifetime > 0) {
        if (t->colourMode == PARTICLE_COLOUR_TWO) {
            float f = std::fmin(1.0f, (float)p->age / (float)p->lifetime);
            p->colour = (int32_t)Colour_Merge((uint32_t)v[0], (uint32_t)v[1], f);
        } else if (t->colourMode == PARTICLE_COLOUR_THREE) {
            float f = std::fmin(2.0f, 2.0f * (float)p->age / (float)p->lifetime);
            p->colour = f < 1 ? (int32_t)Colour_Merge((uint32_t)v[0], (uint32_t)v[1], f)
                              : (int32_t)Colour_Merge((uint32_t)v[1], (uint32_t)v[2], f - 1);
        }
        return;
    }
    switch (t->colourMode) {
    case PARTICLE_COLOUR_ONE:
    case PARTICLE_COLOUR_TWO:
    case PARTICLE_COLOUR_THREE: p->colour = v[0]; break;
    case PARTICLE_COLOUR_RGB: {
        int32_t r = Channel(v[0], v[1]);
        int32_t g = Channel(v[2], v[3]);
        int32_t b = Channel(v[4], v[5]);
        p->colour = (int32_t)Graphics_MakeColourRGB(r, g, b);
        break;
    }
    case PARTICLE_COLOUR_HSV: {
        int32_t h = Channel(v[0], v[1]);
        int32_t s = Channel(v[2], v[3]);
        int32_t b = Channel(v[4], v[5]);
        p->colour = (int32_t)ColourHSV_ToRGB(ColourHSV_Set((float)h, (float)s, (float)b));
        break;
    }
    case PARTICLE_COLOUR_MIX:
        p->colour = (int32_t)Colour_Merge((uint32_t)v[0], (uint32_t)v[1], (float)Random_Real(1));
        break;
    default: break;
    }
}

void Particle_Initialise(float x, float y, int32_t type, Particle* p) {
    const ParticleType* t = ParticleType_Get(type);
    *p = Particle();
    p->alive = true;
    p->type = type;
    p->x = p->xPrevious = x;
    p->y = p->yPrevious = y;
    if (!t) return;
    p->speed = Linear(t->speedMin, t->speedMax);
    p->direction = Linear(t->directionMin, t->directionMax);
    p->angle = Linear(t->angleMin, t->angleMax);
    p->age = 0;
    p->lifetime = (int32_t)Linear((float)t->lifeMin, (float)t->lifeMax);
    Particle_ComputeColour(p);
    p->alpha = t->alpha1;
    p->size = Linear(t->sizeMin, t->sizeMax);
    p->frameOffset = t->randomFrame ? (int32_t)Random_IntBelow(10000) : 0;
    p->wiggleSeed = (int32_t)Random_IntBelow(100000);
}

// ---------------------------------------------------------------------------
// Systems

ParticleSystem* ParticleSystem_Get(int32_t index) {
    auto& s = Particle_Tables().systems;
    if (index < 0 || (size_t)index >= s.size()) return nullptr;
    return s[(size_t)index].get();
}

int32_t ParticleSystem_SlotCount() { return (int32_t)Particle_Tables().systems.size(); }

int32_t ParticleSystem_CountInUse(int32_t* maxIndex, int32_t* allocated) {
    return Particle_CountSlots(Particle_Tables().systems, maxIndex, allocated);
}

int32_t ParticleEmitter_LiveCount() { return Particle_Tables().liveEmitters; }

bool ParticleSystem_Exists(int32_t system) { return ParticleSystem_Get(system) != nullptr; }

int32_t ParticleSystem_Create(int32_t layer, bool persistent) {
    auto& table = Particle_Tables().systems;
    // The slot the system will take, known before the layer work so that the
    // element records it from the start.
    size_t slot = 0;
    while (slot < table.size() && table[slot]) ++slot;
    const bool layerMode = Particle_LayerMode();
    int32_t elementId = -1;
    bool fromLayer = false;
    float layerDepth = 0;
    if (layerMode && !ParticleLayer_BeforeCreate((int32_t)slot, layer, &elementId, &fromLayer, &layerDepth))
        return -1;
    if (slot == table.size()) table.emplace_back();
    table[slot] = std::make_unique<ParticleSystem>();
    const int32_t index = (int32_t)slot;
    ParticleSystem_Clear(index, false);
    ParticleSystem* s = table[slot].get();
    s->destroyAtRoomEnd = !persistent;
    if (layerMode) {
        ParticleLayer_AfterCreate(index, elementId);
        if (fromLayer) s->depth = layerDepth;
    }
    return index;
}

void ParticleSystem_Clear(int32_t system, bool replaceElement) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    std::vector<Particle>().swap(s->particles);
    ParticleEmitter_DestroyAll(system);
    s->oldestFirst = true;
    s->depth = 0;
    s->x = s->y = 0;
    s->automaticUpdate = s->automaticDraw = true;
    if (replaceElement) ParticleLayer_ReplaceAfterClear(system);
}

void ParticleSystem_Destroy(int32_t system) {
    if (!ParticleSystem_Exists(system)) return;
    ParticleSystem_Clear(system, false);
    if (Particle_LayerMode()) ParticleLayer_Destroy(system);
    Particle_Tables().systems[(size_t)system].reset();
}

void ParticleSystem_DestroyAll() {
    auto& table = Particle_Tables().systems;
    for (size_t i = 0; i < table.size(); ++i) ParticleSystem_Destroy((int32_t)i);
    table.clear();
    table.shrink_to_fit();
}

void ParticleSystem_SetDepth(int32_t system, float depth) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    s->depth = depth;
    ParticleLayer_QueueDepthChange(system);
}

void ParticleSystem_SetPosition(int32_t system, float x, float y) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->x = x, s->y = y;
}

void ParticleSystem_SetDrawOrder(int32_t system, bool oldestFirst) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->oldestFirst = oldestFirst;
}

void ParticleSystem_SetAutomaticUpdate(int32_t system, bool on) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->automaticUpdate = on;
}

void ParticleSystem_SetAutomaticDraw(int32_t system, bool on) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) s->automaticDraw = on;
}

namespace {

// Room for n more particles, growing geometrically so that particles made
// one at a time stay cheap.
void ReserveMore(ParticleSystem* s, size_t n) {
    const size_t need = s->particles.size() + n;
    if (need > s->particles.capacity()) s->particles.reserve(std::max(need, s->particles.capacity() * 2));
}

// Makes number particles at (x, y); the index of the first made, or -1.
int32_t MakeParticles(int32_t system, float x, float y, int32_t type, int32_t number) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) {
        Particle_Console("part_particles_create :: particle system does not exist!\n");
        return -1;
    }
    if (!ParticleType_Exists(type)) {
        Particle_Console("part_particles_create :: particle type does not exist!\n");
        return -1;
    }
    if (number < 1) return -1;
    const size_t first = s->particles.size();
    ReserveMore(s, (size_t)number);
    for (int32_t i = 0; i < number; ++i) {
        s->particles.emplace_back();
        Particle_Initialise(x, y, type, &s->particles.back());
    }
    return (int32_t)first;
}

}  // namespace

void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number) {
    MakeParticles(system, x, y, type, number);
}

void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, int32_t colour,
                                          int32_t number) {
    int32_t first = MakeParticles(system, x, y, type, number);
    if (first < 0) return;
    ParticleSystem* s = ParticleSystem_Get(system);
    for (size_t i = (size_t)first; i < s->particles.size(); ++i) s->particles[i].colour = colour;
}

void ParticleSystem_ClearParticles(int32_t system) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) std::vector<Particle>().swap(s->particles);
}

int32_t ParticleSystem_CountParticles(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    return s ? (int32_t)s->particles.size() : 0;
}

// ---------------------------------------------------------------------------
// Emitters

namespace {

ParticleEmitter* Emitter(int32_t system, int32_t emitter) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s || emitter < 0 || (size_t)emitter >= s->emitters.size()) return nullptr;
    ParticleEmitter* e = &s->emitters[(size_t)emitter];
    return e->exists ? e : nullptr;
}

}  // namespace

int32_t ParticleEmitter_Create(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return -1;
    size_t slot = 0;
    while (slot < s->emitters.size() && s->emitters[slot].exists) ++slot;
    if (slot == s->emitters.size()) s->emitters.emplace_back();
    s->emitters[slot] = ParticleEmitter();
    s->emitters[slot].exists = true;
    Particle_Tables().liveEmitters += 1;
    return (int32_t)slot;
}

void ParticleEmitter_Destroy(int32_t system, int32_t emitter) {
    ParticleEmitter* e = Emitter(system, emitter);
    if (!e) return;
    e->exists = false;
    Particle_Tables().liveEmitters -= 1;
}

void ParticleEmitter_DestroyAll(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    for (const ParticleEmitter& e : s->emitters)
        if (e.exists) Particle_Tables().liveEmitters -= 1;
    std::vector<ParticleEmitter>().swap(s->emitters);
}

bool ParticleEmitter_Exists(int32_t system, int32_t emitter) { return Emitter(system, emitter) != nullptr; }

void ParticleEmitter_Clear(int32_t system, int32_t emitter) {
    ParticleEmitter* e = Emitter(system, emitter);
    if (!e) return;
    *e = ParticleEmitter();
    e->exists = true;
}

void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xMin, float xMax, float yMin, float yMax,
                               int32_t shape, int32_t distribution) {
    ParticleEmitter* e = Emitter(system, emitter);
    if (!e) return;
    e->xMin = xMin, e->xMax = xMax, e->yMin = yMin, e->yMax = yMax;
    e->shape = shape;
    e->distribution = distribution;
}

void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, int32_t number) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) {
        Particle_Console("part_emitter_stream :: particle system does not exist!\n");
        return;
    }
    if (emitter < 0 || (size_t)emitter >= s->emitters.size()) {
        Particle_Console("part_emitter_stream :: specified emitter does not exist\n");
        return;
    }
    // A destroyed emitter keeps the setting, which never runs.
    ParticleEmitter& e = s->emitters[(size_t)emitter];
    e.streamType = type;
    e.streamNumber = number;
}

void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number) {
    ParticleEmitter* found = Emitter(system, emitter);
    if (!found) return;
    if (number < 0) {
        if (Random_IntBelow(-number) != 0) return;
        number = 1;
    }
    ReserveMore(ParticleSystem_Get(system), (size_t)number);
    // The region as it was when the burst began.
    const ParticleEmitter e = *found;
    for (int32_t made = 0; made < number;) {
        float u = Particle_RandomInRange(0, 1, e.distribution);
        float v = Particle_RandomInRange(0, 1, e.distribution);
        if (e.distribution == 2 && e.shape != 3) {
            // One coordinate becomes uniform: particles gather along the edges.
            if (Random_Real(1) < 0.5) u = (float)Random_Real(1);
            else v = (float)Random_Real(1);
        }
        if (e.shape == 1 && (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) > 0.25f) continue;
        if (e.shape == 2 && std::fabs(u - 0.5f) + std::fabs(v - 0.5f) > 0.5f) continue;
        const float x = e.xMin + (e.xMax - e.xMin) * u;
        const float y = e.yMin + (e.yMax - e.yMin) * (e.shape == 3 ? u : v);
        ParticleSystem_CreateParticles(system, x, y, type, 1);
        ++made;
    }
}

// ---------------------------------------------------------------------------
// Life cycle

void Particle_Reset() {
    ParticleType_DestroyAll();
    ParticleSystem_DestroyAll();
    ParticleLayer_Reset();
    Effect_Reset();
}

void Particle_Shutdown() {
    for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i) {
        if (ParticleSystem* s = ParticleSystem_Get(i)) {
            std::vector<Particle>().swap(s->particles);
            ParticleEmitter_DestroyAll(i);
        }
    }
    ParticleType_DestroyAll();
    ParticleSystem_DestroyAll();
    ParticleLayer_Reset();
    Effect_Reset();
    Particle_FreeShapeTextures();
}
