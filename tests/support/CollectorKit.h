// The collector as the runtime tests drive it: present and on, run on the
// main thread (no collector thread), a target frame time of 100 us, objects
// born young, and its generations' counts started afresh.
#pragma once

#include "runtime/values/GC.h"

inline void Test_StartCollectorOnTheMainThread() {
    GC_SetPresent(true);
    GC_SetHeadless(false);
    GC_Enable(true);
    GC_SetMultithreaded(false);
    GC_SetTargetFrameTime(100);
    GC_SetBirthGeneration(0);
    GC_Reset();
}
