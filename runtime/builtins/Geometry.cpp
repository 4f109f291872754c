#include "runtime/builtins/Geometry.h"

#include <algorithm>
#include <cmath>

bool Geometry_PointInRectangle(float px, float py, float x1, float y1, float x2, float y2) {
    return x1 <= px && px <= x2 && y1 <= py && py <= y2;
}

bool Geometry_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
    float sx = x2 - x1, sy = y2 - y1;
    float tx = x3 - x1, ty = y3 - y1;
    float wx = px - x1, wy = py - y1;
    float d11 = sx * sx + sy * sy, d22 = tx * tx + ty * ty, d12 = sx * tx + sy * ty;
    float d1 = wx * sx + wy * sy, d2 = wx * tx + wy * ty;
    float det = d11 * d22 - d12 * d12;
    if (det == 0.0f || !std::isfinite(det)) return false;  // degenerate: no area
    float inv = 1.0f / det;
    float u = (d11 * d2 - d1 * d12) * inv;
    float v = (d1 * d22 - d2 * d12) * inv;
    return u >= 0.0f && v >= 0.0f && u + v < 1.0f;
}

bool Geometry_PointInCircle(float px, float py, float cx, float cy, float radius) {
    float dx = px - cx, dy = py - cy;
    return std::sqrt(dx * dx + dy * dy) <= radius;
}

GeometryOverlap Geometry_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1,
                                              float dx2, float dy2) {
    if (sx1 > sx2) std::swap(sx1, sx2);
    if (sy1 > sy2) std::swap(sy1, sy2);
    if (dx1 > dx2) std::swap(dx1, dx2);
    if (dy1 > dy2) std::swap(dy1, dy2);
    if (sx1 >= dx1 && sx2 <= dx2 && sy1 >= dy1 && sy2 <= dy2) return GEOMETRY_INSIDE;
    if (sx1 <= dx2 && sx2 >= dx1 && sy1 <= dy2 && sy2 >= dy1) return GEOMETRY_OVERLAP;
    return GEOMETRY_OUTSIDE;
}

GeometryOverlap Geometry_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy,
                                           float radius) {
    float r2 = radius * radius;
    float nx = std::min(sx2, std::max(sx1, cx)) - cx;
    float ny = std::min(sy2, std::max(sy1, cy)) - cy;
    if (nx * nx + ny * ny > r2) return GEOMETRY_OUTSIDE;
    auto in = [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r2; };
    if (in(sx1, sy1) && in(sx2, sy1) && in(sx2, sy2) && in(sx1, sy2)) return GEOMETRY_INSIDE;
    return GEOMETRY_OVERLAP;
}

GeometryOverlap Geometry_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2,
                                             float y2, float x3, float y3) {
    const float rx[4] = {sx1, sx2, sx2, sx1}, ry[4] = {sy1, sy1, sy2, sy2};
    int inside = 0;
    for (int i = 0; i < 4; ++i) inside += Geometry_PointInTriangle(rx[i], ry[i], x1, y1, x2, y2, x3, y3) ? 1 : 0;
    if (inside == 4) return GEOMETRY_INSIDE;
    if (inside > 0) return GEOMETRY_OVERLAP;
    const float tx[3] = {x1, x2, x3}, ty[3] = {y1, y2, y3};
    const float axes[5][2] = {{0, 1}, {1, 0}, {y1 - y2, x2 - x1}, {y2 - y3, x3 - x2}, {y3 - y1, x1 - x3}};
    for (const auto& a : axes) {
        float tmin = INFINITY, tmax = -INFINITY, rmin = INFINITY, rmax = -INFINITY;
        for (int i = 0; i < 3; ++i) {
            float d = tx[i] * a[0] + ty[i] * a[1];
            tmin = std::min(tmin, d);
            tmax = std::max(tmax, d);
        }
        for (int i = 0; i < 4; ++i) {
            float d = rx[i] * a[0] + ry[i] * a[1];
            rmin = std::min(rmin, d);
            rmax = std::max(rmax, d);
        }
        if (tmin >= rmax || rmin >= tmax) return GEOMETRY_OUTSIDE;
    }
    return GEOMETRY_OVERLAP;
}
