// The game's wavy drawing, one full-screen 512 x 288 sprite per frame (288
// sprite-part draws; again with half of it above the view), and the tiled
// fill of the screen that curtains and backgrounds use, through the real
// game's compiled scripts on a headless Mesa device. Each frame ends with a
// one-pixel read-back, so the GPU work is counted. The wave's rows alone
// (into the batch, emptied undrawn) are timed too, each row going on from
// the run of the row before and each drawn the full way: on one core,
// Release, 56.2 against 61.0 us of CPU a frame (load average 60 to 80).
// With the run going on into an empty batch (122 of the 288 rows, those
// above the view before anything is written, had each been drawn the full
// way) and the rows past the view left out before they are clipped and
// placed: 48.9 against 60.8 us (the build before, side by side on the next
// core: 57.0 against 60.6; load average 30 to 56); under callgrind 1,929 ->
// 1,713 instructions a row. With a plain number of the instance's own cell
// read and written inline (the row counter `i`): 46.7 against 50.1 us a
// frame (the build before, side by side on the next core, Release, median
// of three, load average near 97). BM_WavyBatchRowsJoinedAtItsFlush times
// the pass at the batch's flush that joins rows the drawing left apart,
// which now tells a quad's steadiness only where the next row would go on
// it.
// With the run and the open strip resting on the draw mark (one compare for
// the batch, the view, the viewport, the state and the page), an unturned
// row placed by two columns and two rows and told a row strip from them,
// and a quad written in the draw family's order read at the flush by one
// test of its corners: BM_WavyRowsGoingOnFromTheirRun 40.5 and 40.4 against
// 43.5 and 43.9 us of CPU, BM_WavyBatchRowsJoinedAtItsFlush 0.79 against
// 1.19 us (main's build side by side on the next core, Release, median of
// three, two rounds, load average 48 to 90); BM_WavyRowsInTheViewGoingOnFromTheirRun
// times every row placed and joined, 45 us.
// With a quad written in the draw family's order told by one test of its
// corners at the flush's check of the blocks, and placed by corners 0 and 2
// alone, once for the base and the surface (BaseSizeDraw.cpp), under
// callgrind (the main thread, the road walk's intro card, frames 1446 to
// 1495, the window at scale 1, seeded, unpaced): the flush's base-size
// checks 4.41 -> 3.86 million instructions a frame (the check of the
// blocks 1.13 -> 0.81, the corners' reading 0.89 -> 0.65), of some 30.1 a
// frame. Side by side with merge-s13's build (Release, the road to frame
// 1700, one core each, two rounds with the cores swapped, load average 5 to
// 31): the intro card 5.43 and 6.12 ms median (5.53 and 6.00), within the
// spread.
// With the flush's rounding and its test of whole texels a pixel done inline
// (NearestWhole.h: no call into the maths library), the quads our side
// takes read where the check kept them, and at a scale of 1 the shown rows
// put up in place a band at a time: under callgrind (as above) the flush's
// checks and joins 5.25 and 5.31 -> 4.77 million instructions a frame
// (2,753 and 2,763 -> 2,501 a quad taken, some 1,910 quads a frame); the
// whole frame 28.1 to 29.5 million in both, the renderer's own share of it
// moving by 1.4 million from run to run. Side by side with main's build
// (Release, the road to frame 2000, one core each, two rounds with the
// cores swapped, load average 40 to 110 on 15 cores): the intro card 5.58
// and 6.11 ms median (6.07 and 6.42); at full screen (load average 100 to
// 150) the intro card 14.19 and 13.99 (14.34 and 14.53), the god card 8.34
// and 8.59 (6.93 and 8.59), the other screens within the spread.
// With the row counter kept for the loop (KeptVar: its member's cell looked
// up once and used while the member maps' count of cells given back stands
// still) and sin, the two sprite size queries and the part draw of plain
// numbers done where the call stands (InPlaceBuiltins.h), under callgrind
// (as above, some 8,690 rows a frame): the script's side of a row (its own
// body, sin's builtin, the queries' builtins and the part draw's builtin;
// the maths library's sine and the draw itself apart) 628 -> 421
// instructions, 5.46 -> 3.66 million a frame; the whole frame 32.3 -> 30.4
// million (median 27.1 -> 24.8). BM_WavyRowsOfAStructsOwnCounter runs the
// rows on a struct's own counter, a member of its map as the game's
// instance keeps it (the global object the other benchmarks run on keeps
// its variables in slots, which a kept variable reads the plain way). Side
// by side with main's build (Release, the road to frame 2000, window, one
// core each, two rounds with the cores swapped, load average 92 to 110 on
// 15 cores): the intro card 5.48 and 5.82 ms median (5.96 and 6.04), mean
// 5.85 and 5.92 (6.15 and 5.95); the mysteries walk's intro cards (load
// average 120 to 132) 5.46 (6.07), mean 5.71 (6.21). BM_WavyRowsGoingOnFromTheirRun
// 29.9 against 33.2 us of CPU (main's build on the next core, median of
// three, load average 69 to 89), BM_WavyRowsOfAStructsOwnCounter 28.2. The
// pictures the same pixel for pixel at four frames of the card (seeded).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "benchmarks/game/GameBench.h"
#include "runtime/graphics/BatchRows.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/values/Struct.h"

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

