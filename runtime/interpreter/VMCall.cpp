// Calls, frames, returns, branches, with blocks, exceptions and breakpoints.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Code.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/Function.h"
#include "runtime/values/GC.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/ScriptSemantics.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Target.h"
#include "runtime/values/Variable.h"
#include "runtime/core/Console.h"
#include "runtime/core/GameHeaderRecord.h"
#include "runtime/core/ProfilerMarkers.h"
#include "runtime/interpreter/VMDebugger.h"
#include "runtime/interpreter/VMFrame.h"
#include "runtime/interpreter/VMInternal.h"
#include "runtime/values/ValuesUpcalls.h"

namespace vm {

uint32_t g_BranchesBeforePump = kBranchesPerPump;
bool g_Unwinding = false;
InterpreterContext* g_HandlingContext = nullptr;
int32_t g_ResumeStackOffset = 0;
int32_t g_ResumeArgumentCount = 0;
int32_t g_ResumeArgumentsOffset = 0;
RValue g_Pending = {{0}, 0, VALUE_UNDEFINED};
bool g_PendingSet = false;
QVObjectBase* g_ArrayContainer = nullptr;
QVObjectBase* g_SavedArrayContainer = nullptr;

namespace {

// Stack pointer of the call being made, for the try hook.
uint8_t* g_CallSp = nullptr;

// Calls a native routine with the n values at args (argument 0 first) and
// writes its result over the highest of them.
// A method that the `method` builtin made for interpreted code, called from
// code that keeps its locals, closes over those locals: its calls link their
// own locals to them.
void CaptureScope(InterpreterContext* ctx, const RValue& result, const char* name) {
    if (RValue_Kind(result) != VALUE_OBJECT || !ObjectBase_IsMethod(result.obj)) return;
    if (!ctx->locals || !ctx->code || !(ctx->code->argumentFlags & 2)) return;
    if (!name || std::strcmp(name, "method") != 0) return;
    auto* m = static_cast<CScriptRef*>(result.obj);
    if (!m->scriptRecord || m->capturedScope.kind != VALUE_UNSET) return;
    m->capturedScope = RValue_Undefined();
    m->capturedScope.obj = ctx->locals;
    m->capturedScope.kind = VALUE_OBJECT;
    GC_WriteBarrier(m, ctx->locals);
    if (!Locals_ArgumentStore(ctx->locals)) Locals_SaveArguments(ctx->locals, ctx->arguments, ctx->argumentCount);
}

uint8_t* CallNative(InterpreterContext* ctx, uint8_t* sp, int32_t n, BuiltinRoutine routine, const char* name,
                    int32_t reads, int32_t profileId = -1) {
    ProfileScope marker(PROFILE_KIND_BUILTIN, profileId);
    RValue result = RValue_Undefined();
    // A routine that raises an error leaves by an exception: the caller's
    // name, owner and call pointer come back either way.
    SavedGlobal<const char*> savedName(g_CurrentBuiltinName);
    SavedGlobal<intptr_t> savedOwner(g_CurrentArrayOwner);
    SavedGlobal<uint8_t*> savedCallSp(g_CallSp);
    g_CurrentBuiltinName = name ? name : "";
    StackTraceScope trace(name ? name : "", -1);
    OwnerScope owner(nullptr);
    // Arguments handed to a routine are aligned value cells, at least as many
    // as it reads: those past the given ones are undefined. A few fit in
    // cells on the native stack; only long lists take the heap.
    RValue few[8];
    std::vector<RValue> many;
    RValue* args = (RValue*)sp;
    bool aligned = ((uintptr_t)sp % alignof(RValue)) == 0;
    bool copied = (!aligned && n > 0) || n < reads;
    RValue* copy = nullptr;
    if (copied) {
        size_t cells = (size_t)std::max(n, reads);
        if (cells <= 8) {
            copy = few;
        } else {
            many.resize(cells);
            copy = many.data();
        }
        for (size_t i = 0; i < cells; ++i) copy[i] = RValue_Undefined();
        if (n > 0) std::memcpy((void*)copy, sp, (size_t)n * 16);
        args = copy;
    }
    g_CallSp = sp;
    routine(&result, (CInstance*)ctx->self, (CInstance*)ctx->other, n, (n > 0 || copied) ? args : nullptr);
    savedCallSp.Restore();
    savedName.Restore();
    savedOwner.Restore();
    if (g_Unwinding) {
        RValue_Free(&result);
        return sp;
    }
    if (copied && n > 0) std::memcpy(sp, (void*)copy, (size_t)n * 16);
    CaptureScope(ctx, result, name);
    for (int32_t i = 0; i < n; ++i) FreeItem(sp + (size_t)i * 16);
    uint8_t* slot = n > 0 ? sp + (size_t)(n - 1) * 16 : sp - 16;
    StoreV(slot, result);
    return slot;
}

uint8_t* CallBuiltin(InterpreterContext* ctx, uint8_t* sp, int32_t n, int32_t f) {
    // The table read in place (Function_GetInfo's record, without its copies
    // out through pointers).
    if (f < 0 || f >= g_FunctionCount || !g_Functions[f].routine) {
        VM_Error(ctx, "call to non-existent function %d", f);
        return sp;
    }
    const BuiltinFunction& fn = g_Functions[f];
    return CallNative(ctx, sp, n, fn.routine, fn.name, fn.reads, f);
}

// Runs a compiled script routine with the n values at sp as arguments.
uint8_t* CallCompiled(InterpreterContext* ctx, uint8_t* sp, int32_t n, ScriptFunction fn, const char* name) {
    // The arguments as aligned cells: a few on the native stack, long lists
    // on the heap.
    RValue fewValues[8];
    RValue* fewPtrs[8];
    std::vector<RValue> manyValues;
    std::vector<RValue*> manyPtrs;
    RValue* values = fewValues;
    RValue** ptrs = fewPtrs;
    if (n > 8) {
        manyValues.resize((size_t)n);
        manyPtrs.resize((size_t)n);
        values = manyValues.data();
        ptrs = manyPtrs.data();
    }
    if (n > 0) std::memcpy((void*)values, sp, (size_t)n * 16);
    for (int32_t i = 0; i < n; ++i) ptrs[i] = &values[i];
    RValue result = RValue_Undefined();
    StackTraceScope trace(name ? name : "", -1);
    fn(ctx->self, ctx->other, &result, n, n > 0 ? ptrs : nullptr);
    if (g_Unwinding) {
        RValue_Free(&result);
        return sp;
    }
    for (int32_t i = 0; i < n; ++i) RValue_Free(&values[i]);
    uint8_t* slot = n > 0 ? sp + (size_t)(n - 1) * 16 : sp - 16;
    StoreV(slot, result);
    return slot;
}

}  // namespace

void FreeTryRecords(InterpreterFrame* frame) {
    TryRecord* t = frame->tryRecords;
    while (t) {
        TryRecord* p = t->previous;
        delete t;
        t = p;
    }
    frame->tryRecords = nullptr;
}

uint8_t* VM_CallScript(int32_t scriptIndex, int32_t argc, uint8_t* args, InterpreterContext* ctx,
                       QVObjectBase* locals) {
    CScript* script = Script_GetByIndex(scriptIndex);
    if (!script) {
        VM_Error(ctx, "call to non-existent script\n");
        return args;
    }
    CCode* code = script->code;
    auto* buffer = code ? (VMBuffer*)code->bytecode : nullptr;
    if (!buffer) {
        if (code && code->compiled && code->compiled->function)
            return CallCompiled(ctx, args, argc, (ScriptFunction)code->compiled->function, code->name);
        // Nothing to run: the call's value is undefined.
        for (int32_t i = 0; i < argc; ++i) FreeItem(args + (size_t)i * 16);
        uint8_t* slot = argc > 0 ? args + (size_t)(argc - 1) * 16 : args - 16;
        StoreV(slot, RValue_Undefined());
        return slot;
    }
    if (g_VMTrace && g_VMTraceConsole)
        g_VMTraceConsole->Output("script call = %s\n", script->name ? script->name : "");
    // A run with none nested in it nor around it: its own frames are the whole depth.
    int32_t depth = !ctx->previous && !ctx->next ? ctx->callDepth + 1 : TotalDepth();
    if (depth >= g_VMMaxDepth) {
        std::fputs("Stack Overflow detected!!! exiting...\n", stderr);
        std::fflush(stderr);
        const char* name = code->name ? code->name : (script->name ? script->name : "<unknown>");
        ctx->pc = ctx->CodeLength();
        ctx->callDepth = 0;
        ctx->stopped = true;
        Error_Raise("Stack overflow detected - %s", name);
        return args;
    }
    if (!buffer->handlers) VMBuffer_Prepare(buffer);
    if (buffer->failedAt >= 0) {
        VM_Error(ctx, "Malformed bytecode in %s at offset %d", code->name ? code->name : "<unknown>",
                 buffer->failedAt);
        return args;
    }
    // Room for the frame, padding and missing arguments.
    int32_t missing = std::max(0, code->argumentCount - argc);
    size_t room = sizeof(InterpreterFrame) + 8 + (size_t)missing * 16 + 1024;
    while ((size_t)(args - ctx->block) < room + 1024) args = GrowStack(args, ctx);
    if (missing > 0) {
        std::memmove(args - (size_t)missing * 16, args, (size_t)argc * 16);
        args -= (size_t)missing * 16;
        for (int32_t i = argc; i < argc + missing; ++i) StoreV(args + (size_t)i * 16, RValue_Undefined());
        argc += missing;
    }
    int64_t pad = (int64_t)((uintptr_t)args % 8);
    if (pad) {
        std::memmove(args - pad, args, (size_t)argc * 16);
        args -= pad;
    }
    int32_t startIndex = buffer->start >= 0 && buffer->start < buffer->length ? buffer->positions[buffer->start / 4] : 0;
    InterpreterFrame* frame = Frame_Enter(ctx, code, buffer, args, argc, pad, ctx->pc, ctx->handlerIndex, startIndex,
                                          !(code->argumentFlags & (int32_t)0x80000000) && !g_ProfilingActive &&
                                              ctx->buffer && ctx->buffer->insns);
    if (code->argumentFlags & (int32_t)0x80000000) {
        // The caller's self (the callee's too) gets the callee's static
        // prototype; the return puts this one back.
        frame->savedPrototype = frame->callerSelf ? frame->callerSelf->prototype : nullptr;
        if (ctx->self) ctx->self->prototype = Code_GetStatic(code);
    }
    ctx->localsPending = false;
    if (code->argumentFlags & 4) {
        ctx->locals = nullptr;
        ctx->localsSupplied = true;
    } else if (locals) {
        ctx->locals = locals;
        ctx->localsSupplied = true;
    } else {
        Locals_Begin(ctx, code);
    }
    if (g_ProfilingActive) {
        Profiler_BeginMarker(PROFILE_KIND_SCRIPT, code->index);
        frame->profiled = 1;
        ++ctx->profileMarkers;
    }
    return (uint8_t*)frame;
}

uint8_t* VM_PopFrame(uint8_t* sp, InterpreterContext* ctx) {
    (void)sp;
    InterpreterFrame* frame = ctx->frame;
    if (!frame || frame->check != FRAME_CHECK) {
        VM_Error(ctx, "Corrupted interpreter frame in %s", ctx->Name());
        return sp;
    }
    if (frame->profiled) {
        frame->profiled = 0;
        if (ctx->profileMarkers > 0) {
            --ctx->profileMarkers;
            Profiler_EndMarker();
        }
    }
    if (!frame->callerBuffer) {
        ctx->callDepth = 0;
        return (uint8_t*)frame + sizeof(InterpreterFrame);
    }
    if ((ctx->code && (ctx->code->argumentFlags & (int32_t)0x80000000)) && ctx->self)
        ctx->self->prototype = frame->savedPrototype;
    if (!ctx->localsSupplied && ctx->locals) Locals_Free(ctx->locals);
    if (frame->tryRecords) FreeTryRecords(frame);
    return Frame_Leave(ctx, frame);
}

// ---- Call instructions -----------------------------------------------------------

namespace {

// Extension function f - 500000 with the n values at sp; the result
// replaces them as a builtin's does. An unbound function gives undefined.
uint8_t* CallExtension(InterpreterContext* ctx, uint8_t* sp, int32_t n, int32_t f) {
    std::vector<RValue> values((size_t)n);
    if (n > 0) std::memcpy((void*)values.data(), sp, (size_t)n * 16);
    RValue result = RValue_Undefined();
    {
        StackTraceScope trace("<extension function>", -1);
        OwnerScope owner(nullptr);
        Function_CallExtension((CInstance*)ctx->self, (CInstance*)ctx->other, f, n, n > 0 ? values.data() : nullptr,
                               &result);
    }
    if (g_Unwinding) {
        RValue_Free(&result);
        return sp;
    }
    for (int32_t i = 0; i < n; ++i) FreeItem(sp + (size_t)i * 16);
    uint8_t* slot = n > 0 ? sp + (size_t)(n - 1) * 16 : sp - 16;
    StoreV(slot, result);
    return slot;
}

uint8_t* CallByIndex(InterpreterContext* ctx, uint8_t* sp, int32_t n, int32_t f) {
    if (f >= 0 && f < 100000) return CallBuiltin(ctx, sp, n, f);
    // 500000 itself is extension function 0, the index its name resolves to.
    if (f >= FUNCTION_EXTENSION_BASE) return CallExtension(ctx, sp, n, f);
    if (f >= 100000) {
        if (f == 499999) {
            if (n < 1) {
                VM_Error(ctx, "call to non-existent script\n");
                return sp;
            }
            RValue first = LoadV(sp);
            int32_t index = RValue_ToInt32(&first);
            FreeItem(sp);
            sp += 16;
            --n;
            f = index >= 100000 ? index : index + 100000;
        }
        return VM_CallScript(f - 100000, n, sp, ctx, nullptr);
    }
    VM_Error(ctx, "call to non-existent function %d", f);
    return sp;
}

}  // namespace

uint8_t* DoCallBuiltinFast(uint32_t w, uint8_t* sp, const uint8_t* op, InterpreterContext* ctx) {
    int32_t n = (int32_t)(w & 0xFFFF);
    if (!Need(ctx, sp, (uint32_t)n * 16)) return sp;
    return CallBuiltin(ctx, sp, n, Load<int32_t>(op));
}

uint8_t* DoCallScriptFast(uint32_t w, uint8_t* sp, const uint8_t* op, InterpreterContext* ctx) {
    int32_t n = (int32_t)(w & 0xFFFF);
    if (!Need(ctx, sp, (uint32_t)n * 16)) return sp;
    return VM_CallScript(Load<int32_t>(op) - 100000, n, sp, ctx, nullptr);
}

uint8_t* DoCall(uint32_t w, uint8_t* sp, const uint8_t* op, InterpreterContext* ctx) {
    int32_t n = (int32_t)(w & 0xFFFF);
    if (Type1(w) == T_I) {
        if (!(w & 0x40000000u)) {
            VM_Error(ctx, "DoCall :: Execution Engine type error");
            return sp;
        }
        if (!Need(ctx, sp, (uint32_t)n * 16)) return sp;
        return CallByIndex(ctx, sp, n, Load<int32_t>(op));
    }
    if (Type1(w) != T_V) {
        VM_Error(ctx, "DoCall :: Execution Engine type error");
        return sp;
    }
    // callv: the callee on top, the self below it, then the arguments.
    if (!Need(ctx, sp, 32 + (uint32_t)n * 16)) return sp;
    RValue callee = LoadV(sp);
    RValue selfValue = LoadV(sp + 16);
    uint8_t* args = sp + 32;
    uint32_t kind = RValue_Kind(callee);
    if (kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL) {
        int32_t i = RValue_ToInt32(&callee);
        bool ok = (i >= 0 && i < Function_Count()) || (i >= 100000 && Script_GetByIndex(i - 100000));
        if (!ok) {
            Error_Raise("attempting to call invalid function with script index %d", i);
            return sp + 16;
        }
        // Plain index: call it directly with the caller's self.
        FreeItem(sp + 16);
        return CallByIndex(ctx, args, n, i);
    }
    if (kind != VALUE_OBJECT || !ObjectBase_IsMethod(callee.obj)) {
        if (callee.kind == VALUE_UNSET) Error_ThrowReference("Invalid callv target");
        else if (!g_VMBadRefsIgnore) Error_Raise("Invalid callv target #2");
        return sp + 16;
    }
    auto* m = static_cast<CScriptRef*>(callee.obj);
    QVObjectBase* self = ctx->self;
    if (RValue_Kind(m->boundSelf) == VALUE_OBJECT && m->boundSelf.obj) {
        self = m->boundSelf.obj;
    } else {
        uint32_t sk = RValue_Kind(selfValue);
        if (sk == VALUE_OBJECT || sk == VALUE_PTR) {
            if (selfValue.obj) self = (QVObjectBase*)selfValue.ptr;
        } else if (sk != VALUE_UNDEFINED && sk != VALUE_UNSET) {
            if (QVObjectBase* found = Instance_FindFirst(RValue_ToInt32(&selfValue))) self = found;
        }
    }
    FreeItem(sp + 16);
    CScript* script = m->scriptRecord;
    CCode* code = script ? Script_GetCode(script) : nullptr;
    if (code && code->bytecode) {
        QVObjectBase* locals = nullptr;
        if (!(code->argumentFlags & 4)) {
            locals = Locals_Make(std::max(g_VMMaxLocals, code->localsCount));
            if (m->staticStruct) locals->prototype = m->staticStruct;
            if (RValue_Kind(m->capturedScope) == VALUE_OBJECT) Locals_SetOuter(locals, m->capturedScope.obj);
        }
        QVObjectBase* savedSelf = ctx->self;
        int32_t index = script->index;
        uint8_t* r = VM_CallScript(index, n, args, ctx, locals);
        if (ctx->callDepth > 0 && (uint8_t*)ctx->frame == r) {
            if (locals && !(code->argumentFlags & 2)) ctx->localsSupplied = false;
            ctx->frame->callerSelf = savedSelf;
            ctx->self = self;
            g_CurrentArrayOwner = (intptr_t)self;
        } else if (locals) {
            Locals_Free(locals);
        }
        return r;
    }
    if (m->scriptRecord || m->compiledRoutine || m->nativeRoutine) {
        std::vector<RValue> values((size_t)n);
        if (n > 0) std::memcpy((void*)values.data(), args, (size_t)n * 16);
        std::vector<RValue*> ptrs((size_t)n);
        for (int32_t i = 0; i < n; ++i) ptrs[(size_t)i] = &values[(size_t)i];
        RValue result = RValue_Undefined();
        {
            OwnerScope owner(nullptr);
            Method_Call(self, ctx->self, &result, n, &callee, n > 0 ? ptrs.data() : nullptr);
        }
        if (g_Unwinding) {
            RValue_Free(&result);
            return args;
        }
        for (int32_t i = 0; i < n; ++i) RValue_Free(&values[(size_t)i]);
        uint8_t* slot = n > 0 ? args + (size_t)(n - 1) * 16 : args - 16;
        StoreV(slot, result);
        return slot;
    }
    Error_Raise("Invalid callv target #1");
    return sp + 16;
}

// ---- Returns --------------------------------------------------------------------

namespace {

// Makes the typed item on top a whole value of 16 bytes; returns its address.
uint8_t* ToValueItem(uint8_t* sp, uint32_t type) {
    RValue v = RValue_Undefined();
    switch (type) {
        case T_D: v = RValue_Real(Load<double>(sp)); sp += 8; break;
        case T_F: v = RValue_Real(Load<float>(sp)); sp += 4; break;
        case T_I: v = RValue_Real(Load<int32_t>(sp)); sp += 4; break;
        case T_L: v = RValue_Int64(Load<int64_t>(sp)); sp += 8; break;
        case T_B: v = RValue_Bool(Load<int32_t>(sp) != 0); sp += 4; break;
        case T_V: return sp;
        case T_S:
        case T_DS: {
            auto* s = Load<SharedString*>(sp);
            v.kind = VALUE_STRING;
            v.str = s;
            sp += 8;
            if (!s) v = RValue_Undefined();
            break;
        }
        default: break;
    }
    sp -= 16;
    StoreV(sp, v);
    return sp;
}

}  // namespace

uint8_t* DoRet(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) {
    uint32_t type = Type1(w);
    uint32_t width = type == T_E ? 0 : kStackWidth[type];
    if (!Need(ctx, sp, width)) return sp;
    if (type == T_E) {
        sp -= 16;
        StoreV(sp, RValue_Undefined());
        type = T_V;
    }
    sp = ToValueItem(sp, type);
    if (ctx->callDepth == 0) {
        ctx->pc = ctx->CodeLength();
        return sp;
    }
    RValue value = LoadV(sp);
    StoreV(sp, RValue_Undefined());
    uint8_t* above = VM_PopFrame(sp, ctx);
    if (ctx->stopped) return sp;
    uint8_t* slot = above - 16;
    StoreV(slot, value);
    return slot;
}

uint8_t* DoExit(uint32_t, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) {
    if (ctx->callDepth == 0) {
        ctx->pc = ctx->CodeLength();
        return sp;
    }
    uint8_t* above = VM_PopFrame(sp, ctx);
    if (ctx->stopped) return sp;
    StoreV(above - 16, RValue_Undefined());
    return above - 16;
}

// ---- Branches ---------------------------------------------------------------------

namespace {
void CountBranch() {
    if (--g_BranchesBeforePump != 0) return;
    g_BranchesBeforePump = kBranchesPerPump;
    if (g_VMProcessMessages) g_VMProcessMessages();
}
}  // namespace

uint8_t* DoBranch(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) {
    CountBranch();
    JumpTo(ctx, ctx->instructionStart + BranchOffset(w));
    return sp;
}

uint8_t* DoBranchTrue(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) {
    CountBranch();
    if (!Need(ctx, sp, 4)) return sp;
    if (Load<int32_t>(sp) != 0) JumpTo(ctx, ctx->instructionStart + BranchOffset(w));
    return sp + 4;
}

uint8_t* DoBranchFalse(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) {
    CountBranch();
    if (!Need(ctx, sp, 4)) return sp;
    if (Load<int32_t>(sp) == 0) JumpTo(ctx, ctx->instructionStart + BranchOffset(w));
    return sp + 4;
}

// ---- With blocks --------------------------------------------------------------------
// Record words (8 bytes each), from the top down: [marker/iteration state],
// saved other, saved self. Single target {null}; two {next, null}; three or
// more {-1, end pointer, array}.

namespace {

uint8_t* PushRecord(uint8_t* sp, InterpreterContext* ctx) {
    sp -= 24;
    Store<void*>(sp, nullptr);
    Store<QVObjectBase*>(sp + 8, ctx->other);
    Store<QVObjectBase*>(sp + 16, ctx->self);
    return sp;
}

uint8_t* Skip(uint8_t* sp, uint32_t w, InterpreterContext* ctx) {
    sp = PushRecord(sp, ctx);
    JumpTo(ctx, ctx->instructionStart + BranchOffset(w));
    return sp;
}

bool Usable(QVObjectBase* o) {
    return o && !(g_ValuesUpcalls.isMarked && g_ValuesUpcalls.isMarked(o));
}

}  // namespace

namespace {
int64_t g_WithArraysHeld = 0;
}  // namespace

}  // namespace vm

