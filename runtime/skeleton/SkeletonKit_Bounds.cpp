// Bounding-box polygons of a posed skeleton, point and segment tests, and
// the clipping of triangles against a clipping attachment.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "runtime/skeleton/SkeletonKit.h"

bool SkPolygon_ContainsPoint(const float* v, int count, float x, float y) {
    // count floats; even-odd rule.
    const int n = count / 2;
    bool inside = false;
    for (int i = 0, prev = n - 1; i < n; prev = i++) {
        const float xi = v[i * 2], yi = v[i * 2 + 1], xp = v[prev * 2], yp = v[prev * 2 + 1];
        if ((yi < y && yp >= y) || (yp < y && yi >= y)) {
            if (xi + (y - yi) / (yp - yi) * (xp - xi) < x) inside = !inside;
        }
    }
    return inside;
}

bool SkPolygon_IntersectsSegment(const float* v, int count, float x1, float y1, float x2, float y2) {
    const float w12 = x1 - x2, h12 = y1 - y2, det1 = x1 * y2 - y1 * x2;
    const int n = count / 2;
    if (n < 2) return false;
    float x3 = v[(n - 1) * 2], y3 = v[(n - 1) * 2 + 1];
    for (int i = 0; i < n; ++i) {
        const float x4 = v[i * 2], y4 = v[i * 2 + 1];
        const float det2 = x3 * y4 - y3 * x4, w34 = x3 - x4, h34 = y3 - y4;
        const float det3 = w12 * h34 - h12 * w34;
        if (det3 != 0) {
            const float x = (det1 * w34 - w12 * det2) / det3;
            const float y = (det1 * h34 - h12 * det2) / det3;
            const bool onFirst = ((x >= x3 && x <= x4) || (x >= x4 && x <= x3)) && ((x >= x1 && x <= x2) || (x >= x2 && x <= x1));
            const bool onSecond = ((y >= y3 && y <= y4) || (y >= y4 && y <= y3)) && ((y >= y1 && y <= y2) || (y >= y2 && y <= y1));
            if (onFirst && onSecond) return true;
        }
        x3 = x4;
        y3 = y4;
    }
    return false;
}

void SkSkeletonBounds::Update(const SkSkeleton& skeleton, bool updateAabb) {
    polygons.clear();
    for (const SkSlot& slot : skeleton.slots) {
        if (!slot.attachment || slot.attachment->type != SK_ATTACHMENT_BOUNDING_BOX) continue;
        const auto* box = static_cast<const SkVertexAttachment*>(slot.attachment);
        SkPolygon p;
        p.attachment = box;
        p.vertices.resize((size_t)box->worldVerticesLength);
        box->ComputeWorldVertices(slot, 0, box->worldVerticesLength, p.vertices.data(), 0, 2);
        polygons.push_back(std::move(p));
    }
    if (!updateAabb) return;
    minX = minY = FLT_MAX;
    maxX = maxY = -FLT_MAX;
    for (const SkPolygon& p : polygons)
        for (size_t i = 0; i + 1 < p.vertices.size(); i += 2) {
            minX = std::min(minX, p.vertices[i]);
            maxX = std::max(maxX, p.vertices[i]);
            minY = std::min(minY, p.vertices[i + 1]);
            maxY = std::max(maxY, p.vertices[i + 1]);
        }
    if (polygons.empty()) minX = minY = maxX = maxY = 0;
}

bool SkSkeletonBounds::AabbContainsPoint(float x, float y) const {
    return x >= minX && x <= maxX && y >= minY && y <= maxY;
}

const SkPolygon* SkSkeletonBounds::ContainsPoint(float x, float y) const {
    for (const SkPolygon& p : polygons)
        if (SkPolygon_ContainsPoint(p.vertices.data(), (int)p.vertices.size(), x, y)) return &p;
    return nullptr;
}

const SkPolygon* SkSkeletonBounds::IntersectsSegment(float x1, float y1, float x2, float y2) const {
    for (const SkPolygon& p : polygons)
        if (SkPolygon_IntersectsSegment(p.vertices.data(), (int)p.vertices.size(), x1, y1, x2, y2)) return &p;
    return nullptr;
}

// ---- Clipping ----

