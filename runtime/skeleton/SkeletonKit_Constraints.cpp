// Constraints of a posed skeleton: IK (one bone or two), transform and
// path constraints, each setting its bones' world transforms.
#include <algorithm>
#include <array>
#include <cmath>

#include "runtime/skeleton/SkeletonKit.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegRad = kPi / 180.0f;
constexpr float kRadDeg = 180.0f / kPi;

// An angle brought into [-180, 180) degrees, or [-pi, pi) radians.
float WrapDegrees(float d) { return d - std::floor((d + 180) / 360) * 360; }
float WrapRadians(float r) { return r - std::floor((r + kPi) / (2 * kPi)) * (2 * kPi); }

// The world frame a bone's local values are in: its parent's world
// transform, or the skeleton's own for the root.
struct Frame {
    float a, b, c, d, x, y;
};
Frame ParentFrame(const SkBone& bone) {
    if (bone.parent) return {bone.parent->a, bone.parent->b, bone.parent->c, bone.parent->d, bone.parent->worldX,
                             bone.parent->worldY};
    const SkSkeleton& sk = *bone.skeleton;
    return {sk.scaleX, 0, 0, sk.scaleY * (SkBone_IsYDown() ? -1.0f : 1.0f), sk.x, sk.y};
}

// Turns a world transform by r radians.
void RotateWorld(SkBone& bone, float r) {
    const float cs = std::cos(r), sn = std::sin(r);
    const float a = bone.a, b = bone.b, c = bone.c, d = bone.d;
    bone.a = cs * a - sn * c;
    bone.b = cs * b - sn * d;
    bone.c = sn * a + cs * c;
    bone.d = sn * b + cs * d;
}

float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

// One bone turned (and with compress or stretch, scaled along its length)
// so that its x axis points at the world point (tx, ty).
void AimOne(SkBone& bone, float tx, float ty, bool compress, bool stretch, bool uniform, float alpha) {
    const Frame p = ParentFrame(bone);
    const float det = p.a * p.d - p.b * p.c;
    if (det == 0) return;
    // The target in the parent's space, from the bone's origin.
    const float dx = tx - p.x, dy = ty - p.y;
    const float lx = (dx * p.d - dy * p.b) / det - bone.ax, ly = (dy * p.a - dx * p.c) / det - bone.ay;
    float aim = std::atan2(ly, lx) * kRadDeg - bone.ashearX;
    if (bone.ascaleX < 0) aim += 180;
    const float rotation = bone.arotation + WrapDegrees(aim - bone.arotation) * alpha;
    float sx = bone.ascaleX, sy = bone.ascaleY;
    const float length = bone.data->length * std::fabs(sx), dist = std::sqrt(lx * lx + ly * ly);
    if ((compress || stretch) && length > 0.0001f && ((compress && dist < length) || (stretch && dist > length))) {
        const float s = (dist / length - 1) * alpha + 1;
        sx *= s;
        if (uniform) sy *= s;
    }
    bone.UpdateWorldTransformWith(bone.ax, bone.ay, rotation, sx, sy, bone.ashearX, bone.ashearY);
}

