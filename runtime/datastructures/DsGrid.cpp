// CDS_Grid: the two-dimensional table behind ds_grid_* (the game's language
// text lives in grids).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "runtime/core/Random.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"
#include "runtime/datastructures/DsInternal.h"
#include "runtime/core/MemoryManager.h"

namespace {

int64_t CellCount(const CDS_Grid* g) { return g->cells ? (int64_t)g->width * g->height : 0; }

// Clamped rectangle, both ends included; false when empty.
struct Span {
    int32_t x0, x1, y0, y1;
};

bool ClampRect(const CDS_Grid* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Span* s) {
    if (!g->cells) return false;
    s->x0 = std::max(std::min(x1, x2), 0);
    s->x1 = std::min(std::max(x1, x2), g->width - 1);
    s->y0 = std::max(std::min(y1, y2), 0);
    s->y1 = std::min(std::max(y1, y2), g->height - 1);
    return s->x0 <= s->x1 && s->y0 <= s->y1;
}

// One axis of a disk's bounding square, clipped to 0 .. size-1.
bool DiskAxis(double c, double r, int32_t size, int32_t* lo, int32_t* hi) {
    double a = std::floor(c - r), b = std::ceil(c + r);
    if (std::isnan(a) || std::isnan(b)) return false;
    a = std::max(a, 0.0);
    b = std::min(b, (double)size - 1.0);
    if (a > b) return false;
    *lo = (int32_t)a;
    *hi = (int32_t)b;
    return true;
}

// Visits the cells of the rectangle, x outer, y inner.
template <typename F>
void ForRect(const CDS_Grid* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, F&& f) {
    Span s;
    if (!ClampRect(g, x1, y1, x2, y2, &s)) return;
    for (int32_t x = s.x0; x <= s.x1; ++x)
        for (int32_t y = s.y0; y <= s.y1; ++y)
            if (!f(x, y)) return;
}

// Visits the cells of the disk, x outer, y inner: cell (x, y) belongs when
// (x - cx)^2 + (y - cy)^2 <= r^2, boundary included.
template <typename F>
void ForDisk(const CDS_Grid* g, double cx, double cy, double r, F&& f) {
    if (!g->cells) return;
    int32_t xa, xb, ya, yb;
    if (!DiskAxis(cx, r, g->width, &xa, &xb) || !DiskAxis(cy, r, g->height, &ya, &yb)) return;
    double rr = r * r;
    for (int32_t x = xa; x <= xb; ++x)
        for (int32_t y = ya; y <= yb; ++y) {
            double dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy <= rr && !f(x, y)) return;
        }
}

double NumberOf(const RValue* v) { return v->kind == VALUE_REAL ? v->real : RValue_ToReal(v); }

}  // namespace

CDS_Grid::CDS_Grid(int32_t w, int32_t h) { SetSize(w, h); }

namespace {
// Grid storage is allocated to the exact cell count.
void FreeCells(RValue** cells, int64_t n) {
    int32_t block = (int32_t)n;
    DsCells_Free(cells, &block, (int32_t)n);
}
}  // namespace

CDS_Grid::~CDS_Grid() {
    FreeCells(&cells, CellCount(this));
    width = 0;
    DsProxy_Detach(&proxy);
}

void CDS_Grid::SetSize(int32_t w, int32_t h) {
    FreeCells(&cells, CellCount(this));
    width = w;
    height = h;
    if (w <= 0 || h <= 0) return;
    int64_t n = (int64_t)w * h;
    if (n > DS_GRID_MAX_CELLS) {
        DsConsole_Printf(DS_CONSOLE_DEBUG, "Grid size [%d,%d] is too large\n", w, h);
        width = height = 0;
        return;
    }
    cells = (RValue*)MemoryManager_Alloc(sizeof(RValue) * (size_t)n);  // every cell the number 0
}

void CDS_Grid::Resize(int32_t w, int32_t h) {
    RValue* old = cells;
    int32_t oldWidth = width, oldHeight = height;
    int64_t oldCount = CellCount(this);
    cells = nullptr;
    SetSize(w, h);
    if (cells && old) {
        for (int32_t y = 0; y < height && y < oldHeight; ++y)
            for (int32_t x = 0; x < width && x < oldWidth; ++x) Store(Cell(x, y), &old[(int64_t)y * oldWidth + x]);
    }
    FreeCells(&old, oldCount);
}

void CDS_Grid::Store(RValue* cell, const RValue* value) { DsStore(&proxy, DS_KIND_GRID, this, cell, value); }

void CDS_Grid::Clear(const RValue* value) {
    if (!cells) return;
    for (int32_t x = 0; x < width; ++x)
        for (int32_t y = 0; y < height; ++y) Store(Cell(x, y), value);
}

