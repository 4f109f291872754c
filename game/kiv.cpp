// The helper layer's out-of-line parts.
#include "game/kiv.h"

namespace kiv {

Value MethodOf(ScriptFunction script, QVObjectBase* self) {
    Value out;
    Method_Create(&out.v, script, self);
    return out;
}

RValue* PendingScript(const char* name, RValue* result) {
    if (result) *result = RValue_Undefined();
    Error_Raise("Script %s is not built yet: it is pending, so this call does nothing", name);
    return result;
}

}  // namespace kiv

// The pending stubs of the generated tables call this.
RValue* KvGame_PendingScript(const char* name, RValue* result) { return kiv::PendingScript(name, result); }
// A pending script called from compiled code: the same error, and no result.
RValue KvGame_PendingScriptValue(const char* name) {
    RValue result = RValue_Undefined();
    kiv::PendingScript(name, &result);
    return result;
}
