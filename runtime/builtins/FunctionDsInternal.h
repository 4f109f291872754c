// Helpers shared by the ds_* builtin sources; not for other modules.
#pragma once

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/core/MemoryManager.h"

// Arguments as a routine may read them: a call with fewer arguments than
// the routine reads sees undefined in the missing places.
class DsArgs {
public:
    DsArgs(int argc, RValue* args, int needed) : v(args) {
        if (argc >= needed) return;
        for (int i = 0; i < kMax; ++i) pad_[i] = (i < argc && args) ? args[i] : RValue_Undefined();
        v = pad_;
    }
    DsArgs(const DsArgs&) = delete;
    DsArgs& operator=(const DsArgs&) = delete;
    RValue* v;

private:
    static constexpr int kMax = 8;
    RValue pad_[kMax];
};

// The container named by argument n, or null after raising the index error.
inline CDS_List* DsArg_List(const RValue* args, int n) {
    CDS_List* c = DsList_Lookup(Arg_GetInt32(args, n));
    if (!c) Error_RaiseText(DS_ERROR_NO_INDEX);
    return c;
}
inline CDS_Map* DsArg_Map(const RValue* args, int n) {
    CDS_Map* c = DsMap_Lookup(Arg_GetInt32(args, n));
    if (!c) Error_RaiseText(DS_ERROR_NO_INDEX);
    return c;
}
inline CDS_Stack* DsArg_Stack(const RValue* args, int n) {
    CDS_Stack* c = DsStack_Lookup(Arg_GetInt32(args, n));
    if (!c) Error_RaiseText(DS_ERROR_NO_INDEX);
    return c;
}
inline CDS_Queue* DsArg_Queue(const RValue* args, int n) {
    CDS_Queue* c = DsQueue_Lookup(Arg_GetInt32(args, n));
    if (!c) Error_RaiseText(DS_ERROR_NO_INDEX);
    return c;
}
inline CDS_Priority* DsArg_Priority(const RValue* args, int n) {
    CDS_Priority* c = DsPriority_Lookup(Arg_GetInt32(args, n));
    if (!c) Error_RaiseText(DS_ERROR_NO_INDEX);
    return c;
}
inline CDS_Grid* DsArg_Grid(const RValue* args, int n) {
    CDS_Grid* c = DsGrid_Lookup(Arg_GetInt32(args, n));
    if (!c) Error_RaiseText(DS_ERROR_NO_INDEX);
    return c;
}

inline void Ds_SetReal(RValue* result, double d) {
    RValue_SetUndefined(result);
    *result = RValue_Real(d);
}

// A copy of a container value for a script: no container marks.
inline void Ds_SetCopy(RValue* result, const RValue* value) {
    RValue_Copy(result, value);
    result->kind &= KIND_MASK;
}

// Moves a taken cell's value into the result and leaves the number 0 behind.
inline void Ds_TakeCell(RValue* result, RValue* cell) {
    RValue_SetUndefined(result);
    *result = *cell;
    result->kind &= KIND_MASK;
    *cell = RValue_Real(0.0);
}

// The result becomes the save text; the text is freed.
inline void Ds_SetSaveText(RValue* result, char* text) {
    RValue_SetStringCopy(result, text ? text : "");
    MemoryManager_Free(text);
}

// The legacy flag of the read builtins: exactly three arguments, the third above 0.
inline bool Ds_LegacyArg(int argc, const RValue* args) { return argc == 3 && Arg_GetInt32(args, 2) > 0; }

// Registration of each family, in the order DS_RegisterBuiltins calls them.
void DsBuiltins_RegisterStack();
void DsBuiltins_RegisterQueue();
void DsBuiltins_RegisterList();
void DsBuiltins_RegisterMap();
void DsBuiltins_RegisterPriority();
void DsBuiltins_RegisterGrid();
