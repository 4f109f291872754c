// The collector's builtins: short wrappers over GC.h.
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"
#include "runtime/values/GC.h"
#include "runtime/values/Struct.h"

namespace {

BUILTIN(F_GcCollect) { GC_RequestCollect(); }

BUILTIN(F_GcEnable) {
    if (argc < 1) return;
    GC_Enable(Arg_GetBool(args, 0));
}

BUILTIN(F_GcIsEnabled) {
    *result = RValue_Real(GC_IsEnabled() ? 1.0 : 0.0);
}

BUILTIN(F_GcTargetFrameTime) {
    if (argc < 1) return;
    GC_SetTargetFrameTime(Arg_GetInt64(args, 0));
}

BUILTIN(F_GcGetTargetFrameTime) {
    *result = RValue_Int64(GC_GetTargetFrameTime());
}

BUILTIN(F_GcGetStats) {
    int32_t counts[GC_GENERATIONS];
    GC_CountGenerations(counts);
    int32_t last = GC_LastCollected();
    GCGenerationInfo info{};
    bool valid = GC_StatsValid() && last >= 0 && last < GC_GENERATIONS;
    if (valid) info = GC_GetGenerationInfo(last);

    RValue_SetUndefined(result);
    Struct_Create(result);
    QVObjectBase* s = result->obj;
    ObjectBase_SetMemberReal(s, "objects_touched", valid ? info.marked : 0);
    ObjectBase_SetMemberReal(s, "objects_collected", valid ? info.freed : 0);
    ObjectBase_SetMemberReal(s, "traversal_time", valid ? (double)info.time : 0);
    ObjectBase_SetMemberReal(s, "collection_time", (double)GC_CollectionTime());
    ObjectBase_SetMemberReal(s, "gc_frame", GC_FrameCounter());
    ObjectBase_SetMemberReal(s, "generation_collected", last);
    ObjectBase_SetMemberReal(s, "num_generations", GC_GENERATIONS);
    RValue perGeneration = RValue_Undefined();
    RValue_SetNewArray(&perGeneration, GC_GENERATIONS);
    for (int32_t g = 0; g < GC_GENERATIONS; ++g) perGeneration.arr->elements[g] = RValue_Real(counts[g]);
    ObjectBase_SetMemberValue(s, "num_objects_in_generation", &perGeneration);
    RValue_Free(&perGeneration);
}

}  // namespace

void GC_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"gc_collect", F_GcCollect, 0},
        {"gc_enable", F_GcEnable, 1},
        {"gc_is_enabled", F_GcIsEnabled, 0},
        {"gc_target_frame_time", F_GcTargetFrameTime, 1},
        {"gc_get_target_frame_time", F_GcGetTargetFrameTime, 1},
        {"gc_get_stats", F_GcGetStats, 0},
    };
    Function_AddTable(kBuiltins);
}
