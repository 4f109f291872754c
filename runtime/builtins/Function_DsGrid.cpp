// The ds_grid_* builtins, the unchecked forms of ds_grid_get/ds_grid_set and
// the typed entries compiled game code uses for its language grids.
#include "runtime/builtins/FunctionDsInternal.h"
#include "runtime/builtins/Function_Data_Structures.h"

namespace {

void BoundsLine(const char* access, int32_t index, int32_t x, int32_t y, const CDS_Grid* g) {
    DsConsole_Printf(DS_CONSOLE_DEBUG, "Grid %d, index out of bounds %s [%d,%d] - size is [%d,%d]\n", index, access,
                     x, y, g->width, g->height);
}

// The grid named by argument 0 and its index, or null after the index error.
CDS_Grid* GridArg(const RValue* args, int32_t* index) {
    *index = Arg_GetInt32(args, 0);
    CDS_Grid* g = DsGrid_Lookup(*index);
    if (!g) Error_RaiseText(DS_ERROR_NO_INDEX);
    return g;
}

// A builtin that hands its call to `Body` with one fixed choice (what a set
// returns, which statistic or answer a region gives).
template <auto Body, auto Choice>
BUILTIN(Chosen) {
    Body(result, argc, args, Choice);
}

BUILTIN(F_ds_grid_create) {
    DsArgs a(argc, args, 2);
    int32_t height = Arg_GetInt32(a.v, 1);
    int32_t width = Arg_GetInt32(a.v, 0);
    Ds_SetReal(result, DsGrid_Create(width, height));
}

BUILTIN(F_ds_grid_destroy) {
    DsArgs a(argc, args, 1);
    int32_t index;
    if (GridArg(a.v, &index)) DsGrid_DestroyAt(index);
}

BUILTIN(F_ds_grid_copy) {
    DsArgs a(argc, args, 2);
    CDS_Grid* dst = DsArg_Grid(a.v, 0);
    if (!dst) return;
    CDS_Grid* src = DsArg_Grid(a.v, 1);
    if (!src) return;
    dst->Copy(src);
}

BUILTIN(F_ds_grid_resize) {
    DsArgs a(argc, args, 3);
    CDS_Grid* g = DsArg_Grid(a.v, 0);
    if (!g) return;
    int32_t width = Arg_GetInt32(a.v, 1);
    int32_t height = Arg_GetInt32(a.v, 2);
    g->Resize(width, height);
}

BUILTIN(F_ds_grid_width) {
    DsArgs a(argc, args, 1);
    Ds_SetReal(result, 0.0);
    if (CDS_Grid* g = DsArg_Grid(a.v, 0)) result->real = g->width;
}

BUILTIN(F_ds_grid_height) {
    DsArgs a(argc, args, 1);
    Ds_SetReal(result, 0.0);
    if (CDS_Grid* g = DsArg_Grid(a.v, 0)) result->real = g->height;
}

BUILTIN(F_ds_grid_clear) {
    DsArgs a(argc, args, 2);
    if (CDS_Grid* g = DsArg_Grid(a.v, 0)) g->Clear(&a.v[1]);
}

// ds_grid_set and its pre/post forms: out receives the old value (post), the
// new value (pre) or nothing.
enum SetResult { RESULT_NONE, RESULT_NEW, RESULT_OLD };

// The grid argument 0 names and its cell at arguments 1 and 2; null after
// the index error or the out-of-bounds line for `access`.
CDS_Grid* GridCellArgs(const RValue* args, const char* access, RValue** cell) {
    int32_t index;
    CDS_Grid* g = GridArg(args, &index);
    if (!g) return nullptr;
    int32_t x = Arg_GetInt32(args, 1);
    int32_t y = Arg_GetInt32(args, 2);
    if (!g->InBounds(x, y)) {
        BoundsLine(access, index, x, y, g);
        return nullptr;
    }
    *cell = g->Cell(x, y);
    return g;
}

void SetChecked(RValue* result, int argc, RValue* args, SetResult what) {
    DsArgs a(argc, args, 4);
    RValue* cell;
    CDS_Grid* g = GridCellArgs(a.v, "writing", &cell);
    if (!g) return;
    if (what == RESULT_OLD) Ds_SetCopy(result, cell);
    g->Store(cell, &a.v[3]);
    if (what == RESULT_NEW) Ds_SetCopy(result, &a.v[3]);
}

constexpr BuiltinRoutine F_ds_grid_set = Chosen<SetChecked, RESULT_NONE>;

BUILTIN(F_ds_grid_get) {
    DsArgs a(argc, args, 3);
    RValue* cell;
    if (GridCellArgs(a.v, "reading", &cell)) Ds_SetCopy(result, cell);
}

// Unchecked forms: no line and no error; a call outside every grid does nothing.
BUILTIN(DsGrid_SetUnchecked) {
    DsArgs a(argc, args, 4);
    CDS_Grid* g = DsGrid_Lookup(Arg_GetInt32(a.v, 0));
    int32_t x = Arg_GetInt32(a.v, 1);
    int32_t y = Arg_GetInt32(a.v, 2);
    if (g && g->InBounds(x, y)) g->Store(g->Cell(x, y), &a.v[3]);
}

BUILTIN(DsGrid_GetUnchecked) {
    DsArgs a(argc, args, 3);
    CDS_Grid* g = DsGrid_Lookup(Arg_GetInt32(a.v, 0));
    int32_t x = Arg_GetInt32(a.v, 1);
    int32_t y = Arg_GetInt32(a.v, 2);
    if (g && g->InBounds(x, y)) Ds_SetCopy(result, g->Cell(x, y));
}

void OpCell(int argc, RValue* args, int op) {
    DsArgs a(argc, args, 4);
    int32_t index;
    CDS_Grid* g = GridArg(a.v, &index);
    if (!g) return;
    int32_t x = Arg_GetInt32(a.v, 1);
    int32_t y = Arg_GetInt32(a.v, 2);
    g->OpCell(index, op, x, y, &a.v[3]);
}

BUILTIN(F_ds_grid_add) { OpCell(argc, args, DS_GRID_ADD); }
BUILTIN(F_ds_grid_multiply) {
    OpCell(argc, args, DS_GRID_MULTIPLY);
}

struct Rect {
    int32_t x1, y1, x2, y2;
};

Rect RectArgs(const RValue* args) {
    Rect r;
    r.x1 = Arg_GetInt32(args, 1);
    r.y1 = Arg_GetInt32(args, 2);
    r.x2 = Arg_GetInt32(args, 3);
    r.y2 = Arg_GetInt32(args, 4);
    return r;
}

struct Disk {
    double cx, cy, r;
};

Disk DiskArgs(const RValue* args) {
    Disk d;
    d.cx = Arg_GetReal(args, 1);
    d.cy = Arg_GetReal(args, 2);
    d.r = Arg_GetReal(args, 3);
    return d;
}

void OpRegion(int argc, RValue* args, int op) {
    DsArgs a(argc, args, 6);
    CDS_Grid* g = DsArg_Grid(a.v, 0);
    if (!g) return;
    Rect r = RectArgs(a.v);
    g->OpRegion(op, r.x1, r.y1, r.x2, r.y2, &a.v[5]);
}

BUILTIN(F_ds_grid_set_region) {
    OpRegion(argc, args, DS_GRID_SET);
}
BUILTIN(F_ds_grid_add_region) {
    OpRegion(argc, args, DS_GRID_ADD);
}
BUILTIN(F_ds_grid_multiply_region) {
    OpRegion(argc, args, DS_GRID_MULTIPLY);
}

void OpDisk(int argc, RValue* args, int op) {
    DsArgs a(argc, args, 5);
    CDS_Grid* g = DsArg_Grid(a.v, 0);
    if (!g) return;
    Disk d = DiskArgs(a.v);
    g->OpDisk(op, d.cx, d.cy, d.r, &a.v[4]);
}

BUILTIN(F_ds_grid_set_disk) { OpDisk(argc, args, DS_GRID_SET); }
BUILTIN(F_ds_grid_add_disk) { OpDisk(argc, args, DS_GRID_ADD); }
BUILTIN(F_ds_grid_multiply_disk) {
    OpDisk(argc, args, DS_GRID_MULTIPLY);
}

void OpGridRegion(int argc, RValue* args, int op) {
    DsArgs a(argc, args, 8);
    CDS_Grid* g = DsArg_Grid(a.v, 0);
    if (!g) return;
    CDS_Grid* src = DsArg_Grid(a.v, 1);
    if (!src) return;
    int32_t x1 = Arg_GetInt32(a.v, 2), y1 = Arg_GetInt32(a.v, 3);
    int32_t x2 = Arg_GetInt32(a.v, 4), y2 = Arg_GetInt32(a.v, 5);
    int32_t xpos = Arg_GetInt32(a.v, 6), ypos = Arg_GetInt32(a.v, 7);
    g->OpGridRegion(op, src, x1, y1, x2, y2, xpos, ypos);
}

BUILTIN(F_ds_grid_set_grid_region) {
    OpGridRegion(argc, args, DS_GRID_SET);
}
BUILTIN(F_ds_grid_add_grid_region) {
    OpGridRegion(argc, args, DS_GRID_ADD);
}
BUILTIN(F_ds_grid_multiply_grid_region) {
    OpGridRegion(argc, args, DS_GRID_MULTIPLY);
}

enum Statistic { STAT_SUM, STAT_MAX, STAT_MIN, STAT_MEAN };

void RegionStatistic(RValue* result, int argc, RValue* args, Statistic what) {
    DsArgs a(argc, args, 5);
    CDS_Grid* g = DsArg_Grid(a.v, 0);
    if (!g) return;
    Rect r = RectArgs(a.v);
    switch (what) {
    case STAT_SUM: Ds_SetReal(result, g->RegionSum(r.x1, r.y1, r.x2, r.y2)); break;
    case STAT_MAX: g->RegionMax(result, r.x1, r.y1, r.x2, r.y2); break;
    case STAT_MIN: g->RegionMin(result, r.x1, r.y1, r.x2, r.y2); break;
    case STAT_MEAN: Ds_SetReal(result, g->RegionMean(r.x1, r.y1, r.x2, r.y2)); break;
    }
}

void DiskStatistic(RValue* result, int argc, RValue* args, Statistic what) {
    DsArgs a(argc, args, 4);
    CDS_Grid* g = DsArg_Grid(a.v, 0);
    if (!g) return;
    Disk d = DiskArgs(a.v);
    switch (what) {
    case STAT_SUM: Ds_SetReal(result, g->DiskSum(d.cx, d.cy, d.r)); break;
    case STAT_MAX: g->DiskMax(result, d.cx, d.cy, d.r); break;
    case STAT_MIN: g->DiskMin(result, d.cx, d.cy, d.r); break;
    case STAT_MEAN: Ds_SetReal(result, g->DiskMean(d.cx, d.cy, d.r)); break;
    }
}

enum Answer { ANSWER_EXISTS, ANSWER_X, ANSWER_Y };

void SetAnswer(RValue* result, Answer answer, bool found, int32_t x, int32_t y) {
    switch (answer) {
    case ANSWER_EXISTS: Ds_SetReal(result, found ? 1.0 : 0.0); break;
    case ANSWER_X: Ds_SetReal(result, x); break;
    case ANSWER_Y: Ds_SetReal(result, y); break;
    }
}

void RegionValue(RValue* result, int argc, RValue* args, Answer answer) {
    DsArgs a(argc, args, 6);
    CDS_Grid* g = DsArg_Grid(a.v, 0);
    if (!g) return;
    Rect r = RectArgs(a.v);
    int32_t x, y;
    bool found = g->RegionValueFind(r.x1, r.y1, r.x2, r.y2, &a.v[5], &x, &y);
    SetAnswer(result, answer, found, x, y);
}

void DiskValue(RValue* result, int argc, RValue* args, Answer answer) {
    DsArgs a(argc, args, 5);
    CDS_Grid* g = DsArg_Grid(a.v, 0);
    if (!g) return;
    Disk d = DiskArgs(a.v);
    int32_t x, y;
    bool found = g->DiskValueFind(d.cx, d.cy, d.r, &a.v[4], &x, &y);
    SetAnswer(result, answer, found, x, y);
}

BUILTIN(F_ds_grid_shuffle) {
    DsArgs a(argc, args, 1);
    if (CDS_Grid* g = DsArg_Grid(a.v, 0)) g->Shuffle();
}

BUILTIN(F_ds_grid_write) {
    DsArgs a(argc, args, 1);
    if (CDS_Grid* g = DsArg_Grid(a.v, 0)) Ds_SetSaveText(result, g->WriteString());
}

BUILTIN(F_ds_grid_read) {
    DsArgs a(argc, args, 2);
    CDS_Grid* g = DsArg_Grid(a.v, 0);
    if (!g) return;
    const char* text = Arg_GetString(a.v, 1);
    g->ReadString(text, Ds_LegacyArg(argc, args));
}

BUILTIN(F_ds_grid_sort) {
    DsArgs a(argc, args, 3);
    CDS_Grid* g = DsArg_Grid(a.v, 0);
    if (!g) return;
    int32_t column = Arg_GetInt32(a.v, 1);
    bool ascending = Arg_GetBool(a.v, 2);
    g->SortByColumn(column, ascending ? 1 : -1);
}

}  // namespace

