// A registered builtin called by name, the way the runner calls it: through
// the registry's routine, with the argument count the routine reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/values/Function.h"
#include "runtime/values/RValue.h"

// The builtin's result; the arguments stay the caller's. A name that is not
// registered fails the test and leaves the result undefined.
inline RValue Test_CallBuiltin(const char* name, std::vector<RValue>& args) {
    RValue result = RValue_Undefined();
    const int32_t index = Function_Find(name);
    EXPECT_GE(index, 0) << name;
    const char* n = nullptr;
    BuiltinRoutine routine = nullptr;
    int32_t count = 0;
    int32_t reads = 0;
    if (index >= 0 && Function_GetInfo(index, &n, &routine, &count, &reads))
        Function_CallRoutine(routine, reads, &result, nullptr, nullptr, (int)args.size(), args.data());
    return result;
}

// The same, the arguments freed after the call.
inline RValue Test_CallBuiltinFreeing(const char* name, std::vector<RValue> args) {
    RValue result = Test_CallBuiltin(name, args);
    for (RValue& a : args) RValue_Free(&a);
    return result;
}