int64_t VM_WithArraysHeld() { return vm::g_WithArraysHeld; }

namespace vm {

void WithArray_Hold(InterpreterContext* ctx, const uint8_t* record, QVObjectBase** array) {
    if (!ctx->withArrays) ctx->withArrays = new std::vector<HeldWithArray>;
    ctx->withArrays->push_back({FromEnd(ctx, record), array});
    ++g_WithArraysHeld;
}

// Blocks close innermost first, so the array is nearly always the last
// listed; a record the bytecode left some other way is found all the same.
void WithArray_Free(InterpreterContext* ctx, QVObjectBase** array) {
    std::vector<HeldWithArray>* held = ctx->withArrays;
    if (held) {
        for (size_t i = held->size(); i-- > 0;) {
            if ((*held)[i].array != array) continue;
            held->erase(held->begin() + (ptrdiff_t)i);
            --g_WithArraysHeld;
            break;
        }
    }
    delete[] array;
}

// Records lie below the stack's top while they are on the stack (it grows
// down): those further from the block's end than the new top were dropped.
void WithArray_ReleaseBelow(InterpreterContext* ctx, const uint8_t* top) {
    std::vector<HeldWithArray>* held = ctx->withArrays;
    const int64_t limit = FromEnd(ctx, top);
    size_t kept = 0;
    for (const HeldWithArray& h : *held) {
        if (h.fromEnd > limit) {
            delete[] h.array;
            --g_WithArraysHeld;
        } else {
            (*held)[kept++] = h;
        }
    }
    held->resize(kept);
}

void WithArray_ReleaseAll(InterpreterContext* ctx) {
    if (!ctx->withArrays) return;
    for (const HeldWithArray& h : *ctx->withArrays) delete[] h.array;
    g_WithArraysHeld -= (int64_t)ctx->withArrays->size();
    delete ctx->withArrays;
    ctx->withArrays = nullptr;
}

uint8_t* DoPushEnv(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) {
    Frame_SaveCallerSelf(ctx);
    if (w & 0x800000u) {
        if (!Need(ctx, sp, 16)) return sp;
        RValue v = LoadV(sp);
        if (RValue_Kind(v) != VALUE_OBJECT || !v.obj) {
            VM_Error(ctx, "FOo");
            return sp;
        }
        sp += 16;
        sp = PushRecord(sp, ctx);
        ctx->other = ctx->self;
        ctx->self = v.obj;
        return sp;
    }
    if (!Need(ctx, sp, 4)) return sp;
    int32_t t = Load<int32_t>(sp);
    sp += 4;
    QVObjectBase* single = nullptr;
    if (t == -9) {
        if (!Need(ctx, sp, 16)) return sp;
        RValue v = LoadV(sp);
        sp += 16;
        uint32_t k = RValue_Kind(v);
        if (k == VALUE_REAL || k == VALUE_STRING || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL ||
            k == VALUE_REF) {
            t = RValue_ToInt32(&v);
            if (k == VALUE_STRING) RValue_Free(&v);
        } else if (k == VALUE_UNDEFINED) {
            return Skip(sp, w, ctx);
        } else {
            if (k != VALUE_OBJECT) {
                Error_Raise("invalid with reference");
                RValue_Free(&v);
                return Skip(sp, w, ctx);
            }
            single = v.obj;
            if (!single) return Skip(sp, w, ctx);
            sp = PushRecord(sp, ctx);
            ctx->other = ctx->self;
            ctx->self = single;
            return sp;
        }
    }
    std::vector<QVObjectBase*> list;
    switch (t) {
        case -7: VM_Error(ctx, "Cannot use local in with statement"); return sp;
        case -5: VM_Error(ctx, "Cannot use global in with statement"); return sp;
        case -1:
        case -6:
            sp = PushRecord(sp, ctx);
            ctx->other = ctx->self;
            return sp;
        case -2: {
            sp = PushRecord(sp, ctx);
            std::swap(ctx->self, ctx->other);
            return sp;
        }
        case -4: return Skip(sp, w, ctx);
        default: break;
    }
    if (t >= 100000) {
        QVObjectBase* o = Instance_FindById(t);
        if (!Usable(o)) return Skip(sp, w, ctx);
        sp = PushRecord(sp, ctx);
        ctx->other = ctx->self;
        ctx->self = o;
        return sp;
    }
    if (t == -3 || (t >= 0 && t < 100000)) {
        Target_GatherInstances(t, list);
    } else {
        return Skip(sp, w, ctx);
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](QVObjectBase* o) { return !Usable(o); }), list.end());
    if (list.empty()) return Skip(sp, w, ctx);
    QVObjectBase* savedSelf = ctx->self;
    QVObjectBase* savedOther = ctx->other;
    if (list.size() == 1) {
        sp = PushRecord(sp, ctx);
        ctx->self = list[0];
    } else if (list.size() == 2) {
        sp = PushRecord(sp, ctx);
        sp -= 8;
        Store<QVObjectBase*>(sp, list[1]);
        ctx->self = list[0];
    } else {
        // The array holds, for each instance but the first, the one before it,
        // with a null in front: the block runs from the last back to the first.
        size_t count = list.size();
        auto** array = new QVObjectBase*[count];
        array[0] = nullptr;
        for (size_t i = 1; i < count; ++i) array[i] = list[i - 1];
        sp -= 40;
        Store<int64_t>(sp, -1);
        Store<QVObjectBase**>(sp + 8, array + count - 1);
        Store<QVObjectBase**>(sp + 16, array);
        Store<QVObjectBase*>(sp + 24, savedOther);
        Store<QVObjectBase*>(sp + 32, savedSelf);
        WithArray_Hold(ctx, sp, array);
        ctx->self = list[count - 1];
    }
    ctx->other = savedSelf;
    return sp;
}

