#include "runtime/rooms/InstanceCollision.h"
#include "runtime/core/ProfilerMarkers.h"

#include <algorithm>
#include <cmath>

#include "runtime/rooms/Instance.h"
#include "runtime/datafile/Options.h"
#include "runtime/rooms/Collision.h"
#include "runtime/rooms/RoomsUpcalls.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHair = -0.00001f;  // far-edge margin without rounding
constexpr uint32_t kNeverCollides = INSTANCE_MARKED | INSTANCE_DESTROY_DEFERRED;

float Round(float v) { return std::nearbyint(v); }

CollisionPose PoseOf(const CInstance* inst) {
    return {(int32_t)inst->image_index, inst->x, inst->y, inst->image_xscale, inst->image_yscale, inst->image_angle};
}

// The unrotated extents of the collision sprite relative to the position.
// With pixelEdges (rounding in the box computation) the nine-slice box grows
// by one on its far edges so that it covers whole pixels as the plain box does.
bool Extents(const CInstance* inst, const CollisionSpriteInfo& info, int32_t sprite, bool pixelEdges, float* L,
             float* T, float* R, float* B) {
    if (info.nineSlice && g_CollisionMaskHooks.nineSliceBox) {
        CollisionBox b;
        if (!g_CollisionMaskHooks.nineSliceBox(sprite, inst->image_xscale, inst->image_yscale, &b)) return false;
        *L = b.left;
        *T = b.top;
        *R = b.right + (pixelEdges ? 1.0f : 0.0f);
        *B = b.bottom + (pixelEdges ? 1.0f : 0.0f);
        return true;
    }
    const float xs = inst->image_xscale, ys = inst->image_yscale;
    *L = xs * (float)(std::min(info.bboxLeft, info.bboxRight) - info.originX);
    *R = xs * (float)(std::max(info.bboxLeft, info.bboxRight) - info.originX + 1);
    *T = ys * (float)(std::min(info.bboxTop, info.bboxBottom) - info.originY);
    *B = ys * (float)(std::max(info.bboxTop, info.bboxBottom) - info.originY + 1);
    return true;
}

// The skeleton hook that opens every test: a posed skeleton box replaces the
// instance's box; otherwise an out-of-date box is recomputed.
void SkeletonHook(CInstance* inst) {
    if (inst->skeleton && g_RoomsUpcalls.skeletonBoundingBox) {
        CollisionBox b;
        if (g_RoomsUpcalls.skeletonBoundingBox(inst, &b)) {
            inst->bboxLeft = b.left;
            inst->bboxTop = b.top;
            inst->bboxRight = b.right;
            inst->bboxBottom = b.bottom;
            inst->instanceFlags = (inst->instanceFlags & ~INSTANCE_BBOX_DIRTY) | INSTANCE_PRECISE;
        }
    }
    if (inst->instanceFlags & INSTANCE_BBOX_DIRTY) Instance_ComputeBoundingBox(inst, true);
}

// Early rejection of an area test by the box.
bool RejectArea(const CInstance* inst, float x1, float y1, float x2, float y2, float m) {
    float minX = std::min(x1, x2), maxX = std::max(x1, x2);
    float minY = std::min(y1, y2), maxY = std::max(y1, y2);
    return minX >= inst->bboxRight + m || inst->bboxLeft > maxX || minY >= inst->bboxBottom + m ||
           inst->bboxTop > maxY || (inst->instanceFlags & kNeverCollides);
}

bool PreciseWanted(const CInstance* inst, bool precise) {
    return precise && (inst->instanceFlags & INSTANCE_PRECISE);
}

bool SkeletonShape(CInstance* inst, CollisionShape shape, float a, float b, float c, float d) {
    const float coords[4] = {a, b, c, d};
    return g_RoomsUpcalls.skeletonCollideShape ? g_RoomsUpcalls.skeletonCollideShape(inst, shape, coords) : true;
}