// A parent and its child turned so that the child's tip reaches the world
// point (tx, ty), the joint bending to the side bend gives (as the data
// sees it, y up); out of reach, the chain points straight at it (with
// stretch, the parent first grows along its length so that the chain
// reaches). Softness eases the last stretch of reach so that the chain
// does not snap straight.
void AimTwo(SkBone& parent, SkBone& child, float tx, float ty, int32_t bend, float softness, bool stretch,
            bool uniform, float alpha) {
    const float px = parent.worldX, py = parent.worldY;
    float l1 = std::hypot(child.worldX - px, child.worldY - py);
    float tipX, tipY;
    child.LocalToWorld(child.data->length, 0, &tipX, &tipY);
    float l2 = std::hypot(tipX - child.worldX, tipY - child.worldY);
    float dist = std::hypot(tx - px, ty - py);
    if (stretch && l1 + l2 > 0.0001f && dist > l1 + l2) {
        const float s = (dist / (l1 + l2) - 1) * alpha + 1;
        parent.UpdateWorldTransformWith(parent.ax, parent.ay, parent.arotation, parent.ascaleX * s,
                                        uniform ? parent.ascaleY * s : parent.ascaleY, parent.ashearX, parent.ashearY);
        child.UpdateWorldTransformWith(child.ax, child.ay, child.arotation, child.ascaleX, child.ascaleY,
                                       child.ashearX, child.ashearY);
        l1 = std::hypot(child.worldX - px, child.worldY - py);
        child.LocalToWorld(child.data->length, 0, &tipX, &tipY);
        l2 = std::hypot(tipX - child.worldX, tipY - child.worldY);
    }
    if (l1 < 0.0001f || l2 < 0.0001f || dist < 0.0001f) {
        AimOne(parent, tx, ty, false, false, false, alpha);
        return;
    }
    const float reach = l1 + l2;
    if (softness > 0 && dist > reach - softness) {
        const float eased = reach - softness + softness * (1 - std::exp(-(dist - reach + softness) / softness));
        tx = px + (tx - px) * eased / dist;
        ty = py + (ty - py) * eased / dist;
        dist = eased;
    }
    const float d = std::clamp(dist, std::fabs(l1 - l2), reach);
    const float cosine = std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0f, 1.0f);
    // World angles turn the other way where the parent's frame reflects.
    const Frame g = ParentFrame(parent);
    const float outer = Sign(g.a * g.d - g.b * g.c);
    const float toJoint = std::atan2(ty - py, tx - px) + (float)bend * outer * std::acos(cosine);
    const float turn = WrapRadians(toJoint - std::atan2(child.worldY - py, child.worldX - px));
    parent.UpdateWorldTransformWith(parent.ax, parent.ay, parent.arotation + turn * outer * kRadDeg * alpha,
                                    parent.ascaleX, parent.ascaleY, parent.ashearX, parent.ashearY);
    child.UpdateWorldTransformWith(child.ax, child.ay, child.arotation, child.ascaleX, child.ascaleY, child.ashearX,
                                   child.ashearY);
    child.LocalToWorld(child.data->length, 0, &tipX, &tipY);
    const float inner = Sign(parent.a * parent.d - parent.b * parent.c);
    const float turn2 = WrapRadians(std::atan2(ty - child.worldY, tx - child.worldX) -
                                    std::atan2(tipY - child.worldY, tipX - child.worldX));
    child.UpdateWorldTransformWith(child.ax, child.ay, child.arotation + turn2 * inner * kRadDeg * alpha,
                                   child.ascaleX, child.ascaleY, child.ashearX, child.ashearY);
}

// ---- Paths ----

struct Point {
    float x, y;
};

Point Bezier(const Point* p, float t) {
    const float u = 1 - t;
    const float b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    return {b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x, b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y};
}

Point BezierTangent(const Point* p, float t) {
    const float u = 1 - t;
    Point d{3 * u * u * (p[1].x - p[0].x) + 6 * u * t * (p[2].x - p[1].x) + 3 * t * t * (p[3].x - p[2].x),
            3 * u * u * (p[1].y - p[0].y) + 6 * u * t * (p[2].y - p[1].y) + 3 * t * t * (p[3].y - p[2].y)};
    // A handle on its point leaves no tangent at the end: use the chord.
    if (d.x * d.x + d.y * d.y < 1e-12f) d = {p[3].x - p[0].x, p[3].y - p[0].y};
    return d;
}

// A path in world space, walked by distance along it.
class WorldPath {
public:
    static constexpr int kSamples = 32;  // per curve, for the distance table

    WorldPath(const std::vector<float>& v, bool closed) : closed_(closed) {
        const int points = (int)v.size() / 6;
        const int curves = closed ? points : points - 1;
        for (int k = 0; k < curves; ++k) {
            const int next = (k + 1) % points;
            curves_.push_back({Point{v[(size_t)(6 * k + 2)], v[(size_t)(6 * k + 3)]},
                               Point{v[(size_t)(6 * k + 4)], v[(size_t)(6 * k + 5)]},
                               Point{v[(size_t)(6 * next)], v[(size_t)(6 * next + 1)]},
                               Point{v[(size_t)(6 * next + 2)], v[(size_t)(6 * next + 3)]}});
        }
        lengths_.push_back(0);
        for (const auto& c : curves_) {
            Point prev = c[0];
            for (int s = 1; s <= kSamples; ++s) {
                const Point q = Bezier(c.data(), (float)s / kSamples);
                lengths_.push_back(lengths_.back() + std::hypot(q.x - prev.x, q.y - prev.y));
                prev = q;
            }
        }
    }
    bool Empty() const { return curves_.empty() || Length() <= 0; }
    float Length() const { return lengths_.back(); }

    // The point at distance s and the path's direction there (radians).
    // An open path goes on straight past its ends; a closed one wraps.
    void At(float s, Point* out, float* angle) const {
        const float total = Length();
        if (closed_) {
            s = std::fmod(s, total);
            if (s < 0) s += total;
        } else if (s < 0 || s > total) {
            const bool start = s < 0;
            const auto& c = start ? curves_.front() : curves_.back();
            const Point t = BezierTangent(c.data(), start ? 0.0f : 1.0f);
            const float len = std::hypot(t.x, t.y), over = start ? s : s - total;
            const Point end = start ? c[0] : c[3];
            *out = {end.x + t.x / len * over, end.y + t.y / len * over};
            *angle = std::atan2(t.y, t.x);
            return;
        }
        const size_t i = (size_t)std::clamp<ptrdiff_t>(
            std::upper_bound(lengths_.begin(), lengths_.end(), s) - lengths_.begin() - 1, 0,
            (ptrdiff_t)lengths_.size() - 2);
        const float span = lengths_[i + 1] - lengths_[i];
        const float frac = span > 0 ? (s - lengths_[i]) / span : 0;
        const size_t curve = i / kSamples;
        const float t = ((float)(i % kSamples) + frac) / kSamples;
        *out = Bezier(curves_[curve].data(), t);
        const Point d = BezierTangent(curves_[curve].data(), t);
        *angle = std::atan2(d.y, d.x);
    }

private:
    bool closed_;
    std::vector<std::array<Point, 4>> curves_;
    std::vector<float> lengths_;  // distance at each sample, from 0
};

