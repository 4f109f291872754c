// The world's particle operations in room units: creation, groups, deletes,
// flags, group readers, the buffer writer and drawing.
#include <algorithm>
#include <cmath>

#include "runtime/buffers/IBuffer.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Physics_Builtins.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_PageEntry.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/values/RValue.h"

namespace {

constexpr float kPi = 3.1415927f;

// Red in the low byte, as the particle colour arrays hold it.
uint32_t Rgba(uint32_t colour, float alpha) {
    const uint32_t a = (uint32_t)(int32_t)(alpha * 255) & 0xFF;
    return (colour & 0xFFFFFF) | (a << 24);
}

void* BatchVertices(GPUTexture* texture, uint32_t n) { return VertexBatch_Alloc(PRIM_TRIANGLELIST, texture, 24, n); }

bool Matches(const PhysicsParticleSystem& ps, int32_t i, uint32_t typeMask, int32_t category) {
    const uint32_t f = ps.flags[(size_t)i];
    return (f == 0 || (f & typeMask) != 0) && (category == 0 || ps.category[(size_t)i] == category);
}

}  // namespace

void* (*g_PhysicsParticleVertices)(GPUTexture* texture, uint32_t n) = BatchVertices;

int32_t PhysicsParticles_Create(PhysicsWorld* w, uint32_t flags, float x, float y, float vx, float vy,
                                uint32_t colour, float alpha, int32_t category) {
    const float k = w->scale;
    return w->particles.Create(flags, b2Vec2(x * k, y * k), b2Vec2(vx * k, vy * k), Rgba(colour, alpha), category);
}

void PhysicsParticles_Delete(PhysicsWorld* w, int32_t index) {
    if (index >= 0 && index < w->particles.Count()) w->particles.flags[(size_t)index] |= PARTICLE_ZOMBIE;
}

void PhysicsParticles_DeleteInCircle(PhysicsWorld* w, float x, float y, float radius) {
    b2CircleShape c;
    c.m_radius = radius * w->scale;
    w->particles.DestroyInShape(c, b2Transform(b2Vec2(x * w->scale, y * w->scale), b2Rot(0)));
}

void PhysicsParticles_DeleteInBox(PhysicsWorld* w, float x, float y, float hw, float hh) {
    b2PolygonShape box;
    box.SetAsBox(std::fabs(hw * w->scale), std::fabs(hh * w->scale));
    w->particles.DestroyInShape(box, b2Transform(b2Vec2(x * w->scale, y * w->scale), b2Rot(0)));
}

void PhysicsParticles_DeleteInPolygon(PhysicsWorld* w, const float* points, int32_t count) {
    b2Vec2 p[8];
    const int32_t n = std::min(count, 8);
    for (int32_t i = 0; i < n; ++i) p[i].Set(points[2 * i] * w->scale, points[2 * i + 1] * w->scale);
    b2PolygonShape shape;
    if (!Physics_PolygonHull(p, n, &shape)) shape.SetAsBox(1, 1);
    b2Transform identity;
    identity.SetIdentity();
    w->particles.DestroyInShape(shape, identity);
}

void PhysicsParticles_SetFlags(PhysicsWorld* w, int32_t index, uint32_t flags) {
    if (index >= 0 && index < w->particles.Count()) w->particles.flags[(size_t)index] = flags;
}

void PhysicsParticles_SetCategoryFlags(PhysicsWorld* w, int32_t category, uint32_t flags) {
    for (int32_t i = 0; i < w->particles.Count(); ++i)
        if (category == 0 || w->particles.category[(size_t)i] == category) w->particles.flags[(size_t)i] = flags;
}

// ---- Groups ----

void PhysicsParticles_BeginGroup(PhysicsWorld* w, uint32_t flags, uint32_t groupFlags, float x, float y, float angle,
                                 float vx, float vy, float angularVelocity, uint32_t colour, float alpha,
                                 float strength, int32_t category) {
    PhysicsParticleGroupDef& d = w->pendingGroup;
    const float k = w->scale;
    d.flags = flags;
    d.groupFlags = groupFlags;
    d.position.Set(x * k, y * k);
    d.angle = -angle * kPi / 180.0f;
    d.linearVelocity.Set(vx * k, vy * k);
    d.angularVelocity = angularVelocity * kPi / 180.0f;
    d.colour = Rgba(colour, alpha);
    d.strength = strength;
    d.category = category;
}

void PhysicsParticles_GroupCircle(PhysicsWorld* w, float radius) {
    w->pendingGroup.shape = 1;
    w->pendingGroup.radius = std::fabs(radius * w->scale);
    w->pendingGroup.points.clear();
}

