// Motion grids: the room cut into equal cells, each free (0) or blocked (-1),
// and a breadth-first search for the shortest chain of free cells between
// two points, written into a path.
//
// Cells are stored column-major: cell (h, v) is cells[h * vcells + v].
// During a search a reached cell holds its step count from the start plus
// one (the start holds 1); the search sets every positive cell back to 0
// before it returns, so outside a search cells are only 0 or -1.
//
// Grids live in one table indexed by grid id; a destroyed grid leaves an
// empty slot that the next create takes. Every routine ignores an id outside
// the table or an empty slot (readers answer -1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CInstance;
class CPath;

class CGrid {
public:
    CGrid(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth, int32_t cellHeight);

    int32_t left, top;            // room position of the grid's top-left corner
    int32_t cellWidth, cellHeight;  // at least 1
    int32_t hcells, vcells;       // columns and rows, at least 0
    std::vector<int32_t> cells;   // hcells * vcells values

    bool InGrid(int32_t h, int32_t v) const { return h >= 0 && v >= 0 && h < hcells && v < vcells; }
    int32_t& At(int32_t h, int32_t v) { return cells[(size_t)h * vcells + v]; }
    int32_t Get(int32_t h, int32_t v) const { return InGrid(h, v) ? cells[(size_t)h * vcells + v] : -1; }
    void Set(int32_t h, int32_t v, int32_t value) {
        if (InGrid(h, v)) At(h, v) = value;
    }
    void ClearAll();
    // Sets every cell the room rectangle touches (corners in any order).
    void SetRectangle(float x1, float y1, float x2, float y2, int32_t value);
    // Blocks the cells the instance's bounding box covers; with precise (or a
    // rotated box), only those whose rectangle the instance really touches.
    void AddInstance(CInstance* inst, bool precise);
    // Fills path with the route from start to goal: the exact start, the
    // centres of the cells passed, the exact goal. False, with the path
    // untouched, when either point is outside the grid or blocked or no route
    // exists.
    bool FindPath(CPath* path, float xstart, float ystart, float xgoal, float ygoal, bool diagonal);
};

int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t hcells, int32_t vcells, int32_t cellWidth,
                          int32_t cellHeight);
CGrid* MotionGrid_Get(int32_t id);  // null for a bad id
void MotionGrid_Destroy(int32_t id);
void MotionGrid_DestroyAll();  // game end
// Grids alive; the table size and the highest id in use go to the out values.
int32_t MotionGrid_CountGrids(int32_t* tableSize, int32_t* highest);
// Draws every cell as a filled rectangle: red when blocked, half green when free.
void MotionGrid_Draw(int32_t id);

void MotionGrid_RegisterBuiltins();