namespace {

// Convex hull (monotone chain) of x, y pairs, counter-clockwise in a
// y-up frame.
std::vector<float> Hull(const std::vector<float>& v) {
    std::vector<std::pair<float, float>> pts;
    for (size_t i = 0; i + 1 < v.size(); i += 2) pts.emplace_back(v[i], v[i + 1]);
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return {};
    auto cross = [](const std::pair<float, float>& o, const std::pair<float, float>& a, const std::pair<float, float>& b) {
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    std::vector<std::pair<float, float>> h(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
        h[k++] = pts[i - 1];
    }
    h.resize(k - 1);
    std::vector<float> out;
    for (auto& p : h) out.insert(out.end(), {p.first, p.second});
    return out;
}

struct ClipVertex {
    float x, y, u, v;
};

// Sutherland-Hodgman against a counter-clockwise convex polygon.
std::vector<ClipVertex> ClipPolygon(std::vector<ClipVertex> poly, const std::vector<float>& clip) {
    const size_t n = clip.size() / 2;
    for (size_t e = 0; e < n && !poly.empty(); ++e) {
        const float ax = clip[e * 2], ay = clip[e * 2 + 1];
        const float bx = clip[((e + 1) % n) * 2], by = clip[((e + 1) % n) * 2 + 1];
        auto side = [&](const ClipVertex& p) { return (bx - ax) * (p.y - ay) - (by - ay) * (p.x - ax); };
        std::vector<ClipVertex> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            const ClipVertex& cur = poly[i];
            const ClipVertex& prev = poly[(i + poly.size() - 1) % poly.size()];
            const float sc = side(cur), sp = side(prev);
            if (sc >= 0) {
                if (sp < 0) {
                    const float t = sp / (sp - sc);
                    out.push_back({prev.x + (cur.x - prev.x) * t, prev.y + (cur.y - prev.y) * t,
                                   prev.u + (cur.u - prev.u) * t, prev.v + (cur.v - prev.v) * t});
                }
                out.push_back(cur);
            } else if (sp >= 0) {
                const float t = sp / (sp - sc);
                out.push_back({prev.x + (cur.x - prev.x) * t, prev.y + (cur.y - prev.y) * t,
                               prev.u + (cur.u - prev.u) * t, prev.v + (cur.v - prev.v) * t});
            }
        }
        poly = std::move(out);
    }
    return poly;
}

}  // namespace

void SkSkeletonClipping::ClipStart(const SkSlot& slot, const SkClippingAttachment* clip) {
    if (clipAttachment || !clip) return;
    std::vector<float> world((size_t)clip->worldVerticesLength);
    clip->ComputeWorldVertices(slot, 0, clip->worldVerticesLength, world.data(), 0, 2);
    clippingPolygon = Hull(world);
    if (clippingPolygon.empty()) return;
    clipAttachment = clip;
}

void SkSkeletonClipping::ClipEnd(const SkSlot& slot) {
    if (clipAttachment && clipAttachment->endSlot == slot.data) ClipEnd2();
}

void SkSkeletonClipping::ClipEnd2() {
    clipAttachment = nullptr;
    clippingPolygon.clear();
}

void SkSkeletonClipping::ClipTriangles(const float* vertices, const uint16_t* triangles, int triangleCount,
                                       const float* uvs) {
    clippedVertices.clear();
    clippedUVs.clear();
    clippedTriangles.clear();
    for (int i = 0; i + 2 < triangleCount; i += 3) {
        std::vector<ClipVertex> tri;
        for (int k = 0; k < 3; ++k) {
            const int v = triangles[i + k];
            tri.push_back({vertices[v * 2], vertices[v * 2 + 1], uvs[v * 2], uvs[v * 2 + 1]});
        }
        // The hull winds with positive area, so inside is left of every edge.
        std::vector<ClipVertex> piece = ClipPolygon(tri, clippingPolygon);
        if (piece.size() < 3) continue;
        const uint16_t base = (uint16_t)(clippedVertices.size() / 2);
        for (const ClipVertex& p : piece) {
            clippedVertices.insert(clippedVertices.end(), {p.x, p.y});
            clippedUVs.insert(clippedUVs.end(), {p.u, p.v});
        }
        for (size_t k = 1; k + 1 < piece.size(); ++k)
            clippedTriangles.insert(clippedTriangles.end(), {base, (uint16_t)(base + k), (uint16_t)(base + k + 1)});
    }
}