float WorldLength(const SkBone& bone) { return bone.data->length * std::sqrt(bone.a * bone.a + bone.c * bone.c); }

}  // namespace

SkBone& SkSkeleton::Applied(SkBone& bone) {
    const size_t i = (size_t)bone.data->index;
    if (stale_[i]) {
        bone.UpdateAppliedTransform();
        stale_[i] = 0;
    }
    return bone;
}

void SkSkeleton::Changed(const SkBone& bone, bool directly) {
    changed_[(size_t)bone.data->index] = 1;
    stale_[(size_t)bone.data->index] = directly ? 1 : 0;
}

void SkSkeleton::ApplyConstraint(const Step& step) {
    if (step.kind == 0) ApplyIk(ikConstraints[step.index]);
    else if (step.kind == 1) ApplyTransform(transformConstraints[step.index]);
    else ApplyPath(pathConstraints[step.index]);
}

void SkSkeleton::ApplyIk(SkIkConstraint& k) {
    if (k.mix == 0 || k.bones.empty()) return;
    const float tx = k.target->worldX, ty = k.target->worldY;
    if (k.bones.size() == 1) {
        AimOne(Applied(*k.bones[0]), tx, ty, k.compress, k.stretch, k.data->uniform, k.mix);
        Changed(*k.bones[0], false);
        return;
    }
    SkBone& parent = Applied(*k.bones[0]);
    SkBone& child = Applied(*k.bones[1]);
    AimTwo(parent, child, tx, ty, k.bendDirection, k.softness, k.stretch, k.data->uniform, k.mix);
    Changed(parent, false);
    Changed(child, false);
}

void SkSkeleton::ApplyTransform(SkTransformConstraint& k) {
    const SkTransformConstraintData& c = *k.data;
    SkBone& t = *k.target;
    if (c.local) {
        Applied(t);
        for (SkBone* bp : k.bones) {
            SkBone& b = Applied(*bp);
            float rotation = b.arotation, x = b.ax, y = b.ay, sx = b.ascaleX, sy = b.ascaleY, shearY = b.ashearY;
            if (c.relative) {
                rotation += (t.arotation + c.offsetRotation) * k.mixRotate;
                x += (t.ax + c.offsetX) * k.mixX;
                y += (t.ay + c.offsetY) * k.mixY;
                sx *= (t.ascaleX - 1 + c.offsetScaleX) * k.mixScaleX + 1;
                sy *= (t.ascaleY - 1 + c.offsetScaleY) * k.mixScaleY + 1;
                shearY += (t.ashearY + c.offsetShearY) * k.mixShearY;
            } else {
                rotation += WrapDegrees(t.arotation - rotation + c.offsetRotation) * k.mixRotate;
                x += (t.ax - x + c.offsetX) * k.mixX;
                y += (t.ay - y + c.offsetY) * k.mixY;
                sx += (t.ascaleX - sx + c.offsetScaleX) * k.mixScaleX;
                sy += (t.ascaleY - sy + c.offsetScaleY) * k.mixScaleY;
                shearY += WrapDegrees(t.ashearY - shearY + c.offsetShearY) * k.mixShearY;
            }
            b.UpdateWorldTransformWith(x, y, rotation, sx, sy, b.ashearX, shearY);
            Changed(b, false);
        }
        return;
    }
    // Offsets are turns as the data sees them; in a reflected world they turn the other way.
    const float reflect = Sign(t.a * t.d - t.b * t.c) * kDegRad;
    const float offsetRotation = c.offsetRotation * reflect, offsetShearY = c.offsetShearY * reflect;
    const float targetTurn = std::atan2(t.c, t.a), targetScaleX = std::hypot(t.a, t.c), targetScaleY = std::hypot(t.b, t.d);
    float ox, oy;
    t.LocalToWorld(c.offsetX, c.offsetY, &ox, &oy);
    for (SkBone* bp : k.bones) {
        SkBone& b = *bp;
        if (k.mixRotate != 0) {
            const float r = c.relative ? targetTurn + offsetRotation : targetTurn - std::atan2(b.c, b.a) + offsetRotation;
            RotateWorld(b, WrapRadians(r) * k.mixRotate);
        }
        if (c.relative) {
            b.worldX += ox * k.mixX;
            b.worldY += oy * k.mixY;
        } else {
            b.worldX += (ox - b.worldX) * k.mixX;
            b.worldY += (oy - b.worldY) * k.mixY;
        }
        // One world axis (x: a, c; y: b, d) scaled towards the target's, or by it.
        auto scaleAxis = [&](float& u, float& v, float target, float offset, float mix) {
            if (mix == 0) return;
            const float s = std::hypot(u, v);
            const float f = c.relative ? (target - 1 + offset) * mix + 1
                                       : (s > 0.00001f ? (s + (target - s + offset) * mix) / s : 1);
            u *= f;
            v *= f;
        };
        scaleAxis(b.a, b.c, targetScaleX, c.offsetScaleX, k.mixScaleX);
        scaleAxis(b.b, b.d, targetScaleY, c.offsetScaleY, k.mixScaleY);
        if (k.mixShearY != 0) {
            // The angle between the target's axes, less the bone's, moves the bone's y axis.
            const float by = std::atan2(b.d, b.b), bx = std::atan2(b.c, b.a);
            const float targetShear = std::atan2(t.d, t.b) - targetTurn;
            const float r = c.relative ? WrapRadians(targetShear - kPi / 2) : WrapRadians(targetShear - (by - bx));
            const float angle = by + (r + offsetShearY) * k.mixShearY, s = std::hypot(b.b, b.d);
            b.b = std::cos(angle) * s;
            b.d = std::sin(angle) * s;
        }
        Changed(b, true);
    }
}

