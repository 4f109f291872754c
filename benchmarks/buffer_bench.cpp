// Start-up text loading: the 22 language grids, 300 rows each, read from
// their files through buffers one byte at a time (buffer_read of buffer_u8
// through the builtin call path, as the compiled game does), cells split at
// "|" and rows at line ends, every cell stored in a grid.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/builtins/Function_Data_Structures.h"
#include "runtime/files/LoadSave.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/core/MemoryManager.h"

namespace {

constexpr int kGrids = 22;
constexpr int kRows = 300;
constexpr int kColumns = 8;

std::string GridName(int g) { return "language/engLanguage/zel_grid" + std::to_string(g) + ".jn"; }

// Generated rows: an id, then text cells of varying length with some UTF-8.
std::string GridText(int g) {
    std::string text;
    for (int r = 0; r < kRows; ++r) {
        text += "row_" + std::to_string(g) + "_" + std::to_string(r);
        for (int c = 1; c < kColumns; ++c) {
            text += '|';
            int length = 8 + (r * 7 + c * 13 + g) % 40;
            for (int i = 0; i < length; ++i) text += (i % 17 == 16) ? "\xc3\xa9" : std::string(1, (char)('a' + (i + r + c) % 26));
        }
        text += "\r\n";
    }
    return text;
}

class GridFiles {
public:
    GridFiles() {
        MemoryManager_Start();  // as the runner does before loading anything
        char pattern[] = "/tmp/kvbench.XXXXXX";
        root_ = ::mkdtemp(pattern);
        ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
        Runner_ResetDirectories();
        Runner_SetProjectName("KELDRAVEN");
        for (int g = 0; g < kGrids; ++g) {
            std::string text = GridText(g);
            File_SaveToSaveArea(GridName(g).c_str(), text.data(), (int32_t)text.size());
            bytes_ += (int64_t)text.size();
        }
        if (Function_Find("buffer_read") < 0) Buffer_RegisterBuiltins();
        if (Function_Find("ds_grid_create") < 0) DS_RegisterBuiltins();
    }
    ~GridFiles() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    int64_t Bytes() const { return bytes_; }

private:
    std::string root_;
    int64_t bytes_ = 0;
};

RValue Number(double d) { return RValue_Real(d); }

// Loads one grid file the way the game does; returns the grid index.
int32_t LoadGrid(int g, int32_t readIndex) {
    RValue name;
    RValue_InitStringCopy(&name, GridName(g).c_str());
    RValue* loadArgs[] = {&name};
    RValue buffer = RValue_Undefined();
    Function_CallBuiltin(nullptr, nullptr, &buffer, 1, Function_Find("buffer_load"), loadArgs);
    RValue_Free(&name);
    int32_t index = (int32_t)buffer.real;
    IBuffer* b = Buffer_GetByIndex(index);
    int32_t size = b ? b->size : 0;

    int32_t grid = Direct_ds_grid_create(kColumns, kRows);
    RValue type = Number(BUFFER_U8);
    RValue* readArgs[] = {&buffer, &type};
    RValue byte = RValue_Undefined();
    std::string cell;
    int32_t x = 0, y = 0;
    for (int32_t at = 0; at < size; ++at) {
        Function_CallBuiltin(nullptr, nullptr, &byte, 2, readIndex, readArgs);
        int c = byte.v32;
        if (c == '|' || c == '\n') {
            RValue value;
            RValue_InitStringCopyN(&value, cell.data(), (uint32_t)cell.size());
            Direct_ds_grid_set(grid, x, y, &value);
            RValue_Free(&value);
            cell.clear();
            if (c == '|') {
                ++x;
            } else {
                x = 0;
                ++y;
            }
        } else if (c != '\r') {
            cell += (char)c;
        }
    }
    Buffer_DeleteByIndex(index);
    return grid;
}

void BM_LoadLanguageGrids(benchmark::State& state) {
    static GridFiles files;
    int32_t readIndex = Function_Find("buffer_read");
    for (auto _ : state) {
        for (int g = 0; g < kGrids; ++g) {
            int32_t grid = LoadGrid(g, readIndex);
            benchmark::DoNotOptimize(grid);
            DsGrid_DestroyAt(grid);
        }
    }
    state.SetBytesProcessed(state.iterations() * files.Bytes());
    state.counters["files"] = kGrids;
}
BENCHMARK(BM_LoadLanguageGrids)->Unit(benchmark::kMillisecond);

}  // namespace