uint8_t* DoPopEnv(uint32_t w, uint8_t* sp, const uint8_t*, InterpreterContext* ctx) {
    Frame_SaveCallerSelf(ctx);
    bool breakOut = ((w >> 16) & 0xFF) == 0xF0;
    if (!Need(ctx, sp, 24)) return sp;
    int64_t top = Load<int64_t>(sp);
    if (top == -1) {
        if (!Need(ctx, sp, 40)) return sp;
        auto** endp = Load<QVObjectBase**>(sp + 8);
        auto** array = Load<QVObjectBase**>(sp + 16);
        QVObjectBase* next = breakOut ? nullptr : *endp;
        if (next) {
            Store<QVObjectBase**>(sp + 8, endp - 1);
            ctx->self = next;
            CountBranch();
            JumpTo(ctx, ctx->instructionStart + BranchOffset(w));
            return sp;
        }
        WithArray_Free(ctx, array);
        ctx->other = Load<QVObjectBase*>(sp + 24);
        ctx->self = Load<QVObjectBase*>(sp + 32);
        return sp + 40;
    }
    if (top != 0) {
        if (!breakOut) {
            ctx->self = (QVObjectBase*)(intptr_t)top;
            sp += 8;
            JumpTo(ctx, ctx->instructionStart + BranchOffset(w));
            return sp;
        }
        sp += 8;
        if (!Need(ctx, sp, 24)) return sp;
    }
    ctx->other = Load<QVObjectBase*>(sp + 8);
    ctx->self = Load<QVObjectBase*>(sp + 16);
    return sp + 24;
}