// Projections of four corners on an axis.
void Project(const float* xs, const float* ys, int n, float ax, float ay, float* lo, float* hi) {
    *lo = *hi = xs[0] * ax + ys[0] * ay;
    for (int i = 1; i < n; ++i) {
        float p = xs[i] * ax + ys[i] * ay;
        *lo = std::min(*lo, p);
        *hi = std::max(*hi, p);
    }
}

bool Separated(float aLo, float aHi, float bLo, float bHi) { return aHi <= bLo || bHi <= aLo; }

}  // namespace

bool Collision_Rounding() { return g_GameOptions.collisionRounding; }

int32_t Instance_CollisionSprite(const CInstance* inst) {
    return inst->maskIndex >= 0 ? inst->maskIndex : inst->spriteIndex;
}

bool Instance_CollisionSpriteInfo(const CInstance* inst, CollisionSpriteInfo* out) {
    int32_t sprite = Instance_CollisionSprite(inst);
    if (sprite < 0 || !g_CollisionMaskHooks.spriteInfo) return false;
    *out = CollisionSpriteInfo();
    return g_CollisionMaskHooks.spriteInfo(sprite, out);
}

CollisionBox Instance_GetBox(const CInstance* inst) {
    return {inst->bboxLeft, inst->bboxTop, inst->bboxRight, inst->bboxBottom};
}

void Instance_ComputeBoundingBox(CInstance* inst, bool updateTree) {
    ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_COMPUTE_BOUNDING_BOX);
    const CollisionBox old = Instance_GetBox(inst);
    CollisionSpriteInfo info;
    const int32_t sprite = Instance_CollisionSprite(inst);
    if (!Instance_CollisionSpriteInfo(inst, &info)) {
        inst->bboxLeft = inst->bboxRight = inst->x;
        inst->bboxTop = inst->bboxBottom = inst->y;
        inst->instanceFlags &= ~(INSTANCE_PRECISE | INSTANCE_BBOX_DIRTY);
        return;
    }
    const bool rounding = Collision_Rounding();
    const float x = inst->x, y = inst->y;
    float left, top, right, bottom;
    if (inst->image_angle == 0) {
        CollisionBox nine;
        if (info.nineSlice && g_CollisionMaskHooks.nineSliceBox &&
            g_CollisionMaskHooks.nineSliceBox(sprite, inst->image_xscale, inst->image_yscale, &nine)) {
            left = nine.left + x;
            right = nine.right + x;
            top = nine.top + y;
            bottom = nine.bottom + y;
        } else {
            left = (float)(info.bboxLeft - info.originX) * inst->image_xscale + x;
            right = inst->image_xscale * (float)(info.bboxRight - info.bboxLeft + 1) + left;
            top = (float)(info.bboxTop - info.originY) * inst->image_yscale + y;
            bottom = inst->image_yscale * (float)(info.bboxBottom - info.bboxTop + 1) + top;
            if (rounding) {
                left = Round(left);
                right = Round(right);
                top = Round(top);
                bottom = Round(bottom);
            }
            if (left > right) std::swap(left, right);
            if (top > bottom) std::swap(top, bottom);
            if (rounding) {
                right -= 1;
                bottom -= 1;
            }
        }
    } else {
        float L = 0, T = 0, R = 0, B = 0;
        Extents(inst, info, sprite, rounding, &L, &T, &R, &B);
        const float theta = inst->image_angle * kPi / 180.0f;
        const float c = std::cos(theta), s = std::sin(theta);
        left = x + std::min(c * L, c * R) + std::min(s * T, s * B);
        right = x + std::max(c * L, c * R) + std::max(s * T, s * B);
        top = y + std::min(c * T, c * B) - std::max(s * L, s * R);
        bottom = y + std::max(c * T, c * B) - std::min(s * L, s * R);
        if (rounding) {
            left = Round(left);
            top = Round(top);
            right = Round(right) - 1;
            bottom = Round(bottom) - 1;
        }
    }
    inst->bboxLeft = left;
    inst->bboxTop = top;
    inst->bboxRight = right;
    inst->bboxBottom = bottom;
    if (info.collisionKind == COLLISION_KIND_PRECISE) inst->instanceFlags |= INSTANCE_PRECISE;
    else inst->instanceFlags &= ~INSTANCE_PRECISE;
    inst->instanceFlags &= ~INSTANCE_BBOX_DIRTY;
    if (updateTree) Instance_UpdateCollisionTreeEntry(inst, old);
}

