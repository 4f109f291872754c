#include "runtime/rooms/MotionGrid.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "runtime/datafile/AssetTables.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/rooms/Collision.h"
#include "runtime/rooms/CollisionQuery.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/rooms/Path.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"

namespace {

constexpr float kPointSpeed = 100;
constexpr uint32_t kBlockedColour = 0x0000FF;  // red
constexpr uint32_t kFreeColour = 0x008000;     // green at half intensity

std::vector<CGrid*> g_Grids;
std::deque<int32_t> g_Queue;  // the search queue, shared by every grid

// Integer division truncating towards zero of a float offset.
int32_t CellOf(float offset, int32_t size) { return (int32_t)(offset / (float)size); }

}  // namespace

CGrid::CGrid(int32_t left_, int32_t top_, int32_t hcells_, int32_t vcells_, int32_t cellWidth_, int32_t cellHeight_)
    : left(left_),
      top(top_),
      cellWidth(std::max(cellWidth_, 1)),
      cellHeight(std::max(cellHeight_, 1)),
      hcells(std::max(hcells_, 0)),
      vcells(std::max(vcells_, 0)),
      cells((size_t)hcells * (size_t)vcells, 0) {}

void CGrid::ClearAll() { std::fill(cells.begin(), cells.end(), 0); }

void CGrid::SetRectangle(float x1, float y1, float x2, float y2, int32_t value) {
    int32_t h1 = std::max(CellOf(std::min(x1, x2) - (float)left, cellWidth), 0);
    int32_t h2 = std::min(CellOf(std::max(x1, x2) - (float)left, cellWidth), hcells - 1);
    int32_t v1 = std::max(CellOf(std::min(y1, y2) - (float)top, cellHeight), 0);
    int32_t v2 = std::min(CellOf(std::max(y1, y2) - (float)top, cellHeight), vcells - 1);
    for (int32_t h = h1; h <= h2; ++h)
        for (int32_t v = v1; v <= v2; ++v) At(h, v) = value;
}

void CGrid::AddInstance(CInstance* inst, bool precise) {
    float e = Collision_Rounding() ? 0.0f : 0.0001f;
    if (inst->instanceFlags & INSTANCE_BBOX_DIRTY) Instance_ComputeBoundingBox(inst, true);
    int32_t h1 = std::max(CellOf(inst->bboxLeft + e - (float)left, cellWidth), 0);
    int32_t h2 = std::min(CellOf(inst->bboxRight - e - (float)left, cellWidth), hcells - 1);
    int32_t v1 = std::max(CellOf(inst->bboxTop + e - (float)top, cellHeight), 0);
    int32_t v2 = std::min(CellOf(inst->bboxBottom - e - (float)top, cellHeight), vcells - 1);
    CollisionSpriteInfo info;
    bool rotated = inst->maskIndex < 0 && Instance_CollisionSpriteInfo(inst, &info) &&
                   info.collisionKind == COLLISION_KIND_ROTATED;
    for (int32_t h = h1; h <= h2; ++h) {
        for (int32_t v = v1; v <= v2; ++v) {
            if (!(precise || rotated)) {
                At(h, v) = -1;
                continue;
            }
            float cx = (float)(left + h * cellWidth), cy = (float)(top + v * cellHeight);
            if (At(h, v) == 0 &&
                Instance_CollidesWithRect(inst, cx, cy, cx + (float)cellWidth - 1, cy + (float)cellHeight - 1, true))
                At(h, v) = -1;
        }
    }
}

