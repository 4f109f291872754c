// Which file each text grid was read from, so that a lookup that finds no
// text can name the file that lacks it.
//
// The grid reader remembers the file of every grid it makes; the two text
// lookups, when a cell they read is not there (a row past the grid's end, a
// column it lacks), say once per grid on the console which file it is and
// the first row or column it lacks. A damaged or shortened language file
// otherwise only shows "undefined" wherever one of its texts is drawn.
#pragma once

#include <string>
#include <unordered_map>

#include "game/kiv.h"
#include "runtime/datastructures/Support_Data_Structures.h"

namespace text_grids {

struct GridFile {
    std::string file;
    bool reported = false;  // the missing-text line was printed for this grid
    std::string savedOnly;  // the save folder's copy it was read from, when the game ships no such file
    std::string flaw;       // why its bytes are no text file as the game writes them; empty when they are
};

inline std::unordered_map<int32_t, GridFile>& Files() {
    static std::unordered_map<int32_t, GridFile> files;
    return files;
}

// The grid was just made from the file (a grid index may be made anew after
// an earlier grid of that index was destroyed).
inline void Remember(const kiv::Value& grid, const kiv::Value& file, const std::string& savedOnly,
                     const std::string& flaw) {
    std::string name;
    RValue_AppendText(name, &file.v);
    Files()[grid.int32()] = GridFile{name, false, savedOnly, flaw};
}

// The grid's record, or null for a grid the reader did not make.
inline const GridFile* Recorded(const kiv::Value& grid) {
    auto at = Files().find(grid.int32());
    return at == Files().end() ? nullptr : &at->second;
}

// Destroys a grid the reader made that is not kept, with its record.
inline void Discard(const kiv::Value& grid) {
    Files().erase(grid.int32());
    DsGrid_DestroyAt(grid.int32());
}

// Why a grid read from a copy in the save folder cannot stand in for the
// grid `reference` read from the file the game ships (named `referenceName`
// on the console): its bytes are flawed, or it holds fewer rows, so that it
// was cut short and the texts of the rows past the cut would be missing.
// Empty when it can.
inline std::string Damage(kiv::Frame& frame, const kiv::Value& grid, const std::string& flaw,
                          const kiv::Value& reference, const char* referenceName) {
    if (!flaw.empty()) return flaw;
    const double rows = Call(ds_grid_height, grid).real(), shipped = Call(ds_grid_height, reference).real();
    if (rows >= shipped) return std::string();
    return "holds " + std::to_string((long long)rows) + (rows == 1 ? " row" : " rows") + " where " + referenceName +
           " holds " + std::to_string((long long)shipped);
}

// A lookup of (column, row) in the grid found no cell; once per grid of the
// reader, a console line names its file and what it lacks.
inline void NoteMissing(kiv::Frame& frame, const kiv::Value& grid, const kiv::Value& column, const kiv::Value& row) {
    auto at = Files().find(grid.int32());
    if (at == Files().end() || at->second.reported) return;
    if (!Call(ds_exists, grid, 5).truth()) return;  // 5: a grid
    double height = Call(ds_grid_height, grid).real(), width = Call(ds_grid_width, grid).real();
    kiv::Value file(at->second.file.c_str());
    if (row.real() >= height) {
        at->second.reported = true;
        // Rows are counted from 1 as the file's lines are.
        Call(show_debug_message, Str("text: ") + file + Str(" holds ") + Call(string, height) +
                                     kiv::Value(height == 1 ? " row" : " rows") + Str("; row ") + Call(string, height + 1) +
                                     Str(" and those after it are missing (row ") + Call(string, row.real() + 1) +
                                     Str(" was asked for), so their texts show as undefined"));
    } else if (column.real() >= width) {
        at->second.reported = true;
        Call(show_debug_message, Str("text: ") + file + Str(" holds ") + Call(string, width) +
                                     kiv::Value(width == 1 ? " column" : " columns") + Str("; column ") +
                                     Call(string, column.real()) +
                                     Str(" is missing, so its texts show as undefined"));
    }
}

}  // namespace text_grids
