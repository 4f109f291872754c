// The picture as shown (ShownPicture.h) looked at anew: the first frame a
// screen is drawn at the surface's full size gives it a picture of a new
// size, counted whole. The picture is that of a screen at the default full
// screen (1920 x 1080, scale 2): a dither of two colours a block a pixel,
// each block's two rows alike, with a panel of thirteen colours drawn at
// the full size (rows not repeated). Between looks the picture goes back to
// the base size (960 x 540), as it does when the screen after is drawn
// there.
//
// Figures (Release, one shared core, CPU time; the builds side by side):
// 6.1 ms counted a pixel at a time with one colour remembered, 4.0 ms with a
// row repeated from the one before adding its tally and the last two
// colours tried first.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK(BM_ShownPictureCountedAnewAtTheFullSize)->Unit(benchmark::kMillisecond);
