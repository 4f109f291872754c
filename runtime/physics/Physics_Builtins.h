// The physics builtins' registration and the world's particle operations
// they call (room units in, room units out).
#pragma once

#include <cstdint>

class CSprite;
class IBuffer;
class PhysicsWorld;

void Physics_RegisterBuiltins();

// Colours are 0xBBGGRR words with a separate alpha 0..1.
int32_t PhysicsParticles_Create(PhysicsWorld* w, uint32_t flags, float x, float y, float vx, float vy,
                                uint32_t colour, float alpha, int32_t category);
void PhysicsParticles_Delete(PhysicsWorld* w, int32_t index);
void PhysicsParticles_DeleteInCircle(PhysicsWorld* w, float x, float y, float radius);
void PhysicsParticles_DeleteInBox(PhysicsWorld* w, float x, float y, float halfWidth, float halfHeight);
void PhysicsParticles_DeleteInPolygon(PhysicsWorld* w, const float* points, int32_t count);
void PhysicsParticles_SetFlags(PhysicsWorld* w, int32_t index, uint32_t flags);
void PhysicsParticles_SetCategoryFlags(PhysicsWorld* w, int32_t category, uint32_t flags);

void PhysicsParticles_BeginGroup(PhysicsWorld* w, uint32_t flags, uint32_t groupFlags, float x, float y, float angle,
                                 float vx, float vy, float angularVelocity, uint32_t colour, float alpha,
                                 float strength, int32_t category);
void PhysicsParticles_GroupCircle(PhysicsWorld* w, float radius);
void PhysicsParticles_GroupBox(PhysicsWorld* w, float halfWidth, float halfHeight);
void PhysicsParticles_GroupPolygon(PhysicsWorld* w);
void PhysicsParticles_GroupAddPoint(PhysicsWorld* w, float x, float y);
int32_t PhysicsParticles_EndGroup(PhysicsWorld* w);

enum PhysicsGroupValue {
    PARTICLE_GROUP_ANGLE, PARTICLE_GROUP_ANGULAR_VELOCITY, PARTICLE_GROUP_CENTRE_X, PARTICLE_GROUP_CENTRE_Y,
    PARTICLE_GROUP_INERTIA, PARTICLE_GROUP_MASS, PARTICLE_GROUP_VELOCITY_X, PARTICLE_GROUP_VELOCITY_Y,
    PARTICLE_GROUP_X, PARTICLE_GROUP_Y, PARTICLE_GROUP_COUNT, PARTICLE_GROUP_FLAGS
};
// 0 for a slot out of range or free.
double PhysicsParticles_GroupValue(PhysicsWorld* w, int32_t slot, PhysicsGroupValue which);

// Particles [first, last) at the buffer's cursor, which is left where it was.
// Data flags: 1 flags, 2 position, 4 velocity, 8 colour (ARGB), 16 category.
void PhysicsParticles_WriteData(PhysicsWorld* w, IBuffer* buffer, uint32_t dataFlags, int32_t first, int32_t last);

// Where drawn particle vertices go: the vertex batch, or a test's capture.
// Returns room for n vertices of 24 bytes on the texture.
extern void* (*g_PhysicsParticleVertices)(struct GPUTexture* texture, uint32_t n);
void PhysicsParticles_Draw(PhysicsWorld* w, uint32_t typeMask, int32_t category, CSprite* sprite, int32_t subimage);
void PhysicsParticles_DrawExt(PhysicsWorld* w, uint32_t typeMask, int32_t category, CSprite* sprite,
                              int32_t subimage, float xScale, float yScale, float angle, uint32_t colour, float alpha);

// The drawing core, from a frame already looked up: each matching particle
// becomes two triangles, written once, in chunks that fit the vertex batch.
struct TexturePageEntry;
struct PhysicsParticleFrame {
    float x0, y0, x1, y1;      // corners relative to a particle, pixels
    float u0, v0, u1, v1;      // texture corners
    struct GPUTexture* texture;
};
void PhysicsParticles_DrawFrame(PhysicsWorld* w, uint32_t typeMask, int32_t category, const PhysicsParticleFrame& f);
