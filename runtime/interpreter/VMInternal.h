// Interpreter internals shared by the handler files (not for other modules).
//
// Stack items are read and written with memcpy: the stack is a byte stack
// whose 4-byte items leave wider items at any 4-byte boundary. Frame records
// and call arguments are kept 8-byte aligned (a call pads its arguments when
// needed and notes the pad in the frame), so the RValue arrays handed to
// builtins and scripts are properly aligned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/interpreter/Opcodes.h"
#include "runtime/values/Compare.h"
#include "runtime/values/RValue.h"
#include "runtime/values/SharedString.h"
#include "runtime/interpreter/VM.h"

class CCode;
class QVObjectBase;

// The runtime's pending-exception entry (internal builtins).
void Exception_SetPending(const RValue* value);

// An instruction decoded once, when its buffer is prepared. The loop runs
// the common cases of the hottest instructions from these records, jumping
// from one case to the next without decoding a word; every other case (and
// every error) takes the instruction's handler as decoded from the word.
struct VMInsn {
    uint32_t word;
    uint8_t kind;      // vm::FastKind
    uint8_t op;        // the operation (arithmetic)
    uint8_t width1;    // stack bytes of the top operand and of the one below (arithmetic, comparison)
    uint8_t width2;
    uint8_t plain;     // the kind of the instruction alone
    uint8_t jumps;     // compare and branch: the zones of the difference that take the branch (CompareZone)
    int32_t arg;       // local slot, argument number, constant, script index, or the branch target's instruction number
    int32_t pc;        // byte offset of the instruction (the code's length for the end record)
    int32_t arg2;      // a run's second operand: its local slot; a script call: the number of the record after it
    union {
        double constant;         // a pushed double, or a pushed int32 as one
        uint64_t calleeVersion;  // a script call: g_ScriptTableVersion when the callee below was found (0: none)
    };
    // A run's arithmetic with its constant c, as x * scale + offset: add
    // (1, c), subtract (1, -c), multiply (c, -0.0), each exact. A compared
    // constant is kept in offset.
    double scale;
    double offset;
    // A script call: the callee the execution loop found and may enter by
    // itself (what it checked of the callee's code and buffer, and of its
    // argument count against this call's, holds while calleeVersion is the
    // table's version).
    CCode* calleeCode;
    VMBuffer* calleeBuffer;
    // Records are 64 bytes, so a record's number and address convert by shifts.
};
static_assert(sizeof(VMInsn) == 64, "pre-decoded records take 64 bytes");