OrientedBox Instance_GetOrientedBox(CInstance* inst) {
    OrientedBox box{};
    CollisionSpriteInfo info;
    float L = 0, T = 0, R = 0, B = 0;
    if (Instance_CollisionSpriteInfo(inst, &info))
        Extents(inst, info, Instance_CollisionSprite(inst), false, &L, &T, &R, &B);
    const float phi = -inst->image_angle * kPi / 180.0f;
    const float c = std::cos(phi), s = std::sin(phi);
    const float cx[4] = {L, R, R, L}, cy[4] = {T, T, B, B};
    for (int i = 0; i < 4; ++i) {
        box.x[i] = inst->x - 0.5f + c * cx[i] - s * cy[i];
        box.y[i] = inst->y - 0.5f + s * cx[i] + c * cy[i];
    }
    return box;
}

bool OrientedBox_OverlapsQuad(const OrientedBox& box, const OrientedBox& quad) {
    const OrientedBox* shapes[2] = {&box, &quad};
    for (const OrientedBox* s : shapes) {
        for (int e = 0; e < 2; ++e) {
            float ax = -(s->y[e + 1] - s->y[e]), ay = s->x[e + 1] - s->x[e];
            if (ax == 0 && ay == 0) continue;
            float aLo, aHi, bLo, bHi;
            Project(box.x, box.y, 4, ax, ay, &aLo, &aHi);
            Project(quad.x, quad.y, 4, ax, ay, &bLo, &bHi);
            if (Separated(aLo, aHi, bLo, bHi)) return false;
        }
    }
    return true;
}

bool OrientedBox_OverlapsEllipse(const OrientedBox& box, float cx, float cy, float rx, float ry) {
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0 || ry == 0) {
        // A flat ellipse is its axis segment.
        return OrientedBox_OverlapsSegment(box, cx - rx, cy - ry, cx + rx, cy + ry);
    }
    // Squeeze x so that the ellipse becomes a circle of radius ry.
    const float k = ry / rx;
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = box.x[i] * k;
        ys[i] = box.y[i];
    }
    const float ccx = cx * k;
    for (int e = 0; e < 2; ++e) {
        float ax = -(ys[e + 1] - ys[e]), ay = xs[e + 1] - xs[e];
        float len = std::sqrt(ax * ax + ay * ay);
        if (len == 0) continue;
        ax /= len;
        ay /= len;
        float lo, hi;
        Project(xs, ys, 4, ax, ay, &lo, &hi);
        float c = ccx * ax + cy * ay;
        if (Separated(lo, hi, c - ry, c + ry)) return false;
    }
    return true;
}

bool OrientedBox_OverlapsSegment(const OrientedBox& box, float x1, float y1, float x2, float y2) {
    const float sx[2] = {x1, x2}, sy[2] = {y1, y2};
    float axes[3][2] = {{-(box.y[1] - box.y[0]), box.x[1] - box.x[0]},
                        {-(box.y[2] - box.y[1]), box.x[2] - box.x[1]},
                        {-(y2 - y1), x2 - x1}};
    for (auto& a : axes) {
        if (a[0] == 0 && a[1] == 0) continue;
        float aLo, aHi, bLo, bHi;
        Project(box.x, box.y, 4, a[0], a[1], &aLo, &aHi);
        Project(sx, sy, 2, a[0], a[1], &bLo, &bHi);
        if (Separated(aLo, aHi, bLo, bHi)) return false;
    }
    return true;
}

