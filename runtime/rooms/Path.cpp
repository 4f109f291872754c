#include "runtime/rooms/Path.h"

#include <algorithm>
#include <cmath>

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameImage.h"

namespace {

bool Far(const PathPoint& a, const PathPoint& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy > 16.0f;
}

PathPoint Mid(const PathPoint& a, const PathPoint& b) {
    return PathPoint{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
}

void Push(std::vector<PathComputedPoint>& out, const PathPoint& p) { out.push_back({p.x, p.y, p.speed, 0}); }

void SmoothPiece(std::vector<PathComputedPoint>& out, int depth, PathPoint s, PathPoint c, PathPoint e) {
    for (int k = 0; k < depth; ++k) {
        PathPoint m{(s.x + 2 * c.x + e.x) / 4, (s.y + 2 * c.y + e.y) / 4, (s.speed + 2 * c.speed + e.speed) / 4};
        if (Far(c, s)) SmoothPiece(out, depth - k - 1, s, Mid(s, c), m);
        Push(out, m);
        if (!Far(c, e)) return;
        s = m;
        c = Mid(c, e);
    }
}

}  // namespace

void CPath::Recompute() {
    computed.clear();
    size_t n = control.size();
    if (kind == 0) {
        for (const PathPoint& p : control) Push(computed, p);
        if (closed && n > 0) Push(computed, control[0]);
    } else if (n > 0) {
        if (!closed) Push(computed, control[0]);
        size_t last = closed ? n : (n >= 2 ? n - 2 : 0);
        if (closed || n >= 3)
            for (size_t i = 0; i < last; ++i) {
                const PathPoint& p0 = control[i % n];
                const PathPoint& p1 = control[(i + 1) % n];
                const PathPoint& p2 = control[(i + 2) % n];
                // A stored precision is kept as read; the depth a file can ask for is bounded.
                SmoothPiece(computed, std::max(0, std::min(precision, 16)), Mid(p0, p1), p1, Mid(p1, p2));
            }
        if (closed) {
            if (!computed.empty()) computed.push_back(computed[0]);
        } else {
            Push(computed, control[n - 1]);
        }
    }
    for (size_t i = 0; i < computed.size(); ++i) {
        if (i == 0) {
            computed[i].distance = 0;
            continue;
        }
        float dx = computed[i].x - computed[i - 1].x, dy = computed[i].y - computed[i - 1].y;
        computed[i].distance = computed[i - 1].distance + std::sqrt(dx * dx + dy * dy);
    }
    length = computed.empty() ? 0 : computed.back().distance;
}

void CPath::Clear() {
    control.clear();
    control.shrink_to_fit();
    computed.clear();
    computed.shrink_to_fit();
    length = 0;
}

int32_t CPath::AddPoint(float x, float y, float speed) {
    control.push_back({x, y, speed});
    Recompute();
    return (int32_t)control.size() - 1;
}

void CPath::InsertPoint(int32_t index, float x, float y, float speed) {
    if (index < 0 || index > (int32_t)control.size()) return;
    control.insert(control.begin() + index, PathPoint{x, y, speed});
    Recompute();
}

void CPath::ChangePoint(int32_t index, float x, float y, float speed) {
    if (index < 0 || index >= (int32_t)control.size()) return;
    control[(size_t)index] = {x, y, speed};
    Recompute();
}

void CPath::DeletePoint(int32_t index) {
    if (index < 0 || index >= (int32_t)control.size()) return;
    control.erase(control.begin() + index);
    Recompute();
}

void CPath::Append(const CPath* other) {
    if (!other || other->control.empty()) return;
    std::vector<PathPoint> copy = other->control;  // the other may be this path
    control.insert(control.end(), copy.begin(), copy.end());
    Recompute();
}

void CPath::Assign(const CPath* other) {
    if (!other || other == this) return;
    kind = other->kind;
    closed = other->closed;
    precision = other->precision;
    control = other->control;
    Recompute();
}

void CPath::SetKind(int32_t k) {
    kind = (k == 0 || k == 1) ? k : 0;
    Recompute();
}

void CPath::SetClosed(bool c) {
    closed = c;
    Recompute();
}

void CPath::SetPrecision(int32_t n) {
    precision = std::max(0, std::min(8, n));
    Recompute();
}

PathPoint CPath::GetPoint(int32_t index) const {
    if (index < 0 || index >= (int32_t)control.size()) return PathPoint{0, 0, 1};
    return control[(size_t)index];
}

PathPoint CPath::GetPosition(float position) const {
    if (computed.empty()) return PathPoint{0, 0, 100};
    const PathComputedPoint& first = computed.front();
    if (computed.size() == 1 || length == 0) return PathPoint{first.x, first.y, first.speed};
    if (!(position > 0)) return PathPoint{first.x, first.y, first.speed};
    if (position >= 1) {
        const PathComputedPoint& last = computed.back();
        return PathPoint{last.x, last.y, last.speed};
    }
    float d = length * position;
    size_t i = 0;
    while (i + 2 < computed.size() && !(computed[i + 1].distance > d)) ++i;
    const PathComputedPoint& a = computed[i];
    const PathComputedPoint& b = computed[i + 1];
    float span = b.distance - a.distance;
    if (span == 0) return PathPoint{a.x, a.y, a.speed};
    float t = (d - a.distance) / span;
    return PathPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.speed + (b.speed - a.speed) * t};
}

