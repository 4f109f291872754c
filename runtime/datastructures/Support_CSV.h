// CSV loading: a comma-separated text file into a new grid of text cells.
//
// Rows are the non-empty lines (ended by CR, LF or CR LF; a NUL byte ends
// the file); the width is the field count of the first row. Fields are split
// at commas outside quotes. A quote at the start of a line or after a
// separating comma opens a quoted field (commas in it are text); inside it a
// quote followed by a comma or the end of the line closes it. Any other
// quote counts in pairs over the whole line: the first of a pair is dropped,
// the second kept, so "" inside a field gives one quote. Text is taken byte
// for byte. Fields past the width are dropped; cells a short row does not
// reach keep the grid's initial content.
//
// The grid itself belongs to the data-structure module, reached through the
// services installed with CSV_SetGridServices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CsvGridServices {
    int32_t (*create)(int32_t width, int32_t height);  // new grid index, or -1
    bool (*exists)(int32_t grid);
    void (*setCellText)(int32_t grid, int32_t column, int32_t row, const char* text);
    void (*destroy)(int32_t grid);
};
void CSV_SetGridServices(const CsvGridServices* services);

// The rows of the text (length bytes; stops at a NUL) and the width of its first row.
struct CsvTable {
    int32_t width = 0;
    std::vector<std::string> rows;  // the text of each non-empty line
};
CsvTable CSV_SplitRows(const char* text, int64_t length);
// The fields of one row, as they are stored.
std::vector<std::string> CSV_ReadFields(const std::string& row);
int32_t CSV_CountColumns(const std::string& row);

// Reads the file (save area first, then beside the program) into a new grid;
// the grid's index, or -1 for a missing or empty file, a file of empty lines,
// or no grid services.
int32_t CSV_Load(const char* fileName);
// Stores every row's fields into the grid; false when the grid does not exist.
bool CSV_FillGrid(const CsvTable& table, int32_t grid);

// Registers load_csv.
void CSV_RegisterBuiltins();
