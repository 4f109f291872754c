// Instance motion, image settings and paths. Single-precision arithmetic
// throughout, with pi as the float 3.1415927.
#include <cmath>

#include "runtime/rooms/Instance.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/rooms/InstanceServices.h"

namespace {

constexpr float kPi = 3.1415927f;

float Rad(float degrees) { return degrees * kPi / 180.0f; }

// A value within 0.0001 of its rounded value becomes that value.
float Snap(float v) {
    float r = std::round(v);
    return std::fabs(v - r) < 0.0001f ? r : v;
}

void Dirty(CInstance* inst) {
    inst->instanceFlags |= INSTANCE_BBOX_DIRTY;
    Instance_MarkCollisionDirty(inst);
}

}  // namespace

void Instance_RecomputeDirectionSpeed(CInstance* inst) {
    float dir;
    if (inst->hspeed != 0) {
        float d = std::atan2(inst->vspeed, inst->hspeed) * 180.0f / kPi;
        dir = d <= 0 ? -d : 360.0f - d;
    } else {
        dir = inst->vspeed > 0 ? 270.0f : (inst->vspeed < 0 ? 90.0f : 0.0f);
    }
    dir = std::fmod(Snap(dir), 360.0f);
    inst->direction = dir;
    inst->speed = Snap(std::sqrt(inst->hspeed * inst->hspeed + inst->vspeed * inst->vspeed));
    Dirty(inst);
}

void Instance_RecomputeHVSpeed(CInstance* inst) {
    inst->hspeed = Snap(std::cos(Rad(inst->direction)) * inst->speed);
    inst->vspeed = Snap(-std::sin(Rad(inst->direction)) * inst->speed);
    Dirty(inst);
}

void Instance_SetPosition(CInstance* inst, float x, float y) {
    if (!inst->skeleton && inst->x == x && inst->y == y) return;
    inst->x = x;
    inst->y = y;
    Dirty(inst);
}

void Instance_SetHSpeed(CInstance* inst, float v) {
    if (inst->hspeed == v) return;
    inst->hspeed = v;
    Instance_RecomputeDirectionSpeed(inst);
}

void Instance_SetVSpeed(CInstance* inst, float v) {
    if (inst->vspeed == v) return;
    inst->vspeed = v;
    Instance_RecomputeDirectionSpeed(inst);
}

void Instance_SetSpeed(CInstance* inst, float v) {
    if (inst->speed == v) return;
    inst->speed = v;
    Instance_RecomputeHVSpeed(inst);
}

void Instance_SetDirection(CInstance* inst, float v) {
    float d = std::fmod(v, 360.0f);
    if (d < 0) d += 360.0f;
    inst->direction = d;
    Instance_RecomputeHVSpeed(inst);
}

void Instance_UpdateSimpleDrawFlag(CInstance* inst) {
    bool simple = inst->image_xscale == 1 && inst->image_yscale == 1 && inst->image_angle == 0 &&
                  inst->image_blend == 0xFFFFFF && inst->image_alpha == 1;
    if (simple) inst->instanceFlags |= INSTANCE_SIMPLE_DRAW;
    else inst->instanceFlags &= ~INSTANCE_SIMPLE_DRAW;
}

namespace {
void SetTransform(CInstance* inst, float* field, float v) {
    if (*field == v) return;
    *field = v;
    Instance_UpdateSimpleDrawFlag(inst);
    Dirty(inst);
}
}  // namespace

void Instance_SetImageAngle(CInstance* inst, float v) { SetTransform(inst, &inst->image_angle, v); }
void Instance_SetImageXScale(CInstance* inst, float v) { SetTransform(inst, &inst->image_xscale, v); }
void Instance_SetImageYScale(CInstance* inst, float v) { SetTransform(inst, &inst->image_yscale, v); }

void Instance_SetMaskIndex(CInstance* inst, int32_t m) {
    if (inst->maskIndex == m) return;
    inst->instanceFlags |= INSTANCE_BBOX_DIRTY;
    inst->maskIndex = m;
    Instance_MarkCollisionDirty(inst);
}