// ---- Exceptions -------------------------------------------------------------------------

namespace {

// The innermost frame of a context that holds a try record with a target,
// and how many frames lie above it; false when none.
bool FindTry(InterpreterContext* c, InterpreterFrame** found, int32_t* pops) {
    InterpreterFrame* f = c->frame;
    for (int32_t d = 0; f && d <= c->callDepth; ++d) {
        if (f->check != FRAME_CHECK) return false;
        if (f->tryRecords) {
            if (f->tryRecords->catchTarget >= 0 || f->tryRecords->finallyTarget >= 0) {
                *found = f;
                *pops = d;
                return true;
            }
            return false;
        }
        if (!f->callerFrame || !f->callerBuffer) break;
        f = f->callerFrame;
    }
    return false;
}

}  // namespace

bool InterpreterDispatch() {
    InterpreterContext* c = CurrentContext();
    for (; c; c = c->previous) {
        InterpreterFrame* frame = nullptr;
        int32_t pops = 0;
        if (!FindTry(c, &frame, &pops)) continue;
        for (int32_t i = 0; i < pops; ++i) VM_PopFrame(nullptr, c);
        TryRecord* t = frame->tryRecords;
        int32_t target = t->catchTarget >= 0 ? t->catchTarget : t->finallyTarget;
        frame->tryRecords = t->previous;
        Frame_SaveCallerSelf(c);
        c->self = t->self;
        c->other = t->other;
        g_ResumeStackOffset = t->stackOffset;
        g_ResumeArgumentCount = t->argumentCount;
        g_ResumeArgumentsOffset = t->argumentsOffset;
        delete t;
        c->stopped = false;
        JumpTo(c, target);
        g_HandlingContext = c;
        g_Unwinding = true;
        g_ExceptionUnwinding = true;
        return true;
    }
    return false;
}

