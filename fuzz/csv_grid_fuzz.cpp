// Fuzz target: the game's language-grid reader (`scrCsv_to_grid_new`, which
// reads the language files into grids) on arbitrary files. The game's data
// file is loaded once so the compiled script and its builtins are bound. The
// input's first byte picks the reader's arguments (bit 0: the game's own form,
// every cell a text, "|" between cells and its four-byte quote; otherwise
// numbers read as numbers, "," and '"'; bit 1: LF line ends), the rest is the
// file, written into the save area and read by name. The only script error a
// file may raise is the report of a quote never closed, naming the file; the
// grid must be no larger than the file allows, and the grid and the file's
// buffer must both be freed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/game_fuzz.h"
#include "runtime/files/RunnerDirectories.h"

namespace {

using gamefuzz::Builtin;
using gamefuzz::Run;

constexpr const char* kFile = "grid.csv";
const std::string kDamaged = std::string("csv_to_grid: ") + kFile + ": line ";

int g_Errors = 0;
void Count(const char* message) {
    if (std::string(message).rfind(kDamaged, 0) != 0) {
        std::fprintf(stderr, "csv_grid_fuzz: a script error on this input: %s\n", message);
        ++g_Errors;
    }
}

void Init() {
    gamefuzz::LoadGame("csv_grid_fuzz", Count);
    std::error_code ignored;
    std::filesystem::create_directories(Runner_GetSaveDirectory(), ignored);
}

// The index the next grid and the next buffer take: the same before and
// after an input when the reader freed both.
std::pair<double, double> NextIndices() {
    kiv::Value grid = Builtin("ds_grid_create", {1, 1});
    kiv::Value buffer = Builtin("buffer_create", {1, 1, 1});
    Builtin("ds_grid_destroy", {grid});
    Builtin("buffer_delete", {buffer});
    return {grid.real(), buffer.real()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Init(), true);
    (void)ready;
    if (size < 1 || size > 65536) return 0;
    const bool game = data[0] & 1, lf = data[0] & 2;
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::ofstream(Runner_GetSaveDirectory() + kFile, std::ios::binary | std::ios::trunc)
        .write(file.data(), (std::streamsize)file.size());
    const auto before = NextIndices();

    kiv::Value grid = game ? Run(kiv_Script_scrCsv_to_grid_new, {kFile, true, "|", "\xF0\x9D\x91\x93", lf})
                           : Run(kiv_Script_scrCsv_to_grid_new, {kFile, false, ",", "\"", lf});
    if (g_Errors) std::abort();
    const double width = Builtin("ds_grid_width", {grid}).real();
    const double height = Builtin("ds_grid_height", {grid}).real();
    // Every cell but the first of a row and every row but the first needs a
    // byte of the file at least.
    if (width < 1 || height < 1 || width > (double)file.size() + 1 || height > (double)file.size() + 1) {
        std::fprintf(stderr, "csv_grid_fuzz: a %g x %g grid from %zu bytes\n", width, height, file.size());
        std::abort();
    }
    Builtin("ds_grid_destroy", {grid});
    if (NextIndices() != before) {
        std::fprintf(stderr, "csv_grid_fuzz: the reader left a grid or a buffer behind\n");
        std::abort();
    }
    return 0;
}