void PhysicsParticles_GroupBox(PhysicsWorld* w, float hw, float hh) {
    if (hw == 0) hw = 1;
    if (hh == 0) hh = 1;
    w->pendingGroup.shape = 2;
    w->pendingGroup.halfWidth = std::fabs(hw * w->scale);
    w->pendingGroup.halfHeight = std::fabs(hh * w->scale);
    w->pendingGroup.points.clear();
}

void PhysicsParticles_GroupPolygon(PhysicsWorld* w) {
    w->pendingGroup.shape = 3;
    w->pendingGroup.points.clear();
}

void PhysicsParticles_GroupAddPoint(PhysicsWorld* w, float x, float y) {
    if (w->pendingGroup.shape != 3 || w->pendingGroup.points.size() >= 8) return;
    w->pendingGroup.points.push_back(b2Vec2(x * w->scale, y * w->scale));
}

int32_t PhysicsParticles_EndGroup(PhysicsWorld* w) { return w->particles.CreateGroup(w->pendingGroup); }

double PhysicsParticles_GroupValue(PhysicsWorld* w, int32_t slot, PhysicsGroupValue which) {
    const PhysicsParticleSystem& ps = w->particles;
    const PhysicsParticleGroup* g = ps.Group(slot);
    if (!g) return 0;
    const float k = w->scale;
    switch (which) {
    case PARTICLE_GROUP_ANGLE: return g->transform.q.GetAngle() * 180.0f / kPi;
    case PARTICLE_GROUP_ANGULAR_VELOCITY: return ps.GroupAngularVelocity(g) * 180.0f / kPi;
    case PARTICLE_GROUP_CENTRE_X: return ps.GroupCentre(g).x / k;
    case PARTICLE_GROUP_CENTRE_Y: return ps.GroupCentre(g).y / k;
    case PARTICLE_GROUP_INERTIA: return ps.GroupInertia(g);
    case PARTICLE_GROUP_MASS: return ps.GroupMass(g);
    case PARTICLE_GROUP_VELOCITY_X: return ps.GroupVelocity(g).x / k;
    case PARTICLE_GROUP_VELOCITY_Y: return ps.GroupVelocity(g).y / k;
    case PARTICLE_GROUP_X: return g->transform.p.x / k;
    case PARTICLE_GROUP_Y: return g->transform.p.y / k;
    case PARTICLE_GROUP_COUNT: return g->last - g->first;
    case PARTICLE_GROUP_FLAGS: return g->groupFlags;
    }
    return 0;
}

// ---- The buffer writer ----

void PhysicsParticles_WriteData(PhysicsWorld* w, IBuffer* buffer, uint32_t dataFlags, int32_t first, int32_t last) {
    const PhysicsParticleSystem& ps = w->particles;
    const int32_t count = ps.Count();
    if (first < 0 || first >= count || last < first || last > count) return;
    const int32_t start = buffer->position;
    const float k = w->scale;
    RValue v;
    auto put = [&](int32_t type, double d) {
        Builtin_SetReal(&v, d);
        buffer->WriteValue(type, &v);
    };
    constexpr int32_t kU32 = 5, kS32 = 6, kF32 = 8;
    for (int32_t i = first; i < last; ++i) {
        const size_t n = (size_t)i;
        if (dataFlags & 1) put(kU32, ps.flags[n]);
        if (dataFlags & 2) {
            put(kF32, ps.position[n].x / k);
            put(kF32, ps.position[n].y / k);
        }
        if (dataFlags & 4) {
            put(kF32, ps.velocity[n].x / k);
            put(kF32, ps.velocity[n].y / k);
        }
        if (dataFlags & 8) {
            const uint32_t c = ps.colour[n];
            const uint32_t argb = (c & 0xFF000000u) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
            put(kU32, argb);
        }
        if (dataFlags & 16) put(kS32, ps.category[n]);
    }
    buffer->Seek(0, start);
}

// ---- Drawing ----