bool VMHasActiveTry() {
    for (InterpreterContext* c = CurrentContext(); c; c = c->previous) {
        InterpreterFrame* f = nullptr;
        int32_t pops = 0;
        if (FindTry(c, &f, &pops)) return true;
    }
    return false;
}

}  // namespace vm

using namespace vm;

bool VM_HasActiveTry() { return VMHasActiveTry(); }

// ---- Try builtins ---------------------------------------------------------------

namespace {

BuiltinRoutine g_OriginalFinishCatch = nullptr;
BuiltinRoutine g_OriginalFinishFinally = nullptr;

bool TryHook(int32_t catchTarget, int32_t finallyTarget) {
    InterpreterContext* ctx = CurrentContext();
    if (!ctx || !ctx->frame) return false;
    auto* t = new TryRecord{};
    t->previous = ctx->frame->tryRecords;
    t->self = ctx->self;
    t->other = ctx->other;
    uint8_t* at = g_CallSp ? g_CallSp + 32 : nullptr;
    t->stackOffset = at ? FromEnd(ctx, at) : 0;
    t->catchTarget = catchTarget;
    t->finallyTarget = finallyTarget;
    t->argumentCount = ctx->argumentCount;
    t->argumentsOffset = FromEnd(ctx, ctx->arguments);
    // A target outside the code would resume nowhere.
    if (catchTarget >= ctx->CodeLength() || (catchTarget >= 0 && ctx->Positions()[catchTarget / 4] < 0) ||
        finallyTarget >= ctx->CodeLength() || (finallyTarget >= 0 && ctx->Positions()[finallyTarget / 4] < 0)) {
        delete t;
        VM_Error(ctx, "try target out of range in %s", ctx->Name());
        return false;
    }
    ctx->frame->tryRecords = t;
    return true;
}

void TryUnhook() {
    InterpreterContext* ctx = CurrentContext();
    if (!ctx || !ctx->frame || !ctx->frame->tryRecords) return;
    TryRecord* t = ctx->frame->tryRecords;
    Frame_SaveCallerSelf(ctx);
    ctx->self = t->self;
    ctx->other = t->other;
    ctx->frame->tryRecords = t->previous;
    delete t;
}

// The exception value delivered to a catch block: taken from the runtime's
// pending state when the dispatch hook runs.
bool DispatchHook() {
    if (g_OriginalFinishCatch && g_OriginalFinishFinally) {
        RValue value = RValue_Undefined();
        g_OriginalFinishCatch(&value, nullptr, nullptr, 0, nullptr);
        g_OriginalFinishFinally(&value, nullptr, nullptr, 0, nullptr);
        RValue_SetUndefined(&g_Pending);
        g_Pending = value;
        g_PendingSet = true;
    }
    if (InterpreterDispatch()) return true;
    if (!CurrentContext()) return false;
    // No interpreted try block takes it: a script exception goes on as one,
    // anything else is reported by its text.
    RValue& p = g_Pending;
    if (RValue_Kind(p) == VALUE_OBJECT && p.obj && p.obj->className &&
        std::strcmp(p.obj->className, "QVKIVException") == 0) {
        g_PendingSet = false;
        throw QVKIVException{p};
    }
    RValue text = RValue_Undefined();
    JS_ToString(&text, &p);
    if (RValue_Kind(text) != VALUE_STRING) {
        RValue_Free(&text);
        return true;
    }
    std::string message = RValue_Text(&text);
    RValue_Free(&text);
    std::string callstack;
    bool hasCallstack = false;
    if (RValue_Kind(p) == VALUE_OBJECT && p.obj) {
        int32_t id = Variable_FindSlotIdForName("callstack");
        RValue* cell = id >= 0 ? ObjectBase_FindSlot(p.obj, id) : nullptr;
        if (cell && cell->kind != VALUE_UNSET) {
            callstack = RValue_ToText(cell);
            hasCallstack = true;
        }
    }
    g_PendingSet = false;
    if (hasCallstack) Error_Raise("Unable to find a handler for exception %s\n%s\n", message.c_str(), callstack.c_str());
    else Error_Raise("Unable to find a handler for exception %s\n", message.c_str());
    return true;
}

BUILTIN(F_FinishCatch) {
    (void)result;
    g_PendingSet = false;
    g_HandlingContext = nullptr;
    if (g_OriginalFinishCatch) g_OriginalFinishCatch(result, nullptr, nullptr, 0, nullptr);
}

BUILTIN(F_FinishFinally) {
    if (g_PendingSet) {
        RValue copy = RValue_Undefined();
        RValue_InitCopy(&copy, &g_Pending);
        Exception_SetPending(&copy);
        RValue_Free(&copy);
        if (g_Unwinding) return;
    }
    RValue_SetUndefined(result);
    RValue_InitCopy(result, &g_Pending);
}

void InterpretedCall(QVObjectBase* self, QVObjectBase* other, RValue* result, QVObjectBase* method, int argc,
                     RValue* args, bool accessor) {
    auto* m = static_cast<CScriptRef*>(method);
    CCode* code = m && m->scriptRecord ? Script_GetCode(m->scriptRecord) : nullptr;
    if (!code || !code->bytecode) return;
    // Fewer values than the method declares ("length"): the rest read as undefined.
    RValue declared = RValue_Unset();
    Object_GetMember(method, &declared, "length");
    int32_t length = RValue_Kind(declared) == VALUE_UNSET ? 0 : RValue_ToInt32(&declared);
    RValue_Free(&declared);
    std::vector<RValue> padded;
    if (length > argc && length <= 0xFFFF) {
        padded.assign((size_t)length, RValue_Undefined());
        if (argc > 0) std::memcpy(padded.data(), args, sizeof(RValue) * (size_t)argc);  // the caller keeps them
        args = padded.data();
        argc = length;
    }
    // A closure's locals link to the scope its method captured.
    QVObjectBase* locals = nullptr;
    if (!(code->argumentFlags & 4) && RValue_Kind(m->capturedScope) == VALUE_OBJECT) {
        locals = Locals_Make(std::max(g_VMMaxLocals, code->localsCount));
        if (m->staticStruct) locals->prototype = m->staticStruct;
        Locals_SetOuter(locals, m->capturedScope.obj);
    }
    // Code that reads its arguments as an object gets one; its backing store
    // is the store the call's locals (and closures made in it) read.
    if (code->argumentFlags & 1) {
        if (!locals && !(code->argumentFlags & 4)) locals = Locals_Make(std::max(g_VMMaxLocals, code->localsCount));
        RValue arguments = RValue_Undefined();
        Arguments_Create(&arguments, method, argc, args, accessor);
        RValue* backing = ObjectBase_GetSlot(arguments.obj, 1);
        if (backing && RValue_Kind(*backing) == VALUE_OBJECT) Locals_SetArgumentStore(locals, backing->obj);
        RValue_Free(&arguments);
    }
    bool keep = (code->argumentFlags & 3) != 0;
    ProfileScope marker(PROFILE_KIND_SCRIPT, code->index);
    try {
        VM_Execute(code, self, other, result, locals, argc, args);
    } catch (...) {
        if (locals && !keep) Locals_Free(locals);
        throw;
    }
    if (locals && !keep) Locals_Free(locals);
}

}  // namespace

