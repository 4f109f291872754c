// Builtin function registry and the call path.
//
// Every builtin is registered by name into one table at start-up; compiled
// code calls a builtin only by its index in that table, bound at load.
// Entries are never removed or reordered, so an index stays valid for the
// whole run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/ProfilerMarkers.h"
#include "runtime/values/RValue.h"

class CInstance;

// (result, self, other, argument count, arguments). The result arrives
// undefined; the arguments stay the caller's and must not be released (but
// for those the caller offers, BuiltinOffer below).
// argc is the count the caller gave; args holds at least as many values as
// the routine's entry says it reads, those past argc undefined.
using BuiltinRoutine = void (*)(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);

// Defines (or declares) builtin routine `name` with the standard parameters
// result, self, other, argc and args, any of which the body may leave unused.
#define BUILTIN(name)                                                                                    \
    void name([[maybe_unused]] RValue* result, [[maybe_unused]] CInstance* self,                         \
              [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

struct BuiltinFunction {
    char* name;                   // the whole name, owned (memory manager)
    BuiltinRoutine routine;
    int32_t argumentCount;        // -1: any number
    int32_t reads;                // arguments the routine reads: a shorter call is padded
};

// `reads` 0 means the registered count (none for -1); a routine that reads
// more than it is registered with says how many.
void Function_Add(const char* name, BuiltinRoutine routine, int32_t argumentCount, int32_t reads = 0);
// A family's builtins as a table, registered in order. `reads` is given only
// where the routine reads more than the registered count.
struct BuiltinEntry {
    const char* name;
    BuiltinRoutine routine;
    int32_t argumentCount;
    int32_t reads = 0;
};
void Function_AddTable(const BuiltinEntry* entries, size_t count);
template <size_t N>
inline void Function_AddTable(const BuiltinEntry (&entries)[N]) {
    Function_AddTable(entries, N);
}
void Function_SetRoutine(const char* name, BuiltinRoutine routine);
bool Function_GetInfo(int32_t index, const char** name, BuiltinRoutine* routine, int32_t* argumentCount,
                      int32_t* reads = nullptr);
int32_t Function_Find(const char* name);  // first entry with the name, or -1
int32_t Function_Count();
void Function_Reset();  // empties the table (shutdown and tests)

// Index 500000 and up: extension function index - 500000, through the caller
// the extensions install (unbound functions leave the result undefined).
RValue* Function_CallBuiltin(CInstance* self, CInstance* other, RValue* result, int argc, int32_t index,
                             RValue** args);
// The same with the argument values side by side, handed to the routine in
// place (padded with undefined values to the count it reads).
RValue* Function_CallBuiltinValues(CInstance* self, CInstance* other, RValue* result, int argc, int32_t index,
                                   RValue* args);

// Function indices from here up name extension functions.
constexpr int32_t FUNCTION_EXTENSION_BASE = 500000;
// (self, other, extension function index, argc, args, result) -> false when
// the function is not bound to a native library (result untouched).
using ExtensionCaller = bool (*)(CInstance* self, CInstance* other, int32_t id, int argc, RValue* args,
                                 RValue* result);
void Function_SetExtensionCaller(ExtensionCaller caller);
// Calls extension function index - FUNCTION_EXTENSION_BASE; the result is
// left as it came when nothing is installed or the function is unbound.
bool Function_CallExtension(CInstance* self, CInstance* other, int32_t index, int argc, RValue* args,
                            RValue* result);
// Calls a routine that reads `reads` arguments with the argc values at args
// (shared, as for any builtin call). A shorter call runs on a copy padded
// with undefined; what the routine leaves in the given cells is copied back.
void Function_CallRoutine(BuiltinRoutine routine, int32_t reads, RValue* result, CInstance* self, CInstance* other,
                          int argc, RValue* args);

// Arguments a builtin may take over. A caller whose arguments include values
// made for the call alone, which it would release after it, may offer them:
// it names its argument list and the offered arguments (bit i for args[i])
// here for the length of the call, and clears them after. A builtin that
// would store such an argument as it stands may instead move it (keeping
// its count, raising none) and mark it taken; the caller then releases only
// what was not taken, however the call ends (an error after the taking
// too). A builtin takes only from the very list named here: no other
// caller's list is ever that one. Each thread has its own offer.
struct BuiltinOffer {
    const RValue* args = nullptr;
    uint32_t offered = 0;
    uint32_t taken = 0;
};
extern thread_local constinit BuiltinOffer g_BuiltinOffer;
inline bool Builtin_MayTake(const RValue* args, int i) {
    return g_BuiltinOffer.args == args && ((g_BuiltinOffer.offered >> i) & 1);
}
inline void Builtin_Took(int i) { g_BuiltinOffer.taken |= 1u << i; }

// The table, read inline by the direct call below.
extern BuiltinFunction* g_Functions;
extern int32_t g_FunctionCount;
extern const char* g_CurrentBuiltinName;

// Calls builtin `index` with argc values side by side at args (shared with
// the caller, as for any builtin call) into result, which the caller made
// undefined: the registered routine is called at once when the call passes
// all the arguments it reads; anything else (an extension, padding, an index
// outside the table) takes Function_CallBuiltinValues, and so does every call
// while the profiler collects (it opens the builtin's marker).
// The index is tested against the table as an unsigned number, one compare
// for both ends (a negative index is past the count that way).
inline void Function_CallDirect(CInstance* self, CInstance* other, RValue* result, int argc, int32_t index,
                                RValue* args) {
    if (!__builtin_expect(g_ProfilingActive, 0) && (uint32_t)index < (uint32_t)g_FunctionCount) {
        const BuiltinFunction& f = g_Functions[(uint32_t)index];
        if (f.routine && argc >= f.reads) {
            // The caller's name comes back however the routine ends.
            struct Restore {
                const char* saved;
                ~Restore() { g_CurrentBuiltinName = saved; }
            } restore{g_CurrentBuiltinName};
            g_CurrentBuiltinName = f.name;
            f.routine(result, self, other, argc, args);
            return;
        }
    }
    Function_CallBuiltinValues(self, other, result, argc, index, args);
}
