// Hooks the value core calls into the object protocol. The struct runtime
// replaces these with the full member lookup and method calls.
#include "Files/Code/ObjectBase.h"
#include "Files/Code/ScriptSemantics.h"

bool Object_CallToString(QVObjectBase*, RValue*) { return false; }
int32_t Object_InstanceId(const QVObjectBase*) { return 0; }
int Object_DefaultValue(QVObjectBase*, RValue*, uint32_t) { return JS_FAIL; }
void GC_WriteBarrier(QVObjectBase*, QVObjectBase*) {}
