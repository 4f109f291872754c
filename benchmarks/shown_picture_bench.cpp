// The picture as shown (ShownPicture.h), as a screen gives it each frame.
//
// Counted anew at the full size: the first frame a screen is drawn at the
// surface's full size gives it a picture of a new size, counted whole. The
// picture is that of a screen at the default full screen (1920 x 1080,
// scale 2): a dither of two colours a block a pixel, each block's two rows
// alike, with a panel of thirteen colours drawn at the full size (rows not
// repeated). Between looks the picture goes back to the base size (960 x
// 540), as it does when the screen after is drawn there.
//
// A wave's frame: a screen whose picture moves a little in most of its rows
// each frame, as the intro card's tentacle wave does (seven colours: a
// dithered sky of two, bands of the wave's edges shifted a pixel or two a
// row, a frame of text that stays). Each frame is looked at, mapped through
// a palette that keeps its results, and its mapped picture read whole, as
// it is put up (a band of rows at a time); in the window at scale 1 (668 x 356) and at the full size.
//
// Figures (Release, one shared core, CPU time; the builds side by side):
// counted anew 6.1 ms counted a pixel at a time with one colour
// remembered, 4.0 ms with a row repeated from the one before adding its
// tally and the last two colours tried first. A wave's frame 0.30 -> 0.21
// ms in the window (the mapped picture kept and remapped only where a
// colour's result is new or moved; only the differing pixels of 64 at a
// time visited) and 2.8 -> 2.4-2.8 ms at the full size (not kept there:
// the compare alone); 22 frames of the intro card recorded in the window
// 0.49 -> 0.25 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/graphics/ShownPicture.h"

namespace {

void BM_ShownPictureCountedAnewAtTheFullSize(benchmark::State& state) {
    constexpr int32_t W = 1920, H = 1080, BW = 960, BH = 540;
    std::vector<uint32_t> full((size_t)W * H), base((size_t)BW * BH, 0xFF202020u);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const bool panel = x > 1500 && y > 300 && y < 700;
            full[(size_t)y * W + x] = panel ? 0xFF000000u + (uint32_t)((x * 7 + y) % 13)
                                            : ((x / 2 + y / 2) % 2 ? 0xFF202020u : 0xFF606060u);
        }
    ShownPicture shown;
    for (auto _ : state) {
        state.PauseTiming();
        shown.Look(base.data(), BW, BH, 2048);
        state.ResumeTiming();
        benchmark::DoNotOptimize(shown.Look(full.data(), W, H, 2048));
    }
}

// Frame `t` of the wave into `p` (w x h).
void WaveFrame(int32_t t, int32_t w, int32_t h, std::vector<uint32_t>* p) {
    p->resize((size_t)w * h);
    for (int32_t y = 0; y < h; ++y) {
        // Three edges a row, each shifted by the wave at this row and frame.
        int32_t edges[3];
        for (int32_t e = 0; e < 3; ++e)
            edges[e] = (int32_t)(w * (e + 1) / 4 + 12 * std::sin(0.05 * y + 0.3 * t + e));
        uint32_t* row = p->data() + (size_t)y * w;
        for (int32_t x = 0; x < w; ++x) {
            uint32_t c = (x + y) % 2 ? 0xFF202020u : 0xFF606060u;
            for (int32_t e = 0; e < 3; ++e)
                if (x >= edges[e] && x < edges[e] + 6) c = e == 1 ? 0xFF55AA55u : x - edges[e] < 3 ? 0xFF103010u : 0xFF206020u;
            if (y > h - h / 8 && x > w / 8 && x < w - w / 8) c = (x / 3 + y) % 5 ? 0xFF000000u : 0xFFFFFFFFu;
            row[x] = c;
        }
    }
}

void BM_ShownPictureAWavesFrame(benchmark::State& state) {
    const int32_t w = (int32_t)state.range(0), h = (int32_t)state.range(1);
    constexpr int32_t kFrames = 16;
    std::vector<std::vector<uint32_t>> frames(kFrames);
    for (int32_t t = 0; t < kFrames; ++t) WaveFrame(t, w, h, &frames[(size_t)t]);
    ShownPicture shown;
    std::vector<uint32_t> results, band((size_t)32 * w);
    uint64_t read = 0;
    int32_t t = 0;
    for (auto _ : state) {
        const std::vector<uint32_t>& f = frames[(size_t)(t++ % kFrames)];
        shown.Look(f.data(), w, h, 2048);
        results.clear();
        for (uint32_t c : shown.Colours()) results.push_back(c ^ 0x00303030u);
        shown.Map(results.data());
        // The mapped picture read whole, a band of rows at a time.
        for (int32_t y = 0; y < h; y += 32) {
            const int32_t rows = std::min(32, h - y);
            shown.MapPixels((size_t)y * w, (size_t)rows * w, band.data());
            read += band[(size_t)rows * w - 1];
        }
        benchmark::DoNotOptimize(read);
    }
}

}  // namespace

BENCHMARK(BM_ShownPictureCountedAnewAtTheFullSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShownPictureAWavesFrame)->Args({668, 356})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