void SkSkeleton::ApplyPath(SkPathConstraint& k) {
    if (k.bones.empty() || (k.mixRotate == 0 && k.mixX == 0 && k.mixY == 0)) return;
    const SkAttachment* attachment = k.target->attachment;
    if (!attachment || attachment->type != SK_ATTACHMENT_PATH) return;
    const auto* path = static_cast<const SkPathAttachment*>(attachment);
    if (path->worldVerticesLength < 12) return;  // fewer than two points: no curve
    std::vector<float> world((size_t)path->worldVerticesLength);
    path->ComputeWorldVertices(*k.target, 0, path->worldVerticesLength, world.data(), 0, 2);
    const WorldPath walk(world, path->closed);
    if (walk.Empty()) return;
    const SkPathConstraintData& c = *k.data;
    const float total = walk.Length();
    const size_t n = k.bones.size();
    // Where each bone starts along the path, and one more point past the last bone.
    std::vector<float> at(n + 1);
    at[0] = c.positionMode == SK_POSITION_PERCENT ? k.position * total : k.position;
    float boneTotal = 0;
    for (const SkBone* b : k.bones) boneTotal += WorldLength(*b);
    for (size_t i = 0; i < n; ++i) {
        const float length = WorldLength(*k.bones[i]);
        float gap = 0;
        switch (c.spacingMode) {
        case SK_SPACING_LENGTH: gap = length + k.spacing; break;
        case SK_SPACING_FIXED: gap = k.spacing; break;
        case SK_SPACING_PERCENT: gap = k.spacing * total; break;
        case SK_SPACING_PROPORTIONAL: gap = boneTotal > 0 ? length / boneTotal * k.spacing * total : 0; break;
        }
        at[i + 1] = at[i] + gap;
    }
    std::vector<Point> points(n + 1);
    std::vector<float> angles(n + 1);
    for (size_t i = 0; i <= n; ++i) walk.At(at[i], &points[i], &angles[i]);
    const SkBone& pathBone = *k.target->bone;
    const float offset = c.offsetRotation * Sign(pathBone.a * pathBone.d - pathBone.b * pathBone.c) * kDegRad;
    for (size_t i = 0; i < n; ++i) {
        SkBone& b = *k.bones[i];
        b.worldX += (points[i].x - b.worldX) * k.mixX;
        b.worldY += (points[i].y - b.worldY) * k.mixY;
        if (k.mixRotate != 0) {
            const float dx = points[i + 1].x - points[i].x, dy = points[i + 1].y - points[i].y;
            const float wanted = c.rotateMode == SK_ROTATE_TANGENT ? angles[i] : std::atan2(dy, dx);
            if (c.rotateMode == SK_ROTATE_CHAIN_SCALE) {
                const float length = WorldLength(b);
                if (length > 0.0001f) {
                    const float s = (std::hypot(dx, dy) / length - 1) * k.mixRotate + 1;
                    b.a *= s;
                    b.c *= s;
                }
            }
            RotateWorld(b, WrapRadians(wanted - std::atan2(b.c, b.a) + offset) * k.mixRotate);
        }
        Changed(b, true);
    }
}
