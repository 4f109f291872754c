// __global_object_depths(): the object depth table by position, then the
// depth of every object by its object index.
#include "Depths.h"
#include "game/kiv.h"

KIV_SCRIPT(__global_object_depths) {
    // Each name is a string constant made once for the whole run.
    static kiv::Value names[KV_DEPTH_ENTRIES];
    Line(1); for (int32_t k = 0; k < KV_DEPTH_ENTRIES; ++k) G(__objectDepths).set(g_KvDepths[k].position, g_KvDepths[k].depth);
    Line(2); for (int32_t k = 0; k < KV_DEPTH_ENTRIES; ++k) G(__objectNames).set(g_KvDepths[k].position, kiv::Literal(names[k], g_KvDepths[k].name));
    Line(3); kiv::Value n = Call(array_length_1d, G(__objectDepths));
    Line(4); G(__objectID2Depth) = NewArray();
    Line(5); for (kiv::Value i = 0; Lt(i, n); i += 1) {
    Line(6);     kiv::Value id = Call(asset_get_index, G(__objectNames)[i]);
    Line(7);     if (Ge(id, 0)) G(__objectID2Depth).set(id, G(__objectDepths)[i]);
             }
    return result;
}
