#include "runtime/values/Function.h"
#include "runtime/core/ProfilerMarkers.h"

#include <cstring>
#include <vector>

#include "runtime/values/Error.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/values/SharedString.h"

BuiltinFunction* g_Functions = nullptr;
thread_local constinit BuiltinOffer g_BuiltinOffer;
int32_t g_FunctionCount = 0;

namespace {
int32_t g_FunctionCapacity = 0;
}  // namespace

void Function_Add(const char* name, BuiltinRoutine routine, int32_t argumentCount, int32_t reads) {
    if (g_FunctionCount == g_FunctionCapacity) {
        int32_t cap = g_FunctionCapacity + 500;
        g_Functions = (BuiltinFunction*)MemoryManager_Realloc(g_Functions, sizeof(BuiltinFunction) * g_FunctionCapacity,
                                                              sizeof(BuiltinFunction) * cap);
        g_FunctionCapacity = cap;
    }
    BuiltinFunction& f = g_Functions[g_FunctionCount++];
    f.name = String_Duplicate(name ? name : "");
    f.routine = routine;
    f.argumentCount = argumentCount;
    f.reads = reads > 0 ? reads : (argumentCount > 0 ? argumentCount : 0);
}

void Function_AddTable(const BuiltinEntry* entries, size_t count) {
    for (size_t i = 0; i < count; ++i)
        Function_Add(entries[i].name, entries[i].routine, entries[i].argumentCount, entries[i].reads);
}

void Function_SetRoutine(const char* name, BuiltinRoutine routine) {
    int32_t i = Function_Find(name);
    if (i >= 0) g_Functions[i].routine = routine;
}

int32_t Function_Find(const char* name) {
    for (int32_t i = 0; i < g_FunctionCount; ++i)
        if (std::strcmp(g_Functions[i].name, name) == 0) return i;
    return -1;
}

bool Function_GetInfo(int32_t index, const char** name, BuiltinRoutine* routine, int32_t* argumentCount,
                      int32_t* reads) {
    if (index < 0 || index >= g_FunctionCount) return false;
    if (name) *name = g_Functions[index].name;
    if (routine) *routine = g_Functions[index].routine;
    if (argumentCount) *argumentCount = g_Functions[index].argumentCount;
    if (reads) *reads = g_Functions[index].reads;
    return true;
}

int32_t Function_Count() { return g_FunctionCount; }

void Function_Reset() {
    for (int32_t i = 0; i < g_FunctionCount; ++i) MemoryManager_Free(g_Functions[i].name);
    MemoryManager_Free(g_Functions);
    g_Functions = nullptr;
    g_FunctionCount = g_FunctionCapacity = 0;
}

namespace {
ExtensionCaller g_ExtensionCaller = nullptr;
}

void Function_SetExtensionCaller(ExtensionCaller caller) { g_ExtensionCaller = caller; }

bool Function_CallExtension(CInstance* self, CInstance* other, int32_t index, int argc, RValue* args,
                            RValue* result) {
    if (!g_ExtensionCaller || index < FUNCTION_EXTENSION_BASE) return false;
    return g_ExtensionCaller(self, other, index - FUNCTION_EXTENSION_BASE, argc < 0 ? 0 : argc, args, result);
}

RValue* Function_CallBuiltinValues(CInstance* self, CInstance* other, RValue* result, int argc, int32_t index,
                                   RValue* args) {
    RValue_SetUndefined(result);
    if (argc < 0) argc = 0;
    if (index >= FUNCTION_EXTENSION_BASE) {
        Function_CallExtension(self, other, index, argc, argc > 0 ? args : nullptr, result);
        return result;
    }
    if (index < 0 || index >= g_FunctionCount || !g_Functions[index].routine) {
        Error_Raise("unable to call builtin function %d: not registered", index);
        return result;
    }
    // The caller's name comes back however the routine ends.
    struct Restore {
        const char* saved;
        ~Restore() { g_CurrentBuiltinName = saved; }
    } restore{g_CurrentBuiltinName};
    ProfileScope marker(PROFILE_KIND_BUILTIN, index);
    g_CurrentBuiltinName = g_Functions[index].name;
    Function_CallRoutine(g_Functions[index].routine, g_Functions[index].reads, result, self, other, argc, args);
    return result;
}

RValue* Function_CallBuiltin(CInstance* self, CInstance* other, RValue* result, int argc, int32_t index,
                             RValue** args) {
    // The values side by side (they are shared with the caller for the
    // duration of the call, not copied): a few on the native stack.
    if (argc < 0) argc = 0;
    RValue local[16];
    RValue* packed = argc <= 16 ? local : (RValue*)MemoryManager_Alloc(sizeof(RValue) * (size_t)argc);
    for (int i = 0; i < argc; ++i) std::memcpy((void*)&packed[i], args[i], sizeof(RValue));
    struct Release {
        RValue* packed;
        RValue* local;
        ~Release() {
            if (packed != local) MemoryManager_Free(packed);
        }
    } release{packed, local};
    return Function_CallBuiltinValues(self, other, result, argc, index, packed);
}

void Function_CallRoutine(BuiltinRoutine routine, int32_t reads, RValue* result, CInstance* self, CInstance* other,
                          int argc, RValue* args) {
    if (argc < 0) argc = 0;
    if (argc >= reads) {
        routine(result, self, other, argc, args);
        return;
    }
    RValue local[16];
    RValue* padded = reads <= 16 ? local : (RValue*)MemoryManager_Alloc(sizeof(RValue) * (size_t)reads);
    if (argc > 0) std::memcpy((void*)padded, args, sizeof(RValue) * (size_t)argc);
    for (int i = argc; i < reads; ++i) padded[i] = RValue_Undefined();
    struct CopyBack {
        RValue* padded;
        RValue* local;
        RValue* args;
        int argc;
        ~CopyBack() {
            if (argc > 0) std::memcpy((void*)args, padded, sizeof(RValue) * (size_t)argc);
            if (padded != local) MemoryManager_Free(padded);
        }
    } back{padded, local, args, argc};
    routine(result, self, other, argc, padded);
}