void CDS_Grid::Copy(const CDS_Grid* source) {
    if (!source || source == this) return;
    SetSize(source->width, source->height);
    DsCells_CopyFrom(&proxy, DS_KIND_GRID, this, source->proxy, cells, source->cells, CellCount(this));
}

void CDS_Grid::CellOp(int op, RValue* cell, const RValue* value) {
    uint32_t kc = cell->kind & KIND_MASK, kv = value->kind & KIND_MASK;
    switch (op) {
    case DS_GRID_SET:
        Store(cell, value);
        return;
    case DS_GRID_ADD:
        if (cell->kind == VALUE_STRING && value->kind == VALUE_STRING) {
            std::string joined = RValue_Text(cell);
            joined += RValue_Text(value);
            RValue s;
            RValue_InitStringCopyN(&s, joined.data(), (uint32_t)joined.size());
            Store(cell, &s);
            RValue_Free(&s);
        } else if (kc == VALUE_STRING || kv == VALUE_STRING || kc == VALUE_OBJECT || kv == VALUE_OBJECT) {
            Store(cell, value);
        } else {
            double sum = NumberOf(cell) + NumberOf(value);
            DsValue_Free(cell);
            *cell = RValue_Real(sum);
        }
        return;
    case DS_GRID_MULTIPLY:
        if (cell->kind == VALUE_STRING || value->kind == VALUE_STRING) return;
        {
            double product = NumberOf(cell) * NumberOf(value);
            DsValue_Free(cell);
            *cell = RValue_Real(product);
        }
        return;
    default:
        return;
    }
}

void CDS_Grid::OpCell(int32_t gridIndex, int op, int32_t x, int32_t y, const RValue* value) {
    if (!InBounds(x, y)) {
        DsConsole_Printf(DS_CONSOLE_DEBUG, "Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n",
                         gridIndex, x, y, width, height);
        return;
    }
    CellOp(op, Cell(x, y), value);
}

void CDS_Grid::OpRegion(int op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) {
    ForRect(this, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        CellOp(op, Cell(x, y), value);
        return true;
    });
}

void CDS_Grid::OpDisk(int op, double cx, double cy, double r, const RValue* value) {
    ForDisk(this, cx, cy, r, [&](int32_t x, int32_t y) {
        CellOp(op, Cell(x, y), value);
        return true;
    });
}

void CDS_Grid::OpGridRegion(int op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                            int32_t xpos, int32_t ypos) {
    if (!source || !cells) return;
    Span s;
    if (!ClampRect(source, x1, y1, x2, y2, &s)) return;
    int64_t dx = (int64_t)xpos - s.x0, dy = (int64_t)ypos - s.y0;
    // Source cells whose destination lies inside this grid.
    int64_t sx0 = std::max<int64_t>(s.x0, -dx), sx1 = std::min<int64_t>(s.x1, width - 1 - dx);
    int64_t sy0 = std::max<int64_t>(s.y0, -dy), sy1 = std::min<int64_t>(s.y1, height - 1 - dy);
    if (sx0 > sx1 || sy0 > sy1) return;
    if (source->proxy) DsProxy_Ensure(&proxy, DS_KIND_GRID, this);
    OwnerScope scope(proxy);
    // Walk away from the direction of the move, so that on one grid every
    // source cell is read before it is overwritten.
    int64_t xStep = dx > 0 ? -1 : 1, yStep = dy > 0 ? -1 : 1;
    int64_t xFirst = dx > 0 ? sx1 : sx0, xLast = dx > 0 ? sx0 : sx1;
    int64_t yFirst = dy > 0 ? sy1 : sy0, yLast = dy > 0 ? sy0 : sy1;
    for (int64_t sx = xFirst;; sx += xStep) {
        for (int64_t sy = yFirst;; sy += yStep) {
            CellOp(op, Cell((int32_t)(sx + dx), (int32_t)(sy + dy)), source->Cell((int32_t)sx, (int32_t)sy));
            if (sy == yLast) break;
        }
        if (sx == xLast) break;
    }
}

// ---------------------------------------------------------------------------
// Statistics and search

namespace {

// Max (highest) or Min over cells; `warning` is printed once on a mix of
// strings and other values in checked mode.
template <typename Walk>
void Extreme(const CDS_Grid* g, RValue* out, bool highest, const char* warning, Walk walk) {
    const RValue* candidate = nullptr;
    bool mixed = false;
    walk([&](int32_t x, int32_t y) {
        const RValue* q = g->Cell(x, y);
        if (!candidate) {
            candidate = q;
            return true;
        }
        if (g_DsCheckedMode && ((candidate->kind == VALUE_STRING) != (q->kind == VALUE_STRING))) mixed = true;
        int c = DsValue_Compare(candidate, q);
        if (highest ? c < 0 : c > 0) candidate = q;
        return true;
    });
    if (candidate) DsValue_CopyOut(out, candidate);
    if (mixed) DsConsole_Printf(DS_CONSOLE_DEBUG, "%s", warning);
}

const char* const kMaxWarning =
    "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n";
const char* const kMinWarning =
    "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n";
const char* const kDiskMinWarning =
    "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n";

}  // namespace