bool CGrid::FindPath(CPath* path, float xstart, float ystart, float xgoal, float ygoal, bool diagonal) {
    g_Queue.clear();
    auto inside = [&](float x, float y) {
        return x >= (float)left && x < (float)left + (float)hcells * (float)cellWidth && y >= (float)top &&
               y < (float)top + (float)vcells * (float)cellHeight;
    };
    if (!inside(xstart, ystart) || !inside(xgoal, ygoal)) return false;
    int32_t sh = CellOf(xstart - (float)left, cellWidth), sv = CellOf(ystart - (float)top, cellHeight);
    int32_t gh = CellOf(xgoal - (float)left, cellWidth), gv = CellOf(ygoal - (float)top, cellHeight);
    if (!InGrid(sh, sv) || !InGrid(gh, gv) || At(sh, sv) < 0 || At(gh, gv) < 0) return false;

    auto free = [&](int32_t h, int32_t v) { return InGrid(h, v) && At(h, v) == 0; };
    auto open = [&](int32_t h, int32_t v) { return InGrid(h, v) && At(h, v) >= 0; };
    bool found = false;
    At(sh, sv) = 1;
    g_Queue.push_back(sh * vcells + sv);
    while (!g_Queue.empty()) {
        int32_t cell = g_Queue.front();
        g_Queue.pop_front();
        int32_t h = cell / vcells, v = cell % vcells, n = cells[(size_t)cell];
        if (h == gh && v == gv) {
            found = true;
            break;
        }
        auto visit = [&](int32_t nh, int32_t nv) {
            if (!free(nh, nv)) return;
            At(nh, nv) = n + 1;
            g_Queue.push_back(nh * vcells + nv);
        };
        visit(h - 1, v);
        visit(h + 1, v);
        visit(h, v - 1);
        visit(h, v + 1);
        if (diagonal) {
            // No cutting of corners: both orthogonal neighbours must be open.
            if (open(h - 1, v) && open(h, v + 1)) visit(h - 1, v + 1);
            if (open(h - 1, v) && open(h, v - 1)) visit(h - 1, v - 1);
            if (open(h + 1, v) && open(h, v + 1)) visit(h + 1, v + 1);
            if (open(h + 1, v) && open(h, v - 1)) visit(h + 1, v - 1);
        }
    }
    if (found) {
        path->Clear();
        path->SetKind(0);
        path->SetClosed(false);
        path->AddPoint(xgoal, ygoal, kPointSpeed);
        int32_t h = gh, v = gv;
        static const int32_t kBack[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        while (!(h == sh && v == sv)) {
            int32_t n = At(h, v);
            bool moved = false;
            for (int k = 0; k < (diagonal ? 8 : 4) && !moved; ++k) {
                int32_t nh = h + kBack[k][0], nv = v + kBack[k][1];
                if (!InGrid(nh, nv) || At(nh, nv) != n - 1) continue;
                if (k >= 4 && !(open(h + kBack[k][0], v) && open(h, v + kBack[k][1]))) continue;
                h = nh;
                v = nv;
                moved = true;
            }
            if (!moved) break;  // cannot happen: every reached cell has a predecessor
            if (!(h == sh && v == sv))
                path->AddPoint((float)(left + h * cellWidth + cellWidth / 2),
                               (float)(top + v * cellHeight + cellHeight / 2), kPointSpeed);
        }
        path->AddPoint(xstart, ystart, kPointSpeed);
        path->Reverse();
    }
    for (int32_t& c : cells)
        if (c > 0) c = 0;
    g_Queue.clear();
    return found;
}

int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                          int32_t cellHeight) {
    CGrid* grid = new CGrid(left, top, hcells, vcells, cellWidth, cellHeight);
    for (size_t i = 0; i < g_Grids.size(); ++i) {
        if (!g_Grids[i]) {
            g_Grids[i] = grid;
            return (int32_t)i;
        }
    }
    g_Grids.push_back(grid);
    return (int32_t)g_Grids.size() - 1;
}

CGrid* MotionGrid_Get(int32_t id) { return id >= 0 && (size_t)id < g_Grids.size() ? g_Grids[(size_t)id] : nullptr; }

void MotionGrid_Destroy(int32_t id) {
    if (CGrid* grid = MotionGrid_Get(id)) {
        delete grid;
        g_Grids[(size_t)id] = nullptr;
    }
}

void MotionGrid_DestroyAll() {
    for (CGrid* grid : g_Grids) delete grid;
    g_Grids.clear();
    g_Grids.shrink_to_fit();
}

int32_t MotionGrid_CountGrids(int32_t* tableSize, int32_t* highest) {
    int32_t alive = 0, last = -1;
    for (size_t i = 0; i < g_Grids.size(); ++i)
        if (g_Grids[i]) {
            ++alive;
            last = (int32_t)i;
        }
    if (tableSize) *tableSize = (int32_t)g_Grids.size();
    if (highest) *highest = last;
    return alive;
}

void MotionGrid_Draw(int32_t id) {
    CGrid* g = MotionGrid_Get(id);
    if (!g) return;
    for (int32_t h = 0; h < g->hcells; ++h) {
        for (int32_t v = 0; v < g->vcells; ++v) {
            uint32_t c = g->At(h, v) < 0 ? kBlockedColour : kFreeColour;
            float x1 = (float)(g->left + h * g->cellWidth), y1 = (float)(g->top + v * g->cellHeight);
            Graphics_DrawRectangleColour(x1, y1, x1 + (float)g->cellWidth, y1 + (float)g->cellHeight, c, c, c, c,
                                         false);
        }
    }
}

