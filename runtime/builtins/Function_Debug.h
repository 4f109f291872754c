// The debug builtins: messages to the debug console, the debug overlay
// switch and the debug commands of debug_event.
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"

// Switches the debug commands set.
struct DebugSwitches {
    bool vmTrace = false;
    bool ignoreBadReferences = false;  // unresolved interpreter variables read as undefined
    bool outputDebug = false;
};
extern DebugSwitches g_DebugSwitches;

// Counts of tables that other modules own, for "ResourceCounts".
struct ResourceCountsInfo {
    int32_t motionGrids = 0, motionGridMax = -1, motionGridSize = 0;
    int32_t surfaces = 0;
    int32_t audioEmitters = 0, audioEmitterMax = -1, audioEmitterSize = 0;
    int32_t particleSystems = 0, particleSystemMax = -1, particleSystemSize = 0;
    int32_t particleEmitters = 0;
    int32_t particleTypes = 0, particleTypeMax = -1, particleTypeSize = 0;
    int32_t timeSources = 0;
    int32_t rooms = 0, timelines = 0;
    bool hasRoom = false;
    int32_t instances = 0;
};

// Prints one value as show_debug_message prints its first argument.
void Direct_show_debug_message(const RValue* value);

void Debug_RegisterBuiltins();
