// A global that the game reads before the code that sets it has run (a
// screen opened ahead of the one that fills it, a loader not built yet),
// read as `neutral` while nothing has set it. It asks as
// variable_global_exists does, without reading the unset global, which is
// the runtime's read error.
#pragma once

#include "game/kiv.h"

namespace kv_known {

inline kiv::Value Known(const VariableRef& global, const kiv::Value& neutral) {
    RValue r = RValue_Unset();
    if (!g_GlobalObject || !Variable_GetFromObject(g_GlobalObject, global.id, ARRAY_INDEX_WHOLE, &r, false, false) ||
        RValue_Kind(r) == VALUE_UNSET) {
        RValue_Free(&r);
        return neutral;
    }
    return kiv::Value::Adopt(r);
}

}  // namespace kv_known