namespace vm {

// What the loop does with a pre-decoded instruction.
enum FastKind : uint8_t {
    FK_GENERIC,      // the word's handler
    FK_END,          // past the last instruction
    FK_PUSH_LOCAL,   // pushl of slot arg
    FK_POP_LOCAL,    // pop.v.v local into slot arg
    FK_PUSH_ARG,     // push.v argument arg
    FK_PUSH_DOUBLE,  // push.d constant
    FK_PUSH_INT,     // push.e / pushi.e arg
    FK_ARITH,        // add, sub or mul of plain numbers in the typed mode
    FK_ARITH_REAL,   // the same, two reals (doubles, or values holding reals) first
    FK_COMPARE,      // set kinds 1-6 of plain numbers
    FK_COMPARE_REAL, // the same, two reals first
    FK_BRANCH,       // b, bt, bf to instruction arg
    FK_BRANCH_TRUE,
    FK_BRANCH_FALSE,
    FK_CALL_SCRIPT,  // call.i of script arg
    FK_RET,          // ret.v
    // Runs of instructions read together (each record keeps its own kind in
    // `plain` for when the run's operands need more):
    FK_COMPARE_BRANCH,  // two pushes of locals, arguments or constants, a real comparison, bt or bf
    FK_STEP_LOCAL,      // pushl x, a constant, add or sub, pop.v.v local x
    FK_ARITH_STORE,     // (a run of two) real add, sub or mul making a value, pop.v.v local
    FK_OPERAND_CONST,   // (a run of three) push of a local or argument, a constant, real add, sub or mul
    FK_ACCUMULATE,      // (a run of six) pushl x, a run of FK_OPERAND_CONST, real add, sub or mul, pop.v.v local x
    // The commonest operands of those runs, read without asking what they are:
    FK_COMPARE_LOCALS,       // FK_COMPARE_BRANCH of two locals (slots arg, arg2)
    FK_COMPARE_LOCAL_CONST,  // of local arg and a constant (offset)
    FK_COMPARE_ARG_CONST,    // of argument arg and a constant (offset)
    FK_LOCAL_CONST,          // FK_OPERAND_CONST of local arg
    FK_ARG_CONST,            // FK_OPERAND_CONST of argument arg
    FK_STEP_LOCAL_BRANCH,    // FK_STEP_LOCAL followed by b (taken with it)
    FK_RETURN_ARG,           // (a run of two) push.v argument arg, ret.v
    FK_RETURN_ARITH,         // (a run of two) FK_ARITH_REAL making a value, ret.v
    FK_CALL_OPERAND,         // FK_OPERAND_CONST of a local then call.i of a script with that one argument
    FK_PUSH_STRING,          // push.s of string table entry arg (its handler runs it)
    FK_CONV_STRING,          // conv.s.v in the typed mode (its handler runs it)
    FK_APPEND_STRING,        // (a run of three) push.s, conv.s.v, add.v.v: the entry's text joined on
    FK_RETURN_VALUES,        // FK_RETURN_ARITH of two whole values
    FK_CALL_ARG_OPERAND,     // FK_CALL_OPERAND of an argument
    FAST_KIND_COUNT
};

// Local slots that the loop's own local steps reach; steps of higher slots
// are left to their handlers.
constexpr int32_t LOCAL_WINDOW_SLOTS = 256;

// Data types.
enum : uint32_t {
    T_D = 0, T_F = 1, T_I = 2, T_L = 3, T_B = 4, T_V = 5, T_S = 6, T_DS = 7, T_DEL = 8, T_U = 9, T_E = 15
};

extern const uint32_t kOperandWidth[16];

// True for the words whose opcode byte the interpreter knows; any other
// byte is malformed code.
bool KnownOpcode(uint32_t w);
extern const uint32_t kStackWidth[16];

constexpr uint32_t FRAME_CHECK = 0xAABBCCDDu;

// Keeps a global's value for the length of a scope and puts it back when the
// scope ends, however it ends: a script error leaves by an exception and
// must find the interpreter's state as the caller had it. Restore() puts it
// back early, where a path needs the caller's value before it finishes.
template <class T>
struct SavedGlobal {
    T& place;
    T saved;
    explicit SavedGlobal(T& global) : place(global), saved(global) {}
    ~SavedGlobal() { place = saved; }
    void Restore() { place = saved; }
    SavedGlobal(const SavedGlobal&) = delete;
    SavedGlobal& operator=(const SavedGlobal&) = delete;
};


struct TryRecord {
    TryRecord* previous;
    QVObjectBase* self;
    QVObjectBase* other;
    int32_t stackOffset;      // from the end of the stack block
    int32_t catchTarget;      // byte offset, -1 none
    int32_t finallyTarget;
    int32_t argumentCount;
    int32_t argumentsOffset;  // from the end of the stack block
};

// Written on the value stack below a callee's arguments. The 4-byte fields
// come first and the pointers after, so the record has no holes. The links
// to the caller's record and arguments point into the stack block, and the
// block's growth moves them with it (GrowStack).
struct InterpreterFrame {
    uint32_t check;
    int32_t callerPc;
    int32_t callerArgumentCount;
    int32_t callerHandlerIndex;
    uint8_t argumentPad;           // bytes the callee's arguments were moved down for alignment (below 8)
    // 1 when callerSelf and callerOther hold the caller's self and other.
    // A call the execution loop makes leaves the two alone (its callee runs
    // with the caller's); whatever changes the context's self or other
    // while such a record is the innermost saves them first
    // (Frame_SaveCallerSelf), and the return puts them back only when set.
    // Until then the caller's self and other are the callee's own.
    uint8_t callerSelfSaved;
    // 1 when the callee's arguments hold nothing to release (the call knew
    // their kinds), so its return lets them go without looking; whatever
    // writes an argument of the innermost record clears it first
    // (Frame_ArgumentWritten).
    uint8_t argumentsPlain;
    uint8_t spare;
    // The caller's two locals flags, in the context's order (one copy moves
    // both): 1 when its locals object is not its own, 1 when that object
    // was not made yet.
    uint8_t callerLocalsSupplied;
    uint8_t callerLocalsPending;
    uint8_t profiled;              // 1 when the call opened a profiler marker that its return closes
    // 1 when the execution loop may return through the record with
    // Frame_Leave alone: no static prototype nor profiler marker to put back,
    // and the caller ran from a prepared buffer's records (try records are
    // looked at apart, as they come and go while the callee runs, and so is
    // whether the caller's buffer still has its records).
    uint8_t plainReturn;
    InterpreterFrame* callerFrame;  // null in a run's base record
    RValue* callerArguments;
    QVObjectBase* callerSelf;      // read only when callerSelfSaved
    QVObjectBase* callerOther;
    CCode* callerCode;
    VMBuffer* callerBuffer;        // null in a run's base record
    TryRecord* tryRecords;
    QVObjectBase* callerLocals;
    // The self instance's prototype before the call, written only for a
    // callee that sets its static prototype (the only frames whose return
    // puts it back).
    QVObjectBase* savedPrototype;
};
static_assert(sizeof(InterpreterFrame) % 8 == 0, "frame records keep the stack aligned");

// The self and other of the caller of frame's callee, given the callee's
// (the context's own for the innermost record, else the ones this answered
// for the record before it): a record that did not save them leaves the
// callee running with its caller's.
inline QVObjectBase* Frame_CallerSelf(const InterpreterFrame* frame, QVObjectBase* calleeSelf) {
    return frame->callerSelfSaved ? frame->callerSelf : calleeSelf;
}
inline QVObjectBase* Frame_CallerOther(const InterpreterFrame* frame, QVObjectBase* calleeOther) {
    return frame->callerSelfSaved ? frame->callerOther : calleeOther;
}

}  // namespace vm