void CPath::Centre(float* cx, float* cy) const {
    if (control.empty()) {
        *cx = *cy = 0;
        return;
    }
    float minX = control[0].x, maxX = minX, minY = control[0].y, maxY = minY;
    for (const PathPoint& p : control) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    *cx = (minX + maxX) / 2;
    *cy = (minY + maxY) / 2;
}

void CPath::Shift(float dx, float dy) {
    for (PathPoint& p : control) {
        p.x += dx;
        p.y += dy;
    }
    Recompute();
}

void CPath::Flip() {
    float cx, cy;
    Centre(&cx, &cy);
    for (PathPoint& p : control) p.y = -(p.y - cy) + cy;
    Recompute();
}

void CPath::Mirror() {
    float cx, cy;
    Centre(&cx, &cy);
    for (PathPoint& p : control) p.x = -(p.x - cx) + cx;
    Recompute();
}

void CPath::Rotate(float degrees) {
    float cx, cy;
    Centre(&cx, &cy);
    float a = degrees * 3.1415927f / 180.0f;
    float c = std::cos(a), s = std::sin(a);
    for (PathPoint& p : control) {
        float x = p.x - cx, y = p.y - cy;
        p.x = x * c + y * s + cx;
        p.y = y * c - x * s + cy;
    }
    Recompute();
}

void CPath::Rescale(float sx, float sy) {
    float cx, cy;
    Centre(&cx, &cy);
    for (PathPoint& p : control) {
        p.x = (p.x - cx) * sx + cx;
        p.y = (p.y - cy) * sy + cy;
    }
    Recompute();
}

void CPath::Reverse() {
    std::reverse(control.begin(), control.end());
    Recompute();
}

void CPath::Draw(float x, float y, bool absolute) const {
    float ox = 0, oy = 0;
    if (!absolute) {
        PathPoint start = GetPosition(0);
        ox = x - start.x;
        oy = y - start.y;
    }
    int32_t count = (int32_t)std::lround(length / 4) + (closed ? 1 : 0);
    if (count <= 0) return;
    auto* v = (Vertex16*)VertexBatch_Alloc(PRIM_LINESTRIP, nullptr, 16, (uint32_t)count);
    if (!v) return;
    float step = 1.0f / (float)count, position = 0;
    for (int32_t k = 0; k < count; ++k) {
        PathPoint p = GetPosition(position);
        v[k] = Vertex16{p.x + ox, p.y + oy, Graphics_GetDepth(), Graphics_GetColour()};
        position += step;
    }
}

CPath* Path_LoadFromRecord(const GameImage& image, uint32_t record, int32_t) {
    int32_t kind, closed, precision, count;
    if (!image.I32(record + 4, &kind) || !image.I32(record + 8, &closed) || !image.I32(record + 12, &precision) ||
        !image.I32(record + 16, &count)) {
        GameData_Fail("A path record leaves the file");
        return nullptr;
    }
    if (count < 0 || !image.Contains(record + 20, (uint64_t)count * 12)) {
        GameData_Fail("A path's points leave the file");
        return nullptr;
    }
    CPath* path = new CPath();
    path->kind = kind;
    path->closed = closed != 0;
    path->precision = precision;
    path->control.resize((size_t)count);
    for (int32_t i = 0; i < count; ++i) {
        PathPoint& p = path->control[(size_t)i];
        image.F32(record + 20 + (uint64_t)i * 12, &p.x);
        image.F32(record + 24 + (uint64_t)i * 12, &p.y);
        image.F32(record + 28 + (uint64_t)i * 12, &p.speed);
    }
    path->Recompute();
    return path;
}

namespace {
void DestroyPath(CPath* path) { delete path; }

bool DrawPath(int32_t index, float x, float y, bool absolute) {
    CPath* p = Path_GetByIndex(index);
    if (!p) return false;
    p->Draw(x, y, absolute);
    return true;
}
}  // namespace

void Path_Install() {
    Path_SetRecordReader(Path_LoadFromRecord, DestroyPath);
    g_DrawPathHook = DrawPath;
}

// ---- What instances ask of paths ----

bool Path_Exists(int32_t index) { return Path_GetByIndex(index) != nullptr; }

float Path_GetLength(int32_t index) {
    CPath* p = Path_GetByIndex(index);
    return p ? p->length : 0;
}

void Path_GetPoint(int32_t index, float position, float* x, float* y, float* speedFactor) {
    CPath* p = Path_GetByIndex(index);
    PathPoint pt = p ? p->GetPosition(position) : PathPoint{0, 0, 100};
    *x = pt.x;
    *y = pt.y;
    *speedFactor = pt.speed;
}