extern bool (*g_InterpreterDispatch)();

namespace {

BUILTIN(F_TryHook) {
    if (argc >= 2) TryHook(RValue_ToInt32(&args[0]), RValue_ToInt32(&args[1]));
}

BUILTIN(F_TryUnhook) { TryUnhook(); }

}  // namespace

void VM_RegisterBuiltins() {
    int32_t c = Function_Find("@@finish_catch@@");
    int32_t f = Function_Find("@@finish_finally@@");
    BuiltinRoutine routine = nullptr;
    if (c >= 0 && Function_GetInfo(c, nullptr, &routine, nullptr) && routine != F_FinishCatch)
        g_OriginalFinishCatch = routine;
    if (f >= 0 && Function_GetInfo(f, nullptr, &routine, nullptr) && routine != F_FinishFinally)
        g_OriginalFinishFinally = routine;
    if (c >= 0) Function_SetRoutine("@@finish_catch@@", F_FinishCatch);
    if (f >= 0) Function_SetRoutine("@@finish_finally@@", F_FinishFinally);
    // Try records live in interpreter frames: the interpreter serves the
    // try builtins itself.
    if (Function_Find("@@try_hook@@") >= 0) Function_SetRoutine("@@try_hook@@", F_TryHook);
    if (Function_Find("@@try_unhook@@") >= 0) Function_SetRoutine("@@try_unhook@@", F_TryUnhook);
    g_InterpreterDispatch = DispatchHook;
    g_InterpretedCall = InterpretedCall;
    // The exception a catch block received is read again by finish_finally,
    // after collections may have run.
    GC_AddRootCell(&g_Pending);
}