namespace {

CGrid* GridArg(const RValue* args) { return MotionGrid_Get(Arg_GetInt32(args, 0)); }

BUILTIN(F_MpGridCreate) {
    Builtin_SetReal(result, MotionGrid_Create(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                              Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)));
}
BUILTIN(F_MpGridDestroy) { MotionGrid_Destroy(Arg_GetInt32(args, 0)); }
BUILTIN(F_MpGridClearAll) {
    if (CGrid* g = GridArg(args)) g->ClearAll();
}
BUILTIN(F_MpGridClearCell) {
    if (CGrid* g = GridArg(args)) g->Set(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), 0);
}
BUILTIN(F_MpGridAddCell) {
    if (CGrid* g = GridArg(args)) g->Set(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), -1);
}
BUILTIN(F_MpGridGetCell) {
    CGrid* g = GridArg(args);
    Builtin_SetReal(result, g ? g->Get(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)) : -1);
}
void Rectangle(const RValue* args, int32_t value) {
    if (CGrid* g = GridArg(args))
        g->SetRectangle(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                        value);
}
BUILTIN(F_MpGridAddRectangle) { Rectangle(args, -1); }
BUILTIN(F_MpGridClearRectangle) { Rectangle(args, 0); }

struct AddInstances {
    CGrid* grid;
    int32_t target;
    bool precise;
};

BUILTIN(F_MpGridAddInstances) {
    CGrid* g = GridArg(args);
    if (!g || !Collision_RoomIsCurrent()) return;
    int32_t target = args[1].kind == VALUE_REF ? args[1].v32 : Arg_GetInt32(args, 1);
    CInstance* selfInst = Instance_Cast(self);
    CInstance* otherInst = Instance_Cast(other);
    if (target == -1) target = selfInst ? selfInst->id : -4;
    if (target == -2) target = otherInst ? otherInst->id : -4;
    if (target == -4) return;
    AddInstances a{g, target, Arg_GetBool(args, 2)};
    Collision_ForEachActive(
        [](CInstance* inst, void* context) {
            AddInstances* a = (AddInstances*)context;
            if (inst->instanceFlags & INSTANCE_SKIP_MASK) return true;
            if (a->target != COLLISION_TARGET_ALL && !Collision_InstanceMatchesTarget(inst, a->target)) return true;
            a->grid->AddInstance(inst, a->precise);
            return true;
        },
        &a);
}

BUILTIN(F_MpGridPath) {
    Builtin_SetReal(result, 0);
    CPath* path = Path_GetByIndex(Arg_GetInt32(args, 1));
    if (!path) {
        Error_Raise("Trying to assign to a non-existing path.");
        return;
    }
    CGrid* g = GridArg(args);
    if (!g) return;
    bool found = g->FindPath(path, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                             Arg_GetFloat(args, 5), Arg_GetBool(args, 6));
    Builtin_SetReal(result, found ? 1 : 0);
}

BUILTIN(F_MpGridDraw) { MotionGrid_Draw(Arg_GetInt32(args, 0)); }

BUILTIN(F_MpGridToDsGrid) {
    CGrid* g = GridArg(args);
    DsLock lock;
    CDS_Grid* ds = DsGrid_Lookup(Arg_GetInt32(args, 1));
    if (!g || !ds) {
        Error_Raise("Invalid source or destination grid");
        return;
    }
    if (ds->width != g->hcells || ds->height != g->vcells) {
        Error_Raise("Error, grid sizes do not match (mp_grid_to_ds_grid) ");
        return;
    }
    for (int32_t h = 0; h < g->hcells; ++h)
        for (int32_t v = 0; v < g->vcells; ++v) {
            RValue value = RValue_Real(g->At(h, v));
            ds->Store(ds->Cell(h, v), &value);
        }
}

}  // namespace

void MotionGrid_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"mp_grid_create", F_MpGridCreate, 6},
        {"mp_grid_destroy", F_MpGridDestroy, 1},
        {"mp_grid_clear_all", F_MpGridClearAll, 1},
        {"mp_grid_clear_cell", F_MpGridClearCell, 3},
        {"mp_grid_add_cell", F_MpGridAddCell, 3},
        {"mp_grid_get_cell", F_MpGridGetCell, 3},
        {"mp_grid_add_rectangle", F_MpGridAddRectangle, 5},
        {"mp_grid_clear_rectangle", F_MpGridClearRectangle, 5},
        {"mp_grid_add_instances", F_MpGridAddInstances, 3},
        {"mp_grid_path", F_MpGridPath, 7},
        {"mp_grid_draw", F_MpGridDraw, 1},
        {"mp_grid_to_ds_grid", F_MpGridToDsGrid, 1, 2},
    };
    Function_AddTable(kBuiltins);
}