// The wave's rows (half of them above the view) into the batch alone: the
// batch is emptied undrawn at each frame's end, so what is timed is the
// script, its builtins and the rows' draw records, each row going on from
// the run of the row before or drawn the full way.
// With `own` the script runs on a struct of its own, whose row counter is a
// member of its map as an instance's is (the global object keeps its
// variables in slots).
void WavyRows(benchmark::State& state, bool runs, double y = -144, bool own = false) {
    if (!Game().ok) {
        state.SkipWithError("the game cannot be loaded on a headless device here");
        return;
    }
    kiv::Var(g_GlobalObject, kv_global::wavy_ini.id) = kiv::Value(1);
    TexturePageEntry_KeepPartRuns(runs);
    kiv::Value self;
    if (own) RValue_SetObject(&self.v, Struct_New());
    QVObjectBase* on = own ? self.v.obj : g_GlobalObject;
    double phase = 0;
    for (auto _ : state) {
        RValue args[] = {RValue_Real(0),    RValue_Real(y),    RValue_Real(kv_sprite::spr_028), RValue_Real(0),
                         RValue_Real(2),    RValue_Real(0.05), RValue_Real(phase)};
        RValue* argv[] = {&args[0], &args[1], &args[2], &args[3], &args[4], &args[5], &args[6]};
        RValue result = RValue_Undefined();
        kiv_Script_draw_wavy(on, on, &result, 7, argv);
        VertexBatch_Unalloc(g_VertexBatch.count);
        phase += 0.1;
    }
    TexturePageEntry_KeepPartRuns(true);
    state.SetItemsProcessed(state.iterations() * 288);
}

void BM_WavyRowsGoingOnFromTheirRun(benchmark::State& state) { WavyRows(state, true); }
void BM_WavyRowsEachDrawnInFull(benchmark::State& state) { WavyRows(state, false); }
// The same on a struct's own counter, as the game's instances run it.
void BM_WavyRowsOfAStructsOwnCounter(benchmark::State& state) { WavyRows(state, true, -144, true); }
// Every row within the view, going on from its run: each one placed, told a
// row strip and joined to the strip above or written, under the one draw
// mark the row before left.
void BM_WavyRowsInTheViewGoingOnFromTheirRun(benchmark::State& state) { WavyRows(state, true, 0); }

// The pass that joins the rows of a batch (VertexBatch_JoinRows, at every
// flush) over the wave's batch as its rows left it (joined as they were
// drawn where they could be), timed alone: the rows are written once and
// the pass run on a copy each time.
void BM_WavyBatchRowsJoinedAtItsFlush(benchmark::State& state) {
    if (!Game().ok) {
        state.SkipWithError("the game cannot be loaded on a headless device here");
        return;
    }
    kiv::Var(g_GlobalObject, kv_global::wavy_ini.id) = kiv::Value(1);
    RunScript(kiv_Script_draw_wavy, {RValue_Real(0), RValue_Real(0), RValue_Real(kv_sprite::spr_028), RValue_Real(0),
                                  RValue_Real(2), RValue_Real(0.05), RValue_Real(0)});
    const uint32_t count = g_VertexBatch.count;
    const std::vector<uint8_t> rows(g_VertexBatch.vertices, g_VertexBatch.vertices + (size_t)count * g_VertexBatch.stride);
    for (auto _ : state) {
        std::copy(rows.begin(), rows.end(), g_VertexBatch.vertices);
        g_VertexBatch.count = count;
        benchmark::DoNotOptimize(VertexBatch_JoinRows());
    }
    VertexBatch_Unalloc(g_VertexBatch.count);
    state.SetItemsProcessed(state.iterations() * (count / 4));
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
BENCHMARK(BM_WavyRowsGoingOnFromTheirRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WavyRowsEachDrawnInFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WavyRowsOfAStructsOwnCounter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WavyRowsInTheViewGoingOnFromTheirRun)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WavyBatchRowsJoinedAtItsFlush)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TiledAreaFullScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