void Instance_SetSpriteIndex(CInstance* inst, int32_t s) {
    if (s == inst->spriteIndex) return;
    inst->skeletonFrameCount = -1;
    inst->spriteIndex = s;
    int32_t n = 0;
    if (Sprite_Exists(s)) {
        n = Sprite_GetFrameCount(s);
        if (inst->skeleton && g_RoomsUpcalls.skeletonFree) g_RoomsUpcalls.skeletonFree(inst);
        inst->skeleton = nullptr;
    }
    if ((int32_t)std::trunc(inst->image_index) >= n) inst->image_index = 0;
    Dirty(inst);
}

void Instance_MotionAdd(CInstance* inst, float direction, float speed) {
    inst->hspeed += std::cos(Rad(direction)) * speed;
    inst->vspeed -= std::sin(Rad(direction)) * speed;
    Instance_RecomputeDirectionSpeed(inst);
}

void Instance_ApplyFrictionAndGravity(CInstance* inst) {
    if (inst->friction != 0) {
        float c = inst->speed > 0 ? inst->speed - inst->friction : inst->speed + inst->friction;
        if ((inst->speed > 0 && c < 0) || (inst->speed < 0 && c > 0)) {
            inst->speed = 0;
            Instance_RecomputeHVSpeed(inst);
        } else if (inst->speed != 0 && c != inst->speed) {
            inst->speed = c;
            Instance_RecomputeHVSpeed(inst);
        }
    }
    if (inst->gravity != 0) {
        inst->hspeed += std::cos(Rad(inst->gravity_direction)) * inst->gravity;
        inst->vspeed -= std::sin(Rad(inst->gravity_direction)) * inst->gravity;
        Instance_RecomputeDirectionSpeed(inst);
    }
}

// ---------------------------------------------------------------------------
// Path and timeline state

PathState* Instance_GetPathState(CInstance* inst) {
    if (!inst->pathState) inst->pathState = new PathState();
    return inst->pathState;
}

namespace {
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
}  // namespace

void Instance_SetPathIndex(CInstance* inst, int32_t v) { Instance_GetPathState(inst)->pathIndex = v; }
void Instance_SetPathPosition(CInstance* inst, float v) { Instance_GetPathState(inst)->pathPosition = Clamp01(v); }
void Instance_SetPathPositionPrevious(CInstance* inst, float v) {
    Instance_GetPathState(inst)->pathPositionPrevious = Clamp01(v);
}
void Instance_SetPathSpeed(CInstance* inst, float v) { Instance_GetPathState(inst)->pathSpeed = v; }
void Instance_SetPathScale(CInstance* inst, float v) { Instance_GetPathState(inst)->pathScale = v; }
void Instance_SetPathOrientation(CInstance* inst, float v) { Instance_GetPathState(inst)->pathOrientation = v; }
void Instance_SetPathEndAction(CInstance* inst, int32_t v) { Instance_GetPathState(inst)->pathEndAction = v; }
void Instance_SetPathOriginX(CInstance* inst, float v) { Instance_GetPathState(inst)->pathOriginX = v; }
void Instance_SetPathOriginY(CInstance* inst, float v) { Instance_GetPathState(inst)->pathOriginY = v; }
void Instance_SetTimelineIndex(CInstance* inst, int32_t v) { Instance_GetPathState(inst)->timelineIndex = v; }
void Instance_SetTimelineStepPosition(CInstance* inst, float v) {
    Instance_GetPathState(inst)->timelineStepPosition = v;
}
void Instance_SetTimelinePosition(CInstance* inst, float v) { Instance_GetPathState(inst)->timelinePosition = v; }
void Instance_SetTimelineSpeed(CInstance* inst, float v) { Instance_GetPathState(inst)->timelineSpeed = v; }