namespace vm {
// A with-block's instance array and where its record lies, as its distance
// from the end of the run's stack block (which a growing stack keeps).
struct HeldWithArray {
    int64_t fromEnd;
    QVObjectBase** array;
};
}  // namespace vm

// What an interpreter run switches per call: the running code's entry and
// buffer, its position, its frame, arguments and locals. Everything else
// about the running code is read from the entry and the buffer when asked.
struct InterpreterContext {
    InterpreterContext* next;
    InterpreterContext* previous;
    uint8_t* block;
    bool localsSupplied;
    // Locals that the running code owns are made when it first writes one:
    // until then `locals` is null and this is set. Reads find nothing
    // either way, so code that never uses a local never pays for the object.
    bool localsPending;
    QVObjectBase* locals;
    QVObjectBase* self;
    QVObjectBase* other;
    CCode* code;
    RValue* arguments;
    int32_t argumentCount;
    vm::InterpreterFrame* frame;
    VMBuffer* buffer;
    int32_t blockSize;
    int32_t pc;
    int32_t handlerIndex;
    int32_t callDepth;
    int32_t instructionStart;
    bool stopped;   // an engine error ended the run
    int32_t profileMarkers;  // script markers opened by frames of this run and not yet closed
    // The instance arrays of this run's open with-blocks over three or more
    // instances (made at the first; null while none was opened): every way
    // out of a block frees its array, see vm::WithArray_Hold.
    std::vector<vm::HeldWithArray>* withArrays;

    // The running buffer's code bytes and length, its handlers, instruction
    // numbers and pre-decoded records (none without a buffer).
    const uint8_t* Bytes() const { return buffer ? buffer->code : nullptr; }
    int32_t CodeLength() const { return buffer ? buffer->length : 0; }
    VMHandler* Handlers() const { return buffer ? buffer->handlers : nullptr; }
    int32_t* Positions() const { return buffer ? buffer->positions : nullptr; }
    const VMInsn* Insns() const { return buffer ? buffer->insns : nullptr; }
    // The running entry's name ("<unknown>" without one), line table and
    // source text (null without).
    const char* Name() const;
    const void* LineTable() const;
    const char* Source() const;
};

