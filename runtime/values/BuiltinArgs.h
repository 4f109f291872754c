// Builtin arguments padded to the count a routine reads.
//
// A builtin is called with whatever count the caller passes; a routine that
// reads argument n of a shorter call would read past the caller's values.
// The file, buffer, INI and JSON families therefore pad a short call with
// undefined values (shallow copies: the caller keeps ownership), so a missing
// argument is reported by the argument readers like any wrong kind.
#pragma once

#include "runtime/values/Function.h"
#include "runtime/values/RValue.h"

template <int N>
struct BuiltinArgPad {
    RValue cells[N > 0 ? N : 1];
    RValue* args;
    int count;
    BuiltinArgPad(int argc, RValue* given) : args(given), count(argc) {
        if (argc >= N) return;
        for (int i = 0; i < N; ++i) cells[i] = (i < argc && given) ? given[i] : RValue_Undefined();
        args = cells;
    }
};

// Declares routine `name` reading `needed` arguments; the body sees
// `result`, `args` (at least `needed` values) and `argc` (the count given).
#define KV_BUILTIN(name, needed)                                                             \
    static void name##_Body(RValue* result, RValue* args, int argc);                          \
    static void name(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {        \
        BuiltinArgPad<needed> pad(argc, args);                                                \
        name##_Body(result, pad.args, argc);                                                  \
    }                                                                                         \
    static void name##_Body([[maybe_unused]] RValue* result, [[maybe_unused]] RValue* args,   \
                            [[maybe_unused]] int argc)

// Replaces a result (releasing what it held) with a number.
inline void Builtin_SetReal(RValue* result, double d) {
    RValue_Free(result);
    *result = RValue_Real(d);
}

// False, after "<name>() - wrong number of arguments", for a call with fewer
// arguments than the routine reads.
bool Builtin_HasArgs(int argc, int needed, const char* name);
