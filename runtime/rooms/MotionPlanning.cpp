#include "runtime/rooms/MotionPlanning.h"

#include <cmath>

#include "runtime/rooms/Instance.h"
#include "runtime/rooms/CollisionQuery.h"
#include "runtime/rooms/RoomsUpcalls.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kPointSpeed = 100.0f;

MotionPotentialSettings g_Settings;

bool PointFree(CInstance* self, float x, float y, int32_t target, bool checkAll) {
    if (target == COLLISION_TARGET_ALL)
        return checkAll ? Instance_PlaceEmpty(self, x, y, COLLISION_TARGET_ALL) : Instance_PlaceFree(self, x, y);
    return !Instance_PlaceMeeting(self, target, x, y);
}

// Moves to P when P is free, facing it.
void MoveTowards(CInstance* self, float px, float py, int32_t target, bool checkAll) {
    if (!PointFree(self, px, py, target, checkAll)) return;
    Instance_SetDirection(self, Motion_PointDirection(self->x, self->y, px, py));
    Instance_SetPosition(self, px, py);
}

float Normalise(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

// The potential-field probe of one direction.
bool TryDirection(CInstance* self, float theta, float step, int32_t target, bool checkAll) {
    float diff = std::fabs(Normalise(theta) - Normalise(self->direction));
    if (diff > 180.0f) diff = 360.0f - diff;
    if (diff > g_Settings.maxRotation) return false;
    const float r = theta * kPi / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    const float ahead = step * g_Settings.lookAhead;
    if (!PointFree(self, self->x + c * ahead, self->y - s * ahead, target, checkAll)) return false;
    const float nx = self->x + c * step, ny = self->y - s * step;
    if (!PointFree(self, nx, ny, target, checkAll)) return false;
    Instance_SetDirection(self, theta);
    Instance_SetPosition(self, nx, ny);
    return true;
}

// One search of directions around the goal's; turns on the spot when none works.
bool PotentialSearch(CInstance* self, float gx, float gy, float step, int32_t target, bool checkAll) {
    const float base = Motion_PointDirection(self->x, self->y, gx, gy);
    for (float r = 0; r < 180.0f; r += g_Settings.rotationStep) {
        if (TryDirection(self, base - r, step, target, checkAll)) return true;
        if (TryDirection(self, base + r, step, target, checkAll)) return true;
    }
    if (g_Settings.rotateOnSpot) Instance_SetDirection(self, self->direction + g_Settings.maxRotation);
    return false;
}

float Distance(const CInstance* self, float x, float y) {
    const float dx = x - self->x, dy = y - self->y;
    return std::sqrt(dx * dx + dy * dy);
}

bool PathUsable(int32_t path) { return g_RoomsUpcalls.pathExists && g_RoomsUpcalls.pathExists(path); }

// A path is planned only towards a goal that is a finite point: with NaN or
// infinity every step would land on NaN, never reach the goal and never stop.
bool Plannable(const CInstance* self, float x, float y, float step) {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(step) && std::isfinite(self->x) &&
           std::isfinite(self->y);
}

void PathStart(int32_t path, float x, float y) {
    if (g_RoomsUpcalls.pathClear) g_RoomsUpcalls.pathClear(path);
    if (g_RoomsUpcalls.pathSetKind) g_RoomsUpcalls.pathSetKind(path, 0);
    if (g_RoomsUpcalls.pathSetClosed) g_RoomsUpcalls.pathSetClosed(path, false);
    if (g_RoomsUpcalls.pathAddPoint) g_RoomsUpcalls.pathAddPoint(path, x, y, kPointSpeed);
}

void PathAdd(int32_t path, float x, float y) {
    if (g_RoomsUpcalls.pathAddPoint) g_RoomsUpcalls.pathAddPoint(path, x, y, kPointSpeed);
}

float PathLength(int32_t path) { return g_RoomsUpcalls.pathLength ? g_RoomsUpcalls.pathLength(path) : 0.0f; }

// Keeps the instance's position and direction and puts them back.
struct Saved {
    CInstance* self;
    float x, y, direction;
    explicit Saved(CInstance* s) : self(s), x(s->x), y(s->y), direction(s->direction) {}
    ~Saved() {
        Instance_SetPosition(self, x, y);
        Instance_SetDirection(self, direction);
    }
};

}  // namespace