void DsGrid_SwapCheckedRoutines() {
    Function_SetRoutine("ds_grid_set", g_DsCheckedMode ? F_ds_grid_set : DsGrid_SetUnchecked);
    Function_SetRoutine("ds_grid_get", g_DsCheckedMode ? F_ds_grid_get : DsGrid_GetUnchecked);
}

void DsGrid_SetCheckedMode(bool checked) {
    g_DsCheckedMode = checked;
    DsGrid_SwapCheckedRoutines();
}

int32_t Direct_ds_grid_create(int32_t width, int32_t height) { return DsGrid_Create(width, height); }

RValue* Direct_ds_grid_get(RValue* result, int32_t grid, int32_t x, int32_t y) {
    RValue_SetUndefined(result);
    CDS_Grid* g = DsGrid_Lookup(grid);
    if (!g) {
        if (g_DsCheckedMode) Error_RaiseText(DS_ERROR_NO_INDEX);
        return result;
    }
    if (!g->InBounds(x, y)) {
        if (g_DsCheckedMode) BoundsLine("reading", grid, x, y, g);
        return result;
    }
    Ds_SetCopy(result, g->Cell(x, y));
    return result;
}

void Direct_ds_grid_set(int32_t grid, int32_t x, int32_t y, const RValue* value) {
    CDS_Grid* g = DsGrid_Lookup(grid);
    if (!g) {
        if (g_DsCheckedMode) Error_RaiseText(DS_ERROR_NO_INDEX);
        return;
    }
    if (!g->InBounds(x, y)) {
        if (g_DsCheckedMode) BoundsLine("writing", grid, x, y, g);
        return;
    }
    g->Store(g->Cell(x, y), value);
}