// ---- Breakpoints --------------------------------------------------------------------------

bool g_VMBreakpointsSuspended = false;
void (*g_VMPausedHook)(InterpreterContext* ctx) = nullptr;

namespace {

struct Breakpoint {
    uint32_t savedWord;
    uint64_t address;  // 0xFFFFFFFF: unused
    int32_t conditionSize;
    VMBuffer* condition;
};
Breakpoint g_Breakpoints[VM_BREAKPOINT_SLOTS];
constexpr uint64_t UNUSED = 0xFFFFFFFFu;
uint32_t g_DebugInstructionCount = 0;

}  // namespace

void Breakpoints_Clear() {
    for (Breakpoint& b : g_Breakpoints) b = {0, UNUSED, 0, nullptr};
    vm::g_DecodeEachWord = false;
}

bool VM_AddBreakpoint(uint8_t* address, int32_t conditionSize, VMBuffer* condition) {
    for (int i = 0; i < VM_BREAKPOINT_SLOTS - 1; ++i)
        if (g_Breakpoints[i].address == (uint64_t)(uintptr_t)address) return true;
    for (int i = 0; i < VM_BREAKPOINT_SLOTS - 1; ++i) {
        if (g_Breakpoints[i].address != UNUSED) continue;
        g_Breakpoints[i] = {Load<uint32_t>(address), (uint64_t)(uintptr_t)address, conditionSize, condition};
        return true;
    }
    return false;
}

