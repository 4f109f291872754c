// Motion builtins that are not collision moves: setting and adding motion,
// wrapping and random placement in the room, and starting and ending a path.
// Directions are degrees counter-clockwise with y growing downwards, so a
// direction d moves by (cos d, -sin d); arithmetic is single precision.
#include <cmath>

#include "runtime/core/Random.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/builtins/Function_Instance.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/CollisionQuery.h"
#include "runtime/rooms/Room.h"

namespace {

// Tries before move_random gives up and leaves the caller in place.
constexpr int RANDOM_PLACE_TRIES = 100;

CInstance* Caller(CInstance* self) { return Instance_Cast(self); }

void MoveWrap(CInstance* inst, bool horizontal, bool vertical, float margin) {
    if (!g_RunRoom) return;
    float x = inst->x, y = inst->y;
    float w = (float)g_RunRoom->width, h = (float)g_RunRoom->height;
    if (horizontal) {
        if (x < -margin) x = x + w + 2 * margin;
        if (x > w + margin) x = x - w - 2 * margin;
    }
    if (vertical) {
        if (y < -margin) y = y + h + 2 * margin;
        if (y > h + margin) y = y - h - 2 * margin;
    }
    Instance_SetPosition(inst, x, y);
}

// A draw in [low, high) snapped down to a multiple of snap when snap > 0.
float RandomCoordinate(int32_t low, int32_t high, int32_t snap) {
    float v = (float)low + (float)Random_IntBelow(high - low);
    if (snap > 0) v = (float)snap * std::floor(v / (float)snap);
    return v;
}

void MoveRandom(CInstance* inst, int32_t hsnap, int32_t vsnap) {
    if (!g_RunRoom) return;
    int32_t xlow = 0, xhigh = g_RunRoom->width, ylow = 0, yhigh = g_RunRoom->height;
    if (Sprite_Exists(inst->spriteIndex) || Sprite_Exists(inst->maskIndex)) {
        // The whole box stays in the room.
        Instance_ComputeBoundingBox(inst, true);
        xlow = (int32_t)std::lround(inst->x - inst->bboxLeft);
        xhigh = (int32_t)std::lround((float)g_RunRoom->width + inst->x - inst->bboxRight);
        ylow = (int32_t)std::lround(inst->y - inst->bboxTop);
        yhigh = (int32_t)std::lround((float)g_RunRoom->height + inst->y - inst->bboxBottom);
    }
    for (int i = 0; i < RANDOM_PLACE_TRIES; ++i) {
        float x = RandomCoordinate(xlow, xhigh, hsnap);
        float y = RandomCoordinate(ylow, yhigh, vsnap);
        if (Instance_PlaceFree(inst, x, y)) {
            Instance_SetPosition(inst, x, y);
            return;
        }
    }
}

static BUILTIN(F_motion_set) {
    float direction = Arg_GetFloat(args, 0), speed = Arg_GetFloat(args, 1);
    if (CInstance* inst = Caller(self)) {
        Instance_SetDirection(inst, direction);
        Instance_SetSpeed(inst, speed);
    }
}

static BUILTIN(F_motion_add) {
    float direction = Arg_GetFloat(args, 0), speed = Arg_GetFloat(args, 1);
    if (CInstance* inst = Caller(self)) Instance_MotionAdd(inst, direction, speed);
}

static BUILTIN(F_move_wrap) {
    bool horizontal = Arg_GetBool(args, 0), vertical = Arg_GetBool(args, 1);
    float margin = Arg_GetFloat(args, 2);
    if (CInstance* inst = Caller(self)) MoveWrap(inst, horizontal, vertical, margin);
}

static BUILTIN(F_move_random) {
    int32_t hsnap = Arg_GetInt32(args, 0), vsnap = Arg_GetInt32(args, 1);
    if (CInstance* inst = Caller(self)) MoveRandom(inst, hsnap, vsnap);
}

static BUILTIN(F_path_start) {
    int32_t path = Arg_GetInt32(args, 0);
    float speed = Arg_GetFloat(args, 1);
    int32_t endAction = Arg_GetInt32(args, 2);
    bool absolute = Arg_GetBool(args, 3);
    if (CInstance* inst = Caller(self)) Instance_StartPath(inst, path, speed, 1.0f, 0.0f, !absolute, endAction);
}

static BUILTIN(F_path_end) {
    if (CInstance* inst = Caller(self)) Instance_StartPath(inst, -1, 0.0f, 1.0f, 0.0f, true, 0);
}

const BuiltinEntry MOTION_ENTRIES[] = {
    {"motion_set", F_motion_set, 2},
    {"motion_add", F_motion_add, 2},
    {"move_wrap", F_move_wrap, 3},
    {"move_random", F_move_random, 2},
    {"path_start", F_path_start, 4},
    {"path_end", F_path_end, 0},
};

}  // namespace

void FunctionMotion_RegisterBuiltins() { Function_AddTable(MOTION_ENTRIES); }