namespace vm {

// A with-block over three or more instances keeps its instance array on the
// heap, named by its record on the stack. The array is listed with the run
// when the block opens and freed however the block is left: by its popenv
// (WithArray_Free), by a return or an exception that takes the stack above
// its record (WithArray_ReleaseBelow with the new top), or by the end of the
// run, an engine error's included (WithArray_ReleaseAll).
void WithArray_Hold(InterpreterContext* ctx, const uint8_t* record, QVObjectBase** array);
void WithArray_Free(InterpreterContext* ctx, QVObjectBase** array);
void WithArray_ReleaseBelow(InterpreterContext* ctx, const uint8_t* top);
void WithArray_ReleaseAll(InterpreterContext* ctx);
inline void WithArray_ReleaseDropped(InterpreterContext* ctx, const uint8_t* top) {
    if (__builtin_expect(ctx->withArrays != nullptr, 0)) WithArray_ReleaseBelow(ctx, top);
}

template <typename T>
inline T Load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}
template <typename T>
inline void Store(uint8_t* p, const T& v) {
    std::memcpy(p, &v, sizeof(T));
}
inline RValue LoadV(const uint8_t* p) { return Load<RValue>(p); }
inline void StoreV(uint8_t* p, const RValue& v) { Store<RValue>(p, v); }
// Releases the value held by a stack item.
inline void FreeItem(uint8_t* p) {
    // The kind alone is read first: most items hold nothing to release.
    // One bit test decides it: unset's low five bits name no kind that
    // releases, so the mask alone says what RValue_IsReleasable says.
    static_assert(((RELEASE_MASK >> (VALUE_UNSET & 31)) & 1) == 0, "unset is not released");
    uint32_t kind;
    std::memcpy(&kind, p + offsetof(RValue, kind), sizeof kind);
    if (!((RELEASE_MASK >> (kind & 31)) & 1)) return;
    RValue v = LoadV(p);
    RValue_Free(&v);
}

// Kinds whose values hold nothing to count or release: real, undefined,
// int32, int64, null and bool.
constexpr uint32_t kPlainKinds = (1u << VALUE_REAL) | (1u << VALUE_UNDEFINED) | (1u << VALUE_INT32) |
                                 (1u << VALUE_INT64) | (1u << VALUE_NULL) | (1u << VALUE_BOOL);
inline bool IsPlainKind(uint32_t kind) { return kind < 32 && ((kPlainKinds >> kind) & 1); }

inline uint32_t Type1(uint32_t w) { return (w >> 16) & 0xF; }
inline uint32_t Type2(uint32_t w) { return (w >> 20) & 0xF; }
inline uint32_t Mode(uint32_t w) { return (w >> 8) & 0xF; }
inline int16_t Imm(uint32_t w) { return (int16_t)(w & 0xFFFF); }
inline uint32_t OpIndex(uint32_t w) { return (w >> 24) & 0x1F; }
// True when a binary operation's mode asks for the script semantics (a
// whole value made by the value core's operators) rather than the typed
// arithmetic of its operands' types.
inline bool SemanticBinary(uint32_t w) {
    uint32_t mode = Mode(w);
    switch (OpIndex(w)) {
        case OP_ADD: return mode == 1 || mode == 2;
        case OP_SUB: case OP_MUL: case OP_DIV: case OP_MOD: return mode == 1;
        case OP_AND: case OP_OR: case OP_XOR: case OP_SHL: case OP_SHR: return mode != 0;
        default: return false;
    }
}
inline int32_t BranchOffset(uint32_t w) {
    int32_t v = (int32_t)(w & 0x7FFFFF);
    if (v & 0x400000) v -= 0x800000;
    return v * 4;
}

// An operand that is a plain number: a double (".d", or a value holding a
// number or bool) or an int32 (".i", or a value holding one). Reads nothing
// else, so the caller falls back to the general path.
inline bool PlainNumber(const uint8_t* p, uint32_t type, double* d, int32_t* i, bool* isInt) {
    switch (type) {
        case T_D: *d = Load<double>(p); *isInt = false; return true;
        case T_I: *i = Load<int32_t>(p); *isInt = true; return true;
        case T_V: {
            RValue v = LoadV(p);
            uint32_t k = RValue_Kind(v);
            if (k == VALUE_REAL || k == VALUE_BOOL) {
                *d = v.real;
                *isInt = false;
                return true;
            }
            if (k == VALUE_INT32) {
                *i = v.v32;
                *isInt = true;
                return true;
            }
            return false;
        }
        default: return false;
    }
}

