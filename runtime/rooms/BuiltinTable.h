// The table of builtin variables: 222 entries in registration order (the
// order gives each its builtin index, which compiled code and the game data
// binding use). Indices below the instance-scope boundary (91) belong to
// instances; from the boundary up they are global.
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"

class CInstance;

constexpr int32_t BUILTIN_INSTANCE_COUNT = 91;
constexpr int32_t BUILTIN_TABLE_COUNT = 222;

// Empties the registry and registers the whole table (every pass of the runner).
void Variable_InitBuiltins();
void Variable_RegisterInstanceBuiltins();
void Variable_RegisterGlobalBuiltins();

// The running script's arguments, set by the script call paths.
struct ScriptArguments {
    RValue** values;
    int32_t count;
};
extern ScriptArguments g_ScriptArguments;

// Restores the caller's arguments when a call returns.
struct ScriptArgumentsScope {
    ScriptArguments saved;
    ScriptArgumentsScope(RValue** values, int32_t count) : saved(g_ScriptArguments) {
        g_ScriptArguments = {values, count};
    }
    ~ScriptArgumentsScope() { g_ScriptArguments = saved; }
};

// Sprite size and origin for sprite_width and its kin (0 width, 1 height,
// 2 x origin, 3 y origin); installed by the sprite module's owner.
extern double (*g_SpriteMetric)(int32_t sprite, int which);
// The layer variable of instances: whether a layer id names a layer of the
// current room, and moving an instance onto one (both may be null).
extern bool (*g_LayerExists)(int32_t id);
extern void (*g_LayerMoveInstance)(CInstance* inst, int32_t id);
