#include "runtime/datastructures/Support_CSV.h"

#include <cstring>

#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/files/LoadSave.h"
#include "runtime/core/MemoryManager.h"

namespace {
CsvGridServices g_Grids{};
bool g_HaveGrids = false;

BUILTIN(Builtin_load_csv) {
    if (argc < 1 || RValue_Kind(args[0]) != VALUE_STRING) {
        Error_Raise("load_csv - parameter should be a filename");
        return;
    }
    *result = RValue_Real(CSV_Load(RValue_Text(&args[0])));
}
}  // namespace

void CSV_SetGridServices(const CsvGridServices* services) {
    g_HaveGrids = services && services->create && services->exists && services->setCellText && services->destroy;
    if (g_HaveGrids) g_Grids = *services;
}

CsvTable CSV_SplitRows(const char* text, int64_t length) {
    CsvTable table;
    if (!text) return table;
    int64_t start = -1;
    int64_t i = 0;
    for (; i < length && text[i]; ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (start >= 0) table.rows.emplace_back(text + start, (size_t)(i - start));
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
    if (start >= 0) table.rows.emplace_back(text + start, (size_t)(i - start));
    if (!table.rows.empty()) table.width = CSV_CountColumns(table.rows[0]);
    return table;
}

int32_t CSV_CountColumns(const std::string& row) {
    int32_t columns = 1;
    bool quoted = false;
    bool fieldStart = true;
    for (size_t i = 0; i < row.size(); ++i) {
        char c = row[i];
        if (fieldStart && c == '"') {
            quoted = true;
            fieldStart = false;
            continue;
        }
        fieldStart = false;
        if (c == '"' && quoted && (i + 1 == row.size() || row[i + 1] == ',')) {
            quoted = false;
        } else if (c == ',' && !quoted) {
            ++columns;
            fieldStart = true;
        }
    }
    return columns;
}

std::vector<std::string> CSV_ReadFields(const std::string& row) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    bool fieldStart = true;
    bool pairOpen = false;  // quote pairing runs over the whole line
    for (size_t i = 0; i < row.size(); ++i) {
        char c = row[i];
        if (fieldStart && c == '"') {
            quoted = true;
            fieldStart = false;
            continue;
        }
        fieldStart = false;
        if (c == '"') {
            if (quoted && (i + 1 == row.size() || row[i + 1] == ',')) {
                quoted = false;
            } else if (!pairOpen) {
                pairOpen = true;
            } else {
                pairOpen = false;
                field += '"';
            }
        } else if (c == ',' && !quoted) {
            fields.push_back(std::move(field));
            field.clear();
            fieldStart = true;
        } else {
            field += c;
        }
    }
    fields.push_back(std::move(field));
    return fields;
}

bool CSV_FillGrid(const CsvTable& table, int32_t grid) {
    if (!g_HaveGrids || !g_Grids.exists(grid)) return false;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        std::vector<std::string> fields = CSV_ReadFields(table.rows[r]);
        for (size_t c = 0; c < fields.size() && c < (size_t)table.width; ++c)
            g_Grids.setCellText(grid, (int32_t)c, (int32_t)r, fields[c].c_str());
    }
    return true;
}

int32_t CSV_Load(const char* fileName) {
    if (!fileName || !g_HaveGrids) return -1;
    int32_t size = 0;
    uint8_t* data = nullptr;
    if (File_ExistsInSaveArea(fileName))
        data = File_LoadFromSaveArea(fileName, &size);
    else if (File_ExistsInBundle(fileName))
        data = File_LoadFromBundle(fileName, &size);
    if (!data) return -1;
    CsvTable table = CSV_SplitRows((const char*)data, size);
    MemoryManager_Free(data);
    if (table.rows.empty()) return -1;
    int32_t grid = g_Grids.create(table.width, (int32_t)table.rows.size());
    if (grid < 0) return -1;
    if (!CSV_FillGrid(table, grid)) {
        g_Grids.destroy(grid);
        return -1;
    }
    return grid;
}

void CSV_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"load_csv", Builtin_load_csv, 1},
    };
    Function_AddTable(kBuiltins);
}
