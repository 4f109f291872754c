// CodeLink: how the compiled game code is bound to the runtime.
//
// The game's scripts, object events and room code are native functions
// compiled ahead of time. They reach the runtime only through numbers that
// they read from tables of their own at every use: variable ids (VariableRef),
// builtin indices (BuiltinRef) and function ids (FunctionRef). The compiled
// code hands those tables over in one CompiledCodeLink; the numbers are
// written into them while the game data file loads:
//
//   global k                    -> 100000 + k (slot k of the global object)
//   other variable names        -> a builtin variable's index, else
//                                  100000 + its position in the member-name
//                                  list (new names after the globals)
//   builtin record naming a script             -> 100000 + script index
//   ... an extension function                  -> 500000 + its index
//   ... a builtin                              -> its builtin table index
//   ... nothing known                          -> -1
//   compiled function i with a FunctionRef     -> the index its own name
//                                                 resolves to when above 0,
//                                                 else 100000 + i
//
// Code index n of the data file (object events, scripts, room code, the
// global and game-end lists) runs entry n of the compiled-function table.
#pragma once

#include <cstdint>

#include "runtime/values/Code.h"

struct GameImage;
struct StackTraceFrame;

// One variable-name record of the compiled game; id -1 until load.
struct VariableRef {
    const char* name;
    int32_t id;
};

// One builtin record of the compiled game; index 0 until load.
struct BuiltinRef {
    const char* name;
    int32_t index;
};

// The record the compiled code fills in and hands to the runtime.
struct CompiledCodeLink {
    const uint8_t* embeddedData;        // the whole data image inside the program, or null
    uint32_t embeddedSize;
    int32_t globalCount;                // the leading variable records that are globals
    int32_t variableCount;              // member-name list capacity at load
    int32_t functionCount;              // entries of the compiled-function table
    VariableRef** variables;            // null-terminated
    BuiltinRef** builtins;              // null-terminated
    CompiledFunctionEntry* functions;   // functionCount entries
    StackTraceFrame** stackTraceHead;   // where the innermost frame is kept
    // The compiled code's own start and end, both optional: `startCode` runs
    // once the link is installed, before the first script; `endCode` when the
    // game's data is freed, after the last script and while values can still
    // be released.
    void (*startCode)();
    void (*endCode)();
};

constexpr int32_t EXTENSION_ID_BASE = 500000;

// The link of the current load (null before RunnerLoadGame, or when the
// runner was given no compiled code).
CompiledCodeLink* CodeLink_Get();
// Takes the link record (filled by the compiled code's link routine) and
// installs its compiled-function table; null forgets it.
void CodeLink_Install(CompiledCodeLink* link);

// Name tables and global ids, before the chunk walk of the second pass.
void CodeLink_RegisterGlobals();
// Variable ids, builtin indices and function ids, after the chunk walk.
void CodeLink_BindAll();

// Resolves a function name: scripts (last of that exact name) first, then
// extension functions, then builtins (first of that name). False with -1
// when the name is null, empty or unknown.
bool Code_FindFunctionIndex(const char* name, int32_t* index);

// True when code index id can run: -1 (none) or, with the top bit masked
// off, an entry of the compiled-function table. Otherwise the load error
// naming `what` is reported and the answer is false.
bool CodeLink_CheckCodeIndex(int32_t id, const char* what);

// Bytecode references (files that carry them): VARI in the first pass,
// FUNC in the second. Both patch the bytecode in the image; every reference
// chain is bounded by the image.
bool VARI_Load(GameImage& image, uint32_t payload, uint32_t size);
bool FUNC_Load(GameImage& image, uint32_t payload, uint32_t size);

// Local names of code entries kept from the FUNC chunk.
int32_t CodeLocals_Count();
const char* CodeLocals_CodeName(int32_t entry);
int32_t CodeLocals_LocalCount(int32_t entry);
const char* CodeLocals_LocalName(int32_t entry, int32_t local);
void CodeLocals_Free();