// Add, subtract and multiply (op: OP_ADD, OP_SUB, OP_MUL) of two plain
// numbers in the typed mode, with the general path's result: int32 when both
// are int32 (wrapping), else a double; a whole value when either operand was
// one. Null when the operands are anything else. The caller checked that
// both items are on the stack.
inline uint8_t* NumberFastPath(uint32_t op, uint32_t w, uint8_t* sp) {
    uint32_t t1 = Type1(w), t2 = Type2(w);
    double a = 0, b = 0;
    int32_t ia = 0, ib = 0;
    bool aInt, bInt;
    if (!PlainNumber(sp, t1, &b, &ib, &bInt) || !PlainNumber(sp + kStackWidth[t1], t2, &a, &ia, &aInt))
        return nullptr;
    uint8_t* past = sp + kStackWidth[t1] + kStackWidth[t2];
    bool asValue = t1 == T_V || t2 == T_V;
    if (aInt && bInt) {
        uint32_t x = (uint32_t)ia, y = (uint32_t)ib;
        auto r = (int32_t)(op == OP_ADD ? x + y : op == OP_SUB ? x - y : x * y);
        if (asValue) {
            StoreV(past - 16, RValue_Int32(r));
            return past - 16;
        }
        Store<int32_t>(past - 4, r);
        return past - 4;
    }
    if (aInt) a = ia;
    if (bInt) b = ib;
    double r = op == OP_ADD ? a + b : op == OP_SUB ? a - b : a * b;
    if (asValue) {
        StoreV(past - 16, RValue_Real(r));
        return past - 16;
    }
    Store<double>(past - 8, r);
    return past - 8;
}

// add.v.v of two values holding strings in the typed mode: the left one's
// text followed by the right one's, as the general path joins them, with
// both lengths read from the records. The left value's count moves into the
// result, which takes the joined text in place when that value alone holds
// its text and the block has room; the right value's count is released.
// Null for any other operands. The caller checked that both are on the stack.
inline uint8_t* StringAddFastPath(uint32_t w, uint8_t* sp) {
    if (Type1(w) != T_V || Type2(w) != T_V || Mode(w) != 0) return nullptr;
    RValue right = LoadV(sp), left = LoadV(sp + 16);
    if (RValue_Kind(right) != VALUE_STRING || RValue_Kind(left) != VALUE_STRING) return nullptr;
    RValue joined = String_Joined(left, right.str);
    if (right.str) SharedString_Release(right.str);
    StoreV(sp + 16, joined);
    return sp + 16;
}

// An operand of a real kind as a double, by its item's width: a double (8),
// an int32 (4), or a whole value (16) that holds a real. False for a value of
// any other kind. Only for items known to be of these three types.
inline bool RealItem(const uint8_t* p, uint32_t width, double* d) {
    if (width == 8) {
        *d = Load<double>(p);
        return true;
    }
    if (width == 4) {
        *d = Load<int32_t>(p);
        return true;
    }
    RValue v = LoadV(p);
    if (RValue_Kind(v) != VALUE_REAL) return false;
    *d = v.real;
    return true;
}

// A comparison kind (1 lt, 2 le, 3 eq, 4 ne, 5 ge, 6 gt) applied to the
// difference of two operands, within the comparison epsilon unless exact.
//
// A difference falls in one of the zones 0 (below -e), 1 (from -e to e)
// and 3 (above e); 2 holds both outer tests, which only a negative epsilon
// allows. Each kind holds in a set of zones: lt d < -e, le d <= e, eq both
// -e <= d and d <= e, ne either d < -e or d > e, ge d >= -e, gt d > e.
inline uint32_t CompareZone(double d, double e) { return (uint32_t)(d >= -e) + 2u * (uint32_t)(d > e); }
constexpr uint8_t kCompareZones[16] = {0, 0x5, 0x3, 0x2, 0xD, 0xA, 0xC, 0, 0, 0, 0, 0, 0, 0, 0, 0};
inline bool ApplyCompareKind(uint32_t kind, double d, bool exact) {
    double e = exact ? 0.0 : g_CompareEpsilon;
    if (d != d) return false;
    return (kCompareZones[kind & 15] >> CompareZone(d, e)) & 1;
}

