// The collector as the runtime tests drive it: present and on, run on the
// main thread (no collector thread), a target frame time of 100 us, objects
// born young, and its generations' counts started afresh.
#pragma once

#include <cstdint>

#include "runtime/values/GC.h"
#include "runtime/values/Struct.h"

inline void Test_StartCollectorOnTheMainThread() {
    GC_SetPresent(true);
    GC_SetHeadless(false);
    GC_Enable(true);
    GC_SetMultithreaded(false);
    GC_SetTargetFrameTime(100);
    GC_SetBirthGeneration(0);
    GC_Reset();
}

// A fresh struct born in the given generation, as if it had lived through
// that many collections.
inline QVObjectBase* StructBornIn(int32_t generation) {
    int32_t saved = GC_GetBirthGeneration();
    GC_SetBirthGeneration(generation);
    QVObjectBase* o = Struct_New();
    GC_SetBirthGeneration(saved);
    return o;
}
