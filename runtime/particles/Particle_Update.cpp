// One update of a particle system: the life stage (ageing, death and step
// spawning, removal of the dead), the motion stage and the appearance stage,
// then the emitters' streams.
#include <cmath>

#include "runtime/core/ProfilerMarkers.h"
#include "runtime/core/Random.h"
#include "runtime/particles/Particle.h"
#include "runtime/values/Error.h"

float Particle_Triangle(int32_t n, int32_t period) {
    int32_t k = n % period;
    float f = (float)k * 4.0f / (float)period;
    if (f > 2) f = 4 - f;
    return f - 1;
}

namespace {

constexpr float kPi = 3.1415927f;

// How many particles a spawn number makes this update: n when positive; one
// with a chance of 1 in -n when negative.
int32_t SpawnCount(int32_t n) {
    if (n > 0) return n;
    if (n < 0) return (int32_t)(Random_Real(1) * (double)-n) == 0 ? 1 : 0;
    return 0;
}

void AgeAndSpawn(int32_t system) {
    // Particles made here are appended and visited by this same walk; the
    // array may move, so every particle is read by index.
    for (size_t i = 0;; ++i) {
        ParticleSystem* s = ParticleSystem_Get(system);
        if (!s || i >= s->particles.size()) break;
        Particle* p = &s->particles[i];
        const ParticleType* t = ParticleType_Get(p->type);
        p->age += 1;
        if (p->age >= p->lifetime) {
            p->alive = false;
            if (t) {
                int32_t n = SpawnCount(t->deathNumber);
                if (n > 0) ParticleSystem_CreateParticles(system, p->x, p->y, t->deathType, n);
            }
            continue;
        }
        if (!t) continue;
        int32_t n = SpawnCount(t->stepNumber);
        if (n <= 0) continue;
        if (t->stepType == p->type) {
            Error_Raise("Error: a particle cannot spawn another of the same type");
            continue;
        }
        ParticleSystem_CreateParticles(system, p->x, p->y, t->stepType, n);
    }
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    // The survivors close the gaps, keeping their order.
    size_t kept = 0;
    for (size_t i = 0; i < s->particles.size(); ++i)
        if (s->particles[i].alive) {
            if (kept != i) s->particles[kept] = s->particles[i];
            ++kept;
        }
    s->particles.resize(kept);
}

void Move(ParticleSystem* s) {
    for (Particle& p : s->particles) {
        const ParticleType* t = ParticleType_Get(p.type);
        if (!t) continue;
        p.xPrevious = p.x;
        p.yPrevious = p.y;
        p.speed += t->speedIncrease;
        if (p.speed < 0) p.speed = 0;
        p.direction += t->directionIncrease;
        p.angle += t->angleIncrease;
        if (t->gravityAmount != 0) {
            const float g = t->gravityAmount;
            const float d = p.direction * kPi / 180.0f, a = t->gravityDirection * kPi / 180.0f;
            const float vx = std::cos(d) * p.speed + std::cos(a) * g;
            const float vy = std::sin(d) * -p.speed + std::sin(a) * -g;
            if (vx != 0) {
                float deg = std::atan2(vy, vx) * 180.0f / kPi;
                p.direction = deg <= 0 ? -deg : 360 - deg;
            } else if (vy > 0) {
                p.direction = 270;
            } else if (vy < 0) {
                p.direction = 90;
            }
            // vx and vy both 0: the direction stays as it was.
            p.direction -= (float)(int32_t)std::floor(p.direction / 360.0f) * 360.0f;
            p.speed = std::sqrt(vx * vx + vy * vy);
        }
        const float dw = Particle_Triangle(p.age + 3 * p.wiggleSeed, 24) * t->directionWiggle + p.direction;
        const float sw = Particle_Triangle(p.age + 4 * p.wiggleSeed, 20) * t->speedWiggle + p.speed;
        const float r = dw * kPi / 180.0f;
        p.x += std::cos(r) * sw;
        p.y += std::sin(r) * -sw;
    }
}

void UpdateAppearance(ParticleSystem* s) {
    for (Particle& p : s->particles) {
        const ParticleType* t = ParticleType_Get(p.type);
        if (!t) continue;
        p.size += t->sizeIncrease;
        if (p.size < 0) p.size = 0;
        Particle_ComputeColour(&p);
        const float f = p.lifetime <= 0 ? 1.0f : 2.0f * (float)p.age / (float)p.lifetime;
        p.alpha = f < 1 ? (1 - f) * t->alpha1 + f * t->alpha2 : (f - 1) * t->alpha3 + (2 - f) * t->alpha2;
    }
}

void Streams(int32_t system) {
    for (size_t i = 0;; ++i) {
        ParticleSystem* s = ParticleSystem_Get(system);
        if (!s || i >= s->emitters.size()) break;
        const ParticleEmitter& e = s->emitters[i];
        if (e.exists && e.streamNumber != 0)
            ParticleEmitter_Burst(system, (int32_t)i, e.streamType, e.streamNumber);
    }
}

void UpdateOne(int32_t system) {
    AgeAndSpawn(system);
    // A script error raised by the spawning may have been ignored after the
    // system went away.
    if (ParticleSystem* s = ParticleSystem_Get(system)) {
        Move(s);
        UpdateAppearance(s);
    }
    Streams(system);
}

}  // namespace

void ParticleSystem_Update(int32_t system) {
    if (ParticleSystem_Exists(system)) UpdateOne(system);
}

void Particle_UpdateAll() {
    ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_PARTICLES_UPDATE_ALL);
    for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i) {
        ParticleSystem* s = ParticleSystem_Get(i);
        if (s && s->automaticUpdate) UpdateOne(i);
    }
}