// A comparison of two plain numbers in kinds 1-6: the bool it pushes, or
// null when the operands (or a difference that is not a number) need the
// long way. The caller checked that both items are on the stack.
inline uint8_t* CompareFastPath(uint32_t w, uint8_t* sp) {
    uint32_t kind = Mode(w);
    if (kind < 1 || kind > 6) return nullptr;
    uint32_t t1 = Type1(w), t2 = Type2(w);
    double a = 0, b = 0;
    int32_t ia = 0, ib = 0;
    bool aInt, bInt;
    if (!PlainNumber(sp, t1, &b, &ib, &bInt) || !PlainNumber(sp + kStackWidth[t1], t2, &a, &ia, &aInt))
        return nullptr;
    double d = aInt && bInt ? (double)((int64_t)ia - (int64_t)ib) : (aInt ? ia : a) - (bInt ? ib : b);
    if (d != d) return nullptr;
    uint8_t* past = sp + kStackWidth[t1] + kStackWidth[t2];
    Store<int32_t>(past - 4, ApplyCompareKind(kind, d, false) ? 1 : 0);
    return past - 4;
}

// Offsets from the end of the stack block: what try records keep, as the
// block moves when it grows.
inline int32_t FromEnd(InterpreterContext* ctx, const void* p) {
    return (int32_t)((ctx->block + ctx->blockSize) - (const uint8_t*)p);
}
inline uint8_t* AtEnd(InterpreterContext* ctx, int32_t offset) { return ctx->block + ctx->blockSize - offset; }

// Bytes of frame, arguments and records that lie above the running code's
// own stack items: a handler may consume items only down to this bound.
inline uint8_t* Floor(InterpreterContext* ctx) { return (uint8_t*)ctx->frame; }
// Ends the running code where it stands (an engine error, an overflow):
// the loop leaves the run at its next step.
void StopRun(InterpreterContext* ctx);
// Reports a stack underflow of the running code; false.
bool NeedFailed(InterpreterContext* ctx);
// False (after reporting) when fewer than n bytes of items are on the stack.
inline bool Need(InterpreterContext* ctx, uint8_t* sp, uint32_t n) {
    if ((size_t)(Floor(ctx) - sp) >= n && sp <= Floor(ctx)) return true;
    return NeedFailed(ctx);
}

// Branches taken or not; every 4096th runs the message pump. The count runs
// down to it: a branch that leaves it above zero only decrements it.
constexpr uint32_t kBranchesPerPump = 4096;
extern uint32_t g_BranchesBeforePump;
// True when the next branch does not reach the pump (it decrements the count).
inline bool BranchCountQuiet() { return g_BranchesBeforePump > 1; }

// Branch to a byte offset of the running code.
void JumpTo(InterpreterContext* ctx, int32_t target);