void CDS_Grid::RegionMax(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    Extreme(this, out, true, kMaxWarning, [&](auto f) { ForRect(this, x1, y1, x2, y2, f); });
}

void CDS_Grid::RegionMin(RValue* out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    Extreme(this, out, false, kMinWarning, [&](auto f) { ForRect(this, x1, y1, x2, y2, f); });
}

void CDS_Grid::DiskMax(RValue* out, double cx, double cy, double r) const {
    Extreme(this, out, true, kMaxWarning, [&](auto f) { ForDisk(this, cx, cy, r, f); });
}

void CDS_Grid::DiskMin(RValue* out, double cx, double cy, double r) const {
    Extreme(this, out, false, kDiskMinWarning, [&](auto f) { ForDisk(this, cx, cy, r, f); });
}

double CDS_Grid::RegionMean(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    double sum = 0;
    int64_t n = 0;
    ForRect(this, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        const RValue* c = Cell(x, y);
        if (c->kind == VALUE_REAL) {
            sum += c->real;
            ++n;
        }
        return true;
    });
    return n ? sum / (double)n : 0.0;
}

double CDS_Grid::DiskMean(double cx, double cy, double r) const {
    double sum = 0;
    int64_t n = 0;
    ForDisk(this, cx, cy, r, [&](int32_t x, int32_t y) {
        const RValue* c = Cell(x, y);
        if (c->kind == VALUE_REAL) {
            sum += c->real;
            ++n;
        }
        return true;
    });
    return n ? sum / (double)n : 0.0;
}

double CDS_Grid::DiskSum(double cx, double cy, double r) const {
    double sum = 0;
    ForDisk(this, cx, cy, r, [&](int32_t x, int32_t y) {
        const RValue* c = Cell(x, y);
        if (c->kind == VALUE_REAL) sum += c->real;
        return true;
    });
    return sum;
}

double CDS_Grid::RegionSum(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    double sum = 0;
    ForRect(this, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        // Read as a builtin reads a number argument (errors name the running builtin).
        sum += Arg_GetReal(Cell(x, y), 0);
        return true;
    });
    return sum;
}

bool CDS_Grid::RegionValueFind(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value, int32_t* fx,
                               int32_t* fy) const {
    bool found = false;
    *fx = *fy = -1;
    ForRect(this, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        if (DsValue_Compare(Cell(x, y), value) != 0) return true;
        found = true;
        *fx = x;
        *fy = y;
        return false;
    });
    return found;
}

bool CDS_Grid::DiskValueFind(double cx, double cy, double r, const RValue* value, int32_t* fx, int32_t* fy) const {
    bool found = false;
    *fx = *fy = -1;
    ForDisk(this, cx, cy, r, [&](int32_t x, int32_t y) {
        if (DsValue_Compare(Cell(x, y), value) != 0) return true;
        found = true;
        *fx = x;
        *fy = y;
        return false;
    });
    return found;
}

// ---------------------------------------------------------------------------
// Order

void CDS_Grid::Shuffle() {
    if (!cells) return;
    int64_t rounds = 8 * (int64_t)width * height;
    for (int64_t k = 0; k < rounds; ++k) {
        int32_t xa = (int32_t)Random_IntBelow(width);
        int32_t xb = (int32_t)Random_IntBelow(width);
        int32_t ya = (int32_t)Random_IntBelow(height);
        int32_t yb = (int32_t)Random_IntBelow(height);
        if (xa == xb && ya == yb) continue;
        RValue t = *Cell(xa, ya);
        *Cell(xa, ya) = *Cell(xb, yb);
        *Cell(xb, yb) = t;
    }
}

void CDS_Grid::SortByColumn(int32_t column, int direction) {
    if (!cells || column < 0 || column >= width || height < 2) return;
    int32_t* order = new int32_t[(size_t)height];
    struct Guard {
        int32_t* p;
        ~Guard() { delete[] p; }
    } guard{order};
    for (int32_t i = 0; i < height; ++i) order[i] = i;
    DsSort_Positions(order, height, [&](int32_t a, int32_t b) {
        return DsValue_Compare(Cell(column, a), Cell(column, b)) * direction < 0;
    });
    // Whole rows move as blocks; no value is copied or freed.
    size_t rowBytes = sizeof(RValue) * (size_t)width;
    RValue* sorted = (RValue*)MemoryManager_Alloc(rowBytes * (size_t)height);
    for (int32_t j = 0; j < height; ++j) std::memcpy(&sorted[(int64_t)j * width], Cell(0, order[j]), rowBytes);
    MemoryManager_Free(cells);
    cells = sorted;
}
