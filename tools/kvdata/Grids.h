// The language grid files: "zel_*.jn" text grids, one per grid of the
// manifests, written into every language folder.
//
// Format: UTF-8 with a byte-order mark; one row per line, every line ended by
// CR LF; cells separated by "|"; a cell holding "|", CR or LF is quoted by
// U+1D453 at both ends. A line break inside a text is written as backslash n,
// which the game's reader turns into a CR. Column 0 holds the text, column 1
// the Japanese text (the English until translated).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tools/kvdata/Manifest.h"

namespace KvData {

// The text of row `row` (from 1) of a grid: the written text, or a visible
// placeholder naming the grid and the row.
std::string GridRowText(const GridDesc& grid, int32_t row);
// The file's bytes.
std::string GridFileBytes(const GridDesc& grid);
// Reads a grid file the way the game does (cell "|", quote U+1D453, all cells
// text, CR LF ends a row, backslash n a CR in the cell); rows of cells.
std::vector<std::vector<std::string>> ReadGridFile(const std::string& bytes);
// Every code point of every grid text (what the fonts must cover).
std::set<uint32_t> GridCharacters(const Manifest& m);
// Writes the grids into <out>/<language folder>/ for every language; false
// with an error when a file cannot be written.
bool WriteGrids(const Manifest& m, const std::string& out, std::string* error);

}  // namespace KvData
