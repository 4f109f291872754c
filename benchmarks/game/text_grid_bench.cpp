// The game's text grid reader on a language file of 40,000 rows of four
// cells (one of them quoted), read as the game reads its grids. The goal: a
// grid of 40,000 rows loads in under a second.
//
// And the interface file the game ships, read as it is and with a copy of it
// in the save folder, which is read and weighed against the shipped one
// before it is used: the copy costs about one more reading of the file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "benchmarks/game/GameBench.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/files/RunnerDirectories.h"

namespace {

void BM_TextGridRead(benchmark::State& state) {
    if (!gamebench::Game().ok) {
        state.SkipWithError("the game cannot be loaded on a headless device here");
        return;
    }
    const int rows = 40000;
    const std::string quote = "\xF0\x9D\x91\x93";
    std::string text = "\xEF\xBB\xBF";
    for (int i = 0; i < rows; ++i)
        text += "row " + std::to_string(i) + "|The lamp by the door|" + quote + "a|quoted\r\ncell" + quote +
                "|\xE3\x81\xAF\xE3\x81\x84\r\n";
    const std::string name = "bench_grid.jn";
    std::error_code ignored;
    std::filesystem::create_directories(Runner_GetSaveDirectory(), ignored);
    std::ofstream(Runner_GetSaveDirectory() + name, std::ios::binary) << text;
    const kiv::Value file(name.c_str()), bar("|"), q(quote.c_str());
    for (auto _ : state) {
        RValue grid = gamebench::RunScript(kiv_Script_scrCsv_to_grid_new, {file.v, RValue_Bool(true), bar.v, q.v});
        CDS_Grid* g = DsGrid_Lookup((int32_t)grid.real);
        if (!g || g->height != rows || g->width != 4) {
            state.SkipWithError(("the grid is not the file's: " + Runner_GetSaveDirectory() + name).c_str());
            break;
        }
        DsGrid_DestroyAt((int32_t)grid.real);
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.SetBytesProcessed(state.iterations() * (int64_t)text.size());
}

// state.range(0): 1 with the copy in the save folder, 0 without.
void BM_TextGridShippedFile(benchmark::State& state) {
    if (!gamebench::Game().ok) {
        state.SkipWithError("the game cannot be loaded on a headless device here");
        return;
    }
    const std::string name = "language/engLanguage/zel_ui.jn", copy = Runner_GetSaveDirectory() + name;
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
    if (state.range(0)) {
        std::filesystem::create_directories(Runner_GetSaveDirectory() + "language/engLanguage", ignored);
        std::filesystem::copy_file(KV_BUILD_DIR "/" + name, copy, ignored);
    }
    const kiv::Value file(name.c_str()), bar("|"), q("\xF0\x9D\x91\x93");
    for (auto _ : state) {
        RValue grid = gamebench::RunScript(kiv_Script_scrCsv_to_grid_new, {file.v, RValue_Bool(true), bar.v, q.v});
        if (!DsGrid_Lookup((int32_t)grid.real)) {
            state.SkipWithError(("no grid of " + name).c_str());
            break;
        }
        DsGrid_DestroyAt((int32_t)grid.real);
    }
    std::filesystem::remove(copy, ignored);
}

}  // namespace

BENCHMARK(BM_TextGridShippedFile)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TextGridRead)->Unit(benchmark::kMillisecond)->UseRealTime();