namespace {

struct FrameLookup {
    PhysicsParticleFrame frame;
    bool ok = false;
};

// The frame's corners and texture with the scales applied.
FrameLookup LookUpFrame(CSprite* sprite, int32_t subimage, float xs, float ys) {
    FrameLookup out;
    if (!sprite || sprite->frameCount <= 0) return out;
    int32_t n = subimage % sprite->frameCount;
    if (n < 0) n += sprite->frameCount;
    const SpriteFrameTexture t = sprite->GetFrameTexture(n);
    if (!t.entry) return out;
    TexturePageEntry e = PageEntry_Read(t.entry);
    TexturePage* page = Texture_Get(e.pageIndex, false, false, false, true);
    if (!page || !page->gpuTexture) return out;
    const float cw = e.targetWidth ? (float)e.targetWidth : 1.0f, ch = e.targetHeight ? (float)e.targetHeight : 1.0f;
    PhysicsParticleFrame& f = out.frame;
    f.x0 = ((float)e.targetX - (float)sprite->xOrigin) * xs;
    f.y0 = ((float)e.targetY - (float)sprite->yOrigin) * ys;
    f.x1 = f.x0 + cw * xs;
    f.y1 = f.y0 + ch * ys;
    f.u0 = (float)e.sourceX * page->texelWidth;
    f.u1 = (float)(e.sourceX + e.sourceWidth) * page->texelWidth;
    f.v0 = (float)e.sourceY * page->texelHeight;
    f.v1 = (float)(e.sourceY + e.sourceHeight) * page->texelHeight;
    f.texture = page->gpuTexture;
    out.ok = true;
    return out;
}

void WriteQuad(Vertex24* v, float px, float py, const PhysicsParticleFrame& f, uint32_t colour, float z,
               const float (*corner)[2]) {
    const float us[6] = {f.u0, f.u1, f.u1, f.u1, f.u0, f.u0};
    const float vs[6] = {f.v0, f.v0, f.v1, f.v1, f.v1, f.v0};
    for (int i = 0; i < 6; ++i) {
        v[i].x = px + corner[i][0];
        v[i].y = py + corner[i][1];
        v[i].z = z;
        v[i].u = us[i];
        v[i].v = vs[i];
        v[i].colour = colour;
    }
}

void DrawMatching(PhysicsWorld* w, uint32_t typeMask, int32_t category, const PhysicsParticleFrame& f,
                  const float (*corner)[2], bool fixedColour, uint32_t colour, bool oneRequest) {
    const PhysicsParticleSystem& ps = w->particles;
    int32_t matching = 0;
    for (int32_t i = 0; i < ps.Count(); ++i)
        if (Matches(ps, i, typeMask, category)) ++matching;
    if (matching == 0) return;
    const float z = Graphics_GetDepth();
    const float k = w->scale;
    const uint32_t perChunk = oneRequest ? (uint32_t)matching : VertexBatch_MaxVerts() / 6;
    int32_t i = 0, left = matching;
    while (left > 0) {
        const uint32_t n = std::min((uint32_t)left, perChunk);
        Vertex24* v = (Vertex24*)g_PhysicsParticleVertices(f.texture, n * 6);
        if (!v) return;
        for (uint32_t written = 0; written < n; ++i) {
            if (!Matches(ps, i, typeMask, category)) continue;
            const size_t p = (size_t)i;
            // Red in the low byte already, as the vertex colour wants it.
            const uint32_t c = fixedColour ? colour : ps.colour[p];
            WriteQuad(v + written * 6, ps.position[p].x / k, ps.position[p].y / k, f, c, z, corner);
            ++written;
        }
        left -= (int32_t)n;
    }
}

void Corners(const PhysicsParticleFrame& f, float angle, float out[6][2]) {
    const float c[6][2] = {{f.x0, f.y0}, {f.x1, f.y0}, {f.x1, f.y1}, {f.x1, f.y1}, {f.x0, f.y1}, {f.x0, f.y0}};
    const bool turned = std::fabs(angle) >= 0.001f;
    const float co = std::cos(angle), si = std::sin(angle);
    for (int i = 0; i < 6; ++i) {
        out[i][0] = turned ? c[i][0] * co + c[i][1] * si : c[i][0];
        out[i][1] = turned ? -c[i][0] * si + c[i][1] * co : c[i][1];
    }
}

}  // namespace

void PhysicsParticles_DrawFrame(PhysicsWorld* w, uint32_t typeMask, int32_t category, const PhysicsParticleFrame& f) {
    float corner[6][2];
    Corners(f, 0, corner);
    DrawMatching(w, typeMask, category, f, corner, false, 0, false);
}

void PhysicsParticles_Draw(PhysicsWorld* w, uint32_t typeMask, int32_t category, CSprite* sprite, int32_t subimage) {
    const FrameLookup l = LookUpFrame(sprite, subimage, 1, 1);
    if (l.ok) PhysicsParticles_DrawFrame(w, typeMask, category, l.frame);
}

void PhysicsParticles_DrawExt(PhysicsWorld* w, uint32_t typeMask, int32_t category, CSprite* sprite,
                              int32_t subimage, float xScale, float yScale, float angle, uint32_t colour,
                              float alpha) {
    const FrameLookup l = LookUpFrame(sprite, subimage, xScale, yScale);
    if (!l.ok) return;
    float corner[6][2];
    Corners(l.frame, angle, corner);
    const uint32_t a = (uint32_t)std::clamp((int32_t)(alpha * 255), 0, 255);
    // One request for everything: chunk it anyway so the batch is never overrun.
    DrawMatching(w, typeMask, category, l.frame, corner, true, (a << 24) | (colour & 0xFFFFFF), false);
}
