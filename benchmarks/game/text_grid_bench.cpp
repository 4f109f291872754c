// The game's text grid reader on a language file of 40,000 rows of four
// cells (one of them quoted), read as the game reads its grids. The goal: a
// grid of 40,000 rows loads in under a second.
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

}  // namespace

BENCHMARK(BM_TextGridRead)->Unit(benchmark::kMillisecond)->UseRealTime();