bool OrientedBox_ContainsPoint(const OrientedBox& box, float px, float py) {
    for (int e = 0; e < 2; ++e) {
        float ax = box.x[e + 1] - box.x[e], ay = box.y[e + 1] - box.y[e];
        float lo, hi;
        Project(box.x, box.y, 4, ax, ay, &lo, &hi);
        float p = px * ax + py * ay;
        if (!(p > lo && p < hi)) return false;
    }
    return true;
}

bool Instance_CollidesWithPoint(CInstance* inst, float px, float py, bool precise) {
    SkeletonHook(inst);
    const float m = Collision_Rounding() ? 1.0f : kHair;
    if (px >= inst->bboxRight + m || px < inst->bboxLeft || py >= inst->bboxBottom + m || py < inst->bboxTop ||
        (inst->instanceFlags & kNeverCollides))
        return false;
    CollisionSpriteInfo info;
    if (!Instance_CollisionSpriteInfo(inst, &info) || info.frameCount <= 0) return false;
    if (info.collisionKind == COLLISION_KIND_ROTATED &&
        !OrientedBox_ContainsPoint(Instance_GetOrientedBox(inst), px, py))
        return false;
    if (!precise || info.collisionKind != COLLISION_KIND_PRECISE) return true;
    if (inst->skeleton) return SkeletonShape(inst, CollisionShape::Point, px, py, 0, 0);
    if (!g_CollisionMaskHooks.maskPoint) return true;
    return g_CollisionMaskHooks.maskPoint(Instance_CollisionSprite(inst), PoseOf(inst), px, py);
}

bool Instance_CollidesWithRect(CInstance* inst, float x1, float y1, float x2, float y2, bool precise) {
    SkeletonHook(inst);
    const bool rounding = Collision_Rounding();
    if (RejectArea(inst, x1, y1, x2, y2, rounding ? 1.0f : 0.0f)) return false;
    CollisionSpriteInfo info;
    if (!Instance_CollisionSpriteInfo(inst, &info) || info.frameCount <= 0) return false;
    if (info.collisionKind == COLLISION_KIND_ROTATED) {
        OrientedBox quad{{x1, x2, x2, x1}, {y1, y1, y2, y2}};
        if (!OrientedBox_OverlapsQuad(Instance_GetOrientedBox(inst), quad)) return false;
    }
    if (PreciseWanted(inst, precise)) {
        float a = x1, b = y1, c = x2, d = y2;
        if (rounding) {
            a = Round(a);
            b = Round(b);
            c = Round(c);
            d = Round(d);
        }
        if (inst->skeleton) return SkeletonShape(inst, CollisionShape::Rect, a, b, c, d);
        if (!g_CollisionMaskHooks.maskRect) return true;
        return g_CollisionMaskHooks.maskRect(Instance_CollisionSprite(inst), PoseOf(inst), a, b, c, d);
    }
    if (rounding) return true;
    const float minX = std::min(x1, x2), maxX = std::max(x1, x2);
    const float minY = std::min(y1, y2), maxY = std::max(y1, y2);
    if (std::floor(std::max(minX, inst->bboxLeft) + 0.5f) == std::floor(std::min(maxX, inst->bboxRight) + 0.5f))
        return false;
    if (std::floor(std::max(minY, inst->bboxTop) + 0.5f) == std::floor(std::min(maxY, inst->bboxBottom) + 0.5f))
        return false;
    return true;
}

