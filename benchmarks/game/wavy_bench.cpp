// The game's wavy drawing, one full-screen 512 x 288 sprite per frame (288
// sprite-part draws; again with half of it above the view, and so with its
// rows each drawn the full way), and the tiled
// fill of the screen that curtains and backgrounds use, through the real
// game's compiled scripts on a headless Mesa device. Each frame ends with a
// one-pixel read-back, so the GPU work is counted.
#include <benchmark/benchmark.h>

#include "benchmarks/game/GameBench.h"
#include "runtime/graphics/TexturePage.h"

namespace {

using gamebench::Game;
using gamebench::RunScript;

void EndFrame() {
    VertexBatch_Flush();
    uint32_t* p = GPUTexture_ReadRect(g_ScreenTarget, 0, 0, 1, 1);
    MemoryManager_Free(p);
}

// Frames of the sprite drawn wavy at height y.
void WavyFrames(benchmark::State& state, double y) {
    if (!Game().ok) {
        state.SkipWithError("the game cannot be loaded on a headless device here");
        return;
    }
    kiv::Var(g_GlobalObject, kv_global::wavy_ini.id) = kiv::Value(1);
    double phase = 0;
    for (auto _ : state) {
        Graphics_StartFrame();
        RunScript(kiv_Script_draw_wavy, {RValue_Real(0), RValue_Real(y), RValue_Real(kv_sprite::spr_028), RValue_Real(0),
                                      RValue_Real(2), RValue_Real(0.05), RValue_Real(phase)});
        EndFrame();
        phase += 0.1;
    }
    state.SetItemsProcessed(state.iterations() * 288);
}

void BM_WavyFullScreenSprite(benchmark::State& state) { WavyFrames(state, 0); }

// The same sprite with its top half above the view, as the tentacle wave's
// columns cross the screen's edges: half its rows are clipped away.
void BM_WavySpriteHalfPastTheView(benchmark::State& state) { WavyFrames(state, -144); }

// The same with every row's part draw looked up and checked in full, not
// going on from the run of the row before: what the runs save.
void BM_WavySpriteHalfPastTheViewEachRowInFull(benchmark::State& state) {
    TexturePageEntry_KeepPartRuns(false);
    WavyFrames(state, -144);
    TexturePageEntry_KeepPartRuns(true);
}

void BM_TiledAreaFullScreen(benchmark::State& state) {
    if (!Game().ok) {
        state.SkipWithError("the game cannot be loaded on a headless device here");
        return;
    }
    for (auto _ : state) {
        Graphics_StartFrame();
        RunScript(kiv_Script_draw_sprite_tiled_area, {RValue_Real(86), RValue_Real(0), RValue_Real(0), RValue_Real(0),
                                                   RValue_Real(0), RValue_Real(0), RValue_Real(512), RValue_Real(288)});
        EndFrame();
    }
}

}  // namespace

BENCHMARK(BM_WavyFullScreenSprite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WavySpriteHalfPastTheView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WavySpriteHalfPastTheViewEachRowInFull)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TiledAreaFullScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
