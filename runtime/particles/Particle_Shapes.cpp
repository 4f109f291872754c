// The 14 built-in particle shapes, drawn by the program itself: 64 x 64
// pixels, every one white, the shape in the alpha channel. Each look is a
// function of the distance and angle from the image centre; the cloudy ones
// add a fixed value noise, so the images are the same on every run.
#include <algorithm>
#include <cmath>

#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/particles/Particle.h"
#include "runtime/particles/ParticleShapes.h"

namespace {

constexpr float kPi = 3.14159265f;

const char* const kNames[PARTICLE_SHAPE_COUNT] = {
    "pt_shape_pixel",  "pt_shape_disk",   "pt_shape_square", "pt_shape_line",      "pt_shape_star",
    "pt_shape_circle", "pt_shape_ring",   "pt_shape_sphere", "pt_shape_flare",     "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow",
};

GPUTexture* g_Textures[PARTICLE_SHAPE_COUNT] = {};
const EmbeddedImage* g_Images[PARTICLE_SHAPE_COUNT] = {};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// 1 inside an edge at distance `edge`, 0 outside, over one pixel.
float Inside(float distance, float edge) { return Clamp01(edge - distance + 0.5f); }

// Smooth value noise on a lattice of `cell` pixels, 0..1.
float Hash(int32_t x, int32_t y) {
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (float)((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Noise(float x, float y, float cell) {
    float fx = x / cell, fy = y / cell;
    int32_t ix = (int32_t)std::floor(fx), iy = (int32_t)std::floor(fy);
    float tx = fx - (float)ix, ty = fy - (float)iy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    float a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Mottle(float x, float y) { return 0.55f * Noise(x, y, 12) + 0.3f * Noise(x, y, 6) + 0.15f * Noise(x, y, 3); }

// Distance from a point to the segment from the centre along angle, length len.
float RayDistance(float dx, float dy, float angle, float len) {
    const float ux = std::cos(angle), uy = std::sin(angle);
    const float t = std::clamp(dx * ux + dy * uy, 0.0f, len);
    return std::hypot(dx - ux * t, dy - uy * t);
}

// Whether (dx, dy) lies inside the five-pointed star of outer radius R, and
// how far it is from the star's outline (approximately, in pixels).
float StarEdgeDistance(float dx, float dy, float outer, bool* inside) {
    const float inner = outer * 0.4f;
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + (float)i * kPi / 5;
        const float r = i % 2 == 0 ? outer : inner;
        px[i] = std::cos(a) * r;
        py[i] = std::sin(a) * r;
    }
    bool in = false;
    float best = 1e9f;
    for (int i = 0, j = 9; i < 10; j = i++) {
        if (((py[i] > dy) != (py[j] > dy)) && dx < (px[j] - px[i]) * (dy - py[i]) / (py[j] - py[i]) + px[i]) in = !in;
        const float ex = px[i] - px[j], ey = py[i] - py[j];
        const float t = std::clamp(((dx - px[j]) * ex + (dy - py[j]) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        best = std::min(best, std::hypot(dx - px[j] - ex * t, dy - py[j] - ey * t));
    }
    *inside = in;
    return best;
}

float Alpha(int32_t shape, float dx, float dy, float x, float y) {
    const float r = std::hypot(dx, dy);
    switch (shape) {
    case 0: return Inside(std::max(std::fabs(dx), std::fabs(dy)), 1.5f);  // a dot
    case 1: return Inside(r, 30.5f);
    case 2: return Inside(std::max(std::fabs(dx), std::fabs(dy)), 30.0f);
    case 3: return Inside(std::fabs(dy), 2.5f) * Inside(std::fabs(dx), 28.0f);
    case 4: {
        bool inside = false;
        const float edge = StarEdgeDistance(dx, dy, 31.0f, &inside);
        if (!inside) return Clamp01(1.0f - edge);  // one pixel of antialiasing outside
        return edge < 3.0f ? 1.0f : 0.5f;
    }
    case 5: return Inside(std::fabs(r - 28.5f), 1.5f);
    case 6: {
        const float t = Clamp01(r / 29.5f);
        return t * t * Inside(r, 30.0f);
    }
    case 7: return Clamp01(1.0f - r / 31.0f);
    case 8: {
        const float core = Inside(r, 5.0f);
        const float halo = 0.55f * std::exp(-(r * r) / (2 * 11.0f * 11.0f));
        return std::max(core, halo) * Inside(r, 31.0f);
    }
    case 9: {
        float ray = 0;
        for (int i = 0; i < 8; ++i) {
            const float len = i % 2 == 0 ? 30.0f : 20.0f;
            ray = std::max(ray, Inside(RayDistance(dx, dy, (float)i * kPi / 4 + kPi / 8, len), 0.8f));
        }
        return ray * Clamp01(1.15f - r / 30.0f);
    }
    case 10: {
        const float falloff = Clamp01(1.0f - std::pow(r / 30.0f, 2.0f));
        return Clamp01(falloff * (0.35f + 0.9f * Mottle(x, y)));
    }
    case 11: {
        const float falloff = Clamp01(1.0f - std::pow(r / 31.0f, 1.5f));
        return Clamp01(falloff * 0.55f * Mottle(x + 97, y + 31));
    }
    case 12: {
        const float t = Clamp01(1.0f - (r / 31.0f) * (r / 31.0f));
        return t * t;
    }
    case 13: {
        float arm = 0;
        for (int i = 0; i < 6; ++i) {
            const float a = (float)i * kPi / 3 - kPi / 2;
            arm = std::max(arm, Inside(RayDistance(dx, dy, a, 28.0f), 1.2f));
            // Two short branches on each arm, two thirds of the way out.
            const float bx = dx - std::cos(a) * 17.0f, by = dy - std::sin(a) * 17.0f;
            arm = std::max(arm, Inside(RayDistance(bx, by, a + kPi / 4, 8.0f), 1.0f));
            arm = std::max(arm, Inside(RayDistance(bx, by, a - kPi / 4, 8.0f), 1.0f));
        }
        return arm;
    }
    default: return 0;
    }
}

}  // namespace

void ParticleShape_Render(int32_t shape, uint32_t* pixels) {
    const int32_t n = PARTICLE_SHAPE_SIZE;
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
            const float dx = (float)x + 0.5f - n / 2.0f, dy = (float)y + 0.5f - n / 2.0f;
            const float a = Alpha(shape, dx, dy, (float)x, (float)y);
            pixels[y * n + x] = ((uint32_t)std::lround(Clamp01(a) * 255.0f) << 24) | 0xFFFFFFu;
        }
}

const char* ParticleShape_ImageName(int32_t shape) {
    return shape >= 0 && shape < PARTICLE_SHAPE_COUNT ? kNames[shape] : nullptr;
}

void Particle_CreateShapeTextures() {
    uint32_t pixels[PARTICLE_SHAPE_SIZE * PARTICLE_SHAPE_SIZE];
    for (int32_t i = 0; i < PARTICLE_SHAPE_COUNT; ++i) {
        if (g_Textures[i]) continue;
        ParticleShape_Render(i, pixels);
        g_Textures[i] = GPUTexture_CreateFromRaw32(pixels, PARTICLE_SHAPE_SIZE, PARTICLE_SHAPE_SIZE);
    }
}

void Particle_FreeShapeTextures() {
    for (GPUTexture*& t : g_Textures) {
        if (t) GPUTexture_Free(t);
        t = nullptr;
    }
    for (const EmbeddedImage*& image : g_Images) image = nullptr;
}

GPUTexture* Particle_ShapeTexture(int32_t shape) {
    return shape >= 0 && shape < PARTICLE_SHAPE_COUNT ? g_Textures[shape] : nullptr;
}

void Particle_LoadShapeImages() {
    for (int32_t i = 0; i < PARTICLE_SHAPE_COUNT; ++i) g_Images[i] = EmbeddedImage_Find(kNames[i], true);
}

const EmbeddedImage* ParticleShape_Image(int32_t shape) {
    return shape >= 0 && shape < PARTICLE_SHAPE_COUNT ? g_Images[shape] : nullptr;
}
