// Code buffers, the stack pool, runs of the interpreter and the execution loop.
#include "runtime/interpreter/VM.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Code.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/GC.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Target.h"
#include "runtime/values/Variable.h"
#include "runtime/core/Console.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/core/ProfilerMarkers.h"
#include "runtime/interpreter/VMDebugger.h"
#include "runtime/interpreter/VMFrame.h"
#include "runtime/interpreter/VMInternal.h"
#include "runtime/core/MemoryManager.h"

bool g_VMTrace = false;
tagIConsole* g_VMTraceConsole = &DebugConsole;
void (*g_VMProcessMessages)() = nullptr;
bool g_VMBadRefsIgnore = false;
int32_t g_VMMaxLocals = 64;
int32_t g_VMMaxDepth = 10000;
int32_t g_VMMaxNestedRuns = 200;
const char* const* g_VMStrings = nullptr;
int32_t g_VMStringCount = 0;
const char* const* g_VMDebugStrings = nullptr;
int32_t g_VMDebugStringCount = 0;

namespace vm {

const uint32_t kOperandWidth[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
const uint32_t kStackWidth[16] = {8, 4, 4, 8, 4, 16, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0};

VMHandler const kHandlerTable[OPERATION_COUNT] = {
    DoPush,   DoPushLocal, DoPushGlobal, DoPushBuiltin, DoPushInt16, DoPop,    DoDup,        DoConv,
    DoMul,    DoDiv,       DoRem,        DoMod,         DoAdd,       DoSub,    DoAnd,        DoOr,
    DoXor,    DoNeg,       DoNot,        DoShl,         DoShr,       DoSet,    DoBranch,     DoBranchTrue,
    DoBranchFalse, DoCall, DoPushEnv,    DoPopEnv,      DoRet,       DoExit,   DoPopNull,    DoPopNull,
};

bool g_DecodeEachWord = false;

namespace {

InterpreterContext* g_Current = nullptr;
int32_t g_NestedRuns = 0;
bool g_Overflowed = false;

// ---- Stack pool -------------------------------------------------------------
// Cells of 32 KB carved from chunks of 1 MB + 32 KB + 16 bytes, 31 cells a
// chunk from its first 32 KB boundary; chunks are never freed.
constexpr size_t CELL = 32768;
constexpr size_t CHUNK = 1024 * 1024 + 32768 + 16;
struct PoolChunk {
    PoolChunk* next;
    uint8_t* begin;
    uint8_t* end;
};
PoolChunk* g_Chunks = nullptr;
uint8_t* g_FreeCells = nullptr;  // linked through their first word

uint8_t* Pool_Take() {
    if (!g_FreeCells) {
        auto* raw = (uint8_t*)std::malloc(CHUNK);
        if (!raw) std::abort();
        std::memset(raw, 0x78, CHUNK);
        auto* chunk = (PoolChunk*)std::malloc(sizeof(PoolChunk));
        if (!chunk) std::abort();
        chunk->begin = raw;
        chunk->end = raw + CHUNK;
        chunk->next = g_Chunks;
        g_Chunks = chunk;
        uintptr_t first = ((uintptr_t)raw + CELL - 1) & ~(uintptr_t)(CELL - 1);
        for (int i = 30; i >= 0; --i) {
            uint8_t* cell = (uint8_t*)(first + (size_t)i * CELL);
            Store<uint8_t*>(cell, g_FreeCells);
            g_FreeCells = cell;
        }
    }
    uint8_t* cell = g_FreeCells;
    g_FreeCells = Load<uint8_t*>(cell);
    return cell;
}

bool Pool_Owns(const uint8_t* block) {
    for (PoolChunk* c = g_Chunks; c; c = c->next)
        if (block >= c->begin && block < c->end) return true;
    return false;
}

void Block_Release(uint8_t* block) {
    if (!block) return;
    if (Pool_Owns(block)) {
        Store<uint8_t*>(block, g_FreeCells);
        g_FreeCells = block;
    } else {
        MemoryManager_Free(block);
    }
}

}  // namespace

// Grows the stack block by 16 KB below its old content.
uint8_t* GrowStack(uint8_t* sp, InterpreterContext* ctx) {
    int32_t oldSize = ctx->blockSize;
    int32_t newSize = oldSize + 16384;
    auto* fresh = (uint8_t*)MemoryManager_AllocAligned((size_t)newSize, 16, "VM_Exec", 3359, true);
    uint8_t* old = ctx->block;
    std::memcpy(fresh + 16384, old, (size_t)oldSize);
    ptrdiff_t delta = (fresh + 16384) - old;
    auto inside = [&](const void* p) { return p >= (const void*)old && p <= (const void*)(old + oldSize); };
    auto moved = [&](auto* p) { return inside(p) ? (decltype(p))((uint8_t*)p + delta) : p; };
    ctx->arguments = moved(ctx->arguments);
    ctx->frame = moved(ctx->frame);
    // Each record's links into the block move with it. Records lie in the
    // block, each above the one it was called from, ending at the run's base.
    for (InterpreterFrame* f = ctx->frame; f && (uint8_t*)f >= fresh && (uint8_t*)f < fresh + newSize;) {
        f->callerArguments = moved(f->callerArguments);
        InterpreterFrame* caller = f->callerFrame;
        f->callerFrame = moved(caller);
        if (!inside(caller)) break;
        f = f->callerFrame;
    }
    ctx->block = fresh;
    ctx->blockSize = newSize;
    Block_Release(old);
    return sp + delta;
}

bool KnownOpcode(uint32_t w) {
    switch ((uint8_t)(w >> 24)) {
        case OPCODE_POPV: case OPCODE_CONV: case OPCODE_MUL: case OPCODE_DIV: case OPCODE_REM: case OPCODE_MOD:
        case OPCODE_ADD: case OPCODE_SUB: case OPCODE_AND: case OPCODE_OR: case OPCODE_XOR: case OPCODE_NEG:
        case OPCODE_NOT: case OPCODE_SHL: case OPCODE_SHR: case OPCODE_SET: case OPCODE_POP: case OPCODE_PUSHV:
        case OPCODE_PUSH_INT16: case OPCODE_DUP: case OPCODE_CALLV: case OPCODE_CALL: case OPCODE_RET:
        case OPCODE_EXIT: case OPCODE_POP_NULL: case OPCODE_BRANCH: case OPCODE_BRANCH_TRUE:
        case OPCODE_BRANCH_FALSE: case OPCODE_PUSH_ENV: case OPCODE_POP_ENV: case OPCODE_PUSH:
        case OPCODE_PUSH_LOCAL: case OPCODE_PUSH_GLOBAL: case OPCODE_PUSH_BUILTIN: case OPCODE_BREAK:
            return true;
        default:
            return false;
    }
}

namespace {

// ---- Buffer registry: derived tables shared by code address ------------------
std::unordered_map<const uint8_t*, VMBuffer*>& Registry() {
    static std::unordered_map<const uint8_t*, VMBuffer*> r;
    return r;
}


// Walks the code once: instructions lie whole inside it, branches land on
// instructions. Returns the offset of the first fault, or -1.
int32_t Verify(const uint8_t* code, int32_t length, int32_t* positions) {
    if (length % 4 != 0) return length & ~3;
    for (int32_t o = 0; o < length;) {
        uint32_t w = ProgramWord(code + o);
        uint32_t width = (w & 0x40000000u) ? kOperandWidth[Type1(w)] : 0;
        if (!KnownOpcode(w)) return o;
        if ((int64_t)o + 4 + width > length) return o;
        o += 4 + (int32_t)width;
    }
    for (int32_t o = 0; o < length;) {
        uint32_t w = ProgramWord(code + o);
        uint32_t width = (w & 0x40000000u) ? kOperandWidth[Type1(w)] : 0;
        uint32_t op = OpIndex(w);
        bool breakOut = op == OP_POP_ENV && ((w >> 16) & 0xFF) == 0xF0;
        bool branch = (w & 0x20000000u) && w < 0xFF000000u && !breakOut &&
                      (op == OP_BRANCH || op == OP_BRANCH_TRUE || op == OP_BRANCH_FALSE || op == OP_PUSH_ENV ||
                       op == OP_POP_ENV);
        if (branch) {
            int64_t target = (int64_t)o + BranchOffset(w);
            if (target < 0 || target > length) return o;
            if (target < length && positions[target / 4] < 0) return o;
        }
        o += 4 + (int32_t)width;
    }
    return -1;
}

// The pre-decoded record of the instruction at byte o. Positions must be
// filled; a branch that lands outside the instructions stays generic (the
// verifier refuses the code anyway).
VMInsn Predecode(const uint8_t* code, int32_t length, int32_t o, const int32_t* positions, int32_t count) {
    uint32_t w = ProgramWord(code + o);
    VMInsn in{};
    in.word = w;
    in.pc = o;
    in.kind = FK_GENERIC;
    bool hasOperand = (w & 0x40000000u) != 0;
    if (w >= 0xFF000000u || (hasOperand && o + 4 + (int32_t)kOperandWidth[Type1(w)] > length)) return in;
    const uint8_t* operand = code + o + 4;
    // An operand flag on a type that carries no operand bytes names nothing:
    // what follows is the next instruction, or the end of the code.
    uint32_t ref = hasOperand && kOperandWidth[Type1(w)] >= 4 ? Load<uint32_t>(operand) : 0;
    int64_t slot = (int64_t)(ref & 0x07FFFFFFu) - VARIABLE_ID_BASE;
    uint32_t t1 = Type1(w), t2 = Type2(w);
    switch (OpIndex(w)) {
        case OP_PUSH_LOCAL:
            if (hasOperand && slot >= 0 && slot < LOCAL_WINDOW_SLOTS) {
                in.kind = FK_PUSH_LOCAL;
                in.arg = (int32_t)slot;
            }
            break;
        case OP_POP:
            if (t1 == T_V && t2 == T_V && Imm(w) == -7 && hasOperand && (ref & 0xF0000000u) == 0xA0000000u &&
                slot >= 0 && slot < LOCAL_WINDOW_SLOTS) {
                in.kind = FK_POP_LOCAL;
                in.arg = (int32_t)slot;
            }
            break;
        case OP_PUSH:
            if (t1 == T_V && Imm(w) == -13 && hasOperand) {
                int32_t n = (int32_t)(ref & 0x07FFFFFFu);
                if ((ref & 0xF0000000u) == 0xA0000000u && n <= 0xFF) {
                    in.kind = FK_PUSH_ARG;
                    in.arg = n;
                }
            } else if (t1 == T_D && hasOperand) {
                in.kind = FK_PUSH_DOUBLE;
                in.constant = Load<double>(operand);
            } else if (t1 == T_E) {
                in.kind = FK_PUSH_INT;
                in.arg = Imm(w);
                in.constant = in.arg;
            } else if (t1 == T_S && hasOperand) {
                in.kind = FK_PUSH_STRING;
                in.arg = (int32_t)ref;
            }
            break;
        case OP_CONV:
            if (t1 == T_S && t2 == T_V && Mode(w) == 0) in.kind = FK_CONV_STRING;
            break;
        case OP_PUSH_INT16:
            in.kind = FK_PUSH_INT;
            in.arg = Imm(w);
            in.constant = in.arg;  // as runs of a constant read it
            break;
        case OP_ADD:
        case OP_SUB:
        case OP_MUL:
        case OP_SET: {
            bool arith = OpIndex(w) != OP_SET;
            if (arith ? Mode(w) != 0 : Mode(w) < 1 || Mode(w) > 6) break;
            in.op = (uint8_t)OpIndex(w);
            in.width1 = (uint8_t)kStackWidth[t1];
            in.width2 = (uint8_t)kStackWidth[t2];
            // Two int32 items make an int32: the general fast path's.
            bool reals = (t1 == T_D || t1 == T_V || t1 == T_I) && (t2 == T_D || t2 == T_V || t2 == T_I) &&
                         !(t1 == T_I && t2 == T_I);
            in.kind = arith ? (reals ? FK_ARITH_REAL : FK_ARITH) : (reals ? FK_COMPARE_REAL : FK_COMPARE);
            break;
        }
        case OP_CALL:
            if (t1 == T_I && hasOperand && (int32_t)ref >= 100000 && (int32_t)ref < 499999) {
                in.kind = FK_CALL_SCRIPT;
                in.arg = (int32_t)ref - 100000;
            }
            break;
        case OP_RET:
            if (t1 == T_V) in.kind = FK_RET;
            break;
        case OP_BRANCH:
        case OP_BRANCH_TRUE:
        case OP_BRANCH_FALSE: {
            int64_t target = (int64_t)o + BranchOffset(w);
            if (target < 0 || target > length) break;
            int32_t index = target == length ? count : positions[target / 4];
            if (index < 0) break;
            in.arg = index;
            in.kind = OpIndex(w) == OP_BRANCH ? FK_BRANCH : OpIndex(w) == OP_BRANCH_TRUE ? FK_BRANCH_TRUE : FK_BRANCH_FALSE;
            break;
        }
        default: break;
    }
    return in;
}

// Stack bytes of a constant, local or argument push; 0 for anything else.
uint32_t PushWidth(const VMInsn& in) {
    switch (in.plain) {
        case FK_PUSH_LOCAL:
        case FK_PUSH_ARG: return 16;
        case FK_PUSH_DOUBLE: return 8;
        case FK_PUSH_INT: return 4;
        default: return 0;
    }
}

// True when the three records from run push a local or an argument, push a
// constant, and add, subtract or multiply them as reals into a value.
bool OperandWithConstant(const VMInsn* run) {
    return (run[0].plain == FK_PUSH_LOCAL || run[0].plain == FK_PUSH_ARG) &&
           (run[1].plain == FK_PUSH_DOUBLE || run[1].plain == FK_PUSH_INT) && run[2].plain == FK_ARITH_REAL &&
           run[2].width1 == PushWidth(run[1]) && run[2].width2 == 16;
}

// The kind of the record at run (count records from it on): one of the
// fused kinds when it begins a run that reads together, else its own.
uint8_t FuseRun(const VMInsn* run, int32_t count) {
    if (run[0].plain == FK_ARITH_REAL && (run[0].width1 == 16 || run[0].width2 == 16) &&
        run[1].plain == FK_POP_LOCAL)
        return FK_ARITH_STORE;
    if (run[1].plain == FK_RET) {
        if (run[0].plain == FK_PUSH_ARG) return FK_RETURN_ARG;
        if (run[0].plain == FK_ARITH_REAL && (run[0].width1 == 16 || run[0].width2 == 16)) return FK_RETURN_ARITH;
    }
    if (count < 3) return run[0].plain;
    if (run[0].plain == FK_PUSH_STRING && run[1].plain == FK_CONV_STRING && run[2].plain == FK_ARITH_REAL &&
        run[2].op == OP_ADD && Mode(run[2].word) == 0 && run[2].width1 == 16 && run[2].width2 == 16)
        return FK_APPEND_STRING;
    uint32_t w0 = PushWidth(run[0]), w1 = PushWidth(run[1]);
    bool withConstant = OperandWithConstant(run);
    if (count >= 6 && run[0].plain == FK_PUSH_LOCAL && OperandWithConstant(run + 1) &&
        run[4].plain == FK_ARITH_REAL && run[4].width1 == 16 && run[4].width2 == 16 && run[5].plain == FK_POP_LOCAL &&
        run[5].arg == run[0].arg)
        return FK_ACCUMULATE;
    if (count >= 4) {
        if (w0 && w1 && run[2].plain == FK_COMPARE_REAL && run[2].width2 == w0 && run[2].width1 == w1 &&
            (run[3].plain == FK_BRANCH_TRUE || run[3].plain == FK_BRANCH_FALSE))
            return FK_COMPARE_BRANCH;
        if (run[0].plain == FK_PUSH_LOCAL && withConstant && (run[2].op == OP_ADD || run[2].op == OP_SUB) &&
            run[3].plain == FK_POP_LOCAL && run[3].arg == run[0].arg)
            return FK_STEP_LOCAL;
    }
    if (withConstant) return FK_OPERAND_CONST;
    return run[0].plain;
}

// Cells that stand in for the locals while the running code has no locals
// object reaching every slot its records name: each holds a string, a kind
// that the loop neither reads (it is no plain value) nor overwrites (it holds
// a reference), so every local step leaves for its handler, which does what
// the missing object calls for. Nothing ever writes them.
struct AbsentLocals {
    RValue cells[LOCAL_WINDOW_SLOTS];
    AbsentLocals() {
        for (RValue& c : cells) {
            c = RValue_Undefined();
            c.kind = VALUE_STRING;
        }
    }
};
AbsentLocals g_AbsentLocals;

// The slots of the running code's locals object, as the loop reads them.
// Only handlers make, replace or resize a locals object, so the loop takes
// the window again after each handler, call and return, and between those
// reads it from registers. The window always reaches the highest slot that
// the running buffer's records name, so no step checks a bound.
struct LocalWindow {
    RValue* slots = g_AbsentLocals.cells;
    void Take(const InterpreterContext* ctx) { Take(ctx->localsPending ? nullptr : ctx->locals, ctx->buffer); }
    // The same for locals l (null while pending) of code running buffer.
    void Take(const QVObjectBase* l, const VMBuffer* buffer) {
        bool reaches = l && l->slots && buffer && l->slotCount >= (uint32_t)buffer->localReach;
        slots = reaches ? l->slots : g_AbsentLocals.cells;
    }
    // Slot k (named by a record of the running buffer).
    RValue* Cell(int32_t k) const { return &slots[k]; }
    // Slot k when it holds a real, else null.
    RValue* Real(int32_t k) const { return slots[k].kind == VALUE_REAL ? &slots[k] : nullptr; }
};

// A run's arithmetic (OP_ADD, OP_SUB or OP_MUL) with the constant c as
// x * scale + offset, which gives the same double for every x.
void SetConstantStep(VMInsn* first, uint32_t op, double c) {
    first->scale = op == OP_MUL ? c : 1.0;
    first->offset = op == OP_ADD ? c : op == OP_SUB ? -c : -0.0;
}

// Fills what the run beginning at run reads from its first record, and
// gives it the specialised kind its operands allow.
void Specialize(VMInsn* run) {
    switch (run[0].kind) {
        case FK_COMPARE_BRANCH: {
            uint8_t holds = kCompareZones[Mode(run[2].word)];
            run[0].jumps = run[3].plain == FK_BRANCH_TRUE ? holds : (uint8_t)(~holds & 0xF);
            bool constant = run[1].plain == FK_PUSH_DOUBLE || run[1].plain == FK_PUSH_INT;
            if (run[0].plain == FK_PUSH_LOCAL && run[1].plain == FK_PUSH_LOCAL) {
                run[0].kind = FK_COMPARE_LOCALS;
                run[0].arg2 = run[1].arg;
            } else if (constant && run[0].plain != FK_PUSH_DOUBLE && run[0].plain != FK_PUSH_INT) {
                run[0].kind = run[0].plain == FK_PUSH_LOCAL ? FK_COMPARE_LOCAL_CONST : FK_COMPARE_ARG_CONST;
                run[0].offset = run[1].constant;
            }
            break;
        }
        case FK_OPERAND_CONST:
            SetConstantStep(run, run[2].op, run[1].constant);
            run[0].kind = run[0].plain == FK_PUSH_LOCAL ? FK_LOCAL_CONST : FK_ARG_CONST;
            // f(x - 1) and the like: the value is the call's one argument.
            if (run[3].plain == FK_CALL_SCRIPT && (run[3].word & 0xFFFF) == 1)
                run[0].kind = run[0].plain == FK_PUSH_LOCAL ? FK_CALL_OPERAND : FK_CALL_ARG_OPERAND;
            break;
        case FK_STEP_LOCAL:
            SetConstantStep(run, run[2].op, run[1].constant);
            // A loop's counter step, with the jump back to its test next.
            if (run[4].plain == FK_BRANCH) run[0].kind = FK_STEP_LOCAL_BRANCH;
            break;
        case FK_ACCUMULATE: SetConstantStep(run, run[3].op, run[2].constant); break;
        case FK_RETURN_ARITH:
            if (run[0].width1 == 16 && run[0].width2 == 16) run[0].kind = FK_RETURN_VALUES;
            break;
        default: break;
    }
}

// Argument k of the running call when the call has it and it holds a real,
// else null.
inline const RValue* RealArgument(const InterpreterContext* ctx, int32_t k) {
    if (k >= ctx->argumentCount) return nullptr;
    const RValue* a = &ctx->arguments[k];
    return a->kind == VALUE_REAL ? a : nullptr;
}

// The value a constant, local or argument push of a run would put on the
// stack, when it is a real; argument is set when it reads an argument.
inline bool RunOperand(const VMInsn& in, const LocalWindow& locals, InterpreterContext* ctx, double* d,
                       bool* argument) {
    switch (in.plain) {
        case FK_PUSH_LOCAL: {
            const RValue* cell = locals.Real(in.arg);
            if (!cell) return false;
            *d = cell->real;
            return true;
        }
        case FK_PUSH_ARG: {
            const RValue* a = RealArgument(ctx, in.arg);
            if (!a) return false;
            *d = a->real;
            *argument = true;
            return true;
        }
        case FK_PUSH_DOUBLE: *d = in.constant; return true;
        case FK_PUSH_INT: *d = in.arg; return true;
        default: return false;
    }
}

}  // namespace

InterpreterContext* CurrentContext() { return g_Current; }
void SetCurrentContext(InterpreterContext* ctx) { g_Current = ctx; }

int32_t TotalDepth() {
    int32_t d = 0;
    for (InterpreterContext* c = g_Current; c; c = c->previous) d += c->callDepth + 1;
    return d;
}

void StopRun(InterpreterContext* ctx) {
    if (!ctx) return;
    ctx->pc = ctx->CodeLength();
    ctx->callDepth = 0;
    ctx->stopped = true;
}

bool NeedFailed(InterpreterContext* ctx) {
    VM_Error(ctx, "Stack underflow in %s at offset %d", ctx->Name(), ctx->instructionStart);
    return false;
}

void JumpTo(InterpreterContext* ctx, int32_t target) {
    ctx->pc = target;
    ctx->handlerIndex = target < ctx->CodeLength() ? ctx->Positions()[target / 4] : 0;
}

uint8_t* VM_EnsureStack(uint8_t* sp, InterpreterContext* ctx) {
    if (sp - ctx->block < 1024) return GrowStack(sp, ctx);
    return sp;
}

QVObjectBase* Locals_Make(int32_t slots) { return Locals_Create(slots); }

namespace {
int32_t LocalsSlots(const CCode* code) { return std::max(g_VMMaxLocals, code ? code->localsCount : 0); }
}  // namespace

void Locals_Begin(InterpreterContext* ctx, CCode* code) {
    // Code that keeps its locals (a closure captured them) leaves them to
    // the collector.
    ctx->localsSupplied = (code->argumentFlags & 2) != 0;
    ctx->localsPending = !ctx->localsSupplied;
    ctx->locals = ctx->localsSupplied ? Locals_Make(LocalsSlots(code)) : nullptr;
}

QVObjectBase* Locals_MakePending(InterpreterContext* ctx) {
    ctx->localsPending = false;
    ctx->locals = Locals_Make(LocalsSlots(ctx->code));
    return ctx->locals;
}

void Locals_Free(QVObjectBase* locals) {
    if (locals) GC_FreeObject(locals, true);
}

RValue* Locals_Cell(QVObjectBase* locals, int32_t id, bool create) {
    if (!locals) return nullptr;
    int64_t k = (int64_t)id - VARIABLE_ID_BASE;
    if (locals->slots && k >= 0 && k < (int64_t)locals->slotCount) return &locals->slots[k];
    if (!create) return ObjectBase_FindSlot(locals, id);
    return ObjectBase_GetSlot(locals, id);
}

QVObjectBase* RunningStatic(InterpreterContext* ctx) { return ctx && ctx->code ? Code_GetStatic(ctx->code) : nullptr; }

namespace {
// Hidden members of a locals object. Variable ids are never negative, so
// these ids cannot meet a script's own locals.
constexpr int32_t LOCALS_OUTER_ID = -100;
constexpr int32_t LOCALS_ARGUMENTS_ID = -101;

QVObjectBase* HiddenObject(QVObjectBase* o, int32_t id) {
    RValue* cell = o ? ObjectBase_FindSlot(o, id) : nullptr;
    return cell && RValue_Kind(*cell) == VALUE_OBJECT ? cell->obj : nullptr;
}

void SetHiddenObject(QVObjectBase* o, int32_t id, QVObjectBase* value) {
    RValue* cell = ObjectBase_GetSlot(o, id);
    RValue_SetUndefined(cell);
    if (!value) return;
    cell->obj = value;
    cell->kind = VALUE_OBJECT;
    cell->flags = 0;
    GC_WriteBarrier(o, value);
}
}  // namespace

QVObjectBase* Locals_Outer(QVObjectBase* locals) { return HiddenObject(locals, LOCALS_OUTER_ID); }

void Locals_SetOuter(QVObjectBase* locals, QVObjectBase* outer) {
    if (locals && outer != locals) SetHiddenObject(locals, LOCALS_OUTER_ID, outer);
}

QVObjectBase* Locals_ArgumentStore(QVObjectBase* locals) { return HiddenObject(locals, LOCALS_ARGUMENTS_ID); }

void Locals_SaveArguments(QVObjectBase* locals, const RValue* args, int32_t n) {
    if (!locals) return;
    n = std::max(n, 0);
    QVObjectBase* store = ObjectBase_Alloc((uint32_t)n, VALUE_UNDEFINED, OBJECT_KIND_STRUCT, true);
    store->className = "Arguments";
    OwnerScope owner(store);
    for (int32_t i = 0; i < n; ++i) {
        RValue copy = RValue_Undefined();
        if (args) RValue_InitCopy(&copy, &args[i]);
        RValue_SetUndefined(&store->slots[i]);
        store->slots[i] = copy;
    }
    SetHiddenObject(locals, LOCALS_ARGUMENTS_ID, store);
}

void Locals_SetArgumentStore(QVObjectBase* locals, QVObjectBase* store) {
    if (locals && store) SetHiddenObject(locals, LOCALS_ARGUMENTS_ID, store);
}

void Locals_MirrorArgument(QVObjectBase* locals, int32_t n, const RValue* value) {
    QVObjectBase* store = Locals_ArgumentStore(locals);
    if (!store || n < 0 || (uint32_t)n >= store->slotCount || !store->slots) return;
    OwnerScope owner(store);
    RValue_Copy(&store->slots[n], value);
}

QVObjectBase* Locals_Enclosing(QVObjectBase* locals, int32_t levels) {
    QVObjectBase* l = locals;
    for (int32_t i = 0; i < levels && l && i < LOCALS_CHAIN_MAX; ++i) l = Locals_Outer(l);
    return levels <= LOCALS_CHAIN_MAX ? l : nullptr;
}

}  // namespace vm

using namespace vm;

InterpreterContext* VM_CurrentContext() { return g_Current; }

const char* InterpreterContext::Name() const { return code && code->name ? code->name : "<unknown>"; }
const void* InterpreterContext::LineTable() const { return code ? code->lineBuffer : nullptr; }
const char* InterpreterContext::Source() const { return code ? code->sourceText : nullptr; }

namespace {
// A run begins at an instruction or at the end of the code; any other start
// is malformed code, reported at the start's offset (0 for one before the
// code).
void CheckStart(VMBuffer* b) {
    int32_t s = b->start;
    bool sound = s >= 0 && s <= b->length && s % 4 == 0 && (s == b->length || b->positions[s / 4] >= 0);
    if (b->failedAt < 0 && !sound) b->failedAt = std::max(s, 0);
    b->loopEntry = b->failedAt < 0 && b->insns && s < b->length ? b->positions[s / 4] : -1;
}
}  // namespace

void VMBuffer_Prepare(VMBuffer* b) {
    if (!b || b->handlers) return;
    auto& reg = Registry();
    if (b->code) {
        auto it = reg.find(b->code);
        if (it != reg.end() && it->second != b && it->second->handlers && it->second->length == b->length) {
            b->handlers = it->second->handlers;
            b->positions = it->second->positions;
            b->insns = it->second->insns;
            b->localReach = it->second->localReach;
            b->codeFailedAt = b->failedAt = it->second->codeFailedAt;
            b->ownsTables = false;
            CheckStart(b);
            return;
        }
        reg[b->code] = b;
    }
    int32_t length = std::max(b->length, 0);
    int32_t count = 0;
    for (int32_t o = 0; o + 4 <= length; ++count) {
        uint32_t w = ProgramWord(b->code + o);
        o += 4 + (int32_t)((w & 0x40000000u) ? kOperandWidth[Type1(w)] : 0);
    }
    b->handlers = (VMHandler*)MemoryManager_Alloc(sizeof(VMHandler) * (size_t)(count + 1), "VM_Exec", 0, true);
    b->positions = (int32_t*)MemoryManager_Alloc(sizeof(int32_t) * (size_t)(length / 4 + 1), "VM_Exec", 0, true);
    for (int32_t i = 0; i < length / 4; ++i) b->positions[i] = -1;
    int32_t n = 0;
    for (int32_t o = 0; o + 4 <= length; ++n) {
        uint32_t w = ProgramWord(b->code + o);
        uint32_t width = (w & 0x40000000u) ? kOperandWidth[Type1(w)] : 0;
        b->positions[o / 4] = n;
        uint32_t op = OpIndex(w);
        VMHandler h = kHandlerTable[op];
        if (op == OP_CONV && Mode(w) == 0 && ((w >> 16) & 0xFF) == 0x52) {
            h = DoConvIntToVarFast;
        } else if (op == OP_CALL && Type1(w) == T_I && (w & 0x40000000u) && o + 8 <= length) {
            int32_t f = Load<int32_t>(b->code + o + 4);
            if (f >= 0 && f < 100000) h = DoCallBuiltinFast;
            else if (f >= 100000 && f < 499999) h = DoCallScriptFast;
        } else if (op == OP_POP && Type1(w) == T_V && Type2(w) == T_V && (w & 0x40000000u) && Imm(w) == -7) {
            h = DoPopLocalFast;
        }
        b->handlers[n] = h;
        o += 4 + (int32_t)width;
    }
    b->handlers[n] = DoPopNull;
    b->insns = (VMInsn*)MemoryManager_Alloc(sizeof(VMInsn) * (size_t)(n + 1), "VM_Exec", 0, true);
    int32_t i = 0;
    for (int32_t o = 0; o + 4 <= length; ++i) {
        b->insns[i] = Predecode(b->code, length, o, b->positions, n);
        uint32_t w = b->insns[i].word;
        o += 4 + (int32_t)((w & 0x40000000u) ? kOperandWidth[Type1(w)] : 0);
    }
    b->insns[n] = VMInsn{};
    b->insns[n].kind = FK_END;
    b->insns[n].pc = length;
    b->localReach = 0;
    for (int32_t k = 0; k <= n; ++k) {
        VMInsn& in = b->insns[k];
        in.plain = in.kind;
        if (in.kind == FK_PUSH_LOCAL || in.kind == FK_POP_LOCAL) b->localReach = std::max(b->localReach, in.arg + 1);
        if (in.kind == FK_CALL_SCRIPT) in.arg2 = k + 1;
    }
    for (int32_t k = 0; k + 1 < n; ++k) {
        b->insns[k].kind = FuseRun(b->insns + k, n - k);
        Specialize(b->insns + k);
    }
    b->codeFailedAt = b->failedAt = Verify(b->code, length, b->positions);
    b->ownsTables = true;
    CheckStart(b);
}

void VMBuffer_Release(VMBuffer* b) {
    if (!b) return;
    // A call record may keep this buffer as the callee it found.
    Script_NoteChanged();
    auto& reg = Registry();
    auto it = b->code ? reg.find(b->code) : reg.end();
    if (it != reg.end() && it->second == b) reg.erase(it);
    if (b->ownsTables) {
        MemoryManager_Free(b->handlers);
        MemoryManager_Free(b->positions);
        MemoryManager_Free(b->insns);
    }
    b->handlers = nullptr;
    b->positions = nullptr;
    b->insns = nullptr;
    b->loopEntry = -1;
    b->ownsTables = false;
}

namespace {

// A stack overflow of nested runs or runaway interpreted recursion: the
// message goes to standard error; headless runs raise it as a script error,
// others show it. The running code stops either way.
void StackOverflow(InterpreterContext* ctx, const char* name) {
    std::fputs("Stack Overflow detected!!! exiting...\n", stderr);
    std::fflush(stderr);
    g_Overflowed = true;
    StopRun(ctx);
    if (!ErrorContext_IsHeadless()) Runner_ShowMessageBox(name ? name : "Stack overflow...");
    Error_Raise("Stack overflow detected - %s", name ? name : "<unknown>");
}

// Ends a run: gives the stack block back and frees locals made for it.
void FinishRun(InterpreterContext* ctx) {
    // Frames that an engine error or an exception left on the stack did not
    // close their profiler markers.
    for (; ctx->profileMarkers > 0; --ctx->profileMarkers) Profiler_EndMarker();
    WithArray_ReleaseAll(ctx);
    Block_Release(ctx->block);
    ctx->block = nullptr;
    if (!ctx->localsSupplied && ctx->locals) {
        Locals_Free(ctx->locals);
        ctx->locals = nullptr;
    }
}

// Resumes the handling context at its catch or finally target.
uint8_t* Resume(InterpreterContext* ctx) {
    uint8_t* end = ctx->block + ctx->blockSize;
    uint8_t* sp = end - g_ResumeStackOffset - 16;
    WithArray_ReleaseDropped(ctx, sp);
    RValue copy = RValue_Undefined();
    RValue_InitCopy(&copy, &g_Pending);
    StoreV(sp, copy);
    g_Unwinding = false;
    g_ExceptionUnwinding = false;
    g_HandlingContext = nullptr;
    ctx->argumentCount = g_ResumeArgumentCount;
    ctx->arguments = (RValue*)(end - g_ResumeArgumentsOffset);
    return sp;
}

// True when n bytes of the running code's own items are on the stack.
inline bool Holds(InterpreterContext* ctx, const uint8_t* sp, uint32_t n) {
    return sp <= Floor(ctx) && (size_t)(Floor(ctx) - sp) >= n;
}

// The common cases of the hottest instructions, run in the loop itself: a
// local holding a plain value pushed or overwritten by one, push of a
// constant, arithmetic and comparison of plain numbers. Answers the new
// stack pointer, or null where the instruction's handler must run (every
// other case, and every error, takes the handler's path).
__attribute__((always_inline)) inline uint8_t* FastStep(uint32_t w, uint8_t* sp, const uint8_t* op,
                                                        InterpreterContext* ctx) {
    switch (OpIndex(w)) {
        case OP_PUSH_LOCAL: {
            QVObjectBase* l = ctx->locals;
            if (!(w & 0x40000000u) || !l || !l->slots) return nullptr;
            int64_t k = (int64_t)(Load<uint32_t>(op) & 0x07FFFFFFu) - VARIABLE_ID_BASE;
            if (k < 0 || k >= (int64_t)l->slotCount || !IsPlainKind(l->slots[k].kind)) return nullptr;
            sp -= 16;
            StoreV(sp, l->slots[k]);
            return sp;
        }
        case OP_POP: {
            // pop.v.v local, a whole-value write with nothing popped for the
            // index or the scope and not by reference.
            if (Type1(w) != T_V || Type2(w) != T_V || Imm(w) != -7 || !(w & 0x40000000u)) return nullptr;
            uint32_t ref = Load<uint32_t>(op);
            if ((ref & 0xF0000000u) != 0xA0000000u || !Holds(ctx, sp, 16)) return nullptr;
            RValue value = LoadV(sp);
            // A locals object still to be made is made by the handler.
            QVObjectBase* l = ctx->locals;
            if (!IsPlainKind(value.kind) || ctx->localsPending) return nullptr;
            int64_t k = (int64_t)(ref & 0x07FFFFFFu) - VARIABLE_ID_BASE;
            if (!l || !l->slots || k < 0 || k >= (int64_t)l->slotCount || RValue_IsReleasable(l->slots[k].kind))
                return nullptr;
            g_ArrayIndexError.failed = 0;
            l->slots[k] = value;
            return sp + 16;
        }
        case OP_PUSH:
            if (Type1(w) == T_V && Imm(w) == -13 && (w & 0x40000000u)) {
                // An argument of the running call, read whole: the word
                // pops neither index nor scope and asks for no reference.
                uint32_t ref = Load<uint32_t>(op);
                int32_t n = (int32_t)(ref & 0x07FFFFFFu);
                if ((ref & 0xF0000000u) != 0xA0000000u || n >= ctx->argumentCount || n > 0xFF) return nullptr;
                const RValue& a = ctx->arguments[n];
                if (!IsPlainKind(a.kind)) return nullptr;
                g_ArrayIndexError.failed = 0;
                g_InstanceNotFound = false;
                sp -= 16;
                StoreV(sp, a);
                return sp;
            }
            if (Type1(w) == T_D && (w & 0x40000000u)) {
                sp -= 8;
                std::memcpy(sp, op, 8);
                return sp;
            }
            if (Type1(w) != T_E) return nullptr;
            [[fallthrough]];
        case OP_PUSH_INT16:
            sp -= 4;
            Store<int32_t>(sp, Imm(w));
            return sp;
        case OP_ADD:
        case OP_SUB:
        case OP_MUL:
            if (Mode(w) != 0 || !Holds(ctx, sp, kStackWidth[Type1(w)] + kStackWidth[Type2(w)])) return nullptr;
            return NumberFastPath(OpIndex(w), w, sp);
        case OP_SET:
            if (!Holds(ctx, sp, kStackWidth[Type1(w)] + kStackWidth[Type2(w)])) return nullptr;
            return CompareFastPath(w, sp);
        default:
            return nullptr;
    }
}

// The callee of the script call at call when the loop can enter it by
// itself whatever the stack: sound, prepared bytecode that takes no more
// arguments than the call gives (and keeps no locals for closures nor sets a
// static prototype). Kept in the call's record with the script table's
// version, which the loop compares before it uses what the record holds;
// null when there is none (a callee that fails is looked up again at each
// call, as it may be mended).
VMBuffer* FindLoopCallee(VMInsn* call, CCode** code) {
    CScript* script = Script_GetByIndex(call->arg);
    CCode* c = script ? script->code : nullptr;
    auto* buffer = c ? (VMBuffer*)c->bytecode : nullptr;
    constexpr uint32_t kSetUp = 0x80000000u | 4u | 2u;  // static prototype, no locals, locals kept
    if (!buffer || buffer->loopEntry < 0 || (int32_t)(call->word & 0xFFFF) < c->argumentCount ||
        ((uint32_t)c->argumentFlags & kSetUp))
        return nullptr;
    call->calleeVersion = g_ScriptTableVersion;
    call->calleeCode = c;
    call->calleeBuffer = buffer;
    *code = c;
    return buffer;
}

// Enters the script of the call at call with its n arguments at args from
// the running code, when the loop can do it all itself: the callee is one
// FindLoopCallee answers (or answered while the table was as it is), the arguments lie aligned with room below them, and
// nothing traces, profiles, or runs nested in or around this run (so the
// depth is this run's own: `alone`, which the loop works out as it starts
// and after each handler, the only code that changes it). The caller
// resumes at callerPc, instruction callerIndex; argumentsPlain: the
// arguments are known to hold nothing to release. The callee's records go to
// *calleeInsns and the first one it runs to *first. Null: the general call
// path must do it (with the same record in the end).
__attribute__((always_inline)) inline InterpreterFrame* EnterScript(InterpreterContext* ctx, bool alone,
                                                                    VMInsn* call, int32_t n, uint8_t* args,
                                                                    int32_t callerPc,
                                                                    int32_t callerIndex, bool argumentsPlain,
                                                                    const VMInsn** calleeInsns, const VMInsn** first) {
    constexpr ptrdiff_t kRoom = (ptrdiff_t)sizeof(InterpreterFrame) + 8 + 2048;
    if (((uintptr_t)args & 7) || args - ctx->block < kRoom || !alone || ctx->callDepth + 1 >= g_VMMaxDepth)
        return nullptr;
    CCode* code;
    VMBuffer* buffer;
    if (__builtin_expect(call->calleeVersion == g_ScriptTableVersion, 1)) {
        code = call->calleeCode;
        buffer = call->calleeBuffer;
    } else if (!(buffer = FindLoopCallee(call, &code))) {
        return nullptr;
    }
    int32_t startIndex = buffer->loopEntry;
    InterpreterFrame* frame =
        Frame_Enter(ctx, code, buffer, args, n, 0, callerPc, callerIndex, startIndex, true, true, argumentsPlain);
    *calleeInsns = buffer->insns;
    *first = buffer->insns + startIndex;
    // Locals are made when the callee first writes one.
    ctx->locals = nullptr;
    ctx->localsSupplied = false;
    ctx->localsPending = true;
    return frame;
}

// Whether a compare-and-branch run whose branch takes the zones in jumps
// takes it for the difference d (not a NaN): the zone's bit, found by at
// most two comparisons with the epsilon e, which is never below 0 (its
// setter keeps it in [0, 1)), so a difference above e is above -e too and
// zone 2 never comes up.
__attribute__((always_inline)) inline bool JumpsAt(uint32_t jumps, double d, double e) {
    if (d > e) return jumps & 8;
    if (d >= -e) return jumps & 2;
    return jumps & 1;
}

// True when the loop may make calls itself: nothing traces or profiles, and
// no other run is nested in or around this one.
inline bool Alone(const InterpreterContext* ctx) {
    return !g_VMTrace && !g_ProfilingActive && !ctx->previous && !ctx->next;
}

// The record the running code returns through when the loop can do the
// return itself (a sound record of a call from prepared code, with no try
// records, profiler marker or static prototype to put back), else null.
// Only for a context with a call to return from (callDepth above 0), which
// always has a frame.
inline InterpreterFrame* ReturnFrame(InterpreterContext* ctx) {
    InterpreterFrame* f = ctx->frame;
    if (f->check != FRAME_CHECK || !f->plainReturn || f->tryRecords || !f->callerBuffer->insns)
        return nullptr;
    return f;
}

// The running code's position, copied out of the context so the loop keeps
// it in registers.
struct RunPosition {
    const uint8_t* bytes;
    VMHandler* handlers;
    int32_t* positions;
    const VMInsn* insns;
    const uint8_t* stackLow;  // the stack grows when it reaches this
    int32_t pc, codeLength, handlerIndex;
    explicit RunPosition(InterpreterContext* ctx) { Load(ctx); }
    void Load(InterpreterContext* ctx) {
        bytes = ctx->Bytes();
        handlers = ctx->Handlers();
        positions = ctx->Positions();
        insns = ctx->Insns();
        stackLow = ctx->block + 1024;
        pc = ctx->pc;
        codeLength = ctx->CodeLength();
        handlerIndex = ctx->handlerIndex;
    }
    void Store(InterpreterContext* ctx) {
        ctx->pc = pc;
        ctx->handlerIndex = handlerIndex;
    }
    void Store(InterpreterContext* ctx, int32_t instructionStart) {
        Store(ctx);
        ctx->instructionStart = instructionStart;
    }
};

void VM_Run(InterpreterContext* ctx, RValue* result, uint8_t* sp, uint8_t* base) {
    // The base record moves with the block: keep it as an offset from the end.
    ptrdiff_t baseFromEnd = (ctx->block + ctx->blockSize) - base;
    for (;;) {
        g_Current = ctx;
        bool leave = false;
        try {
            // The position in the code lives in locals while instructions
            // run in the loop; it is written back to the context before a
            // handler runs and read again after.
            RunPosition at{ctx};
            while (at.pc < at.codeLength) {
                if (at.insns) {
                    // The pre-decoded loop: each case runs its instruction
                    // and jumps straight to the next one's case; a case whose
                    // operands need more (and the stack's growth, planted
                    // breakpoints, the debugger) leaves for the general step
                    // below with the position of the instruction to run.
                    static const void* const kCases[FAST_KIND_COUNT] = {
                        &&handle,  &&end,       &&pushLocal,   &&popLocal,     &&pushArg,  &&pushDouble,
                        &&pushInt, &&arith,     &&arithReal,   &&compare,      &&compareReal,
                        &&branch,  &&branchTrue, &&branchFalse, &&callScript, &&ret,
                        &&compareBranch, &&stepLocal, &&arithStore, &&operandConst, &&accumulate,
                        &&compareLocals, &&compareLocalConst, &&compareArgConst, &&localConst, &&argConst,
                        &&stepLocalBranch, &&returnArg, &&returnArith, &&callOperand,
                        &&handle,  &&handle,    &&appendString, &&returnValues, &&callArgOperand};
                    // Planted breakpoints and the debugger decode each word:
                    // they are looked at here and at every branch (handlers,
                    // which run outside this loop, are what sets them).
                    if (g_DecodeEachWord || g_DebuggerState.connected) goto general;
                    const VMInsn* insns = at.insns;
                    const uint8_t* floor = Floor(ctx);
                    const uint8_t* stackLow = at.stackLow;
                    const VMInsn* in = insns + at.handlerIndex;
                    LocalWindow locals;
                    locals.Take(ctx);
                    bool alone = Alone(ctx);
                    // Set by a call's first step when it knows its arguments
                    // hold nothing to release.
                    bool plainArguments = false;
                    // True when n bytes of the running code's own items are on the stack.
#define KV_HOLDS(n) (sp <= floor && (size_t)(floor - sp) >= (size_t)(n))
                    // Leaves the loop for the instruction at in: the context
                    // resumes after it (the loop reads the context again).
#define KV_LEAVE_AT_NEXT()                                \
    do {                                                  \
        ctx->handlerIndex = (int32_t)(in + 1 - insns);    \
        ctx->pc = in[1].pc;                               \
        ctx->instructionStart = in->pc;                   \
    } while (0)
                    // True when a run's comparison of difference d takes its branch.
#define KV_JUMPS(d) JumpsAt(in->jumps, (d), g_CompareEpsilon)
#define KV_NEXT() goto* kCases[in->kind]
                    // After a push: the stack grows in the general step.
#define KV_NEXT_PUSHED()                                     \
    do {                                                     \
        if (__builtin_expect(sp < stackLow, 0)) goto generic; \
        KV_NEXT();                                           \
    } while (0)
                    KV_NEXT_PUSHED();
                pushLocal: {
                    const RValue* cell = locals.Cell(in->arg);
                    if (!IsPlainKind(cell->kind)) goto generic;
                    sp -= 16;
                    StoreV(sp, *cell);
                    ++in;
                    KV_NEXT_PUSHED();
                }
                popLocal: {
                    if (!KV_HOLDS(16)) goto generic;
                    RValue value = LoadV(sp);
                    RValue* cell = locals.Cell(in->arg);
                    // A locals object still to be made is made by the handler.
                    if (!IsPlainKind(value.kind) || RValue_IsReleasable(cell->kind)) goto generic;
                    g_ArrayIndexError.failed = 0;
                    *cell = value;
                    sp += 16;
                    ++in;
                    KV_NEXT();
                }
                pushArg: {
                    // An argument of the running call, read whole.
                    int32_t n = in->arg;
                    if (n >= ctx->argumentCount || !IsPlainKind(ctx->arguments[n].kind)) goto generic;
                    g_ArrayIndexError.failed = 0;
                    g_InstanceNotFound = false;
                    sp -= 16;
                    StoreV(sp, ctx->arguments[n]);
                    ++in;
                    KV_NEXT_PUSHED();
                }
                pushDouble:
                    sp -= 8;
                    Store<double>(sp, in->constant);
                    ++in;
                    KV_NEXT_PUSHED();
                pushInt:
                    sp -= 4;
                    Store<int32_t>(sp, in->arg);
                    ++in;
                    KV_NEXT_PUSHED();
                arithReal: {
                    // Operands that are reals (an int32 item meeting a real
                    // counts as its double): the result is a real, a whole
                    // value when either operand was one.
                    double a, b;
                    if (!KV_HOLDS(in->width1 + in->width2) || !RealItem(sp, in->width1, &b) ||
                        !RealItem(sp + in->width1, in->width2, &a))
                        goto arith;
                    double r = in->op == OP_ADD ? a + b : in->op == OP_SUB ? a - b : a * b;
                    sp += in->width1 + in->width2;
                    if (in->width1 == 16 || in->width2 == 16) {
                        sp -= 16;
                        StoreV(sp, RValue_Real(r));
                    } else {
                        sp -= 8;
                        Store<double>(sp, r);
                    }
                    ++in;
                    KV_NEXT();
                }
                arith: {
                    if (!KV_HOLDS(in->width1 + in->width2)) goto generic;
                    uint8_t* next = NumberFastPath(in->op, in->word, sp);
                    if (!next && in->op == OP_ADD) next = StringAddFastPath(in->word, sp);
                    if (!next) goto generic;
                    sp = next;
                    ++in;
                    KV_NEXT();
                }
                compareReal: {
                    double a, b;
                    if (!KV_HOLDS(in->width1 + in->width2) || !RealItem(sp, in->width1, &b) ||
                        !RealItem(sp + in->width1, in->width2, &a))
                        goto compare;
                    double d = a - b;
                    if (d != d) goto generic;
                    sp += in->width1 + in->width2 - 4;
                    Store<int32_t>(sp, ApplyCompareKind(Mode(in->word), d, false) ? 1 : 0);
                    ++in;
                    KV_NEXT();
                }
                compare: {
                    if (!KV_HOLDS(in->width1 + in->width2)) goto generic;
                    uint8_t* next = CompareFastPath(in->word, sp);
                    if (!next) goto generic;
                    sp = next;
                    ++in;
                    KV_NEXT();
                }
                branch:
                    // A branch whose count does not reach the message pump.
                    // (Breakpoints and the debugger are planted and attached
                    // only by handlers, after which the loop looks again.)
                    if (!BranchCountQuiet()) goto generic;
                    --g_BranchesBeforePump;
                    in = insns + in->arg;
                    KV_NEXT();
                branchTrue:
                branchFalse: {
                    if (!BranchCountQuiet() || !KV_HOLDS(4)) goto generic;
                    bool jump = (Load<int32_t>(sp) != 0) == (in->plain == FK_BRANCH_TRUE);
                    sp += 4;
                    --g_BranchesBeforePump;
                    in = jump ? insns + in->arg : in + 1;
                    KV_NEXT();
                }
                compareBranch: {
                    // Both operands reals: the comparison decides the branch
                    // at once, nothing left on the stack.
                    double a, b;
                    bool argument = false;
                    if (!RunOperand(in[0], locals, ctx, &a, &argument) || !RunOperand(in[1], locals, ctx, &b, &argument) ||
                        sp > floor || !BranchCountQuiet())
                        goto* kCases[in->plain];
                    double d = a - b;
                    if (d != d) goto* kCases[in->plain];
                    if (argument) {
                        g_ArrayIndexError.failed = 0;
                        g_InstanceNotFound = false;
                    }
                    --g_BranchesBeforePump;
                    in = KV_JUMPS(d) ? insns + in[3].arg : in + 4;
                    KV_NEXT();
                }
                // The same with the operands' sources known.
#define KV_COMPARE_BRANCH(A, B)                                           \
    do {                                                                  \
        double d = (A) - (B);                                             \
        if (sp > floor || !BranchCountQuiet() || d != d) goto* kCases[in->plain]; \
        --g_BranchesBeforePump;                                           \
        in = KV_JUMPS(d) ? insns + in[3].arg : in + 4;                    \
        KV_NEXT();                                                        \
    } while (0)
                compareLocals: {
                    const RValue* a = locals.Real(in->arg);
                    const RValue* b = locals.Real(in->arg2);
                    if (!a || !b) goto* kCases[in->plain];
                    KV_COMPARE_BRANCH(a->real, b->real);
                }
                compareLocalConst: {
                    const RValue* a = locals.Real(in->arg);
                    if (!a) goto* kCases[in->plain];
                    KV_COMPARE_BRANCH(a->real, in->offset);
                }
                compareArgConst: {
                    const RValue* a = RealArgument(ctx, in->arg);
                    if (!a) goto* kCases[in->plain];
                    g_ArrayIndexError.failed = 0;
                    g_InstanceNotFound = false;
                    KV_COMPARE_BRANCH(a->real, in->offset);
                }
#undef KV_COMPARE_BRANCH
                localConst: {
                    const RValue* x = locals.Real(in->arg);
                    if (!x) goto* kCases[in->plain];
                    sp -= 16;
                    StoreV(sp, RValue_Real(x->real * in->scale + in->offset));
                    in += 3;
                    KV_NEXT_PUSHED();
                }
                argConst: {
                    const RValue* x = RealArgument(ctx, in->arg);
                    if (!x) goto* kCases[in->plain];
                    g_ArrayIndexError.failed = 0;
                    g_InstanceNotFound = false;
                    sp -= 16;
                    StoreV(sp, RValue_Real(x->real * in->scale + in->offset));
                    in += 3;
                    KV_NEXT_PUSHED();
                }
                stepLocal: {
                    // x = x + c (or - c) on a local holding a real: a step's
                    // scale is 1, so the offset alone is added (the same
                    // double, without a multiply on the chain from one
                    // step's value to the next).
                    RValue* cell = locals.Real(in->arg);
                    if (!cell) goto* kCases[in->plain];
                    g_ArrayIndexError.failed = 0;
                    *cell = RValue_Real(cell->real + in->offset);
                    in += 4;
                    KV_NEXT();
                }
                stepLocalBranch: {
                    // The same, and the branch after it taken at once (the
                    // branch's own case when its count reaches the pump).
                    RValue* cell = locals.Real(in->arg);
                    if (!cell) goto* kCases[in->plain];
                    g_ArrayIndexError.failed = 0;
                    *cell = RValue_Real(cell->real + in->offset);
                    in += 4;
                    if (!BranchCountQuiet()) KV_NEXT();
                    --g_BranchesBeforePump;
                    in = insns + in->arg;
                    KV_NEXT();
                }
                arithStore: {
                    // A real result stored straight into a local holding no
                    // reference.
                    double a, b;
                    RValue* cell = locals.Cell(in[1].arg);
                    if (!KV_HOLDS(in->width1 + in->width2) || !RealItem(sp, in->width1, &b) ||
                        !RealItem(sp + in->width1, in->width2, &a) || RValue_IsReleasable(cell->kind))
                        goto* kCases[in->plain];
                    g_ArrayIndexError.failed = 0;
                    *cell = RValue_Real(in->op == OP_ADD ? a + b : in->op == OP_SUB ? a - b : a * b);
                    sp += in->width1 + in->width2;
                    in += 2;
                    KV_NEXT();
                }
                operandConst: {
                    // A local or argument holding a real, with a constant:
                    // the result is pushed as a real value.
                    double x;
                    bool argument = false;
                    if (!RunOperand(in[0], locals, ctx, &x, &argument)) goto* kCases[in->plain];
                    if (argument) {
                        g_ArrayIndexError.failed = 0;
                        g_InstanceNotFound = false;
                    }
                    double r = x * in->scale + in->offset;
                    sp -= 16;
                    StoreV(sp, RValue_Real(r));
                    in += 3;
                    KV_NEXT_PUSHED();
                }
                accumulate: {
                    // x = x op (y op c) on a local x holding a real, y a local
                    // or argument holding one.
                    double y;
                    bool argument = false;
                    RValue* cell = locals.Real(in->arg);
                    const RValue* local = in[1].plain == FK_PUSH_LOCAL ? locals.Real(in[1].arg) : nullptr;
                    if (local) y = local->real;
                    if (!cell || (!local && !RunOperand(in[1], locals, ctx, &y, &argument))) goto* kCases[in->plain];
                    if (argument) g_InstanceNotFound = false;
                    double r = y * in->scale + in->offset;
                    double x = cell->real;
                    g_ArrayIndexError.failed = 0;
                    *cell = RValue_Real(in[4].op == OP_ADD ? x + r : in[4].op == OP_SUB ? x - r : x * r);
                    in += 6;
                    KV_NEXT();
                }
                appendString: {
                    // push.s, conv.s.v, add.v.v on a value holding a string:
                    // the entry's text joined on in place of the three steps,
                    // with the same text, count and result (the entry's own
                    // string value would only have been joined and let go).
                    // Anything else takes the three records one by one.
                    if (!KV_HOLDS(16) || in->arg < 0 || in->arg >= g_VMStringCount) goto* kCases[in->plain];
                    RValue left = LoadV(sp);
                    const char* text = g_VMStrings[in->arg];
                    if (RValue_Kind(left) != VALUE_STRING || !text) goto* kCases[in->plain];
                    SharedString piece{text, 1, (uint32_t)std::strlen(text) & 0x7FFFFFFFu};
                    StoreV(sp, String_Joined(left, &piece));
                    in += 3;
                    KV_NEXT();
                }
                callArgOperand:
                callOperand: {
                    // FK_OPERAND_CONST whose value is the only argument of the
                    // script call after it: pushed, and the call made at once.
                    const RValue* x;
                    if (in->kind == FK_CALL_ARG_OPERAND) {
                        if (!(x = RealArgument(ctx, in->arg))) goto* kCases[in->plain];
                        g_ArrayIndexError.failed = 0;
                        g_InstanceNotFound = false;
                    } else if (!(x = locals.Real(in->arg))) {
                        goto* kCases[in->plain];
                    }
                    // The push needs no room check of its own: the call's
                    // check of the room below its arguments covers it, and
                    // the general call and the loop after it grow the
                    // stack (the block keeps 1024 bytes below stackLow).
                    if (sp > floor) goto* kCases[in->plain];
                    sp -= 16;
                    StoreV(sp, RValue_Real(x->real * in->scale + in->offset));
                    in += 3;
                    plainArguments = true;
                    goto callHeld;
                }
                callScript: {
                    // A script called straight from here: a frame record on
                    // the stack below the arguments, which stay in place.
                    if (!KV_HOLDS((uint32_t)(in->word & 0xFFFF) * 16)) goto handle;
                    plainArguments = false;
                callHeld:
                    int32_t n = (int32_t)(in->word & 0xFFFF);
                    int32_t back = in->arg2;
                    const VMInsn* calleeInsns;
                    const VMInsn* first;
                    if (InterpreterFrame* frame = EnterScript(ctx, alone, const_cast<VMInsn*>(in), n, sp, in[1].pc, back,
                                                                     plainArguments, &calleeInsns, &first)) {
                        // The callee runs on from here: its stack begins
                        // below the record, and it has no locals object yet
                        // (what the loop would read back from the context).
                        sp = (uint8_t*)frame;
                        floor = sp;
                        insns = calleeInsns;
                        in = first;
                        locals.slots = g_AbsentLocals.cells;
                        KV_NEXT();
                    }
                    KV_LEAVE_AT_NEXT();
                    sp = VM_CallScript(in->arg, n, sp, ctx, nullptr);
                    goto resume;
                }
                // Back in the caller at once from frame with value, which goes
                // above the callee's arguments, where the loop carries on.
#define KV_RETURN(frame, value)                                                \
    do {                                                                      \
        if (ctx->locals && !ctx->localsSupplied) Locals_Free(ctx->locals);    \
        sp = Frame_Leave(ctx, (frame), true) - 16;                            \
        StoreV(sp, (value));                                                  \
        floor = Floor(ctx);                                                   \
        insns = ctx->buffer->insns;                                           \
        in = insns + (frame)->callerHandlerIndex;                             \
        locals.Take(ctx);                                                     \
        KV_NEXT();                                                            \
    } while (0)
                returnArg: {
                    // push.v argument, ret.v: the argument goes straight to
                    // the caller (else the two records run one by one).
                    int32_t n = in->arg;
                    InterpreterFrame* frame = ctx->callDepth > 0 ? ReturnFrame(ctx) : nullptr;
                    if (!frame || n >= ctx->argumentCount || !IsPlainKind(ctx->arguments[n].kind))
                        goto* kCases[in->plain];
                    g_ArrayIndexError.failed = 0;
                    g_InstanceNotFound = false;
                    RValue value = ctx->arguments[n];
                    KV_RETURN(frame, value);
                }
                returnArith: {
                    // A real add, subtract or multiply making a value, ret.v.
                    double a, b;
                    InterpreterFrame* frame = ctx->callDepth > 0 ? ReturnFrame(ctx) : nullptr;
                    if (!frame || !KV_HOLDS(in->width1 + in->width2) || !RealItem(sp, in->width1, &b) ||
                        !RealItem(sp + in->width1, in->width2, &a))
                        goto* kCases[in->plain];
                    RValue value = RValue_Real(in->op == OP_ADD ? a + b : in->op == OP_SUB ? a - b : a * b);
                    KV_RETURN(frame, value);
                }
                returnValues: {
                    // The same of two whole values: both hold reals (kind 0)
                    // when their kinds together have no bit of a kind set.
                    static_assert(VALUE_REAL == 0);
                    InterpreterFrame* frame = ctx->callDepth > 0 ? ReturnFrame(ctx) : nullptr;
                    if (!frame || !KV_HOLDS(32)) goto* kCases[in->plain];
                    RValue b = LoadV(sp), a = LoadV(sp + 16);
                    if ((a.kind | b.kind) & KIND_MASK) goto* kCases[in->plain];
                    RValue value = RValue_Real(in->op == OP_ADD   ? a.real + b.real
                                               : in->op == OP_SUB ? a.real - b.real
                                                                  : a.real * b.real);
                    KV_RETURN(frame, value);
                }
                ret: {
                    if (ctx->callDepth == 0 || !KV_HOLDS(16)) goto handle;
                    if (InterpreterFrame* frame = ReturnFrame(ctx)) {
                        RValue value = LoadV(sp);
                        KV_RETURN(frame, value);
                    }
                    KV_LEAVE_AT_NEXT();
                    RValue value = LoadV(sp);
                    StoreV(sp, RValue_Undefined());
                    uint8_t* above = VM_PopFrame(sp, ctx);
                    if (ctx->stopped) goto handled;
                    sp = above - 16;
                    StoreV(sp, value);
                    goto resume;
                }
                handle:
                    // An instruction the loop leaves to its handler, called
                    // at once with the position it keeps in its record (the
                    // stack has room: every push above checked it). Calls and
                    // returns in the loop may have changed the running code,
                    // so its buffer is read from the context.
                    KV_LEAVE_AT_NEXT();
                    sp = ctx->buffer->handlers[in - insns](in->word, sp, ctx->buffer->code + in->pc + 4, ctx);
                resume:
                    // Carry on here with whatever code the context now runs,
                    // unless the run ended, an exception unwinds, or
                    // breakpoints or the debugger need the general step.
                    if (g_Unwinding || g_DecodeEachWord || g_DebuggerState.connected || !ctx->Insns() ||
                        ctx->pc >= ctx->CodeLength())
                        goto handled;
                    at.Load(ctx);
                    insns = at.insns;
                    floor = Floor(ctx);
                    stackLow = at.stackLow;
                    in = insns + at.handlerIndex;
                    locals.Take(ctx);
                    alone = Alone(ctx);
                    KV_NEXT_PUSHED();
#undef KV_NEXT_PUSHED
#undef KV_NEXT
#undef KV_HOLDS
#undef KV_JUMPS
#undef KV_RETURN
#undef KV_LEAVE_AT_NEXT
                end:
                generic:
                    at.Load(ctx);
                    at.handlerIndex = (int32_t)(in - insns);
                    at.pc = in->pc;
                    if (at.pc >= at.codeLength) break;
                }
            general: {
                if (sp < at.stackLow) {
                    at.Store(ctx);
                    sp = GrowStack(sp, ctx);
                    at.Load(ctx);
                }
                int32_t start = at.pc;
                uint32_t w = Load<uint32_t>(at.bytes + start);
                const uint8_t* operand = at.bytes + start + 4;
                at.pc = start + 4 + (int32_t)((w & 0x40000000u) ? kOperandWidth[Type1(w)] : 0);
                VMHandler h = at.handlers[at.handlerIndex++];
                if (g_DecodeEachWord || g_DebuggerState.connected) {
                    // Planted breakpoints and the debugger: decode each word.
                    at.Store(ctx, start);
                    h = kHandlerTable[OpIndex(w)];
                    if (g_DebuggerState.connected && DebugShouldStop(ctx)) {
                        w = VM_STOP_WORD;
                        h = DoBreak;
                    }
                }
                if (uint8_t* next = FastStep(w, sp, operand, ctx)) {
                    sp = next;
                    continue;
                }
                uint32_t op = OpIndex(w);
                if (op >= OP_BRANCH && op <= OP_BRANCH_FALSE && w < 0xFF000000u && BranchCountQuiet()) {
                    // A branch whose count does not reach the message pump.
                    bool jump = op == OP_BRANCH;
                    if (!jump) {
                        if (!Holds(ctx, sp, 4)) goto handler;
                        jump = (Load<int32_t>(sp) != 0) == (op == OP_BRANCH_TRUE);
                        sp += 4;
                    }
                    --g_BranchesBeforePump;
                    if (jump) {
                        at.pc = start + BranchOffset(w);
                        at.handlerIndex = at.pc < at.codeLength ? at.positions[at.pc / 4] : 0;
                    }
                    continue;
                }
            handler:
                at.Store(ctx, start);
                sp = h(w, sp, operand, ctx);
            }
            handled:
                if (g_Unwinding) {
                    if (g_HandlingContext == ctx) {
                        sp = Resume(ctx);
                    } else {
                        leave = true;
                        break;
                    }
                }
                at.Load(ctx);
            }
            if (!leave) at.Store(ctx);
        } catch (QVKIVException& e) {
            if (ctx->stopped || !VM_HasActiveTry()) {
                // The error leaves the run: the calls still open give back
                // what they hold (arguments, locals, try records, a static
                // prototype) as their returns would, innermost first, up to
                // the run's base record (its arguments are borrowed and stay
                // as they are). The records say it, not the depth: an engine
                // error stops the run at depth 0 before it raises.
                while (ctx->frame && ctx->frame->check == FRAME_CHECK && ctx->frame->callerBuffer)
                    VM_PopFrame(sp, ctx);
                ctx->callDepth = 0;
                g_Current = ctx->previous;
                if (ctx->previous) ctx->previous->next = nullptr;
                FinishRun(ctx);
                throw;
            }
            RValue value = e.value;
            Exception_SetPending(&value);
            if (g_Unwinding && g_HandlingContext == ctx) {
                sp = Resume(ctx);
                continue;
            }
            leave = true;
        }
        if (leave || ctx->stopped) break;
        if (ctx->callDepth > 0) {
            sp = VM_PopFrame(sp, ctx);
            sp -= 16;
            StoreV(sp, RValue_Real(0.0));
            continue;
        }
        break;
    }
    base = ctx->block + ctx->blockSize - baseFromEnd;
    if (result && !ctx->stopped && !g_Unwinding && sp <= base - 16) {
        RValue r = LoadV(sp);
        RValue_SetUndefined(result);
        *result = r;
        StoreV(sp, RValue_Undefined());
    }
}

}  // namespace

void VM_Execute(CCode* code, QVObjectBase* self, QVObjectBase* other, RValue* result, QVObjectBase* locals, int argc,
                RValue* args) {
    if (!code) return;
    auto* buffer = (VMBuffer*)code->bytecode;
    const char* name = code->name ? code->name : "<unknown>";
    if (g_VMTrace && g_VMTraceConsole) g_VMTraceConsole->Output("script = %s\n", name);
    if (!buffer) return;
    if (g_NestedRuns >= g_VMMaxNestedRuns || TotalDepth() >= g_VMMaxDepth) {
        StackOverflow(g_Current, name);
        return;
    }
    VMBuffer_Prepare(buffer);
    if (buffer->failedAt >= 0) {
        Error_Raise("Malformed bytecode in %s at offset %d", name, buffer->failedAt);
        return;
    }
    if (argc < 0) argc = 0;
    int32_t n = std::max(argc, code->argumentCount);
    size_t need = (size_t)n * 16 + 16 + sizeof(InterpreterFrame) + 4096;
    InterpreterContext ctx{};
    if (need <= CELL) {
        ctx.block = Pool_Take();
        ctx.blockSize = (int32_t)CELL;
    } else {
        ctx.blockSize = (int32_t)((need + 15) & ~(size_t)15);
        ctx.block = (uint8_t*)MemoryManager_AllocAligned((size_t)ctx.blockSize, 16, "VM_Exec", 0, true);
    }
    uint8_t* end = ctx.block + ctx.blockSize;
    auto* argArea = (RValue*)(end - 16 - (size_t)n * 16);
    if (argc > 0) std::memcpy((void*)argArea, args, (size_t)argc * 16);
    for (int32_t i = argc; i < n; ++i) argArea[i] = RValue_Undefined();

    // The run's array owner and context are current while it runs; the
    // caller's come back however the run ends, also when an error leaves
    // it by an exception (which also releases the run's stack and locals).
    struct RunScope {
        InterpreterContext* ctx;
        SavedGlobal<intptr_t> owner{g_CurrentArrayOwner};
        bool finished = false;
        void RestoreCaller() { owner.Restore(); }
        void Leave() {
            g_Current = ctx->previous;
            if (ctx->previous) ctx->previous->next = nullptr;
        }
        ~RunScope() {
            if (finished) return;
            Leave();
            RestoreCaller();
            FinishRun(ctx);
        }
    } scope{&ctx};
    g_CurrentArrayOwner = (intptr_t)self;

    auto* base = (InterpreterFrame*)((uint8_t*)argArea - sizeof(InterpreterFrame));
    std::memset((void*)base, 0, sizeof(InterpreterFrame));
    base->check = FRAME_CHECK;
    base->callerArgumentCount = n;

    ctx.self = self;
    ctx.other = other;
    ctx.code = code;
    ctx.buffer = buffer;
    ctx.pc = buffer->start;
    ctx.frame = base;
    ctx.arguments = argArea;
    ctx.argumentCount = n;
    ctx.handlerIndex = ctx.pc < buffer->length ? buffer->positions[ctx.pc / 4] : 0;
    ctx.previous = g_Current;
    if (g_Current) g_Current->next = &ctx;
    g_Current = &ctx;
    if (locals || (code->argumentFlags & 4)) {
        ctx.locals = locals;
        ctx.localsSupplied = true;
    } else {
        Locals_Begin(&ctx, code);
    }

    ++g_NestedRuns;
    struct NestGuard {
        ~NestGuard() { --g_NestedRuns; }
    } nestGuard;
    VM_Run(&ctx, result, (uint8_t*)base, (uint8_t*)base);
    scope.Leave();
    // The arguments were borrowed: hand them back as the code left them.
    if (!g_Unwinding && argc > 0 && ctx.block) {
        RValue* now = (RValue*)(ctx.block + ctx.blockSize - 16 - (size_t)n * 16);
        std::memcpy((void*)args, now, (size_t)argc * 16);
        for (int32_t i = argc; i < n; ++i) RValue_Free(&now[i]);
    }
    scope.RestoreCaller();
    scope.finished = true;
    FinishRun(&ctx);
}

// ---- Errors -------------------------------------------------------------------

void VM_Error(InterpreterContext* ctx, const char* format, ...) {
    g_ErrorPending = true;
    auto stop = [ctx] { StopRun(ctx); };
    if (g_ErrorSuppress) {
        stop();
        if (g_ErrorPendingHook) g_ErrorPendingHook();
        return;
    }
    char message[ERROR_MESSAGE_MAX];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // The running code stops whatever the report does; a thrown script
    // exception may still be taken by an interpreted try block.
    if (ctx && !VM_HasActiveTry()) stop();
    Error_RaiseText(message);
    stop();
}

RValue* RValue_InitCopy(RValue* dst, const RValue* src) {
    dst->v64 = 0;
    dst->flags = src->flags;
    dst->kind = src->kind;
    if (RValue_IsReleasable(RValue_Kind(*src))) RValue_CopyPayload(dst, src);
    else dst->v64 = src->v64;
    return dst;
}

int32_t Debug_FindVariableId(const char* name, int32_t kind) {
    if (!name) return -1;
    int32_t builtin = Variable_FindBuiltin(name);
    if (builtin >= 0) return builtin;
    if (kind == 0 || kind == 1 || kind == 2 || kind == 4) {
        int32_t id = Variable_FindSlotIdForName(name);
        return id;
    }
    return builtin;
}
