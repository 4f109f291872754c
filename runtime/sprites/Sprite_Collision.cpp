// What the collision code asks of sprites: geometry and the precise mask
// tests of frames placed at a pose (g_CollisionMaskHooks).
//
// A sample point is taken into the frame by subtracting the instance
// position (less half a pixel for the shape tests, whose samples are integer
// points; pixel centres for the instance-against-instance test), turning by
// minus the angle, dividing by the scales, rounding down and adding the
// origin. It is solid when it lies inside the frame and the frame's mask has
// its bit, or the frame has no mask. Every scan is bounded by the boxes it
// covers and by a fixed number of samples.
#include "runtime/sprites/Sprite_Collision.h"

#include <cmath>

#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"

CollisionMaskHooks g_CollisionMaskHooks;

namespace {

constexpr double DEG = 3.14159265358979323846 / 180.0;
constexpr int64_t MAX_SAMPLES = 1 << 22;

struct Placed {
    const CSprite* s = nullptr;
    const uint8_t* mask = nullptr;
    CollisionPose pose{};
    double c = 1, sn = 0;
    bool turned = false;

    bool Init(int32_t sprite, const CollisionPose& p) {
        s = Sprite_GetByIndex(sprite);
        if (!s || s->frameCount <= 0 || p.xscale == 0 || p.yscale == 0) return false;
        pose = p;
        mask = s->preciseMask ? s->GetMaskBits(p.frame) : nullptr;
        turned = std::fabs(p.angle) > 1e-5f;
        c = std::cos(p.angle * DEG), sn = std::sin(p.angle * DEG);
        return true;
    }
    bool Solid(double x, double y, bool centred) const {
        double dx = x - (centred ? pose.x : pose.x - 0.5), dy = y - (centred ? pose.y : pose.y - 0.5);
        if (turned) {
            const double rx = c * dx - sn * dy, ry = sn * dx + c * dy;
            dx = rx, dy = ry;
        }
        const double fx = std::floor(dx / pose.xscale) + s->xOrigin, fy = std::floor(dy / pose.yscale) + s->yOrigin;
        if (fx < 0 || fy < 0 || fx >= s->width || fy >= s->height) return false;
        return CSprite::MaskBitAt((int32_t)fx, (int32_t)fy, mask, s->width);
    }
    // The placed frame's extent (left, top, right, bottom).
    void Extent(double out[4]) const {
        const double xs[2] = {-(double)s->xOrigin * pose.xscale, (double)(s->width - s->xOrigin) * pose.xscale};
        const double ys[2] = {-(double)s->yOrigin * pose.yscale, (double)(s->height - s->yOrigin) * pose.yscale};
        out[0] = out[1] = 1e300, out[2] = out[3] = -1e300;
        for (double fx : xs)
            for (double fy : ys) {
                const double X = pose.x + c * fx + sn * fy, Y = pose.y - sn * fx + c * fy;
                out[0] = std::fmin(out[0], X), out[2] = std::fmax(out[2], X);
                out[1] = std::fmin(out[1], Y), out[3] = std::fmax(out[3], Y);
            }
    }
};

bool SpriteInfo(int32_t sprite, CollisionSpriteInfo* out) {
    CSprite* s = Sprite_GetByIndex(sprite);
    if (!s) return false;
    out->frameCount = s->frameCount;
    out->bboxLeft = (int32_t)s->bboxLeft, out->bboxTop = (int32_t)s->bboxTop;
    out->bboxRight = (int32_t)s->bboxRight, out->bboxBottom = (int32_t)s->bboxBottom;
    out->originX = s->xOrigin, out->originY = s->yOrigin;
    out->collisionKind = s->rotatedRectMask ? COLLISION_KIND_ROTATED
                         : s->preciseMask   ? COLLISION_KIND_PRECISE
                                            : COLLISION_KIND_BOX;
    out->nineSlice = s->kind == SPRITE_BITMAP && s->nineSlice && s->nineSlice->enabled;
    return true;
}

bool NineSliceBox(int32_t sprite, float xs, float ys, CollisionBox* out) {
    CSprite* s = Sprite_GetByIndex(sprite);
    if (!s) return false;
    float b[4];
    s->ComputeBoundingBox(xs, ys, false, b);
    *out = CollisionBox{b[0], b[1], b[2], b[3]};
    return true;
}

bool MaskPoint(int32_t sprite, const CollisionPose& pose, float px, float py) {
    Placed p;
    return p.Init(sprite, pose) && p.Solid(px, py, false);
}

// Integer sample points of the rectangle that lie over the placed frame.
template <typename Inside>
bool ScanArea(const Placed& p, double x1, double y1, double x2, double y2, Inside inside) {
    double e[4];
    p.Extent(e);
    const double l = std::ceil(std::fmax(std::fmin(x1, x2), e[0])), r = std::floor(std::fmin(std::fmax(x1, x2), e[2]));
    const double t = std::ceil(std::fmax(std::fmin(y1, y2), e[1])), b = std::floor(std::fmin(std::fmax(y1, y2), e[3]));
    if (r < l || b < t || (r - l + 1) * (b - t + 1) > (double)MAX_SAMPLES) return false;
    for (double y = t; y <= b; ++y)
        for (double x = l; x <= r; ++x)
            if (inside(x, y) && p.Solid(x, y, false)) return true;
    return false;
}

bool MaskRect(int32_t sprite, const CollisionPose& pose, float x1, float y1, float x2, float y2) {
    Placed p;
    if (!p.Init(sprite, pose)) return false;
    if (!p.mask) return true;
    return ScanArea(p, x1, y1, x2, y2, [](double, double) { return true; });
}

bool MaskEllipse(int32_t sprite, const CollisionPose& pose, float x1, float y1, float x2, float y2) {
    Placed p;
    if (!p.Init(sprite, pose)) return false;
    const double cx = (x1 + x2) * 0.5, cy = (y1 + y2) * 0.5;
    const double rx = std::fabs(x2 - x1) * 0.5, ry = std::fabs(y2 - y1) * 0.5;
    if (rx <= 0 || ry <= 0) return false;
    return ScanArea(p, x1, y1, x2, y2, [&](double x, double y) {
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1;
    });
}

bool MaskLine(int32_t sprite, const CollisionPose& pose, float x1, float y1, float x2, float y2) {
    Placed p;
    if (!p.Init(sprite, pose)) return false;
    if (!p.mask) return true;
    if (x1 == x2 || y1 == y2) return ScanArea(p, x1, y1, x2, y2, [](double, double) { return true; });
    const double dx = x2 - x1, dy = y2 - y1;
    const int64_t steps = (int64_t)std::ceil(std::fmax(std::fabs(dx), std::fabs(dy)));
    if (steps > MAX_SAMPLES) return false;
    for (int64_t i = 0; i <= steps; ++i) {
        const double t = (double)i / (double)steps;
        if (p.Solid(std::round(x1 + dx * t), std::round(y1 + dy * t), false)) return true;
    }
    return false;
}

bool MaskPair(int32_t spriteA, const CollisionPose& a, const CollisionBox& boxA, int32_t spriteB,
              const CollisionPose& b, const CollisionBox& boxB, bool) {
    Placed pa, pb;
    if (!pa.Init(spriteA, a) || !pb.Init(spriteB, b)) return false;
    const double l = std::fmax(boxA.left, boxB.left), r = std::fmin(boxA.right, boxB.right);
    const double t = std::fmax(boxA.top, boxB.top), btm = std::fmin(boxA.bottom, boxB.bottom);
    if (r < l || btm < t) return false;
    const double x0 = std::floor(l) + 0.5, y0 = std::floor(t) + 0.5;
    if ((std::ceil(r) - x0 + 1) * (std::ceil(btm) - y0 + 1) > (double)MAX_SAMPLES) return false;
    for (double y = y0; y < std::ceil(btm) || y == y0; ++y)
        for (double x = x0; x < std::ceil(r) || x == x0; ++x)
            if (pa.Solid(x, y, true) && pb.Solid(x, y, true)) return true;
    return false;
}

}  // namespace

void Sprite_InstallCollisionHooks() {
    g_CollisionMaskHooks.spriteInfo = SpriteInfo;
    g_CollisionMaskHooks.nineSliceBox = NineSliceBox;
    g_CollisionMaskHooks.maskPoint = MaskPoint;
    g_CollisionMaskHooks.maskRect = MaskRect;
    g_CollisionMaskHooks.maskEllipse = MaskEllipse;
    g_CollisionMaskHooks.maskLine = MaskLine;
    g_CollisionMaskHooks.maskPair = MaskPair;
}
