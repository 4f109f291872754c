// Method values, static structs and with-iteration.
//
// A method value is a struct value whose object is a CScriptRef (object kind
// 3): a compiled routine, a builtin-style native routine or interpreted code,
// an optional bound self, and the struct holding the function's statics.
#pragma once

#include <cstdint>

#include "runtime/values/Function.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/Variable.h"

struct CScript;
class CCode;

constexpr uint32_t METHOD_FLAG_CONSTRUCTOR = 4;

// Instance-test hook of function objects: 0 false, 1 true, 2 not an object.
using InstanceTestHook = int (*)(QVObjectBase* function, const RValue* value);
// Constructor hook of function objects.
using ConstructorHook = void (*)(RValue* result, QVObjectBase* function, QVObjectBase* other, int argc, RValue* args);

class CScriptRef : public QVObjectBase {
public:
    CScript* scriptRecord = nullptr;          // interpreted code; null for native methods
    BuiltinRoutine nativeRoutine = nullptr;   // native function objects
    int32_t nativeReads = 0;                  // arguments nativeRoutine reads (short calls are padded)
    ScriptFunction compiledRoutine = nullptr; // compiled script function
    RValue capturedScope;                     // unset when none
    RValue boundSelf;                         // struct reference, or unset
    QVObjectBase* staticStruct = nullptr;
    InstanceTestHook instanceTest = nullptr;
    ConstructorHook constructorHook = nullptr;
    const char* name = nullptr;

    CScriptRef(uint32_t slotCount = 0, uint32_t newMemberKind = VALUE_UNSET);
    ~CScriptRef() override = default;
    // The base mark, then the captured scope, the bound self and the statics.
    bool Mark(uint32_t* bitmap, int bits) override;
    bool MarkChildren(uint32_t* bitmap, int bits) override;
    // Detach, free the members, delete.
    void Free(bool flag) override;
    // Free the members with the collector's decref list, delete.
    void FreeDeferred(bool flag, void* decrefList) override;
};

QVObjectBase* Method_GetSharedPrototype();
// The index a method calls: a script's index + 100000, or a builtin's index;
// -1 when nothing matches.
int32_t Method_GetIndex(QVObjectBase* method);

void Method_CreateEmpty(RValue* out);
void Method_Create(RValue* out, ScriptFunction routine, QVObjectBase* boundSelf);
bool Method_IsCallable(const RValue* value);
RValue* Method_Call(QVObjectBase* self, QVObjectBase* other, RValue* result, int argc, const RValue* callee,
                    RValue** args);
// The `method` builtin's core: a method from (bound self or undefined, function).
void Method_FromFunction(RValue* out, const RValue* self, const RValue* function);
QVObjectBase* Script_GetStatic(int32_t functionId);
QVObjectBase* Code_GetStatic(CCode* code);
BUILTIN(Function_ToString);

// with-iteration. The compiled code runs: when With_Begin returns more than
// 0, the body, repeated while With_Next returns true; then always With_End.
struct WithIterator {
    QVObjectBase* savedSelf;
    QVObjectBase* savedOther;
    QVObjectBase** snapshot;  // [0] is null, the end marker
    QVObjectBase** cursor;
};
int32_t With_Begin(WithIterator* it, QVObjectBase** self, QVObjectBase** other, const RValue* target);
bool With_Next(WithIterator* it, QVObjectBase** self);
void With_End(WithIterator* it, QVObjectBase** self, QVObjectBase** other);