void Instance_StartPath(CInstance* inst, int32_t p, float speed, float scale, float orientation, bool relative,
                        int32_t endAction) {
    Instance_SetPathIndex(inst, p);
    if (p < 0) return;
    if (!Path_Exists(p) || !(Path_GetLength(p) > 0)) {
        Instance_SetPathIndex(inst, -1);
        return;
    }
    PathState* ps = inst->pathState;
    ps->pathSpeed = speed;
    ps->pathPosition = speed >= 0 ? 0.0f : 1.0f;
    ps->pathPositionPrevious = ps->pathPosition;
    ps->pathScale = scale;
    if (scale < 0) {
        Instance_SetPathIndex(inst, -1);
        return;
    }
    ps->pathOrientation = orientation;
    ps->pathEndAction = endAction;
    float x0, y0, f;
    Path_GetPoint(p, 0, &x0, &y0, &f);
    if (relative) {
        ps->pathOriginX = inst->x;
        ps->pathOriginY = inst->y;
    } else {
        float sx, sy;
        Path_GetPoint(p, speed < 0 ? 1.0f : 0.0f, &sx, &sy, &f);
        Instance_SetPosition(inst, sx, sy);
        ps->pathOriginX = x0;
        ps->pathOriginY = y0;
    }
}

bool Instance_PathStep(CInstance* inst) {
    PathState* ps = inst->pathState;
    if (!ps || !Path_Exists(ps->pathIndex)) return false;
    float length = Path_GetLength(ps->pathIndex);
    if (!(length > 0)) return false;
    int32_t path = ps->pathIndex;
    float theta = Rad(ps->pathOrientation);
    float px, py, f;
    Path_GetPoint(path, ps->pathPosition, &px, &py, &f);
    f = f / (ps->pathScale * 100.0f);
    // The raw position decides the end check before clamping.
    float raw = ps->pathPosition + ps->pathSpeed * f / length;
    Instance_SetPathPosition(inst, raw);
    bool ended = false;
    if (raw >= 1 || raw <= 0) {
        ended = ps->pathSpeed != 0;
        bool atStart = raw < 0 || (raw == 0 && ps->pathSpeed < 0);
        bool atEnd = raw > 1 || (raw == 1 && ps->pathSpeed > 0);
        if (atStart || atEnd) {
            switch (ps->pathEndAction) {
            case 0:
                ps->pathPosition = atStart ? 0.0f : 1.0f;
                Instance_SetPathIndex(inst, -1);
                break;
            case 1:
                Instance_SetPathPosition(inst, atStart ? raw + 1 : raw - 1);
                break;
            case 2: {
                float x0, y0, x1, y1, ff;
                Path_GetPoint(path, 0, &x0, &y0, &ff);
                Path_GetPoint(path, 1, &x1, &y1, &ff);
                float dx = x1 - x0, dy = y1 - y0;
                float X = (std::cos(theta) * dx + std::sin(theta) * dy) * ps->pathScale;
                float Y = (std::cos(theta) * dy - std::sin(theta) * dx) * ps->pathScale;
                if (atStart) {
                    ps->pathOriginX -= X;
                    ps->pathOriginY -= Y;
                    Instance_SetPathPosition(inst, raw + 1);
                } else {
                    ps->pathOriginX += X;
                    ps->pathOriginY += Y;
                    Instance_SetPathPosition(inst, raw - 1);
                }
                break;
            }
            case 3:
                if (atStart) {
                    Instance_SetPathPosition(inst, -raw);
                    ps->pathSpeed = std::fabs(ps->pathSpeed);
                } else {
                    ps->pathSpeed = -std::fabs(ps->pathSpeed);
                    Instance_SetPathPosition(inst, 2 - raw);
                }
                break;
            default:
                ps->pathPosition = 1;
                Instance_SetPathIndex(inst, -1);
                break;
            }
        }
    }
    float x0, y0, ff;
    Path_GetPoint(path, 0, &x0, &y0, &ff);
    Path_GetPoint(path, ps->pathPosition, &px, &py, &ff);
    px -= x0;
    py -= y0;
    float tx = (px * std::cos(theta) + py * std::sin(theta)) * ps->pathScale + ps->pathOriginX;
    float ty = (py * std::cos(theta) - px * std::sin(theta)) * ps->pathScale + ps->pathOriginY;
    if (inst->hspeed != tx - inst->x) {
        inst->hspeed = tx - inst->x;
        Instance_RecomputeDirectionSpeed(inst);
    }
    if (inst->vspeed != ty - inst->y) {
        inst->vspeed = ty - inst->y;
        Instance_RecomputeDirectionSpeed(inst);
    }
    if (inst->speed != 0) {
        inst->speed = 0;
        Instance_RecomputeHVSpeed(inst);
    }
    Instance_SetPosition(inst, tx, ty);
    return ended;
}
