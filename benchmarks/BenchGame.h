// A game built in memory for the benchmarks that run its frames: the link
// tables its compiled functions are bound through, and the boot from its
// data image.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/Variable.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datafile/GameData.h"
#include "runtime/rooms/BuiltinTable.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/datafile/DataFileUpcalls.h"

struct BenchGame {
    std::vector<CompiledFunctionEntry> functions;
    std::vector<VariableRef*> variables{nullptr};
    std::vector<BuiltinRef*> builtins{nullptr};
    std::vector<uint8_t> image;
};

// Binds the compiled code to the game's functions; no globals.
inline void BenchGame_Link(BenchGame& g, CompiledCodeLink* link) {
    link->globalCount = 0;
    link->variableCount = 0;
    link->functionCount = (int32_t)g.functions.size();
    link->variables = g.variables.data();
    link->builtins = g.builtins.data();
    link->functions = g.functions.data();
    link->stackTraceHead = &g_StackTraceHead;
}

// Loads the game's image as the data file (linked through `link`, with the
// runtime's builtins and errors kept quiet) and starts its first room with
// frame pacing off. False when the file does not load or the room does not
// start.
inline bool BenchGame_Boot(BenchGame& g, void (*link)(CompiledCodeLink*)) {
    Error_SetReporter([](const char*) {});
    Function_Reset();
    Variable_ResetBuiltins();
    Variable_InitBuiltins();
    g_DataFileUpcalls = DataFileUpcalls();
    g_DataFileUpcalls.linkCompiledCode = link;
    g_DataFileUpcalls.registerBuiltins = Run_RegisterBuiltins;
    Object_InstallLoadSteps();
    GameData_UseImage(g.image.data(), (uint32_t)g.image.size(), "/nowhere/data.win");
    if (!GameData_LoadAll() || !Runner_StartLoadedGame()) return false;
    g_Pacing.pacingOn = false;
    return true;
}