void DsBuiltins_RegisterGrid() {
    // The checked mode picks the cell accessors when the family is registered.
    const BuiltinEntry kBuiltins[] = {
        {"ds_grid_create", F_ds_grid_create, 2},
        {"ds_grid_destroy", F_ds_grid_destroy, 1},
        {"ds_grid_copy", F_ds_grid_copy, 2},
        {"ds_grid_resize", F_ds_grid_resize, 3},
        {"ds_grid_width", F_ds_grid_width, 1},
        {"ds_grid_height", F_ds_grid_height, 1},
        {"ds_grid_clear", F_ds_grid_clear, 2},
        {"ds_grid_set", g_DsCheckedMode ? F_ds_grid_set : DsGrid_SetUnchecked, 4},
        {"ds_grid_set_pre", Chosen<SetChecked, RESULT_NEW>, 4},
        {"ds_grid_set_post", Chosen<SetChecked, RESULT_OLD>, 4},
        {"ds_grid_add", F_ds_grid_add, 4},
        {"ds_grid_multiply", F_ds_grid_multiply, 4},
        {"ds_grid_set_region", F_ds_grid_set_region, 6},
        {"ds_grid_add_region", F_ds_grid_add_region, 6},
        {"ds_grid_multiply_region", F_ds_grid_multiply_region, 6},
        {"ds_grid_set_disk", F_ds_grid_set_disk, 5},
        {"ds_grid_add_disk", F_ds_grid_add_disk, 5},
        {"ds_grid_multiply_disk", F_ds_grid_multiply_disk, 5},
        {"ds_grid_set_grid_region", F_ds_grid_set_grid_region, 8},
        {"ds_grid_add_grid_region", F_ds_grid_add_grid_region, 8},
        {"ds_grid_multiply_grid_region", F_ds_grid_multiply_grid_region, 8},
        {"ds_grid_get", g_DsCheckedMode ? F_ds_grid_get : DsGrid_GetUnchecked, 3},
        {"ds_grid_get_sum", Chosen<RegionStatistic, STAT_SUM>, 5},
        {"ds_grid_get_max", Chosen<RegionStatistic, STAT_MAX>, 5},
        {"ds_grid_get_min", Chosen<RegionStatistic, STAT_MIN>, 5},
        {"ds_grid_get_mean", Chosen<RegionStatistic, STAT_MEAN>, 5},
        {"ds_grid_get_disk_sum", Chosen<DiskStatistic, STAT_SUM>, 4},
        {"ds_grid_get_disk_max", Chosen<DiskStatistic, STAT_MAX>, 4},
        {"ds_grid_get_disk_min", Chosen<DiskStatistic, STAT_MIN>, 4},
        {"ds_grid_get_disk_mean", Chosen<DiskStatistic, STAT_MEAN>, 4},
        {"ds_grid_value_exists", Chosen<RegionValue, ANSWER_EXISTS>, 6},
        {"ds_grid_value_x", Chosen<RegionValue, ANSWER_X>, 6},
        {"ds_grid_value_y", Chosen<RegionValue, ANSWER_Y>, 6},
        {"ds_grid_value_disk_exists", Chosen<DiskValue, ANSWER_EXISTS>, 5},
        {"ds_grid_value_disk_x", Chosen<DiskValue, ANSWER_X>, 5},
        {"ds_grid_value_disk_y", Chosen<DiskValue, ANSWER_Y>, 5},
        {"ds_grid_shuffle", F_ds_grid_shuffle, 1},
        {"ds_grid_write", F_ds_grid_write, 1},
        {"ds_grid_read", F_ds_grid_read, 2},
        {"ds_grid_sort", F_ds_grid_sort, 3},
    };
    Function_AddTable(kBuiltins);
}
