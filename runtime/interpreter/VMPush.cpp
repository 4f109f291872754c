// Pushes, pops, duplication and array access.
#include <cstring>
#include <string>

#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/GC.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/ScriptSemantics.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Target.h"
#include "runtime/values/Variable.h"
#include "runtime/interpreter/VMFrame.h"
#include "runtime/interpreter/VMInternal.h"
#include "runtime/values/ValuesUpcalls.h"

namespace vm {

namespace {

constexpr int32_t STATIC_MARKER_ID = 99999;

// A decoded variable reference.
struct VarRef {
    int32_t id = -1;
    int32_t scope = 0;
    int32_t index = ARRAY_INDEX_WHOLE;
    bool reference = false;
    bool grow = false;
    bool popIndex = false;
    bool popScope = false;
};

VarRef Decode(uint32_t w, const uint8_t* op) {
    VarRef r;
    if (!(w & 0x40000000u)) {
        r.scope = Imm(w);
        return r;
    }
    uint32_t ref = Load<uint32_t>(op);
    r.id = (int32_t)(ref & 0x07FFFFFFu);
    r.reference = (ref & 0x10000000u) != 0;
    r.popScope = !(ref & 0x20000000u);
    r.scope = Imm(w);
    if (ref & 0x40000000u) r.scope += 100000;
    if (!(ref & 0x80000000u)) r.popIndex = true;
    else if (r.reference) r.popIndex = r.grow = true;
    return r;
}

// Pops the index and the scope a reference asks for; false after a report.
bool PopIndexAndScope(VarRef& r, uint8_t*& sp, InterpreterContext* ctx) {
    if (r.popIndex) {
        if (!Need(ctx, sp, 4)) return false;
        r.index = Load<int32_t>(sp);
        sp += 4;
    }
    if (r.popScope) {
        if (!Need(ctx, sp, 4)) return false;
        r.scope = Load<int32_t>(sp);
        sp += 4;
    }
    return true;
}

const char* NameOf(int32_t scope, int32_t id) {
    const char* n = Variable_GetName(scope, id);
    return n ? n : "<unknown>";
}

QVObjectBase* FirstActive(int32_t target) {
    QVObjectBase* o = Instance_FindFirst(target);
    if (o && g_ValuesUpcalls.isMarked && g_ValuesUpcalls.isMarked(o)) return nullptr;
    return o;
}

// Resolves the object that a stacked value names (scope -9); null with
// *silent set when the read should give undefined without a report.
QVObjectBase* ObjectFromValue(const RValue& v, int32_t id, int32_t index, InterpreterContext* ctx, bool* reported) {
    uint32_t k = RValue_Kind(v);
    *reported = false;
    switch (k) {
        case VALUE_REAL:
        case VALUE_STRING:
        case VALUE_INT32:
        case VALUE_INT64:
        case VALUE_BOOL:
        case VALUE_REF: {
            int32_t t = RValue_ToInt32(&v);
            QVObjectBase* o = FirstActive(t);
            if (!o) {
                *reported = true;
                Error_Raise("Unable to find instance for object index %d", t);
            }
            return o;
        }
        case VALUE_PTR:
        case VALUE_OBJECT:
            return (QVObjectBase*)v.ptr;
        case VALUE_UNDEFINED:
        case VALUE_UNSET: {
            *reported = true;
            if (g_VMBadRefsIgnore) return nullptr;
            char text[ERROR_MESSAGE_MAX];
            std::snprintf(text, sizeof text, "Variable %s.%s(%d, %d) cannot be resolved.",
                          Object_DescribeForError(ctx->self, ctx->other, -9, id), NameOf(-9, id), id, index);
            if (k == VALUE_UNSET) Error_ThrowReference(text);
            else Error_RaiseText(text);
            return nullptr;
        }
        default: {
            int32_t t = RValue_ToInt32(&v);
            QVObjectBase* o = Instance_FindFirst(t);
            if (!o) {
                *reported = true;
                Error_Raise("Unable to get object for index %d\n", t);
            }
            return o;
        }
    }
}

// ---- Array objects ------------------------------------------------------------
// An object whose class name is exactly "Array" keeps its elements in the
// element store of its internal slot 1, a managed object whose direct slots
// are the elements (its slot count is the length).

// Elements an "Array" object may grow to through an indexed write.
constexpr int32_t ARRAY_OBJECT_MAX_LENGTH = 1 << 24;

bool IsArrayObject(const QVObjectBase* o) { return o && o->className && std::strcmp(o->className, "Array") == 0; }

QVObjectBase* ArrayObject_Store(QVObjectBase* o) {
    RValue* slot = o->slots ? (o->slotCount > 1 ? &o->slots[1] : nullptr) : ObjectBase_FindSlot(o, 1);
    return slot && RValue_Kind(*slot) == VALUE_OBJECT ? slot->obj : nullptr;
}

// Element by key: an undefined key, or an index outside the store, reads
// undefined; otherwise a counted copy of the element.
void ArrayObject_Get(QVObjectBase* o, const RValue& key, RValue* out) {
    *out = RValue_Undefined();
    QVObjectBase* store = ArrayObject_Store(o);
    if (!store || !store->slots || RValue_Kind(key) == VALUE_UNDEFINED || key.kind == VALUE_UNSET) return;
    int32_t i = RValue_ToInt32(&key);
    if (i < 0 || (uint32_t)i >= store->slotCount) return;
    const RValue& element = store->slots[i];
    if (element.kind != VALUE_UNSET) RValue_InitCopy(out, &element);
}

// A key that names an element: a whole number of 0 or more.
bool ArrayObject_Index(const RValue& key, int32_t* index) {
    uint32_t k = RValue_Kind(key);
    if (k == VALUE_REAL) {
        double d = key.real;
        if (!(d >= 0) || d != (double)(int64_t)d || d > 2147483647.0) return false;
        *index = (int32_t)d;
        return true;
    }
    if (k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL) {
        int64_t v = RValue_ToInt64(&key);
        if (v < 0 || v > 2147483647) return false;
        *index = (int32_t)v;
        return true;
    }
    if (k == VALUE_STRING) {
        const char* t = RValue_Text(&key);
        if (!t || !*t) return false;
        int64_t v = 0;
        for (const char* p = t; *p; ++p) {
            if (*p < '0' || *p > '9') return false;
            v = v * 10 + (*p - '0');
            if (v > 2147483647) return false;
        }
        *index = (int32_t)v;
        return true;
    }
    return false;
}

// Reads a member of an object by a key value (scope -10).
void ReadByKey(const RValue& container, const RValue& key, RValue* out, InterpreterContext* ctx) {
    uint32_t k = RValue_Kind(container);
    if (k == VALUE_ARRAY) {
        RValue cell = container;
        int32_t i = RValue_ToInt32(&key);
        if (!Variable_ReadSlot(out, &cell, nullptr, i, false, false) && g_ArrayIndexError.failed)
            Error_Raise("Variable Index [%d] out of range [%d]", i, Array_Length(container.arr));
        return;
    }
    QVObjectBase* o = nullptr;
    if (k == VALUE_OBJECT || k == VALUE_PTR) {
        o = (QVObjectBase*)container.ptr;
    } else if (k == VALUE_UNDEFINED || k == VALUE_UNSET) {
        if (g_VMBadRefsIgnore) {
            *out = RValue_Undefined();
            return;
        }
        char text[ERROR_MESSAGE_MAX];
        std::snprintf(text, sizeof text, "Variable %s.%s(%d, %d) cannot be resolved.",
                      Object_DescribeForError(ctx->self, ctx->other, -10, -1), "<key>", -1, 0);
        if (k == VALUE_UNSET) Error_ThrowReference(text);
        else Error_RaiseText(text);
        *out = RValue_Undefined();
        return;
    } else {
        int32_t t = RValue_ToInt32(&container);
        o = Instance_FindFirst(t);
        if (!o) {
            Error_Raise("Unable to get object for index %d\n", t);
            *out = RValue_Undefined();
            return;
        }
    }
    if (!o) {
        *out = RValue_Undefined();
        return;
    }
    // Elements of an "Array" object by index; a text key that names no
    // index reads the member of that name.
    int32_t element = 0;
    if (IsArrayObject(o) && (RValue_Kind(key) != VALUE_STRING || ArrayObject_Index(key, &element))) {
        ArrayObject_Get(o, key, out);
        return;
    }
    RValue name = RValue_Undefined();
    if (JS_ToString(&name, &key) != JS_OK) {
        RValue_Free(&name);
        *out = RValue_Undefined();
        return;
    }
    Object_GetMember(o, out, RValue_Text(&name));
    RValue_Free(&name);
    if (out->kind == VALUE_UNSET) *out = RValue_Undefined();
}

// The read of a variable push. Answers true when out holds the result (which
// may be unset), false when the read failed.
bool ReadVariable(VarRef& r, const RValue* stacked, const RValue* key, RValue* out, InterpreterContext* ctx,
                  bool* quiet) {
    *quiet = false;
    QVObjectBase* self = ctx->self;
    switch (r.scope) {
        case -1:
        case -2:
            return Variable_GetFromObject(r.scope == -1 ? self : ctx->other, r.id, r.index, out, r.reference, r.grow);
        case -3:
            return Variable_GetFromTarget(-3, r.id, r.index, out, r.reference, r.grow);
        case -4:
            g_InstanceNotFound = true;
            return false;
        case -5:
            return Variable_GetGlobal(r.id - VARIABLE_ID_BASE, r.index, out, r.reference, r.grow);
        case -6:
            if (Variable_GlobalIsSaved(r.id)) return Variable_GetGlobal(r.id - VARIABLE_ID_BASE, r.index, out, false, false);
            if (r.id < g_BuiltinInstanceBoundary || r.id > VARIABLE_BUILTIN_LIMIT)
                return Variable_GetFromObject(self, r.id, r.index, out, r.reference, r.grow);
            return Variable_GetBuiltin((CInstance*)self, r.id, r.index, out);
        case -7: {
            RValue* cell = Locals_Cell(RunningLocals(ctx), r.id, true);
            if (!cell) return false;
            if (r.reference && RValue_Kind(*cell) != VALUE_ARRAY) {
                RValue_Free(cell);
                RValue_SetNewArray(cell, 0);
                GC_WriteBarrier(ctx->locals, cell->arr);
            }
            return Variable_ReadSlot(out, cell, ctx->locals, r.index, r.reference, r.grow);
        }
        case -8: {
            if (r.id >= VARIABLE_ID_BASE && ctx->locals) {
                RValue* cell = Locals_Cell(ctx->locals, r.id, false);
                if (cell && cell->kind != VALUE_UNSET && Variable_ReadSlot(out, cell, ctx->locals, r.index, false, false))
                    return true;
            }
            return Variable_GetFromObject(self, r.id, r.index, out, r.reference, r.grow);
        }
        case -9: {
            bool reported = false;
            QVObjectBase* o = ObjectFromValue(*stacked, r.id, r.index, ctx, &reported);
            if (!o) {
                *quiet = true;
                *out = RValue_Undefined();
                return !reported || g_VMBadRefsIgnore;
            }
            return Variable_GetFromObject(o, r.id, r.index, out, r.reference, r.grow);
        }
        case -10:
            *quiet = true;
            ReadByKey(*stacked, *key, out, ctx);
            return true;
        case -11:
            return ScopeChain_Get(r.id, r.index, out);
        case -12: {
            // The innermost locals object that has the slot and holds a set
            // value in it, out along the chain of enclosing locals.
            *quiet = true;
            int64_t k = (int64_t)r.id - VARIABLE_ID_BASE;
            int32_t steps = 0;
            for (QVObjectBase* l = ctx->locals; l && steps < LOCALS_CHAIN_MAX; l = Locals_Outer(l), ++steps) {
                if (k < 0 || k >= (int64_t)l->slotCount || !l->slots) continue;
                RValue value = RValue_Unset();
                if (Variable_ReadSlot(&value, &l->slots[k], l, r.index, false, false) && value.kind != VALUE_UNSET) {
                    *out = value;
                    break;
                }
                RValue_Free(&value);
            }
            return true;
        }
        case -13: {
            int32_t n = r.id & 0xFF, levels = (r.id >> 8) & 0xFF;
            if (levels == 0) {
                if (n < ctx->argumentCount) RValue_InitCopy(out, &ctx->arguments[n]);
                else *out = RValue_Undefined();
                return true;
            }
            *quiet = true;
            QVObjectBase* outer = Locals_Enclosing(ctx->locals, levels);
            if (!outer) {
                VM_Error(ctx, "Unable to find any instance for argument scope '%d / %d'", n, levels);
                return true;
            }
            QVObjectBase* store = Locals_ArgumentStore(outer);
            *out = RValue_Undefined();
            if (store && store->slots && (uint32_t)n < store->slotCount) RValue_InitCopy(out, &store->slots[n]);
            return true;
        }
        case -14:
            *quiet = true;
            return true;
        case -15: {
            int32_t b = g_BuiltinInstanceBoundary;
            int32_t n = r.id == b + 1 ? r.index : r.id - b - 2;
            int32_t index = r.id == b + 1 ? ARRAY_INDEX_WHOLE : r.index;
            if (r.id <= b) return false;
            if (n < 0 || n >= ctx->argumentCount) {
                *out = RValue_Undefined();
                return true;
            }
            return Variable_ReadSlot(out, &ctx->arguments[n], nullptr, index, false, false);
        }
        case -16: {
            QVObjectBase* st = RunningStatic(ctx);
            RValue* cell = st ? ObjectBase_FindSlot(st, r.id) : nullptr;
            if (cell) return Variable_ReadSlot(out, cell, st, r.index, false, false);
            return self && self->prototype ? Variable_GetFromObject(self->prototype, r.id, r.index, out, false, false)
                                           : false;
        }
        default:
            if (r.scope >= 0) return Variable_GetFromTarget(r.scope, r.id, r.index, out, r.reference, r.grow);
            return false;
    }
}

void ReportRead(const VarRef& r, bool ok, const RValue& out, InterpreterContext* ctx) {
    if (ok && out.kind != VALUE_UNSET) return;
    if (ok) {
        VM_Error(ctx, "Variable %s.%s(%d, %d) not set before reading it.",
                 Object_DescribeForError(ctx->self, ctx->other, r.scope, r.id), NameOf(r.scope, r.id), r.id, r.index);
    } else if (g_ArrayIndexError.failed) {
        VM_Error(ctx, "Push :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)", r.index,
                 g_ArrayIndexError.length, r.scope, NameOf(r.scope, r.id), r.id, r.index);
    } else if (g_InstanceNotFound) {
        const char* objectName = g_ValuesUpcalls.objectName ? g_ValuesUpcalls.objectName(r.scope) : nullptr;
        VM_Error(ctx, "Unable to find any instance for object index '%d' name '%s'", r.scope,
                 objectName ? objectName : "<undefined>");
    } else {
        int32_t shown = r.scope == -1 && ctx->self ? Object_InstanceId(ctx->self) : r.scope;
        VM_Error(ctx, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", shown, NameOf(r.scope, r.id), r.id,
                 r.index);
    }
}

// A new string item copying a table entry (null when the entry has no text).
SharedString* NewStringItem(const char* text) {
    if (!text) return nullptr;
    RValue v = RValue_Undefined();
    RValue_InitStringCopy(&v, text);
    return v.str;
}

}  // namespace

uint8_t* DoPush(uint32_t w, uint8_t* sp, const uint8_t* op, InterpreterContext* ctx) {
    uint32_t t = Type1(w);
    bool hasOperand = (w & 0x40000000u) != 0;
    switch (t) {
        case T_D:
        case T_L:
            if (!hasOperand) break;
            sp -= 8;
            std::memcpy(sp, op, 8);
            return sp;
        case T_F:
        case T_I:
        case T_B:
            if (!hasOperand) break;
            sp -= 4;
            std::memcpy(sp, op, 4);
            return sp;
        case T_E:
            sp -= 4;
            Store<int32_t>(sp, Imm(w));
            return sp;
        case T_S:
        case T_DS: {
            if (!hasOperand) break;
            int32_t i = Load<int32_t>(op);
            const char* const* table = t == T_S ? g_VMStrings : g_VMDebugStrings;
            int32_t count = t == T_S ? g_VMStringCount : g_VMDebugStringCount;
            if (i < 0 || i >= count) {
                VM_Error(ctx, "Bad string reference %d in %s", i, ctx->Name());
                return sp;
            }
            sp -= 8;
            Store<SharedString*>(sp, NewStringItem(table[i]));
            return sp;
        }
        case T_V: {
            OwnerScope owner(nullptr);
            VarRef r = Decode(w, op);
            if (!PopIndexAndScope(r, sp, ctx)) return sp;
            RValue stacked = RValue_Undefined(), key = RValue_Undefined();
            uint8_t* consumed = sp;
            if (r.scope == -9) {
                if (!Need(ctx, sp, 16)) return sp;
                stacked = LoadV(sp);
                consumed = sp + 16;
            } else if (r.scope == -10) {
                if (!Need(ctx, sp, 32)) return sp;
                stacked = LoadV(sp);
                key = LoadV(sp + 16);
                consumed = sp + 32;
            }
            RValue out = RValue_Unset();
            g_ArrayIndexError.failed = 0;
            g_InstanceNotFound = false;
            bool quiet = false;
            bool ok = ReadVariable(r, &stacked, &key, &out, ctx, &quiet);
            if (r.scope == -9 || r.scope == -10) {
                RValue_Free(&stacked);
                RValue_Free(&key);
            }
            if (!quiet) ReportRead(r, ok, out, ctx);
            else if (!ok) ReportRead(r, ok, out, ctx);
            sp = consumed - 16;
            StoreV(sp, out);
            return sp;
        }
        default: break;
    }
    return sp;
}

uint8_t* DoPushLocal(uint32_t w, uint8_t* sp, const uint8_t* op, InterpreterContext* ctx) {
    if (!(w & 0x40000000u)) {
        VM_Error(ctx, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    int32_t id = (int32_t)(Load<uint32_t>(op) & 0x07FFFFFFu);
    RValue* cell = Locals_Cell(ctx->locals, id, false);
    RValue out = RValue_Unset();
    if (cell && cell->kind != VALUE_UNSET) {
        if (RValue_IsReleasable(cell->kind)) RValue_InitCopy(&out, cell);
        else out = *cell;
    }
    else VM_Error(ctx, "local variable %s(%d) not set before reading it.", NameOf(-7, id), id);
    sp -= 16;
    StoreV(sp, out);
    return sp;
}

uint8_t* DoPushGlobal(uint32_t w, uint8_t* sp, const uint8_t* op, InterpreterContext* ctx) {
    if (!(w & 0x40000000u)) {
        VM_Error(ctx, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    int32_t id = (int32_t)(Load<uint32_t>(op) & 0x07FFFFFFu);
    RValue out = RValue_Unset();
    Variable_GetGlobal(id - VARIABLE_ID_BASE, ARRAY_INDEX_WHOLE, &out, false, false);
    if (out.kind == VALUE_UNSET)
        VM_Error(ctx, "global variable name '%s' index (%d) not set before reading it.", NameOf(-5, id), id);
    sp -= 16;
    StoreV(sp, out);
    return sp;
}

uint8_t* DoPushBuiltin(uint32_t w, uint8_t* sp, const uint8_t* op, InterpreterContext* ctx) {
    if (!(w & 0x40000000u)) {
        VM_Error(ctx, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    int32_t id = (int32_t)(Load<uint32_t>(op) & 0x07FFFFFFu);
    if (id >= Variable_BuiltinCount()) {
        VM_Error(ctx, "DoPushBuiltin :: variable index is out of range %d max is %d", id, Variable_BuiltinCount());
        return sp;
    }
    RValue out = RValue_Undefined();
    Variable_GetBuiltin(nullptr, id, ARRAY_INDEX_WHOLE, &out);
    sp -= 16;
    StoreV(sp, out);
    return sp;
}

uint8_t* DoPushInt16(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext*) {
    sp -= 4;
    Store<int32_t>(sp, Imm(w));
    return sp;
}

// ---- Pops ------------------------------------------------------------------------

namespace {

// Reads a typed item as the value a pop stores (taking over its reference).
bool ValueFromItem(uint32_t type, const uint8_t* p, RValue* v, InterpreterContext* ctx) {
    switch (type) {
        case T_D: *v = RValue_Real(Load<double>(p)); return true;
        case T_I: *v = RValue_Real(Load<int32_t>(p)); return true;
        case T_L: *v = RValue_Real((double)Load<int64_t>(p)); return true;
        case T_B: *v = RValue_Bool(Load<int32_t>(p) != 0); return true;
        case T_V: *v = LoadV(p); return true;
        case T_S:
        case T_DS: {
            *v = RValue_Undefined();
            v->kind = VALUE_STRING;
            v->str = Load<SharedString*>(p);
            if (!v->str) *v = RValue_Undefined();
            return true;
        }
        case T_U: *v = RValue_Undefined(); return true;
        default: VM_Error(ctx, "Pop :: Execution Engine"); return false;
    }
}

bool StoreVariable(VarRef& r, const RValue* value, const RValue* stacked, const RValue* key, InterpreterContext* ctx,
                   bool deleteMode, bool* deleted) {
    QVObjectBase* self = ctx->self;
    *deleted = false;
    switch (r.scope) {
        case -1:
        case -2:
            return Variable_SetOnObject(r.scope == -1 ? self : ctx->other, r.id, r.index, value);
        case -5:
            Variable_SetGlobal(r.id - VARIABLE_ID_BASE, r.index, value);
            return true;
        case -6:
        case -8:
            if (Variable_GlobalIsSaved(r.id)) {
                Variable_SetGlobal(r.id - VARIABLE_ID_BASE, r.index, value);
                return true;
            }
            if (r.scope == -8 || r.id < g_BuiltinInstanceBoundary || r.id > VARIABLE_BUILTIN_LIMIT) {
                if (r.scope == -8 && r.id >= VARIABLE_ID_BASE && ctx->locals) {
                    RValue* cell = Locals_Cell(ctx->locals, r.id, false);
                    if (cell && cell->kind != VALUE_UNSET) {
                        OwnerScope owner(ctx->locals);
                        return Variable_WriteSlot(cell, value, ctx->locals, r.index) == -1 || true;
                    }
                }
                return Variable_SetOnObject(self, r.id, r.index, value);
            }
            {
                const BuiltinVariable* b = Variable_BuiltinEntry(r.id);
                if (!b || !b->setter) {
                    Error_Raise("unable to set built in variable %s\n", b && b->name ? b->name : "<unknown>");
                    return true;
                }
                RValue copy = *value;
                return Variable_SetBuiltin((CInstance*)self, r.id, r.index, &copy);
            }
        case -7: {
            if (!RunningLocals(ctx)) return true;
            RValue* cell = Locals_Cell(ctx->locals, r.id, true);
            if (deleteMode) {
                *deleted = cell && cell->kind == VALUE_UNDEFINED;
                return true;
            }
            OwnerScope owner(ctx->locals);
            Variable_WriteSlot(cell, value, ctx->locals, r.index);
            return !g_ArrayIndexError.failed;
        }
        case -9: {
            uint32_t k = RValue_Kind(*stacked);
            if (k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL || k == VALUE_REF)
                return Variable_SetOnTarget(RValue_ToInt32(stacked), r.id, r.index, value);
            if (k == VALUE_PTR || k == VALUE_OBJECT)
                return stacked->obj ? Variable_SetOnObject((QVObjectBase*)stacked->ptr, r.id, r.index, value) : true;
            if (!g_VMBadRefsIgnore) {
                if (stacked->kind == VALUE_UNSET && deleteMode) {
                    Error_ThrowReference("Cannot find variable to delete");
                    return true;
                }
                Error_Raise("Variable %s.%s(%d, %d) cannot be resolved.",
                            Object_DescribeForError(self, ctx->other, -9, r.id), NameOf(-9, r.id), r.id, r.index);
            }
            return true;
        }
        case -10: {
            uint32_t k = RValue_Kind(*stacked);
            if (k == VALUE_ARRAY) {
                RValue cell = *stacked;
                if (deleteMode) return true;
                Variable_WriteSlot(&cell, value, nullptr, RValue_ToInt32(key));
                return !g_ArrayIndexError.failed;
            }
            if (k == VALUE_OBJECT && stacked->obj) {
                QVObjectBase* o = stacked->obj;
                int32_t element = 0;
                QVObjectBase* store = IsArrayObject(o) && !deleteMode ? ArrayObject_Store(o) : nullptr;
                if (store && ArrayObject_Index(*key, &element)) {
                    // An element of an "Array" object: the store grows to take it.
                    if (element >= ARRAY_OBJECT_MAX_LENGTH) {
                        Error_Raise("Variable Index [%d] out of range [%d]", element, (int)store->slotCount);
                        return true;
                    }
                    OwnerScope owner(store);
                    Object_SetIndexedSlot(store, element, value);
                    return true;
                }
                RValue name = RValue_Undefined();
                if (JS_ToString(&name, key) != JS_OK) {
                    RValue_Free(&name);
                    Error_Raise("could not convert array-style access key to a string");
                    return true;
                }
                if (deleteMode) {
                    RValue out = RValue_Undefined();
                    const QVObjectBase::Hooks* hooks = ObjectBase_Hooks(o);
                    if (hooks && hooks->remove) hooks->remove(o, &out, RValue_Text(&name), false);
                    else Object_DeleteMember(o, &out, RValue_Text(&name), false);
                    *deleted = JS_ToBoolean(&out);
                    RValue_Free(&out);
                } else {
                    Object_Put(o, value, RValue_Text(&name), false);
                }
                RValue_Free(&name);
                return true;
            }
            if (stacked->kind == VALUE_UNSET && deleteMode) {
                Error_ThrowReference("Cannot find variable to delete");
                return true;
            }
            if (!g_VMBadRefsIgnore) Error_Raise("Variable %s[%s](%d, %d) cannot be resolved.", "<container>", "<key>", r.id, r.index);
            return true;
        }
        case -11:
            if (deleteMode) {
                *deleted = ScopeChain_Delete(r.id, r.index);
                return true;
            }
            ScopeChain_Set(r.id, r.index, value);
            return true;
        case -12: {
            // The innermost locals object along the chain whose cell is set
            // takes the value; none: the store fails.
            int64_t k = (int64_t)r.id - VARIABLE_ID_BASE;
            int32_t steps = 0;
            for (QVObjectBase* l = ctx->locals; l && steps < LOCALS_CHAIN_MAX; l = Locals_Outer(l), ++steps) {
                if (k < 0 || k >= (int64_t)l->slotCount || !l->slots) continue;
                RValue* cell = &l->slots[k];
                if (cell->kind == VALUE_UNSET) continue;
                OwnerScope owner(l);
                if (deleteMode) {
                    *deleted = (cell->flags & 2) != 0;
                    if (*deleted) RValue_SetUndefined(cell);
                    return true;
                }
                Variable_WriteSlot(cell, value, l, r.index);
                return !g_ArrayIndexError.failed;
            }
            return deleteMode;
        }
        case -13: {
            if (deleteMode) return true;
            int32_t n = r.id & 0xFF, levels = (r.id >> 8) & 0xFF;
            if (levels == 0) {
                if (n >= ctx->argumentCount) {
                    VM_Error(ctx, "Unable to find any instance for argument scope '%d / %d'", n, levels);
                    return true;
                }
                Frame_ArgumentWritten(ctx);
                RValue_Copy(&ctx->arguments[n], value);
                Locals_MirrorArgument(ctx->locals, n, value);
                return true;
            }
            QVObjectBase* outer = Locals_Enclosing(ctx->locals, levels);
            QVObjectBase* store = outer ? Locals_ArgumentStore(outer) : nullptr;
            if (!store || !store->slots || (uint32_t)n >= store->slotCount) {
                VM_Error(ctx, "Unable to find any instance for argument scope '%d / %d'", n, levels);
                return true;
            }
            OwnerScope owner(store);
            RValue_Copy(&store->slots[n], value);
            return true;
        }
        case -15: {
            int32_t b = g_BuiltinInstanceBoundary;
            if (r.id <= b) return false;
            int32_t n = r.id == b + 1 ? r.index : r.id - b - 2;
            int32_t index = r.id == b + 1 ? ARRAY_INDEX_WHOLE : r.index;
            if (n < 0 || n >= ctx->argumentCount) return false;
            Frame_ArgumentWritten(ctx);
            Variable_WriteSlot(&ctx->arguments[n], value, nullptr, index);
            if (index == ARRAY_INDEX_WHOLE) Locals_MirrorArgument(ctx->locals, n, value);
            return true;
        }
        case -16: {
            QVObjectBase* st = RunningStatic(ctx);
            if (!st) return false;
            if (RValue* cell = ObjectBase_FindSlot(st, r.id)) {
                OwnerScope owner(st);
                Variable_WriteSlot(cell, value, st, r.index);
                return true;
            }
            return Variable_SetOnObject(st, r.id, r.index, value);
        }
        default:
            if (r.scope >= 0) return Variable_SetOnTarget(r.scope, r.id, r.index, value);
            VM_Error(ctx, "Pop :: Execution Error - Variable references invalid object (%d).%s", r.scope,
                     NameOf(r.scope, r.id));
            return true;
    }
}

}  // namespace

uint8_t* DoPop(uint32_t w, uint8_t* sp, const uint8_t* op, InterpreterContext* ctx) {
    uint32_t t1 = Type1(w), t2 = Type2(w);
    if (t1 == T_E) {
        // Swap form: the top item moves below the k bytes under it.
        uint32_t width = (t2 == T_D || t2 == T_L || t2 == T_S) ? 8 : t2 == T_V ? 16 : t2 >= 7 ? 0 : 4;
        uint32_t k = (w & 0xFF) * 4;
        if (!Need(ctx, sp, width + k)) return sp;
        uint8_t saved[16];
        std::memcpy(saved, sp, width);
        std::memmove(sp, sp + width, k);
        std::memcpy(sp + k, saved, width);
        uint32_t move = ((w >> 8) & 0xFF) * 4;
        if (!Need(ctx, sp, move)) return sp;
        return sp + move;
    }
    if (t1 != T_I && t1 != T_V) {
        VM_Error(ctx, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    bool deleteMode = t2 == T_DEL;
    uint32_t valueWidth = deleteMode ? 0 : (t2 == T_U ? 0 : kStackWidth[t2]);
    uint8_t* valueAt = nullptr;
    if (t1 == T_I) {
        if (!Need(ctx, sp, valueWidth)) return sp;
        valueAt = sp;
        sp += valueWidth;
    }
    VarRef r = Decode(w, op);
    if (!PopIndexAndScope(r, sp, ctx)) return sp;
    RValue stacked = RValue_Undefined(), key = RValue_Undefined();
    if (r.scope == -9) {
        if (!Need(ctx, sp, 16)) return sp;
        stacked = LoadV(sp);
        sp += 16;
    } else if (r.scope == -10) {
        if (!Need(ctx, sp, 32)) return sp;
        stacked = LoadV(sp);
        key = LoadV(sp + 16);
        sp += 32;
    }
    if (t1 == T_V) {
        if (!Need(ctx, sp, valueWidth)) return sp;
        valueAt = sp;
        sp += valueWidth;
    }
    RValue value = RValue_Undefined();
    if (!deleteMode && !ValueFromItem(t2, valueAt, &value, ctx)) return sp;
    if (r.reference) value.flags &= ~2u;
    g_ArrayIndexError.failed = 0;
    bool deleted = false;
    bool ok = StoreVariable(r, &value, &stacked, &key, ctx, deleteMode, &deleted);
    if (!ok && !ctx->stopped) {
        const char* name = NameOf(r.scope, r.id);
        if (g_ArrayIndexError.failed)
            VM_Error(ctx, "Pop :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)", r.index,
                     g_ArrayIndexError.length, r.scope, name, r.id, r.index);
        else
            VM_Error(ctx, "Pop :: Execution Error - Variable set failed %s - read only variable?", name);
    }
    RValue_Free(&value);
    RValue_Free(&stacked);
    RValue_Free(&key);
    if (deleteMode) {
        sp -= 16;
        StoreV(sp, RValue_Bool(deleted));
    }
    return sp;
}

uint8_t* DoPopLocalFast(uint32_t w, uint8_t* sp, const uint8_t* op, InterpreterContext* ctx) {
    VarRef r = Decode(w, op);
    if (!PopIndexAndScope(r, sp, ctx)) return sp;
    if (!Need(ctx, sp, 16)) return sp;
    RValue value = LoadV(sp);
    // A plain number over a cell that holds no reference (nor an accessor):
    // the whole-value write is a copy of the record.
    RunningLocals(ctx);
    if (r.index == ARRAY_INDEX_WHOLE && ctx->locals && ((kPlainKinds >> (value.kind & 31)) & 1) &&
        value.kind < 32) {
        RValue* cell = Locals_Cell(ctx->locals, r.id, true);
        if (cell && !RValue_IsReleasable(cell->kind)) {
            g_ArrayIndexError.failed = 0;
            *cell = value;
            return sp + 16;
        }
    }
    if (ctx->locals) {
        OwnerScope owner(ctx->locals);
        RValue* cell = Locals_Cell(ctx->locals, r.id, true);
        g_ArrayIndexError.failed = 0;
        Variable_WriteSlot(cell, &value, ctx->locals, r.index);
        if (g_ArrayIndexError.failed)
            VM_Error(ctx, "Pop :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)", r.index,
                     g_ArrayIndexError.length, -7, NameOf(-7, r.id), r.id, r.index);
    }
    RValue_Free(&value);
    return sp + 16;
}

uint8_t* DoPopNull(uint32_t w, uint8_t* sp, const uint8_t* op, InterpreterContext* ctx) {
    if (w >= 0xFF000000u) return DoBreak(w, sp, op, ctx);
    switch (Type1(w)) {
        case T_V: {
            if (!Need(ctx, sp, 16)) return sp;
            RValue v = LoadV(sp);
            if (v.kind == VALUE_UNSET) Error_ThrowReference("DoPopNull : Could not find variable");
            else RValue_Free(&v);
            return sp + 16;
        }
        case T_S:
        case T_DS: {
            if (!Need(ctx, sp, 8)) return sp;
            if (auto* s = Load<SharedString*>(sp)) SharedString_Release(s);
            return sp + 8;
        }
        case T_D:
        case T_L:
            if (!Need(ctx, sp, 8)) return sp;
            return sp + 8;
        case T_F:
        case T_I:
        case T_B:
            if (!Need(ctx, sp, 4)) return sp;
            return sp + 4;
        default: return sp;
    }
}

uint8_t* DoDup(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) {
    uint32_t t = Type1(w);
    if (w & 0x8000u) {
        uint32_t n = w & 0x7FF, m = (w >> 11) & 0xF;
        uint32_t size = t == T_I ? 4 : t == T_V ? 16 : 0;
        if (size == 0) {
            Error_Raise("Argument type %d currently unhandled by DoDup swap mode", (int)t);
            return sp;
        }
        if (!Need(ctx, sp, (n + m) * size)) return sp;
        uint8_t saved[16 * 0x800];
        std::memcpy(saved, sp, n * size);
        std::memmove(sp, sp + n * size, m * size);
        std::memcpy(sp + m * size, saved, n * size);
        return sp;
    }
    uint32_t n = (w & 0x7FFF) + 1;
    switch (t) {
        case T_D:
        case T_L:
        case T_F:
        case T_I:
        case T_B: {
            uint32_t bytes = n * kStackWidth[t];
            if (!Need(ctx, sp, bytes)) return sp;
            sp -= bytes;
            std::memcpy(sp, sp + bytes, bytes);
            return sp;
        }
        case T_S:
        case T_DS: {
            uint32_t bytes = n * 8;
            if (!Need(ctx, sp, bytes)) return sp;
            sp -= bytes;
            for (uint32_t i = 0; i < n; ++i) {
                auto* s = Load<SharedString*>(sp + bytes + i * 8);
                Store<SharedString*>(sp + i * 8, s ? NewStringItem(SharedString_Text(s)) : nullptr);
            }
            return sp;
        }
        case T_V: {
            uint32_t bytes = n * 16;
            if (!Need(ctx, sp, bytes)) return sp;
            sp -= bytes;
            for (uint32_t i = 0; i < n; ++i) {
                RValue src = LoadV(sp + bytes + i * 16), dst;
                RValue_InitCopy(&dst, &src);
                StoreV(sp + i * 16, dst);
            }
            return sp;
        }
        default: return sp;
    }
}

// ---- Array and static sub-operations of the break word -------------------------------

uint8_t* DoBreakArray(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) {
    switch (Imm(w)) {
        case -1: {  // chkindex
            if (!Need(ctx, sp, 4)) return sp;
            int32_t i = Load<int32_t>(sp);
            if (i < 0) VM_Error(ctx, "Array index must be positive");
            else if (i >= 32000) VM_Error(ctx, "Array index must be < %d", 32000);
            return sp;
        }
        case -2: {  // pushaf
            if (!Need(ctx, sp, 20)) return sp;
            int32_t i = Load<int32_t>(sp);
            sp += 4;
            RValue holder = LoadV(sp);
            RValue* cell = &holder;
            if (RValue_Kind(holder) == VALUE_PTR && (holder.flags & RVALUE_FLAG_CELL_REFERENCE) && holder.ptr)
                cell = (RValue*)holder.ptr;
            RValue out = RValue_Unset();
            g_ArrayIndexError.failed = 0;
            bool ok = Variable_ReadSlot(&out, cell, nullptr, i, false, false);
            if (!ok && g_ArrayIndexError.failed)
                Error_Raise("Variable Index [%d] out of range [%d]", i, g_ArrayIndexError.length);
            if (out.kind == VALUE_UNSET) out = RValue_Undefined();
            RValue_Free(&holder);
            StoreV(sp, out);
            return sp;
        }
        case -3: {  // popaf
            if (!Need(ctx, sp, 36)) return sp;
            int32_t i = Load<int32_t>(sp);
            RValue target = LoadV(sp + 4);
            RValue value = LoadV(sp + 20);
            sp += 36;
            if (RValue_Kind(target) != VALUE_PTR || !(target.flags & RVALUE_FLAG_CELL_REFERENCE) || !target.ptr) {
                Error_Raise("Array setup incorrect");
                RValue_Free(&value);
                return sp;
            }
            OwnerScope owner(g_ArrayContainer);
            g_ArrayIndexError.failed = 0;
            Variable_WriteSlot((RValue*)target.ptr, &value, nullptr, i);
            g_ArrayContainer = nullptr;
            if (g_ArrayIndexError.failed) Error_Raise("Variable Index [%d] out of range [%d]", i, g_ArrayIndexError.length);
            RValue_Free(&value);
            return sp;
        }
        case -4: {  // pushac
            if (!Need(ctx, sp, 20)) return sp;
            int32_t i = Load<int32_t>(sp);
            sp += 4;
            RValue holder = LoadV(sp);
            RValue* arrayValue = &holder;
            if (RValue_Kind(holder) == VALUE_PTR && (holder.flags & RVALUE_FLAG_CELL_REFERENCE) && holder.ptr)
                arrayValue = (RValue*)holder.ptr;
            if (RValue_Kind(*arrayValue) != VALUE_ARRAY) {
                Error_Raise("variable is not an array");
                return sp;
            }
            RefDynamicArrayOfRValue* a = arrayValue->arr;
            if (!a || i < 0) {
                Error_Raise("Variable Index [%d] out of range [%d]", i, Array_Length(a));
                return sp;
            }
            if (a->owner == 0) a->owner = g_CurrentArrayOwner;
            if (i >= a->length) Array_Resize(a, i + 1);
            RValue* element = &a->elements[i];
            if (RValue_Kind(*element) != VALUE_ARRAY) {
                RValue_Free(element);
                RValue_SetNewArray(element, 0);
                GC_WriteBarrier(a, element->arr);
            }
            if (arrayValue == &holder) Array_DecRef(a);  // the stack item's count goes with it
            RValue ptr = RValue_Ptr(element);
            ptr.flags = RVALUE_FLAG_CELL_REFERENCE;
            StoreV(sp, ptr);
            g_ArrayContainer = a;
            return sp;
        }
        case -5: {  // setowner
            if (!Need(ctx, sp, 4)) return sp;
            g_CurrentArrayOwner = (intptr_t)Load<int32_t>(sp);
            return sp + 4;
        }
        case -6: {  // isstaticok
            QVObjectBase* st = RunningStatic(ctx);
            RValue* marker = st ? ObjectBase_FindSlot(st, STATIC_MARKER_ID) : nullptr;
            sp -= 4;
            Store<int32_t>(sp, marker && marker->kind != VALUE_UNSET ? 1 : 0);
            return sp;
        }
        case -7: {  // setstatic
            if (QVObjectBase* st = RunningStatic(ctx)) {
                RValue* marker = ObjectBase_GetSlot(st, STATIC_MARKER_ID);
                RValue_SetUndefined(marker);
                *marker = RValue_Real(1.0);
            }
            return sp;
        }
        case -8: g_SavedArrayContainer = g_ArrayContainer; return sp;
        case -9:
            g_ArrayContainer = g_SavedArrayContainer;
            g_SavedArrayContainer = nullptr;
            return sp;
        case -10: {  // nullish test
            if (!Need(ctx, sp, 16)) return sp;
            RValue v = LoadV(sp);
            bool nullish = v.kind == VALUE_UNDEFINED || (RValue_Kind(v) == VALUE_PTR && !v.ptr);
            sp -= 4;
            Store<int32_t>(sp, nullish ? 1 : 0);
            return sp;
        }
        default: VM_Error(ctx, "Unhandled break instruction %08x", (unsigned)(uint16_t)Imm(w)); return sp;
    }
}

}  // namespace vm
