// Drawing particle systems: by layer element, by depth, or on request.
//
// Shape particles go straight into the vertex batch as quads of four vertices.
// Runs of them are reserved in chunks of at most one full batch, so a system
// of any size is drawn as a series of batches and never asks the batch for
// more than it holds; whatever a chunk did not use is handed back before
// anything else is drawn or a render state changes.
#include <algorithm>
#include <cmath>

#include "runtime/datafile/AssetTables.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/particles/Particle.h"
#include "runtime/particles/ParticleShapes.h"
#include "runtime/sprites/Sprite_Class.h"

namespace {

constexpr uint32_t kChunkParticles = VertexBatch_MaxQuads();

// Vertices reserved in the batch and not yet written.
struct Chunk {
    Vertex24* next = nullptr;
    uint32_t left = 0;  // particles' worth of room left
    GPUTexture* texture = nullptr;

    void Close() {
        if (left) VertexBatch_Unalloc(left * 4);
        next = nullptr;
        left = 0;
        texture = nullptr;
    }
    Vertex24* Take(GPUTexture* t, uint32_t remaining) {
        if (!left || t != texture) {
            Close();
            left = std::min(remaining, kChunkParticles);
            next = (Vertex24*)VertexBatch_AllocQuads(t, 24, left);
            texture = t;
        }
        Vertex24* out = next;
        next += 4;
        --left;
        return out;
    }
};

void SetBlend(bool additive) { g_RenderStateManager.SetBlendMode(additive ? 1 : 0); }

// Corners top-left, top-right, bottom-right, bottom-left around the particle.
void WriteQuad(Vertex24* v, float px, float py, float hx, float hy, float angle, uint32_t colour, float z) {
    const float cx = (float)(int32_t)px, cy = (float)(int32_t)py;
    static const float kCorner[4][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}};
    const bool turned = std::fabs(angle) >= 0.0001f;
    float c = 1, n = 0;
    if (turned) {
        const float r = angle * 0.017453292f;
        c = std::cos(r);
        n = std::sin(r);
    }
    for (int i = 0; i < 4; ++i) {
        const float dx = kCorner[i][0] * hx, dy = kCorner[i][1] * hy;
        v[i].u = kCorner[i][2];
        v[i].v = kCorner[i][3];
        v[i].colour = colour;
        v[i].x = turned ? cx + c * dx + n * dy : cx + dx;
        v[i].y = turned ? cy - n * dx + c * dy : cy + dy;
        v[i].z = z;
    }
}

}  // namespace

void ParticleSystem_DrawRange(ParticleSystem* s, int32_t from, int32_t to, int32_t step) {
    if (!s) return;
    bool additive = false;
    Chunk chunk;
    const float z = Graphics_GetDepth();
    const int32_t count = (int32_t)s->particles.size();
    for (int32_t i = from; i != to; i += step) {
        if (i < 0 || i >= count) break;
        const Particle& p = s->particles[(size_t)i];
        if (p.lifetime <= 0) break;
        const ParticleType* t = ParticleType_Get(p.type);
        if (!t) continue;
        CSprite* sprite = Sprite_GetByIndex(t->sprite);
        const EmbeddedImage* image = nullptr;
        GPUTexture* texture = nullptr;
        if (!sprite) {
            if (t->shape < 0 || t->shape >= PARTICLE_SHAPE_COUNT) break;
            image = ParticleShape_Image(t->shape);
            if (!image) texture = Particle_ShapeTexture(t->shape);
            if (!image && !texture) continue;
        }
        float frame = 0;
        if (sprite) {
            const int32_t n = sprite->frameCount;
            if (n <= 0) break;
            if (!t->animated) frame = (float)p.frameOffset;
            else if (t->stretched) frame = (float)((int64_t)n * p.age / std::max(p.lifetime, 1) + p.frameOffset);
            else frame = (float)(p.frameOffset + p.age);
        }
        float angle = p.angle;
        if (t->angleRelative) angle += p.direction;
        angle += Particle_Triangle(p.age + 2 * p.wiggleSeed, 16) * t->angleWiggle;
        const float size = Particle_Triangle(p.age + p.wiggleSeed, 16) * t->sizeWiggle + p.size;
        if (t->additive != additive) {
            chunk.Close();
            additive = t->additive;
            SetBlend(additive);
        }
        const float px = s->x + p.x, py = s->y + p.y;
        const float xs = size * t->xScale, ys = size * t->yScale;
        if (texture) {
            const float a = std::clamp(p.alpha * 255.0f, 0.0f, 255.0f);
            const uint32_t colour = ((uint32_t)(int32_t)a << 24) | ((uint32_t)p.colour & 0xFFFFFF);
            const uint32_t remaining = (uint32_t)(step > 0 ? to - i : i - to);
            WriteQuad(chunk.Take(texture, remaining), px, py, 32 * xs, 32 * ys, angle, colour, z);
            continue;
        }
        chunk.Close();
        if (image) {
            TexturePageEntry_DrawTransformed(image->entry, 32, 32, px, py, xs, ys, angle * 0.017453292f,
                                             (uint32_t)p.colour, p.alpha);
        } else {
            sprite->DrawFrame(frame, px, py, xs, ys, angle, (uint32_t)p.colour, p.alpha);
        }
    }
    chunk.Close();
    SetBlend(false);
}

void ParticleSystem_Draw(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    const int32_t count = (int32_t)s->particles.size();
    if (s->oldestFirst) ParticleSystem_DrawRange(s, 0, count, 1);
    else ParticleSystem_DrawRange(s, count - 1, -1, -1);
}

void ParticleSystem_DrawElement(int32_t system) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (s && s->automaticDraw) ParticleSystem_Draw(system);
}

void ParticleSystem_DrawAtDepth(float depth) {
    for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i) {
        ParticleSystem* s = ParticleSystem_Get(i);
        if (s && s->automaticDraw && std::fabs(s->depth - depth) < 0.01f) ParticleSystem_Draw(i);
    }
}

float ParticleSystem_MaxDrawDepth() {
    float best = PARTICLE_DEPTH_NONE;
    for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i) {
        ParticleSystem* s = ParticleSystem_Get(i);
        if (s && s->automaticDraw && s->depth > best) best = s->depth;
    }
    return best;
}

float ParticleSystem_NextDrawDepth(float depth) {
    float best = PARTICLE_DEPTH_NONE;
    for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i) {
        ParticleSystem* s = ParticleSystem_Get(i);
        if (s && s->automaticDraw && s->depth < depth && s->depth > best) best = s->depth;
    }
    return best;
}
