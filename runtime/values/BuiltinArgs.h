// Small helpers shared by builtin routines.
#pragma once

#include "runtime/values/Function.h"
#include "runtime/values/RValue.h"

// Replaces a result (releasing what it held) with a number.
inline void Builtin_SetReal(RValue* result, double d) {
    RValue_Free(result);
    *result = RValue_Real(d);
}

// False, after "<name>() - wrong number of arguments", for a call with fewer
// arguments than the routine reads.
bool Builtin_HasArgs(int argc, int needed, const char* name);
