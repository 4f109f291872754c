// Frame cost of the particle engine: 10,000 live particles of two types (a
// moving, fading, colour-changing disk with gravity and a wiggling, turning
// star drawn additively) kept alive by an emitter stream, updated and drawn
// once per frame, headless on Mesa (each frame ends with a one-pixel
// read-back, so the GPU work is counted). The update alone is measured
// beside it.
//
// Figures (Release build, Debian 12, GCC 12, Mesa llvmpipe, 8 cores shared
// with other builds, load about 15), median of three runs:
//   BM_ParticlesUpdate10k          0.9 ms a frame
//   BM_ParticlesUpdateAndDraw10k   19-20 ms a frame wall clock, 6.7 ms of it on
//                                  the calling thread (the rest is llvmpipe's
//                                  rasterising threads and the read-back)
#include <benchmark/benchmark.h>

#include "runtime/core/MemoryManager.h"
#include "runtime/core/Random.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/sdl/PlatformWindow.h"
#include "runtime/particles/Particle.h"
#include "runtime/rooms/Room_Layers.h"

namespace {

constexpr int32_t LIVE = 10000;
constexpr int32_t LIFE = 50;

// A system that holds LIVE particles in the steady state: 200 made a frame,
// each living 50 frames.
int32_t Fountain() {
    Layer_SetSystemOn(false);
    Particle_Reset();
    Random_SetSeed(7);
    int32_t disk = ParticleType_Create();
    ParticleType_SetShape(disk, 1);
    ParticleType_SetSize(disk, 0.05f, 0.15f, -0.001f, 0);
    ParticleType_SetSpeed(disk, 1, 4, -0.02f, 0);
    ParticleType_SetDirection(disk, 0, 360, 1, 0);
    ParticleType_SetGravity(disk, 0.1f, 270);
    ParticleType_SetColour3(disk, 0x00FFFF, 0x0080FF, 0x0000FF);
    ParticleType_SetAlpha3(disk, 1, 0.6f, 0);
    ParticleType_SetLife(disk, LIFE, LIFE);
    int32_t star = ParticleType_Create();
    ParticleType_SetShape(star, 4);
    ParticleType_SetSize(star, 0.1f, 0.2f, 0, 0.05f);
    ParticleType_SetOrientation(star, 0, 360, 3, 10, false);
    ParticleType_SetSpeed(star, 0.5f, 1, 0, 0.3f);
    ParticleType_SetDirection(star, 0, 360, 0, 15);
    ParticleType_SetColourMix(star, 0xFFFFFF, 0xFF8000);
    ParticleType_SetBlend(star, true);
    ParticleType_SetLife(star, LIFE, LIFE);
    int32_t s = ParticleSystem_Create(-1, true);
    int32_t a = ParticleEmitter_Create(s), b = ParticleEmitter_Create(s);
    ParticleEmitter_SetRegion(s, a, 100, 540, 100, 380, 1, 1);
    ParticleEmitter_SetRegion(s, b, 100, 540, 100, 380, 0, 0);
    ParticleEmitter_SetStream(s, a, disk, LIVE / LIFE / 2);
    ParticleEmitter_SetStream(s, b, star, LIVE / LIFE / 2);
    for (int i = 0; i < LIFE; ++i) Particle_UpdateAll();
    return s;
}

void BM_ParticlesUpdate10k(benchmark::State& state) {
    int32_t s = Fountain();
    for (auto _ : state) Particle_UpdateAll();
    state.counters["particles"] = ParticleSystem_CountParticles(s);
    Particle_Reset();
}
BENCHMARK(BM_ParticlesUpdate10k)->Unit(benchmark::kMicrosecond);

void BM_ParticlesUpdateAndDraw10k(benchmark::State& state) {
    GraphicsUpcalls_Reset();
    g_DisplayState = DisplayState();
    g_FrameTiming = FrameTiming();
    PlatformWindow* window = PlatformWindow_CreateHeadless(640, 480);
    GR_D3D_Init(window, 640, 480, 0);
    if (!GR_D3D_Device) {
        state.SkipWithError("no EGL device can be created");
        Graphics_Shutdown();
        delete window;
        return;
    }
    Particle_CreateShapeTextures();
    int32_t s = Fountain();
    for (auto _ : state) {
        Graphics_StartFrame();
        Particle_UpdateAll();
        ParticleSystem_Draw(s);
        Graphics_EndScene();
        MemoryManager_Free(GPUTexture_ReadRect(g_ScreenTarget, 0, 0, 1, 1));
    }
    state.counters["particles"] = ParticleSystem_CountParticles(s);
    Particle_Shutdown();
    Graphics_Shutdown();
    delete window;
}
BENCHMARK(BM_ParticlesUpdateAndDraw10k)->Unit(benchmark::kMicrosecond);

}  // namespace