bool Instance_CollidesWithEllipse(CInstance* inst, float x1, float y1, float x2, float y2, bool precise) {
    SkeletonHook(inst);
    const bool rounding = Collision_Rounding();
    if (RejectArea(inst, x1, y1, x2, y2, rounding ? 1.0f : kHair)) return false;
    float gx1 = Round(x1), gx2 = Round(x2), gy1 = Round(y1), gy2 = Round(y2);
    if (gx1 == gx2 || gy1 == gy2) return Instance_CollidesWithRect(inst, x1, y1, x2, y2, precise);
    if (gx1 > gx2) std::swap(gx1, gx2);
    if (gy1 > gy2) std::swap(gy1, gy2);
    const float cx = (x1 + x2) * 0.5f, cy = (y1 + y2) * 0.5f;
    const bool inX = cx >= inst->bboxLeft && cx <= inst->bboxRight;
    const bool inY = cy >= inst->bboxTop && cy <= inst->bboxBottom;
    if (!inX && !inY) {
        const float ex = (gx1 + gx2) * 0.5f, ey = (gy1 + gy2) * 0.5f;
        const float hx = (gx2 - gx1) * 0.5f, hy = (gy2 - gy1) * 0.5f;
        auto inside = [&](float X, float Y) {
            float u = (X - ex) / hx, v = (Y - ey) / hy;
            return u * u + v * v <= 1.0f;
        };
        if (!inside(inst->bboxLeft, inst->bboxTop) && !inside(inst->bboxRight, inst->bboxTop) &&
            !inside(inst->bboxLeft, inst->bboxBottom) && !inside(inst->bboxRight, inst->bboxBottom))
            return false;
    }
    CollisionSpriteInfo info;
    if (!Instance_CollisionSpriteInfo(inst, &info) || info.frameCount <= 0) return false;
    if (info.collisionKind == COLLISION_KIND_ROTATED &&
        !OrientedBox_OverlapsEllipse(Instance_GetOrientedBox(inst), cx, cy, std::fabs(x1 - x2) * 0.5f,
                                     std::fabs(y2 - y1) * 0.5f))
        return false;
    if (!PreciseWanted(inst, precise)) return true;
    if (inst->skeleton) return SkeletonShape(inst, CollisionShape::Ellipse, gx1, gy1, gx2, gy2);
    if (!g_CollisionMaskHooks.maskEllipse) return true;
    CollisionPose pose = PoseOf(inst);
    pose.x = Round(pose.x);
    pose.y = Round(pose.y);
    return g_CollisionMaskHooks.maskEllipse(Instance_CollisionSprite(inst), pose, gx1, gy1, gx2, gy2);
}

bool Instance_CollidesWithLine(CInstance* inst, float x1, float y1, float x2, float y2, bool precise) {
    SkeletonHook(inst);
    const float m = Collision_Rounding() ? 1.0f : kHair;
    if (RejectArea(inst, x1, y1, x2, y2, m)) return false;
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const float dx = x2 - x1, dy = y2 - y1;
    float cy1 = y1, cy2 = y2, cx1 = x1;
    if (inst->bboxLeft > x1 && dx != 0) {
        cy1 = y1 + dy * (inst->bboxLeft - x1) / dx;
        cx1 = inst->bboxLeft;
    }
    const float farX = inst->bboxRight + m;
    if (farX < x2 && dx != 0) cy2 = y1 + dy * (farX - x1) / dx;
    if (cy1 < inst->bboxTop && cy2 < inst->bboxTop) return false;
    if (cy1 >= inst->bboxBottom + m && cy2 >= inst->bboxBottom + m) return false;
    CollisionSpriteInfo info;
    if (!Instance_CollisionSpriteInfo(inst, &info) || info.frameCount <= 0) return false;
    if (info.collisionKind == COLLISION_KIND_ROTATED &&
        !OrientedBox_OverlapsSegment(Instance_GetOrientedBox(inst), cx1, cy1, std::min(farX, x2), cy2))
        return false;
    if (!PreciseWanted(inst, precise)) return true;
    if (inst->skeleton) return SkeletonShape(inst, CollisionShape::Line, x1, y1, x2, y2);
    if (!g_CollisionMaskHooks.maskLine) return true;
    return g_CollisionMaskHooks.maskLine(Instance_CollisionSprite(inst), PoseOf(inst), x1, y1, x2, y2);
}