// Handlers.
uint8_t* DoPush(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoPushLocal(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoPushGlobal(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoPushBuiltin(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoPushInt16(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoPop(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoPopLocalFast(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoDup(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoConv(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoConvIntToVarFast(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoMul(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoDiv(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoRem(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoMod(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoAdd(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoSub(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoAnd(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoOr(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoXor(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoNeg(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoNot(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoShl(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoShr(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoSet(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoBranch(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoBranchTrue(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoBranchFalse(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoCall(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoCallBuiltinFast(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoCallScriptFast(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoPushEnv(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoPopEnv(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoRet(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoExit(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoPopNull(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
uint8_t* DoBreak(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);
// The array and static sub-operations of the break word (-10 … -1).
uint8_t* DoBreakArray(uint32_t, uint8_t*, const uint8_t*, InterpreterContext*);

extern VMHandler const kHandlerTable[32];
// Set while breakpoints may be planted: the loop takes each handler from the
// word it reads instead of the prepared list.
extern bool g_DecodeEachWord;

// Calls and frames.
uint8_t* VM_CallScript(int32_t scriptIndex, int32_t argc, uint8_t* args, InterpreterContext* ctx,
                       QVObjectBase* locals);
uint8_t* VM_PopFrame(uint8_t* sp, InterpreterContext* ctx);
uint8_t* VM_EnsureStack(uint8_t* sp, InterpreterContext* ctx);
// Grows the stack block by 16 KB; returns sp moved with it.
uint8_t* GrowStack(uint8_t* sp, InterpreterContext* ctx);
InterpreterContext* CurrentContext();
void SetCurrentContext(InterpreterContext* ctx);

// The program's own word at an address: the saved word where a breakpoint
// is planted, so code prepared while breakpoints stand is read as written.
uint32_t ProgramWord(const uint8_t* at);

// The word the debug loop runs in place of an instruction to stop before it
// (a breakpoint that always pauses).
constexpr uint32_t VM_STOP_WORD = 0xFF0F0000u;
// Debug loop, before each instruction while a debugger is connected: runs
// the periodic service and answers true when the program must stop here
// (a break request, or a step that reached its line).
bool DebugShouldStop(InterpreterContext* ctx);
// Total interpreted frames in every running context.
int32_t TotalDepth();

// Exceptions.
extern bool g_Unwinding;  // mirrors g_ExceptionUnwinding
extern InterpreterContext* g_HandlingContext;
extern int32_t g_ResumeStackOffset;   // from the block end of the handling context
extern int32_t g_ResumeArgumentCount;
extern int32_t g_ResumeArgumentsOffset;
extern RValue g_Pending;              // the exception the catch code receives
extern bool g_PendingSet;
bool InterpreterDispatch();
void FreeTryRecords(InterpreterFrame* frame);

// Array container state of pushac/popaf and friends.
extern QVObjectBase* g_ArrayContainer;
extern QVObjectBase* g_SavedArrayContainer;

QVObjectBase* Locals_Make(int32_t slots);
// Sets up the locals of code about to run in ctx when none are supplied:
// code whose closures keep its locals gets them at once, other code when it
// first needs them.
void Locals_Begin(InterpreterContext* ctx, CCode* code);
// The running code's locals object, made now when it was left for later.
QVObjectBase* Locals_MakePending(InterpreterContext* ctx);
inline QVObjectBase* RunningLocals(InterpreterContext* ctx) {
    return ctx->localsPending ? Locals_MakePending(ctx) : ctx->locals;
}
void Locals_Free(QVObjectBase* locals);
RValue* Locals_Cell(QVObjectBase* locals, int32_t id, bool create);

// The chain of enclosing locals. A locals object made for a closure links to
// the locals object its method captured (the enclosing function's); the link
// is a hidden member, so the collector keeps the enclosing locals alive for
// as long as an inner one refers to them. A locals object that a closure
// captured also keeps the arguments of its call in a hidden store, which
// scope -13 reads from inner functions.
QVObjectBase* Locals_Outer(QVObjectBase* locals);
void Locals_SetOuter(QVObjectBase* locals, QVObjectBase* outer);
// The argument store of a locals object, or null.
QVObjectBase* Locals_ArgumentStore(QVObjectBase* locals);
// Makes (or refreshes) the argument store from n argument values.
void Locals_SaveArguments(QVObjectBase* locals, const RValue* args, int32_t n);
// Makes store (an arguments object's backing store) the locals' argument store.
void Locals_SetArgumentStore(QVObjectBase* locals, QVObjectBase* store);
// Mirrors a whole-value write of argument n into the store, when there is one.
void Locals_MirrorArgument(QVObjectBase* locals, int32_t n, const RValue* value);
// The locals object `levels` steps out along the chain, or null.
QVObjectBase* Locals_Enclosing(QVObjectBase* locals, int32_t levels);
// Longest chain a walk follows (a guard against a malformed link).
constexpr int32_t LOCALS_CHAIN_MAX = 4096;

// The static struct of the running code (made when missing).
QVObjectBase* RunningStatic(InterpreterContext* ctx);

}  // namespace vm