void VM_RemoveBreakpoint(uint8_t* address) {
    for (int i = 0; i < VM_BREAKPOINT_SLOTS - 1; ++i)
        if (g_Breakpoints[i].address == (uint64_t)(uintptr_t)address) g_Breakpoints[i] = {0, UNUSED, 0, nullptr};
}

void VM_InsertBreakpoints() {
    if (g_VMBreakpointsSuspended) return;
    for (Breakpoint& b : g_Breakpoints) {
        if (b.address == UNUSED) continue;
        Store<uint32_t>((uint8_t*)(uintptr_t)b.address, VM_BREAK_WORD);
        // Planted words are decoded as they run, not from the prepared list.
        vm::g_DecodeEachWord = true;
    }
}

void VM_RemoveBreakpoints() {
    for (Breakpoint& b : g_Breakpoints)
        if (b.address != UNUSED) Store<uint32_t>((uint8_t*)(uintptr_t)b.address, b.savedWord);
}

int32_t VM_BreakpointCount() {
    int32_t n = 0;
    for (const Breakpoint& b : g_Breakpoints)
        if (b.address != UNUSED) ++n;
    return n;
}

namespace vm {

uint32_t ProgramWord(const uint8_t* at) {
    uint32_t w = Load<uint32_t>(at);
    if (w != VM_BREAK_WORD || !g_DecodeEachWord) return w;
    for (const Breakpoint& b : g_Breakpoints)
        if (b.address == (uint64_t)(uintptr_t)at) return b.savedWord;
    return w;
}

}  // namespace vm

namespace {

// Whether a breakpoint at the instruction pauses: games before version 2
// always pause; otherwise an entry with a condition pauses when the
// condition holds (a value above 0.5) or cannot be evaluated.
bool BreakpointHolds(const uint8_t* address) {
    if (!g_GameHeader.IsVersionTwo()) return true;
    const Breakpoint* entry = nullptr;
    for (int i = 0; i < VM_BREAKPOINT_SLOTS - 1; ++i)
        if (g_Breakpoints[i].address == (uint64_t)(uintptr_t)address) entry = &g_Breakpoints[i];
    if (!entry || !entry->condition || entry->conditionSize <= 0) return true;
    SavedGlobal<bool> savedSuppress(g_ErrorSuppress);
    SavedGlobal<bool> savedPending(g_ErrorPending);
    g_ErrorSuppress = true;
    g_ErrorPending = false;
    RValue value = RValue_Undefined();
    bool failed = false;
    try {
        if (g_DebuggerState.evaluateCondition)
            g_DebuggerState.evaluateCondition(entry->condition, entry->conditionSize, &value);
        else
            Debug_EvaluateExpression(&value, entry->condition);
    } catch (const QVKIVException&) {
        failed = true;
    }
    failed = failed || g_ErrorPending;
    bool holds = failed || RValue_ToReal(&value) > 0.5;
    RValue_Free(&value);
    return holds;
}

}  // namespace

VMGameTables g_VMGameTables;

namespace {
const char* const* g_BoundStrings = nullptr;  // the game's table as last taken
}  // namespace

void VM_BindGameData() {
    // A table taken from an earlier image is not kept past it.
    if (g_VMStrings && g_VMStrings == g_BoundStrings) {
        g_VMStrings = nullptr;
        g_VMStringCount = 0;
    }
    g_BoundStrings = nullptr;
    if (g_VMGameTables.stringCount > 0) {
        g_VMStrings = g_BoundStrings = g_VMGameTables.strings;
        g_VMStringCount = g_VMGameTables.stringCount;
    }
    if (g_VMGameTables.maxLocals > 0) g_VMMaxLocals = g_VMGameTables.maxLocals;
}

void VM_Init() {
    Breakpoints_Clear();
    g_DebugInstructionCount = 0;
    // The loaded game's tables.
    VM_BindGameData();
    VM_RegisterBuiltins();
}

namespace vm {

uint32_t DebugInstructionCount() { return g_DebugInstructionCount; }
void SetDebugInstructionCount(uint32_t n) { g_DebugInstructionCount = n; }

uint8_t* DoBreak(uint32_t w, uint8_t* sp, const uint8_t* op, InterpreterContext* ctx) {
    int16_t sub = Imm(w);
    if (sub < 0 && sub >= -10) return DoBreakArray(w, sp, op, ctx);
    if (sub != 0) {
        VM_Error(ctx, "Unhandled break instruction %08x", (unsigned)(uint16_t)sub);
        return sp;
    }
    // A breakpoint (planted, or a stop the debug loop asked for): decide,
    // put the program's own words back, pause, then run the real instruction.
    const uint8_t* address = ctx->Bytes() + ctx->instructionStart;
    bool stop = w == VM_STOP_WORD || BreakpointHolds(address);
    ctx->pc = ctx->instructionStart;
    VM_RemoveBreakpoints();
    uint32_t real = Load<uint32_t>(ctx->Bytes() + ctx->pc);
    if (real >= 0xFF000000u && Imm(real) == 0) {
        // No program word behind it (a planted word without a table entry).
        VM_InsertBreakpoints();
        VM_Error(ctx, "Unhandled break instruction %08x", 0u);
        return sp;
    }
    if (stop) {
        if (g_VMPausedHook) g_VMPausedHook(ctx);
        if (Debug_IsConnected()) {
            // The profiler does not count the time the program stands still.
            Profiler_SetSuspended(true);
            Debug_PausedLoop();
            Profiler_SetSuspended(false);
        }
    }
    SetCurrentContext(ctx);
    ctx->instructionStart = ctx->pc;
    ctx->pc += 4 + (int32_t)((real & 0x40000000u) ? kOperandWidth[Type1(real)] : 0);
    VMHandler h = real >= 0xFF000000u ? DoBreak : kHandlerTable[OpIndex(real)];
    sp = h(real, sp, ctx->Bytes() + ctx->instructionStart + 4, ctx);
    SetCurrentContext(ctx);
    VM_InsertBreakpoints();
    return sp;
}

}  // namespace vm