bool Instance_CollidesWithInstance(CInstance* a, CInstance* b, bool updateBoxes) {
    if (a == b || (a->instanceFlags & kNeverCollides) || (b->instanceFlags & kNeverCollides)) return false;
    ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_COLLISION_INSTANCE);
    if (a->skeleton && a->maskIndex < 0) return Instance_CollidesSkeleton(a, b, true);
    if (b->skeleton && b->maskIndex < 0) return Instance_CollidesSkeleton(b, a, true);
    if (updateBoxes) {
        if (a->instanceFlags & INSTANCE_BBOX_DIRTY) Instance_ComputeBoundingBox(a, true);
        if (b->instanceFlags & INSTANCE_BBOX_DIRTY) Instance_ComputeBoundingBox(b, true);
    }
    const bool rounding = Collision_Rounding();
    const float m = rounding ? 1.0f : 0.0f;
    if (b->bboxLeft >= a->bboxRight + m || a->bboxLeft >= b->bboxRight + m || b->bboxTop >= a->bboxBottom + m ||
        a->bboxTop >= b->bboxBottom + m)
        return false;
    CollisionSpriteInfo ia, ib;
    if (!Instance_CollisionSpriteInfo(a, &ia) || ia.frameCount <= 0) return false;
    if (!Instance_CollisionSpriteInfo(b, &ib) || ib.frameCount <= 0) return false;
    if ((ia.collisionKind == COLLISION_KIND_ROTATED || ib.collisionKind == COLLISION_KIND_ROTATED) &&
        !OrientedBox_OverlapsQuad(Instance_GetOrientedBox(a), Instance_GetOrientedBox(b)))
        return false;
    if (ia.collisionKind == COLLISION_KIND_PRECISE || ib.collisionKind == COLLISION_KIND_PRECISE) {
        ProfileScope precise(PROFILE_KIND_STAGE, PROFILE_STAGE_PRECISE_COLLISION);
        if (g_CollisionMaskHooks.maskPair)
            return g_CollisionMaskHooks.maskPair(Instance_CollisionSprite(a), PoseOf(a), Instance_GetBox(a),
                                                 Instance_CollisionSprite(b), PoseOf(b), Instance_GetBox(b),
                                                 rounding);
    }
    if (rounding) return true;
    const float l = std::max(a->bboxLeft, b->bboxLeft), r = std::min(a->bboxRight, b->bboxRight);
    const float t = std::max(a->bboxTop, b->bboxTop), btm = std::min(a->bboxBottom, b->bboxBottom);
    if (std::floor(l + 0.5f) == std::floor(r + 0.5f) || std::floor(t + 0.5f) == std::floor(btm + 0.5f)) return false;
    return true;
}

bool Instance_CollidesSkeleton(CInstance* a, CInstance* b, bool precise) {
    SkeletonHook(a);
    SkeletonHook(b);
    const float m = Collision_Rounding() ? 1.0f : kHair;
    if (b->bboxLeft >= a->bboxRight + m || a->bboxLeft >= b->bboxRight + 1 || b->bboxTop >= a->bboxBottom + m ||
        a->bboxTop >= b->bboxBottom + 1)
        return false;
    CollisionSpriteInfo ib;
    if (!Instance_CollisionSpriteInfo(b, &ib) || ib.frameCount <= 0) return false;
    if (!precise) return true;
    CollisionSpriteInfo ia;
    const bool aPrecise = Instance_CollisionSpriteInfo(a, &ia) && ia.collisionKind == COLLISION_KIND_PRECISE;
    if (!aPrecise && ib.collisionKind != COLLISION_KIND_PRECISE) return true;
    if (!g_RoomsUpcalls.skeletonCollideInstance) return true;
    return g_RoomsUpcalls.skeletonCollideInstance(a, b, b->skeleton != nullptr);
}
