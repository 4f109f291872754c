// The helper layer's out-of-line parts.
#include "game/kiv.h"
#include "game/PendingReport.h"

namespace kiv {

Value MethodOf(ScriptFunction script, QVObjectBase* self) {
    Value out;
    Method_Create(&out.v, script, self);
    return out;
}

}  // namespace kiv

// The pending stubs of the generated tables call this.
RValue* KvGame_PendingScript(const char* name, RValue* result) { return kv_pending::Answer(name, result); }
// A pending script called from compiled code: answered the same way, the
// result handed back by value.
RValue KvGame_PendingScriptValue(const char* name) {
    RValue result = RValue_Undefined();
    kv_pending::Answer(name, &result);
    return result;
}
