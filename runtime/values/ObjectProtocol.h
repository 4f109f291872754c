// The script object protocol: members by name with attribute bits, getter/
// setter pairs, "Arguments" and "Array" objects, calling script methods,
// native function objects, literals and the text form of structs.
//
// Compiled game code reaches members by variable id; this protocol serves the
// interpreter and the runtime services that call script methods.
#pragma once

#include <cstdint>

#include "runtime/values/Function.h"
#include "runtime/values/ObjectBase.h"

struct json_object;

// Standard hooks.
void Object_GetOwnMember(QVObjectBase* object, RValue* out, const char* name);
void Object_DeleteMember(QVObjectBase* object, RValue* out, const char* name, bool strict);
int Object_DefineOwnMember(QVObjectBase* object, const char* name, RValue* descriptor, bool throwFlag);

void Object_GetMember(QVObjectBase* object, RValue* out, const char* name);
void Object_GetResolved(QVObjectBase* object, RValue* out, const char* name);
// The interpreter's member read by key: an element of an "Array" object
// (undefined past its end or for an undefined key), else the member named by
// the key's text. False when the value is not a struct or has no such member.
bool Object_GetByKey(const RValue* value, const RValue* key, RValue* out);
bool Object_CanPut(QVObjectBase* object, const char* name);
void Object_Put(QVObjectBase* object, const RValue* value, const char* name, bool throwFlag);

void Arguments_Get(QVObjectBase* object, RValue* out, const char* name);
void Arguments_Put(QVObjectBase* object, const RValue* value, const char* name);
void Array_PutByName(QVObjectBase* object, const RValue* value, const char* name);
bool Object_SetIndexedSlot(QVObjectBase* object, int32_t index, const RValue* value);

void Property_CallGetter(QVObjectBase* self, RValue* out, const RValue* property);
void Property_CallSetter(QVObjectBase* self, const RValue* value, RValue* property);

// Answers 0, or 2 while an interpreter exception is unwinding.
int Method_CallScript(QVObjectBase* self, QVObjectBase* other, RValue* result, QVObjectBase* method, int argc,
                      RValue* args);
int Method_CallIfCallable(QVObjectBase* self, RValue* result, const RValue* value, int argc, RValue* args);
void Arguments_Create(RValue* out, QVObjectBase* method, int argc, RValue* args, bool leaveOutCallee);

QVObjectBase* NativeFunction_Create(BuiltinRoutine routine, int32_t argumentCount, bool withConstructor);
void PlainObject_Construct(RValue* out, QVObjectBase* function, QVObjectBase* other, int argc, RValue* args);

void Struct_ToText(RValue* out, QVObjectBase* object);
json_object* Struct_ToJson(QVObjectBase* object);
BUILTIN(NativeStruct_ToText);

void RValue_CopyConstruct(RValue* dst, const RValue* src);

// Hooks for interpreted code (the bytecode interpreter fills them in). An
// accessor call (a getter or setter of a pair) makes its arguments object
// without "callee".
using InterpretedCallFn = void (*)(QVObjectBase* self, QVObjectBase* other, RValue* result, QVObjectBase* method,
                                   int argc, RValue* args, bool accessor);
extern InterpretedCallFn g_InterpretedCall;
extern bool g_ExceptionUnwinding;

// Converts a value to a JSON object (structs through Struct_ToJson); supplied
// by the JSON builtins, null until they register.
extern json_object* (*g_ValueToJson)(const RValue* value);
