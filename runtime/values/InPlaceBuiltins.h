// Builtins that compiled code works out where it stands for plain number
// arguments, instead of calling through the table: sin, and the sprite size
// queries and part draw a wave's rows make each row. Each module that registers one of
// them names its routine here as it registers it, and compiled code takes
// its own way only while the table's entry at the call's index is still
// that routine (nothing replaced it, the index names it) and the profiler
// is off; any other argument, entry or state makes the ordinary call. What
// both ways work out is the same code (Math_SnapSin, the sprite's fields),
// so they give the same number.
#pragma once

#include <cmath>
#include <cstdint>

#include "runtime/values/Compare.h"
#include "runtime/values/Function.h"

// The registered routines (null until their module registers them).
struct InPlaceBuiltinRoutines {
    BuiltinRoutine sin = nullptr;
    BuiltinRoutine spriteWidth = nullptr;
    BuiltinRoutine spriteHeight = nullptr;
    BuiltinRoutine drawSpritePart = nullptr;
};
inline constinit InPlaceBuiltinRoutines g_InPlaceBuiltins;

// True while the table's entry `index` is `routine` and the profiler is off
// (it opens each builtin's marker, which only the ordinary call does).
inline bool Builtin_IsInPlace(int32_t index, BuiltinRoutine routine) {
    return !__builtin_expect(g_ProfilingActive, 0) && (uint32_t)index < (uint32_t)g_FunctionCount && routine &&
           g_Functions[(uint32_t)index].routine == routine;
}

// sin as the builtin gives it: a result below the comparison epsilon in
// magnitude is exactly 0, so that sin(pi) compares equal to 0.
inline double Math_SnapSin(double x) {
    double r = std::sin(x);
    return std::fabs(r) < g_CompareEpsilon ? 0.0 : r;
}