const MotionPotentialSettings& MotionPotential_Get() { return g_Settings; }

void MotionPotential_Settings(float maxRotation, float rotationStep, float lookAhead, bool onSpot) {
    g_Settings.maxRotation = maxRotation < 1 ? 1 : maxRotation;
    g_Settings.rotationStep = rotationStep < 1 ? 1 : rotationStep;
    g_Settings.lookAhead = lookAhead < 1 ? 1 : lookAhead;
    g_Settings.rotateOnSpot = onSpot;
}

void MotionPotential_Reset() { g_Settings = MotionPotentialSettings(); }

float Motion_PointDirection(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1, dy = y2 - y1;
    if (dx == 0) return dy > 0 ? 270.0f : (dy < 0 ? 90.0f : 0.0f);
    const float a = std::atan2(dy, dx) * 180.0f / kPi;
    return a <= 0 ? -a : 360.0f - a;
}

bool Motion_LinearStep(QVObjectBase* selfObj, float x, float y, float step, int32_t target, bool checkAll) {
    CInstance* self = Instance_SelfOrError(selfObj);
    if (!self) return false;
    if (self->x == x && self->y == y) return true;
    const float d = Distance(self, x, y);
    if (d <= step) {
        MoveTowards(self, x, y, target, checkAll);
        return true;
    }
    MoveTowards(self, self->x + (x - self->x) * step / d, self->y + (y - self->y) * step / d, target, checkAll);
    return false;
}

bool Motion_LinearPath(QVObjectBase* selfObj, int32_t path, float x, float y, float step, int32_t target,
                       bool checkAll) {
    CInstance* self = Instance_SelfOrError(selfObj);
    if (!self || !PathUsable(path) || !(step > 0) || !Plannable(self, x, y, step)) return false;
    Saved saved(self);
    PathStart(path, self->x, self->y);
    for (;;) {
        if (self->x == x && self->y == y) {
            PathAdd(path, x, y);
            return true;
        }
        const float px = self->x, py = self->y;
        const float d = Distance(self, x, y);
        const bool last = d <= step;
        if (last) MoveTowards(self, x, y, target, checkAll);
        else MoveTowards(self, px + (x - px) * step / d, py + (y - py) * step / d, target, checkAll);
        if (last) {
            PathAdd(path, x, y);
            return true;
        }
        if (self->x == px && self->y == py) return false;
        PathAdd(path, self->x, self->y);
    }
}

bool Motion_PotentialStep(QVObjectBase* selfObj, float x, float y, float step, int32_t target, bool checkAll) {
    CInstance* self = Instance_SelfOrError(selfObj);
    if (!self) return false;
    if (self->x == x && self->y == y) return true;
    if (Distance(self, x, y) <= step) {
        MoveTowards(self, x, y, target, checkAll);
        return true;
    }
    PotentialSearch(self, x, y, step, target, checkAll);
    return false;
}

bool Motion_PotentialPath(QVObjectBase* selfObj, int32_t path, float x, float y, float step, float factor,
                          int32_t target, bool checkAll) {
    CInstance* self = Instance_SelfOrError(selfObj);
    if (!self || !PathUsable(path) || !(factor >= 1) || !(step > 0) || !std::isfinite(factor) ||
        !Plannable(self, x, y, step))
        return false;
    Saved saved(self);
    const float limit = Distance(self, x, y) * factor;
    PathStart(path, self->x, self->y);
    float previous = PathLength(path);
    int32_t stalled = 0;
    for (;;) {
        if (self->x == x && self->y == y) {
            PathAdd(path, x, y);
            return true;
        }
        if (Distance(self, x, y) <= step) {
            MoveTowards(self, x, y, target, checkAll);
            PathAdd(path, x, y);
            return true;
        }
        PotentialSearch(self, x, y, step, target, checkAll);
        PathAdd(path, self->x, self->y);
        const float length = PathLength(path);
        if (length > limit) return false;
        if (length != previous) stalled = 0;
        else if (++stalled > 100) return false;
        previous = length;
    }
}
