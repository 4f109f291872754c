// The core of the helper layer of the game's compiled scripts and object events:
// values, variables by id, frames, calls and the function heads. game/kiv.h
// adds names from the generated tables; game code includes that.
//
// Each compiled function reads like the script it came from: one line of C++
// per script statement. The helpers keep the runtime's conventions so the body
// does not have to:
//   - KIV_SCRIPT / KIV_EVENT open a frame that links the stack-trace entry,
//     sets the current array owner to self and, on every exit (exceptions
//     included), restores the stack-trace head and, after a builtin call
//     (the one thing a body calls that can leave it moved), the array owner
//     (the owner stack is kept balanced by the routines that push on it);
//   - self and other are the current pair, which a call from a body keeps
//     and only events, room code, with-blocks and the runtime's entries
//     change (each puts back what it found on every exit);
//   - Line(n) keeps the frame's line current;
//   - Value is an RValue that releases itself; Var is a variable of an object
//     by id (reads and writes go through the variable routines, so builtin
//     variables and accessors behave);
//   - Real is a local `var` that only ever holds numbers and is never
//     captured: a plain double that becomes a Value where one is needed;
//   - Builtin calls go by index straight to the routine, scripts are called
//     directly through their own entry (the body inlined into it), the first
//     argument and the result each one word in a register (a plain number as
//     itself, anything else naming a cell); the arguments are passed in
//     place, not copied;
//   - comparisons use the runtime's compare epsilon.
//
// Names, not numbers: the generated tables give every variable, builtin,
// script and asset a C++ name, so a body writes G(language), Call(room_goto, 2),
// Script(scrScript, 5, G(LOC_ui)) and kv_object::overload. Two numbers take a
// fast path (arithmetic and comparison without the general routines), and
// Str("...") is a literal string made once and shared, never copied.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>


#include "runtime/core/ProfilerMarkers.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Code.h"
#include "runtime/values/Compare.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/Function.h"
#include "runtime/values/InPlaceBuiltins.h"
#include "runtime/values/MemberMap.h"
#include "runtime/values/Method.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Target.h"
#include "runtime/values/Variable.h"

namespace kiv {

// A value's attribute bits and kind as one word, the kind in the high half
// (the two fields side by side, on a little-endian machine): read and
// written whole, so the compiler keeps one register or one store for both.
static_assert(offsetof(RValue, kind) == offsetof(RValue, flags) + 4 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the attribute bits and the kind make one word");
[[gnu::always_inline]] inline uint64_t TagOf(const RValue& r) {
    uint64_t tag;
    __builtin_memcpy(&tag, &r.flags, sizeof tag);
    return tag;
}

// A value as one word, the way a compiled call passes its first argument and
// gives back its result: a plain number (no attribute bits, not a NaN) is its
// own double; anything else is a NaN whose low bits are the address of the
// value's cell. So a number crosses a call in one register, and the callee's
// test of its kind is the test of the word against itself.
constexpr uint64_t kCellBox = 0xFFFC000000000000ull;
constexpr uint64_t kCellAddress = (1ull << 48) - 1;
constexpr uint64_t kRealTag = (uint64_t)VALUE_REAL << 32;  // TagOf a plain number
[[gnu::always_inline]] inline double BoxCell(const RValue* cell) {
    return __builtin_bit_cast(double, kCellBox | (uint64_t)(uintptr_t)cell);
}
[[gnu::always_inline]] inline RValue* UnboxCell(double word) {
    return reinterpret_cast<RValue*>((uintptr_t)(__builtin_bit_cast(uint64_t, word) & kCellAddress));
}
[[gnu::always_inline]] inline bool IsPlainNumber(double word) { return word == word; }
// The word of the value in `cell`, which the callee reads in place.
[[gnu::always_inline]] inline double WordOf(const RValue& cell) {
    if (__builtin_expect(TagOf(cell) == kRealTag && cell.real == cell.real, 1)) return cell.real;
    return BoxCell(&cell);
}

// A script's result as its own entry gives it back: a plain number as its
// word, anything else moved into a result cell that the word names (the
// caller takes it out and gives the cell back), and a script that returned
// nothing (unset) a word of its own that names no cell. So a result stays
// one word until it is used, whatever its kind.
// The cells come from a free list, taken in blocks and kept (script code
// runs on one thread). A result let go unused (a call made for what it
// does) is put on the dropped list with no call, so the paths that unwind
// an error call nothing for it either; the next cell taken, and each entry
// from the runtime as it ends, release what the list holds.
struct ResultCell {
    RValue value;
    ResultCell* next;
};
static_assert(offsetof(ResultCell, value) == 0, "a result word names its cell by its value");
inline ResultCell* g_FreeResultCells = nullptr;
inline ResultCell* g_DroppedResults = nullptr;
[[gnu::cold, gnu::noinline]] inline ResultCell* MoreResultCells() {
    constexpr int kBlock = 64;
    // Kept to the process's end, past every static destructor that might
    // still let a value go.
    static auto* blocks = new std::vector<std::unique_ptr<ResultCell[]>>;
    blocks->push_back(std::make_unique<ResultCell[]>(kBlock));
    ResultCell* block = blocks->back().get();
    for (int i = 1; i < kBlock - 1; ++i) block[i].next = &block[i + 1];
    block[kBlock - 1].next = g_FreeResultCells;
    g_FreeResultCells = &block[1];
    return &block[0];
}
// What a cell held, the cell given back to the free list.
[[gnu::always_inline]] inline RValue GiveBack(ResultCell* cell) {
    RValue r = cell->value;
    cell->next = g_FreeResultCells;
    g_FreeResultCells = cell;
    return r;
}
[[gnu::noinline]] inline void ReleaseDropped() noexcept {
    while (ResultCell* cell = g_DroppedResults) {
        g_DroppedResults = cell->next;
        RValue value = GiveBack(cell);
        RValue_Free(&value);
    }
}
[[gnu::always_inline]] inline void ReleaseDroppedResults() {
    if (__builtin_expect(g_DroppedResults != nullptr, 0)) ReleaseDropped();
}
// Two words name no cell: unset (the script returned nothing) and undefined.
constexpr uint64_t kResultUnsetBits = kCellBox | 1;
constexpr uint64_t kResultUndefinedBits = kCellBox | 2;
constexpr double kResultUnset = __builtin_bit_cast(double, kResultUnsetBits);
constexpr double kResultUndefined = __builtin_bit_cast(double, kResultUndefinedBits);
[[gnu::always_inline]] inline bool IsUnsetResult(double word) {
    return __builtin_bit_cast(uint64_t, word) == kResultUnsetBits;
}
// A word that is no plain number and names a cell.
[[gnu::always_inline]] inline bool NamesCell(double word) {
    return (__builtin_bit_cast(uint64_t, word) & kCellAddress) > 2;
}
// A value that is no plain number, as a word: undefined and unset as their
// own words, anything else moved into a cell.
[[gnu::noinline]] inline double HoldResult(RValue r) {
    if (r.flags == 0 && r.kind == VALUE_UNDEFINED) return kResultUndefined;
    if (r.flags == 0 && r.kind == VALUE_UNSET) return kResultUnset;
    ReleaseDroppedResults();
    ResultCell* cell = g_FreeResultCells;
    if (cell) g_FreeResultCells = cell->next;
    else cell = MoreResultCells();
    cell->value = r;
    return BoxCell(&cell->value);
}
// What a word that is no plain number holds, its cell given back.
[[gnu::noinline]] inline RValue OpenResult(double word) {
    if (!NamesCell(word)) return IsUnsetResult(word) ? RValue_Unset() : RValue_Undefined();
    return GiveBack(reinterpret_cast<ResultCell*>(UnboxCell(word)));
}
// A result word let go unused.
[[gnu::always_inline]] inline void DropResult(double word) {
    if (!NamesCell(word)) return;
    ResultCell* cell = reinterpret_cast<ResultCell*>(UnboxCell(word));
    cell->next = g_DroppedResults;
    g_DroppedResults = cell;
}
// Where a body's Return puts its result: the word its entry gives back,
// unset until the body returns something. What it names is let go when an
// error unwinds the body, and when a later Return replaces it.
struct WordSink {
    double word = kResultUnset;
    WordSink() = default;
    WordSink(const WordSink&) = delete;
    WordSink& operator=(const WordSink&) = delete;
    [[gnu::always_inline]] ~WordSink() { drop(); }
    [[gnu::always_inline]] void put(double w) {
        drop();
        word = w;
    }
    // The word for the caller, which owns what it names from here on.
    [[gnu::always_inline]] double give() {
        double w = word;
        word = 0.0;
        return w;
    }

private:
    [[gnu::always_inline]] void drop() {
        if (__builtin_expect(!IsPlainNumber(word), 0)) DropResult(word);
    }
};
// Drains the dropped results when a runtime entry of compiled code ends,
// however it ends.
struct DroppedResultsScope {
    DroppedResultsScope() = default;
    DroppedResultsScope(const DroppedResultsScope&) = delete;
    DroppedResultsScope& operator=(const DroppedResultsScope&) = delete;
    ~DroppedResultsScope() { ReleaseDroppedResults(); }
};
// Field by field, not through TagOf: the value is a body's own, whose fields
// the compiler keeps apart and often knows.
[[gnu::always_inline]] inline double ResultOf(const RValue& r) {
    if (__builtin_expect(r.kind == VALUE_REAL && r.flags == 0 && r.real == r.real, 1)) return r.real;
    return HoldResult(r);
}

// Values of the kinds that hold nothing to release or count (numbers, bools,
// undefined, int32, int64, structs and methods) are copied and dropped inline;
// strings, arrays and pointers go through the runtime's routines.
inline bool HoldsReference(const RValue& r) { return RValue_IsReleasable(r.kind); }
// A value's bits copied word by word, the payload as an integer: a copy the
// compiler keeps in general registers (a whole-record copy it tends to move
// through memory and vector registers).
[[gnu::always_inline]] inline RValue Bits(const RValue& s) {
    RValue d;
    d.v64 = s.v64;
    d.flags = s.flags;
    d.kind = s.kind;
    return d;
}
[[gnu::always_inline]] inline bool NeedsFree(const RValue& r) { return ((0xEu >> (r.kind & 31)) & 1) && r.kind != VALUE_UNSET; }

// The general paths of the value operations, out of line and cold. Each takes
// and gives values by value, never the address of the caller's value, so a
// value that only ever meets the inline paths stays in registers.
//
// They throw nothing either: an error one of them raises (a script exception)
// is caught and held, and the inline code raises it again at once from a call
// that never returns. A loop whose general path could throw and then carry on
// would keep its numbers in memory, since no register survives a throwing
// call; a call that never returns leaves nothing live after it.
// Script code runs on one thread, and the error is raised again before
// anything else runs: one slot serves.
inline std::exception_ptr g_HeldError;
[[noreturn, gnu::cold, gnu::noinline]] inline void RethrowHeld() {
    std::exception_ptr e = std::move(g_HeldError);
    g_HeldError = nullptr;
    std::rethrow_exception(e);
}
[[gnu::always_inline]] inline void RaiseHeld() {
    if (g_HeldError) RethrowHeld();
}
#define KIV_HOLD_ERROR(fallback)                  \
    catch (...) {                                 \
        g_HeldError = std::current_exception();   \
        return fallback;                          \
    }

// A number script (KIV_NUMBER_SCRIPT) runs its body first on numbers alone:
// its arguments are doubles, its locals and results are numbers, and it
// keeps no frame record, since nothing it does can look at one. Whatever
// could (a value of another kind meeting a general path, an argument read
// past the count, a NaN comparison, a mod by 0) gives up instead, before it
// does anything, and the script runs again from its start on the general
// path. The mark tells the general paths that they are running for such a
// body: set while a number body runs, and only there.
struct NumberBail {};
inline bool g_NumberMode = false;
[[noreturn, gnu::cold, gnu::noinline]] inline void BailToGeneral() { throw NumberBail{}; }
[[gnu::always_inline]] inline void NumberGuard() {
    if (__builtin_expect(g_NumberMode, 0)) BailToGeneral();
}
// For the general paths that hold their error: the give-up is the error held.
[[gnu::cold, gnu::noinline]] inline bool HoldBail() noexcept {
    if (!g_NumberMode) return false;
    g_HeldError = std::make_exception_ptr(NumberBail{});
    return true;
}

[[gnu::cold, gnu::noinline]] inline void ReleaseValue(RValue v) noexcept { RValue_Free(&v); }
[[gnu::cold, gnu::noinline]] inline RValue CopyValue(RValue src) {
    RValue out = RValue_Undefined();
    RValue_Copy(&out, &src);
    return out;
}
// dst takes a copy of src; what dst held is released (src may live inside it).
[[gnu::cold, gnu::noinline]] inline RValue AssignValue(RValue dst, RValue src) noexcept {
    RValue_Assign(&dst, &src);
    return dst;
}
// lhs op= rhs on lhs's own reference: what lhs held is the routine's to keep
// or release, and the result is owned. The routines raise their errors before
// they touch lhs, so the caller's value stays whole when an error unwinds.
using CompoundOp = RValue* (*)(RValue*, const RValue*);
[[gnu::cold, gnu::noinline]] inline RValue CompoundHeld(CompoundOp op, RValue lhs, RValue rhs) noexcept {
    if (HoldBail()) return lhs;
    try {
        op(&lhs, &rhs);
        return lhs;
    }
    KIV_HOLD_ERROR(RValue_Undefined())
}
[[gnu::always_inline]] inline RValue CompoundValue(CompoundOp op, RValue lhs, RValue rhs) {
    RValue r = CompoundHeld(op, lhs, rhs);
    RaiseHeld();
    return r;
}
// a op b as a new value (a is copied first, b is left alone).
[[gnu::cold, gnu::noinline]] inline RValue BinaryHeld(CompoundOp op, RValue a, RValue b) noexcept {
    RValue out = RValue_Undefined();
    if (HoldBail()) return out;
    try {
        out = CopyValue(a);
        op(&out, &b);
        return out;
    } catch (...) {
        if (NeedsFree(out)) RValue_Free(&out);
        g_HeldError = std::current_exception();
        return RValue_Undefined();
    }
}
[[gnu::always_inline]] inline RValue BinaryValue(CompoundOp op, RValue a, RValue b) {
    RValue r = BinaryHeld(op, a, b);
    RaiseHeld();
    return r;
}
[[gnu::cold, gnu::noinline]] inline double RealHeld(RValue v) noexcept {
    if (HoldBail()) return 0.0;
    try {
        return RValue_ToReal(&v);
    }
    KIV_HOLD_ERROR(0.0)
}
[[gnu::cold, gnu::noinline]] inline bool TruthHeld(RValue v) noexcept {
    if (HoldBail()) return false;
    try {
        return RValue_ToBool(&v);
    }
    KIV_HOLD_ERROR(false)
}
[[gnu::always_inline]] inline double RealOf(RValue v) {
    double d = RealHeld(v);
    RaiseHeld();
    return d;
}
[[gnu::always_inline]] inline bool TruthOf(RValue v) {
    bool b = TruthHeld(v);
    RaiseHeld();
    return b;
}
[[gnu::noinline]] inline int32_t Int32Of(RValue v) {
    NumberGuard();
    return RValue_ToInt32(&v);
}

// Where a number body's Return puts its number; a body that ends without
// one gives up (it returns undefined, which the general path gives).
struct NumberSink {
    double value = 0;
    bool set = false;
    double get() const {
        if (!set) BailToGeneral();
        return value;
    }
};

// The undefined value that argument reads past the count find: every entry
// fills the argument list up to kPaddedArgs cells, the missing ones pointing
// here, so reads of the first arguments need no check. Nothing writes it.
constexpr int kPaddedArgs = 1;
inline RValue g_UndefinedArgument = {{0.0}, 0, VALUE_UNDEFINED};
// The argument list of a call with none.
inline RValue* g_NoArguments[kPaddedArgs] = {&g_UndefinedArgument};

// A local `var` that holds only numbers and that no method or with-block
// captures: a plain double. Arithmetic between numbers stays in doubles; a
// comparison, a call or an operation with a Value makes it a Value (a real),
// so it gives exactly what a Value holding the same number gives. It has no
// truth of its own as a C++ bool (a script's truth is above 0.5): use truth().
class Real {
public:
    Real(double d = 0) : d_(d) {}
    explicit operator double() const { return d_; }
    explicit operator bool() const = delete;
    double value() const { return d_; }
    Real& operator+=(Real o) {
        d_ += o.d_;
        return *this;
    }
    Real& operator-=(Real o) {
        d_ -= o.d_;
        return *this;
    }
    Real& operator*=(Real o) {
        d_ *= o.d_;
        return *this;
    }
    Real& operator/=(Real o) {
        d_ /= o.d_;
        return *this;
    }
    Real operator-() const { return -d_; }
    bool truth() const { return d_ > 0.5; }

private:
    double d_;
};
inline Real operator+(Real a, Real b) { return a.value() + b.value(); }
inline Real operator-(Real a, Real b) { return a.value() - b.value(); }
inline Real operator*(Real a, Real b) { return a.value() * b.value(); }
inline Real operator/(Real a, Real b) { return a.value() / b.value(); }

// A script value that owns what it holds. A local `var` of a script is one
// of these on the C++ stack: numbers in it are plain doubles, and since no
// general path takes its address, a value that only ever holds numbers lives
// in registers.
class Value {
public:
    RValue v;
    Value() { v = RValue_Undefined(); }
    Value(double d) { v = RValue_Real(d); }
    Value(Real r) { v = RValue_Real(r.value()); }
    Value(int i) { v = RValue_Real(i); }
    Value(bool b) { v = RValue_Bool(b); }
    Value(const char* text) { RValue_InitStringCopy(&v, text); }
    explicit Value(const RValue& r) { CopyIn(r); }
    Value(const Value& o) { CopyIn(o.v); }
    Value(Value&& o) noexcept {
        v = Bits(o.v);
        o.v = RValue_Undefined();
    }
    // Inlined everywhere, the unwinding paths included: an out-of-line call
    // there would take the value's address and keep it out of registers.
    [[gnu::always_inline]] ~Value() {
        if (NeedsFree(v)) ReleaseValue(v);
    }
    Value& operator=(const Value& o) {
        if (!HoldsReference(o.v) && !NeedsFree(v)) v = Bits(o.v);
        else v = AssignValue(v, o.v);
        return *this;
    }
    Value& operator=(const RValue& r) {
        v = AssignValue(v, r);
        return *this;
    }
    // Takes ownership of a value produced by the runtime (a builtin result).
    static Value Adopt(RValue r) {
        Value out;
        out.v = Bits(r);
        return out;
    }
    // A script's result that is no plain number, taken out of its cell;
    // unset (the script returned nothing) made undefined.
    [[gnu::cold, gnu::noinline]] static RValue Settled(double word) {
        RValue r = OpenResult(word);
        return r.kind == VALUE_UNSET ? RValue_Undefined() : r;
    }
    // The same with unset kept (the script returned nothing).
    static RValue Held(double word) {
        if (IsPlainNumber(word)) return RValue_Real(word);
        return OpenResult(word);
    }
    // Gives up what the value holds, which the caller now owns.
    RValue release() {
        RValue r = Bits(v);
        v = RValue_Undefined();
        return r;
    }
    bool isReal() const { return v.kind == VALUE_REAL; }
    // Hands the value to the runtime (a script's result): what it held moves
    // (a string or array is not counted again), what `out` held is released,
    // and this value is left undefined.
    // The same into a number body's result: a number, or the body gives up.
    void moveTo(NumberSink* out) {
        if (!isReal() || v.flags != 0) BailToGeneral();
        out->value = v.real;
        out->set = true;
    }
    // The same into a script's result word (a body returns once).
    [[gnu::always_inline]] void moveTo(WordSink* out) { out->put(ResultOf(release())); }
    void moveTo(RValue* out) {
        RValue old = Bits(*out);
        *out = Bits(v);
        v = RValue_Undefined();
        if (NeedsFree(old)) ReleaseValue(old);
    }
    Value& operator+=(const Value& o) {
        if (isReal() && o.isReal()) v.real += o.v.real;
        else if (RValue_Kind(v) == VALUE_STRING && RValue_Kind(o.v) == VALUE_STRING) v = String_Joined(v, o.v.str);
        else v = CompoundValue(RValue_AddAssign, v, o.v);
        return *this;
    }
    Value& operator-=(const Value& o) {
        if (isReal() && o.isReal()) v.real -= o.v.real;
        else v = CompoundValue(RValue_SubAssign, v, o.v);
        return *this;
    }
    Value& operator*=(const Value& o) {
        if (isReal() && o.isReal()) v.real *= o.v.real;
        else v = CompoundValue(RValue_MulAssign, v, o.v);
        return *this;
    }
    Value& operator/=(const Value& o) {
        if (isReal() && o.isReal()) v.real /= o.v.real;
        else v = CompoundValue(RValue_DivAssign, v, o.v);
        return *this;
    }
    // Element read a[i] (bounds and kind checked, errors reported).
    Value operator[](int32_t i) const {
        if (RValue_Kind(v) != VALUE_ARRAY) NumberGuard();
        const RValue* cell = Array_ElementChecked(const_cast<RValue*>(&v), i);
        return cell ? Value(*cell) : Value();
    }
    double real() const { return isReal() ? v.real : RealOf(v); }
    int32_t int32() const { return Int32Of(v); }
    bool truth() const { return isReal() ? v.real > 0.5 : TruthOf(v); }
    bool isString() const { return RValue_Kind(v) == VALUE_STRING; }
    bool isUndefined() const { return RValue_Kind(v) == VALUE_UNDEFINED; }
    RValue* ptr() { return &v; }

private:
    void CopyIn(const RValue& r) {
        if (HoldsReference(r)) v = CopyValue(r);
        else v = Bits(r);
    }
};
static_assert(sizeof(Value) == sizeof(RValue), "a list of values is a list of RValues");

[[gnu::always_inline]] inline Value NumberResult(uint32_t flags, double x) {
    Value out = Value::Adopt(RValue_Undefined());
    out.v.real = x;
    out.v.flags = flags;
    out.v.kind = VALUE_REAL;
    return out;
}
// Two numbers make the result directly (with the left operand's flags, as
// the compound operator leaves them); other kinds copy the left operand and
// apply the compound operator.
inline Value NumberResult(const Value& a, double x) { return NumberResult(a.v.flags, x); }
inline Value operator+(const Value& a, const Value& b) {
    if (a.isReal() && b.isReal()) return NumberResult(a, a.v.real + b.v.real);
    return Value::Adopt(BinaryValue(RValue_AddAssign, a.v, b.v));
}
inline Value operator-(const Value& a, const Value& b) {
    if (a.isReal() && b.isReal()) return NumberResult(a, a.v.real - b.v.real);
    return Value::Adopt(BinaryValue(RValue_SubAssign, a.v, b.v));
}
inline Value operator*(const Value& a, const Value& b) {
    if (a.isReal() && b.isReal()) return NumberResult(a, a.v.real * b.v.real);
    return Value::Adopt(BinaryValue(RValue_MulAssign, a.v, b.v));
}
inline Value operator/(const Value& a, const Value& b) {
    if (a.isReal() && b.isReal()) return NumberResult(a, a.v.real / b.v.real);
    return Value::Adopt(BinaryValue(RValue_DivAssign, a.v, b.v));
}
// A temporary left operand (a call's result, a sum) is the result itself:
// a string or array in it is not copied first.
inline Value operator+(Value&& a, const Value& b) { return std::move(a += b); }
inline Value operator-(Value&& a, const Value& b) { return std::move(a -= b); }
inline Value operator*(Value&& a, const Value& b) { return std::move(a *= b); }
inline Value operator/(Value&& a, const Value& b) { return std::move(a /= b); }
// Two temporaries (two results, a result and a sum): two numbers make the
// result inline; any other pair goes out of line, which takes both and
// gives back the result, so neither is left here to release on any path.
template <char op>
[[gnu::cold, gnu::noinline]] inline RValue TakenHeld(RValue a, RValue b) noexcept {
    Value x = Value::Adopt(a), y = Value::Adopt(b);
    try {
        if constexpr (op == '+') x += y;
        else if constexpr (op == '-') x -= y;
        else if constexpr (op == '*') x *= y;
        else x /= y;
        return x.release();
    }
    KIV_HOLD_ERROR(RValue_Undefined())
}
#define KIV_TAKEN_OPERATOR(sym)                                                                               \
    [[gnu::always_inline]] inline Value operator sym(Value&& a, Value&& b) {                                 \
        RValue x = a.release(), y = b.release();                                                             \
        if (__builtin_expect(x.kind == VALUE_REAL && y.kind == VALUE_REAL, 1))                               \
            return NumberResult(x.flags, x.real sym y.real);                                                  \
        RValue out = TakenHeld<#sym[0]>(x, y);                                                               \
        RaiseHeld();                                                                                          \
        return Value::Adopt(out);                                                                             \
    }
KIV_TAKEN_OPERATOR(+)
KIV_TAKEN_OPERATOR(-)
KIV_TAKEN_OPERATOR(*)
KIV_TAKEN_OPERATOR(/)
#undef KIV_TAKEN_OPERATOR

// A value with a number written in the code (a - 1, a * 0.5): the number
// becomes a value only on the general path, so the inline part holds no
// value made for it.
template <typename V, typename N>
using IfValueAndNumber =
    std::enable_if_t<std::is_same_v<std::decay_t<V>, Value> && std::is_arithmetic_v<N> && !std::is_same_v<N, bool>,
                     int>;
[[gnu::always_inline]] inline RValue BinaryNumber(CompoundOp op, RValue a, double b) { return BinaryValue(op, a, RValue_Real(b)); }
// A number that is no NaN with a finite number that is not 0 makes no NaN
// (only infinity less infinity, infinity times 0 and 0 over 0 do): told to
// the compiler, so where it knows the operand is no NaN (an argument whose
// word it has tested) it drops the NaN test of the answer's word too.
[[gnu::always_inline]] inline double NoNewNaN(double a, double b, double answer) {
    if (a == a && std::isfinite(b) && b != 0 && answer != answer) __builtin_unreachable();
    return answer;
}
#define KIV_NUMBER_OPERATOR(sym, op)                                                                          \
    template <typename V, typename N, IfValueAndNumber<V, N> = 0>                                            \
    inline Value operator sym(V&& a, N b) {                                                                   \
        if (a.isReal()) return NumberResult(a, NoNewNaN(a.v.real, (double)b, a.v.real sym(double) b));       \
        return Value::Adopt(BinaryNumber(op, a.v, (double)b));                                                \
    }
KIV_NUMBER_OPERATOR(+, RValue_AddAssign)
KIV_NUMBER_OPERATOR(-, RValue_SubAssign)
KIV_NUMBER_OPERATOR(*, RValue_MulAssign)
KIV_NUMBER_OPERATOR(/, RValue_DivAssign)
#undef KIV_NUMBER_OPERATOR

// a mod b: the truncating remainder (its sign follows a); a divisor of 0
// is a runtime error.
inline Value Mod(const Value& a, const Value& b) {
    double d = b.real();
    if (d == 0) {
        NumberGuard();
        Error_Raise("unable to mod by 0");
        return Value(0);
    }
    return Value(std::fmod(a.real(), d));
}

// Comparisons with the compare epsilon (ordering reports conversion errors).
// Two numbers are decided inline, each comparison by its own test of the
// difference: the general order makes a less b exactly when a - b < -eps,
// that is when b - a > eps (the two differences are each other's negation,
// rounding included), and a NaN difference is never less, so "less" and
// "greater or equal" take one subtraction and one compare for every pair of
// numbers. The other four decide every difference but a NaN one (a NaN
// operand, two infinities), which the general path decides; so do all other
// pairs of kinds. That path is kept out of line and marked cold, so the
// inline part stays short.
[[gnu::cold, gnu::noinline]] inline int CmpHeld(RValue a, RValue b, bool report) noexcept {
    if (HoldBail()) return COMPARE_INCOMPARABLE;
    try {
        return RValue_Compare(&a, &b, g_CompareEpsilon, report);
    }
    KIV_HOLD_ERROR(COMPARE_INCOMPARABLE)
}
[[gnu::always_inline]] inline int CmpGeneral(RValue a, RValue b, bool report) {
    int r = CmpHeld(a, b, report);
    RaiseHeld();
    return r;
}
// The answer of one comparison of two numbers: true, false, or kUndecided
// (the general path decides).
constexpr int kUndecided = 2;
struct LessTest {
    static constexpr bool report = true;
    static bool Of(int order) { return Compare_IsLess(order); }
    // A typed local below the other side less 1 is less: the difference is
    // then at least 1 after rounding too (b - 1 rounds up only where no
    // double lies between it and b, to b itself, whose neighbour below is
    // at least 2 away), and the epsilon is always below 1.
    // The bound of a loop's test is worked out once, outside the loop, and
    // each step's test is one compare; the rest take the epsilon's way.
    // Against a number written in the code the test is left out: the
    // epsilon's way is as short there, and a test that is not a loop's
    // (Lt(Arg(0), 2)) would pay for both. 1 where the answer below the
    // bound is true, -1 where it is false, 0 for the tests that make no
    // such test.
    static constexpr int kBelowBound = 1;
    static int Numbers(double a, double b) { return b - a > g_CompareEpsilon; }
};
struct GreaterEqualTest {
    static constexpr bool report = true;
    static bool Of(int order) { return Compare_IsGreaterEqual(order); }
    static constexpr int kBelowBound = -1;
    static int Numbers(double a, double b) { return !(b - a > g_CompareEpsilon); }
};
// A difference above the epsilon gives `above`, one at or below it the
// other answer, and a NaN difference kUndecided.
template <int above>
[[gnu::always_inline]] inline int Beyond(double d) {
    return d > g_CompareEpsilon ? above : d <= g_CompareEpsilon ? 1 - above : kUndecided;
}
struct GreaterTest {
    static constexpr int kBelowBound = 0;
    static constexpr bool report = true;
    static bool Of(int order) { return Compare_IsGreater(order); }
    static int Numbers(double a, double b) { return Beyond<1>(a - b); }
};
struct LessEqualTest {
    static constexpr int kBelowBound = 0;
    static constexpr bool report = true;
    static bool Of(int order) { return Compare_IsLessEqual(order); }
    static int Numbers(double a, double b) { return Beyond<0>(a - b); }
};
struct EqualTest {
    static constexpr int kBelowBound = 0;
    static constexpr bool report = false;
    static bool Of(int order) { return Compare_IsEqual(order); }
    static int Numbers(double a, double b) { return Beyond<0>(std::fabs(a - b)); }
};
struct NotEqualTest {
    static constexpr int kBelowBound = 0;
    static constexpr bool report = false;
    static bool Of(int order) { return Compare_IsNotEqual(order); }
    static int Numbers(double a, double b) { return Beyond<1>(std::fabs(a - b)); }
};
template <typename Test>
[[gnu::always_inline]] inline bool Compare(const Value& a, const Value& b) {
    if (a.isReal() && b.isReal()) {
        int r = Test::Numbers(a.v.real, b.v.real);
        if (__builtin_expect(r != kUndecided, 1)) return r;
    }
    return Test::Of(CmpGeneral(a.v, b.v, Test::report));
}
// A typed local on one side: its number is compared as it stands, no value
// is made for it.
template <typename Test>
[[gnu::always_inline]] inline bool Compare(Real a, const Value& b) {
    if (b.isReal()) {
        if constexpr (Test::kBelowBound) {  // a loop's test: see LessTest
            if (!__builtin_constant_p(b.v.real) && a.value() < b.v.real - 1.0) return Test::kBelowBound > 0;
        }
        int r = Test::Numbers(a.value(), b.v.real);
        if (__builtin_expect(r != kUndecided, 1)) return r;
    }
    return Test::Of(CmpGeneral(RValue_Real(a.value()), b.v, Test::report));
}
template <typename Test>
[[gnu::always_inline]] inline bool Compare(const Value& a, Real b) {
    if (a.isReal()) {
        int r = Test::Numbers(a.v.real, b.value());
        if (__builtin_expect(r != kUndecided, 1)) return r;
    }
    return Test::Of(CmpGeneral(a.v, RValue_Real(b.value()), Test::report));
}
template <typename Test>
[[gnu::always_inline]] inline bool Compare(Real a, Real b) {
    if constexpr (Test::kBelowBound) {
        if (!__builtin_constant_p(b.value()) && a.value() < b.value() - 1.0) return Test::kBelowBound > 0;
    }
    int r = Test::Numbers(a.value(), b.value());
    if (__builtin_expect(r != kUndecided, 1)) return r;
    return Test::Of(CmpGeneral(RValue_Real(a.value()), RValue_Real(b.value()), Test::report));
}
// The six comparisons, each by its test.
#define KIV_COMPARISONS(X) \
    X(Eq, EqualTest)       \
    X(Ne, NotEqualTest)    \
    X(Lt, LessTest)        \
    X(Le, LessEqualTest)   \
    X(Gt, GreaterTest)     \
    X(Ge, GreaterEqualTest)
#define KIV_VALUE_COMPARE(name, test) \
    inline bool name(const Value& a, const Value& b) { return Compare<test>(a, b); }
KIV_COMPARISONS(KIV_VALUE_COMPARE)
#undef KIV_VALUE_COMPARE
// The same with a typed local on one side or both (the other side is any
// operand a Value is made from: a value, a number, a variable).
#define KIV_REAL_COMPARE(name, test)                                                                          \
    template <typename A, typename B,                                                                         \
              typename = std::enable_if_t<std::is_same_v<A, Real> || std::is_same_v<B, Real>>>                \
    inline bool name(const A& a, const B& b) {                                                                \
        if constexpr (std::is_same_v<A, Real> && std::is_same_v<B, Real>) {                                  \
            return Compare<test>(a, b);                                                                       \
        } else if constexpr (std::is_same_v<A, Real>) {                                                       \
            const Value& y = b;                                                                               \
            return Compare<test>(a, y);                                                                       \
        } else {                                                                                              \
            const Value& x = a;                                                                               \
            return Compare<test>(x, b);                                                                       \
        }                                                                                                     \
    }
KIV_COMPARISONS(KIV_REAL_COMPARE)
#undef KIV_REAL_COMPARE
// The same with a number written in the code on one side (Lt(Arg(0), 2)).
#define KIV_NUMBER_COMPARE(name, test)                                                                        \
    template <typename V, typename N, IfValueAndNumber<V, N> = 0>                                            \
    inline bool name(const V& a, N b) {                                                                       \
        return Compare<test>(a, Real((double)b));                                                             \
    }                                                                                                         \
    template <typename N, typename V, IfValueAndNumber<V, N> = 0>                                            \
    inline bool name(N a, const V& b) {                                                                       \
        return Compare<test>(Real((double)a), b);                                                             \
    }
KIV_COMPARISONS(KIV_NUMBER_COMPARE)
#undef KIV_COMPARISONS
#undef KIV_NUMBER_COMPARE

// A global read before anything set it raises the interpreter's read error
// (at the reading frame's line); when the report returns, the read gives
// undefined, never the unset value itself.
[[gnu::cold, gnu::noinline]] inline Value UnsetGlobalRead(int32_t id) {
    const char* name = Variable_GetName(-5, id);
    Error_Raise("global variable name '%s' index (%d) not set before reading it.", name ? name : "<unknown>", id);
    return Value();
}

// A variable of an object (self, other, the global object, a struct) by id.
class Var {
public:
    Var(QVObjectBase* holder, int32_t id) : holder_(holder), id_(id) {}
    // A plain number of the holder's own cell is read in place; anything
    // else goes the whole way (getWhole).
    Value get() const {
        Value out;
        if (!GlobalBuiltin() && Variable_ReadPlainOwn(holder_, id_, &out.v)) return out;
        return getWhole();
    }
    [[gnu::noinline]] Value getWhole() const {
        Value out;
        RValue r = RValue_Unset();
        if (GlobalBuiltin()) {
            if (Variable_GetBuiltin(reinterpret_cast<CInstance*>(holder_), id_, ARRAY_INDEX_WHOLE, &r)) {
                RValue_Free(&out.v);
                out.v = r;
            }
            return out;
        }
        if (holder_ && Variable_GetFromObject(holder_, id_, ARRAY_INDEX_WHOLE, &r, false, false)) {
            if (__builtin_expect(r.kind == VALUE_UNSET, 0) && holder_ == g_GlobalObject) return UnsetGlobalRead(id_);
            RValue_Free(&out.v);
            out.v = r;
        } else {
            RValue_Free(&r);
            if (holder_ && holder_ == g_GlobalObject) return UnsetGlobalRead(id_);
        }
        return out;
    }
    operator Value() const { return get(); }
    Var& operator=(const Value& value) {
        if (!GlobalBuiltin() && Variable_WritePlainOwn(holder_, id_, &value.v)) return *this;
        return setWhole(value);
    }
    [[gnu::noinline]] Var& setWhole(const Value& value) {
        if (GlobalBuiltin())
            Variable_SetBuiltin(reinterpret_cast<CInstance*>(holder_), id_, ARRAY_INDEX_WHOLE, const_cast<RValue*>(&value.v));
        else if (holder_)
            Variable_SetOnObject(holder_, id_, ARRAY_INDEX_WHOLE, &value.v);
        return *this;
    }
    Var& operator=(const Var& other) { return *this = other.get(); }
    Var& operator+=(const Value& o) { return *this = get() + o; }
    Var& operator-=(const Value& o) { return *this = get() - o; }
    Var& operator*=(const Value& o) { return *this = get() * o; }
    Var& operator/=(const Value& o) { return *this = get() / o; }
    // Element write a[i] = value, with copy-on-write by the current owner.
    void set(int32_t index, const Value& value) {
        if (holder_) Variable_SetOnObject(holder_, id_, index, &value.v);
    }
    Value operator[](int32_t i) const { return get()[i]; }
    // Element read by a value index (truncated to a 32-bit integer).
    Value operator[](const Value& i) const { return get()[i.int32()]; }
    void set(const Value& index, const Value& value) { set(index.int32(), value); }
    // Element write a[i][j] = value: row i is made an array (the outer array
    // grown) when it is not one, with copy-on-write by the current owner.
    void set(int32_t i, int32_t j, const Value& value) {
        if (holder_) Variable_SetElementOnObject(holder_, id_, i, j, &value.v);
    }
    double real() const { return get().real(); }
    bool truth() const { return get().truth(); }

private:
    friend class KeptVar;
    // A builtin variable of the runner (cursor_sprite, os_type, room_speed):
    // its id lies past the instance builtins, and it is read and written
    // through its getter and setter whatever the holder.
    bool GlobalBuiltin() const { return id_ >= g_BuiltinInstanceBoundary && id_ >= 0 && id_ <= VARIABLE_BUILTIN_LIMIT; }

    QVObjectBase* holder_;
    int32_t id_;
};

inline bool Eq(const Var& a, const Value& b) { return Eq(a.get(), b); }
inline bool Ne(const Var& a, const Value& b) { return Ne(a.get(), b); }
inline bool Lt(const Var& a, const Value& b) { return Lt(a.get(), b); }
inline bool Le(const Var& a, const Value& b) { return Le(a.get(), b); }
inline bool Gt(const Var& a, const Value& b) { return Gt(a.get(), b); }
inline bool Ge(const Var& a, const Value& b) { return Ge(a.get(), b); }

// A variable of an object read and written over and over (a loop's
// counter), its member's cell looked up once: while no member map anywhere
// has given a cell back since (MemberMap::CellsGivenBack) and the object
// keeps its members in its map, the cell is still the member's, so a plain
// number is read and written there at once. Whatever the loop's calls did
// to it (took the member out, emptied or destroyed the object's members,
// stored a string or an array in it), the count or the cell's kind tells,
// and that use goes the whole way as Var does (an undefined read's error, a
// new member), looking the cell up again after it. So each read and write
// is the one Var makes; only the lookups are fewer.
class KeptVar {
public:
    KeptVar(QVObjectBase* holder, int32_t id) : var_(holder, id) { Keep(); }
    KeptVar(const KeptVar&) = delete;
    KeptVar& operator=(const KeptVar&) = delete;

    [[gnu::always_inline]] Value get() {
        if (__builtin_expect(Held() && Variable_IsPlainKind(cell_->kind), 1)) return Value::Adopt(*cell_);
        if (plainWay_) return var_.get();
        return Reread();
    }
    operator Value() { return get(); }
    [[gnu::always_inline]] KeptVar& operator=(const Value& value) {
        if (__builtin_expect(Held() && !g_RollbackWriteCheck && Variable_IsPlainKind(value.v.kind) &&
                                 Variable_IsPlainKind(cell_->kind),
                             1))
            *cell_ = value.v;
        else if (plainWay_) var_ = value;
        else Rewrite(value);
        return *this;
    }

private:
    // The cell is still the member's own: looked up while the count was what
    // it is now, and the object's variables are still its map's.
    [[gnu::always_inline]] bool Held() const {
        return cell_ && given_ == MemberMap::CellsGivenBack() && !var_.holder_->slots;
    }
    // The member's cell in the object's map, or null (no map, no such member
    // yet: looked up again after the next use). A variable whose cells are
    // no map's (a variable of the runner or the instance, an object's slots,
    // the global object's) is read and written as Var does, with no lookup
    // after.
    void Keep() {
        given_ = MemberMap::CellsGivenBack();
        cell_ = nullptr;
        QVObjectBase* o = var_.holder_;
        plainWay_ = !o || o == g_GlobalObject || o->slots || var_.GlobalBuiltin() || Variable_IsInstanceBuiltin(o, var_.id_);
        if (!plainWay_ && o->members) cell_ = o->members->Lookup(var_.id_);
    }
    [[gnu::noinline]] Value Reread() {
        Value out = var_.get();
        Keep();
        return out;
    }
    [[gnu::noinline]] void Rewrite(const Value& value) {
        var_ = value;
        Keep();
    }

    Var var_;
    RValue* cell_ = nullptr;
    uint64_t given_ = 0;
    bool plainWay_ = false;
};

// The self and other of the compiled code running now. A call from a body
// to a script runs on the same pair, so it passes and stores neither: only
// what changes them sets them (a with-block for each instance it visits,
// the runtime's entries of scripts, events and room code), and each puts
// back what it found on every exit, exceptions included. Script code runs on
// one thread.
// Whatever sets the self also keeps the entry gate's self part
// (g_EntryGate: the self, with the profiler's bit), which a script's entry
// compares with the array owner.
inline QVObjectBase* g_Self = nullptr;
inline QVObjectBase* g_Other = nullptr;
inline void KeepEntryGate() { g_EntryGate = (intptr_t)g_Self | (g_ProfilingActive ? kEntryGateProfiling : 0); }
struct PairScope {
    QVObjectBase* savedSelf;
    QVObjectBase* savedOther;
    PairScope(QVObjectBase* self, QVObjectBase* other) : savedSelf(g_Self), savedOther(g_Other) {
        g_Self = self;
        g_Other = other;
        KeepEntryGate();
    }
    ~PairScope() {
        g_Self = savedSelf;
        g_Other = savedOther;
        KeepEntryGate();
    }
    PairScope(const PairScope&) = delete;
    PairScope& operator=(const PairScope&) = delete;
};

// The record a compiled function links while it runs: its stack-trace entry
// (previous, name, line), put back on every exit, exceptions included. The
// owner stack needs nothing here: every routine that pushes on it pops on
// all its paths.
struct FrameLink {
    StackTraceFrame record;
    explicit FrameLink(const char* name) {
        // From here on the record is the runtime's to read.
        record.previous = g_StackTraceHead;
        record.name = name;
        record.line = 0;
        g_StackTraceHead = &record;
    }
    ~FrameLink() { g_StackTraceHead = record.previous; }
    FrameLink(const FrameLink&) = delete;
    FrameLink& operator=(const FrameLink&) = delete;
};
// The record of an entry of one number, with a place for the number beside
// it (OneFrame keeps it there across the body's calls).
struct OneLink : FrameLink {
    using FrameLink::FrameLink;
    double argument;
};

// The array owner while a body runs is its self. A call that finds its self
// already the owner, as every call from a body to a script on the same self
// does, has nothing to save: its frame puts its self back as the owner on
// exit when the body called a builtin. One that does not (a call from inside a with-block or after the body
// set the owner, the runtime's entries, an event) sets it for the body and
// puts back what it found, exceptions included.
struct OwnerScope {
    intptr_t saved;
    explicit OwnerScope(QVObjectBase* self) : saved(g_CurrentArrayOwner) { g_CurrentArrayOwner = (intptr_t)self; }
    ~OwnerScope() { g_CurrentArrayOwner = saved; }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;
};
[[gnu::always_inline]] inline bool OwnerIsSelf() { return g_CurrentArrayOwner == (intptr_t)g_Self; }
// A script's entry tests both of its slow path's conditions at once: the
// gate equals the owner when the owner is the self and the profiler is idle
// (while it collects, the gate is the self's address with the top bit set,
// which no owner a script can name matches: scripts never see addresses),
// and the slow path tells the two apart.
[[gnu::always_inline]] inline bool EntryGateOpen() { return g_EntryGate == g_CurrentArrayOwner; }

// An argument list as the entries take it: at least kPaddedArgs cells, none
// null (a null cell reads as undefined, as a missing one does). A list that
// already is one is used in place.
class ArgList {
public:
    ArgList(int argc, RValue** argv) : argc(argc < 0 ? 0 : argc), cells(argv) {
        bool sound = this->argc >= kPaddedArgs && argv;
        for (int i = 0; sound && i < this->argc; ++i) sound = argv[i] != nullptr;
        if (sound) return;
        int size = this->argc < kPaddedArgs ? kPaddedArgs : this->argc;
        cells = size <= kLocal ? local_ : (more_ = std::make_unique<RValue*[]>((size_t)size)).get();
        for (int i = 0; i < size; ++i)
            cells[i] = i < this->argc && argv && argv[i] ? argv[i] : &g_UndefinedArgument;
    }
    ArgList(const ArgList&) = delete;
    ArgList& operator=(const ArgList&) = delete;

    int argc;
    RValue** cells;

private:
    static constexpr int kLocal = 8;
    RValue* local_[kLocal];
    std::unique_ptr<RValue*[]> more_;
};

// What a compiled function's body sees: self, other and the arguments, and
// its stack-trace record (Line(n) keeps its line current).
class Frame {
public:
    // The frame of a function head: the record is linked by the head, and the
    // argument list (read only past the first) is the body's own, kept where
    // the compiler likes.
    Frame(StackTraceFrame* record, int argc, double first, RValue** argv)
        : self(g_Self), other(g_Other), argc(argc), first(first), argv(argv), trace_(record) {}
    // A frame that links a record of its own and sets the pair, for code run
    // outside a function head (tools and tests); its arguments are made a
    // padded list.
    Frame(const char* name, QVObjectBase* self, QVObjectBase* other, int argc, RValue** argv)
        : self((Make(name, self, other, argc, argv), g_Self)), other(g_Other), first(WordOf(*own_->args.cells[0])),
          argv(own_->args.cells) {
        this->argc = own_->args.argc;
        trace_ = &own_->link.record;
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    // A head's frame owns nothing, which the compiler sees where the body is
    // inlined; a frame of its own is let go out of line, so the frame never
    // has its address taken on the unwinding paths.
    // The array owner goes back to the self the body was entered with (which
    // was the owner then, and is the self again on every exit) when the body
    // called a builtin: one may have set it, as array_set_owner does, and
    // nothing else a body calls leaves it moved (a script's entry puts back
    // what it found, a with-block's calls too). A body that calls no builtin
    // puts nothing back.
    [[gnu::always_inline]] ~Frame() {
        if (builtinCalled) g_CurrentArrayOwner = (intptr_t)g_Self;
        if (own_) Drop(own_);
    }
    // Set before a builtin runs, so an error it raises after moving the owner
    // puts the owner back as it unwinds.
    bool builtinCalled = false;
    // Before a script call (OneFrame keeps its argument then).
    [[gnu::always_inline]] void beforeCall() {}
    // The with-blocks of this body that are running (each moves the self off
    // the array owner while it runs).
    int withDepth = 0;
    // Whether a script called from here now would pass its entry's gate: the
    // owner is the self (this body's entry made it so, and only a builtin or
    // a with-block moves either: after a builtin the owner is asked) and the
    // profiler is idle. The call then takes the entry behind the gate. A
    // frame whose entry knew more says so in its own (OneFrame).
    [[gnu::always_inline]] bool gateKnownOpen() const {
        return withDepth == 0 && !g_ProfilingActive && (!builtinCalled || OwnerIsSelf());
    }

    // A store to the linked record. Only the runtime's routines read it, and
    // only from calls made on this thread, so the compiler keeps every store
    // that a call or a throw can see and drops one that the next overwrites
    // first (the line the record starts with, a statement that calls
    // nothing before the next one).
    void line(int32_t n) { trace_->line = n; }
    // Argument n, read in place (a copy is made only where the body keeps
    // it); past the count it reads undefined. The first is read with no
    // check: it comes apart from the list as its word (the undefined cell's
    // when the call passed none); the list holds the others (all of them, the
    // first included, when there are two or more).
    // The first is made a cell of the frame's at each read, from the word:
    // a number's bits, or the bits of the caller's cell (lent, never
    // released or written). Only the word lives across the body's calls, and
    // where the cell is read at once the compiler drops it and keeps the
    // number in a register.
    [[gnu::always_inline]] const Value& arg(int n) const {
        if (n == 0) {
            if (__builtin_expect(IsPlainNumber(first), 1)) return PlainFirst();
            cell0_ = Bits(*UnboxCell(first));
            return *reinterpret_cast<const Value*>(&cell0_);
        }
        return Past(n);
    }
    static const Value& Undefined() { return *reinterpret_cast<const Value*>(&g_UndefinedArgument); }

private:
    struct Own {
        PairScope pair;
        OwnerScope owner;  // put back after the record has set its self
        FrameLink link;
        ArgList args;
    };
    Own* own_ = nullptr;
    // Its results no one took are let go with it, as a runtime entry's are.
    [[gnu::noinline]] static void Drop(Own* own) {
        delete own;
        ReleaseDroppedResults();
    }
    Own* Make(const char* name, QVObjectBase* self, QVObjectBase* other, int argc, RValue** argv) {
        own_ = new Own{{self, other}, OwnerScope(self), FrameLink(name), {argc, argv}};
        return own_;
    }

public:
    QVObjectBase*& self;
    QVObjectBase*& other;
    int argc;
    double first;
    RValue** argv;

private:
    StackTraceFrame* trace_;

protected:
    mutable RValue cell0_;
    // The first argument when its word is a plain number.
    [[gnu::always_inline]] const Value& PlainFirst() const {
        cell0_.real = first;
        cell0_.flags = 0;
        cell0_.kind = VALUE_REAL;
        return *reinterpret_cast<const Value*>(&cell0_);
    }
    // An argument past the first.
    [[gnu::always_inline]] const Value& Past(int n) const {
        if (n > 0 && n < argc) return *reinterpret_cast<const Value*>(argv[n]);
        return Undefined();
    }
};
// The frame of a call of one argument that is a plain number, made by a
// caller that knew the entry gate open: the count and the argument's kind
// are known to the compiler, and so is the profiler, idle at the entry and
// idle until the body ends (it switches on only as a frame of the game
// begins, when no body runs), so a call from here asks only about what the
// body itself did.
// The number is kept beside the record, not in a register the compiler
// saves: a saved register is stored at the entry, on an early return too,
// and its slot shared with the result's, which then went through memory as
// well. Here a body that returns before it calls a script never writes it;
// one that calls writes it once, before its first call, and reads it back
// after each (the record's memory is the runtime's, so the compiler keeps
// it there). Until then it is read as the register it came in.
class OneFrame : public Frame {
public:
    // A plain number is no NaN, which the compiler is told: the argument's
    // arithmetic then needs no test of its answer's word (see NoNewNaN).
    OneFrame(OneLink& link, double x) : Frame(&link.record, 1, x, nullptr), kept_(&link.argument) {
        if (x != x) __builtin_unreachable();
    }
    [[gnu::always_inline]] const Value& arg(int n) const {
        if (n != 0) return Undefined();
        double x = stored_ ? *kept_ : first;
        if (x != x) __builtin_unreachable();
        cell0_.real = x;
        cell0_.flags = 0;
        cell0_.kind = VALUE_REAL;
        return *reinterpret_cast<const Value*>(&cell0_);
    }
    // Before a script call: the number put beside the record, once.
    [[gnu::always_inline]] void beforeCall() {
        if (!stored_) *kept_ = first;
        stored_ = true;
    }
    [[gnu::always_inline]] bool gateKnownOpen() const {
        return withDepth == 0 && (!builtinCalled || OwnerIsSelf());
    }

private:
    double* kept_;
    bool stored_ = false;
};

// What a number body sees: its arguments as doubles, at most kNumberArgs of
// them, and nothing else (no self, other, builtins or with: a body that uses
// them does not compile as a number script). Line(n) stores nothing: no
// record is kept, and nothing that runs here can look at one.
constexpr int kNumberArgs = 4;
enum class NumberCount : int {};
using NumberEntry = double (*)(NumberCount argc, double a0, double a1, double a2, double a3);
class NumberFrame {
public:
    NumberFrame(NumberCount argc, double a0, double a1, double a2, double a3)
        : argc((int)argc), a_{a0, a1, a2, a3} {}
    NumberFrame(const NumberFrame&) = delete;
    NumberFrame& operator=(const NumberFrame&) = delete;
    void line(int32_t) {}
    // Past the count an argument reads undefined, which is no number.
    Real arg(int n) const {
        if (n >= 0 && n < kNumberArgs && n < argc) return a_[n];
        BailToGeneral();
    }
    int argc;

private:
    double a_[kNumberArgs];
};
// What a number body has in place of the global object: nothing a variable
// can be reached through, so G() in it does not compile.
struct NoGlobal {};
inline NoGlobal g_NoGlobal;

// One argument of a call. A value (a local, an argument, a literal) is
// passed in place; a temporary value (a result, a sum) moves in, and anything
// else (a number, a variable, a typed local) is made a value held here for
// the call. Callees never change their argument cells, so whether the held
// value needs releasing is known before the call and not read again after.
class ArgRef {
public:
    ArgRef(const Value& v) : cell(const_cast<RValue*>(&v.v)) {}
    ArgRef(Value&& v) : cell(&held_), held_(v.release()), release_(NeedsFree(held_)) {}
    template <typename T, typename = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Value> &&
                                                      !std::is_same_v<std::decay_t<T>, ArgRef>>>
    ArgRef(T&& x) : cell(&held_), held_(Value(std::forward<T>(x)).release()), release_(NeedsFree(held_)) {}
    ~ArgRef() {
        if (release_) ReleaseValue(held_);
    }
    ArgRef(const ArgRef&) = delete;
    ArgRef& operator=(const ArgRef&) = delete;

    RValue* cell;

private:
    RValue held_;  // a value owned for the call, when cell points here
    bool release_ = false;
};

// The arguments as the runtime takes them, a list of cell pointers: in
// `local` for up to kLocalArgs of them, in `more` past that; the list is
// padded to kPaddedArgs with undefined cells.
constexpr int kLocalArgs = 16;
inline RValue** ArgCells(std::initializer_list<ArgRef> args, RValue** local, std::unique_ptr<RValue*[]>& more) {
    RValue** cells = local;
    if (args.size() > (size_t)kLocalArgs) {
        more = std::make_unique<RValue*[]>(args.size());
        cells = more.get();
    }
    int n = 0;
    for (const ArgRef& a : args) cells[n++] = a.cell;
    for (; n < kPaddedArgs; ++n) cells[n] = &g_UndefinedArgument;
    return cells;
}
// The locals a call's argument list is made in.
#define KIV_ARG_CELLS(args)                                                                                    \
    RValue* kiv_local_[kLocalArgs];                                                                           \
    std::unique_ptr<RValue*[]> kiv_more_;                                                                     \
    RValue** cells = ArgCells(args, kiv_local_, kiv_more_)

// The arguments of a builtin call, side by side as the routine reads them,
// each put in its cell as the call's braces evaluate it (left to right): a
// value (a local, an argument, a literal) lent as it stands, shared with
// its owner and not counted; a number as a number; a temporary (a result, a
// sum) moved in; anything else (a variable, a string literal, a bool) made
// a value there and then. What moved in or was made is the call's own, and
// is released after it unless the builtin took it over (BuiltinOffer); the
// cells of those that need releasing are marked as they are put.
// An argument's parameter (what its clause initialises as the braces run):
// a value lent by reference (a const temporary too: it lives to the end of
// the call's expression), a temporary by rvalue reference, a number as
// itself, anything else made a value by MadeArg. So each clause is done,
// a variable read, before the next clause runs, and a clause that throws
// leaves the values the ones before it made to their parameters' cleanup.
struct MadeArg {
    template <typename T>
    MadeArg(T&& x) : value(std::forward<T>(x)) {}
    Value value;
};
template <typename T>
struct BuiltinParam {
    using D = std::remove_cvref_t<T>;
    using type = std::conditional_t<
        std::is_same_v<D, Value>,
        std::conditional_t<std::is_lvalue_reference_v<T> || std::is_const_v<std::remove_reference_t<T>>, const Value&,
                           Value&&>,
        std::conditional_t<std::is_arithmetic_v<D> && !std::is_same_v<D, bool>, D,
                           std::conditional_t<std::is_same_v<D, Real>, Real, MadeArg&&>>>;
};
template <typename... T>
class BuiltinArgs {
public:
    static constexpr int kCount = (int)sizeof...(T);
    static_assert(kCount <= 64, "a builtin call passes at most 64 arguments");
    [[gnu::always_inline]] BuiltinArgs(typename BuiltinParam<T>::type... xs) {
        int i = 0;
        (put(i++, std::forward<typename BuiltinParam<T>::type>(xs)), ...);
    }
    BuiltinArgs(const BuiltinArgs&) = delete;
    BuiltinArgs& operator=(const BuiltinArgs&) = delete;
    [[gnu::always_inline]] ~BuiltinArgs() {
        if (owned) Release(cells, owned);
    }

    RValue cells[kCount ? kCount : 1];
    // The cells that hold values of the call's own to release (bit i for
    // cells[i]).
    uint64_t owned = 0;

private:
    [[gnu::always_inline]] void put(int i, const Value& x) { cells[i] = Bits(x.v); }
    [[gnu::always_inline]] void put(int i, Value&& x) {
        cells[i] = x.release();
        if (NeedsFree(cells[i])) owned |= 1ull << i;
    }
    [[gnu::always_inline]] void put(int i, MadeArg&& x) { put(i, std::move(x.value)); }
    template <typename N, typename = std::enable_if_t<std::is_arithmetic_v<N>>>
    [[gnu::always_inline]] void put(int i, N x) {
        cells[i] = RValue_Real((double)x);
    }
    [[gnu::always_inline]] void put(int i, Real x) { cells[i] = RValue_Real(x.value()); }
    [[gnu::cold, gnu::noinline]] static void Release(RValue* cells, uint64_t owned) noexcept {
        for (int i = 0; owned; ++i, owned >>= 1)
            if (owned & 1) RValue_Free(&cells[i]);
    }
};
template <typename... T>
BuiltinArgs(T&&...) -> BuiltinArgs<T...>;

// The values of a call's own are offered to the builtin (BuiltinOffer): the
// offer ends with the call, however it ends, and what the builtin took is
// its own from then on, an error after the taking too (no longer the call's
// to release). Only the first 32 are offered; the rest are released after
// the call. A call that made no value (numbers, values lent) offers nothing
// and the compiler drops the offer.
[[gnu::noinline]] inline BuiltinOffer BeginOffer(const RValue* cells, uint64_t owned) noexcept {
    BuiltinOffer before = g_BuiltinOffer;
    g_BuiltinOffer = {cells, (uint32_t)owned, 0};
    return before;
}
[[gnu::noinline]] inline void EndOffer(const BuiltinOffer& before, uint64_t& owned) noexcept {
    owned &= ~(uint64_t)g_BuiltinOffer.taken;
    g_BuiltinOffer = before;
}
struct OfferScope {
    uint64_t& owned;
    bool open;
    BuiltinOffer before;
    [[gnu::always_inline]] OfferScope(const RValue* cells, uint64_t& owned)
        : owned(owned), open(owned != 0), before(open ? BeginOffer(cells, owned) : BuiltinOffer{}) {}
    [[gnu::always_inline]] ~OfferScope() {
        if (__builtin_expect(open, 0)) EndOffer(before, owned);
    }
    OfferScope(const OfferScope&) = delete;
    OfferScope& operator=(const OfferScope&) = delete;
};

// Calls builtin `index` with the argc values at cells, those of the call's
// own marked in `owned`; the result is owned. The routine reads the cells in
// place and is called directly.
[[gnu::always_inline]] inline Value CallBuiltinCells(Frame& f, int32_t index, int argc, RValue* cells, uint64_t& owned) {
    f.builtinCalled = true;
    OfferScope offer(cells, owned);
    // The result is held from the start: a builtin that fills it in and then
    // raises an error leaves it to be released as the error unwinds.
    Value result;
    Function_CallDirect(reinterpret_cast<CInstance*>(f.self), reinterpret_cast<CInstance*>(f.other), result.ptr(), argc,
                        index, cells);
    return result;
}
// The same out of line, for a call of many arguments: putting them in their
// cells is most of its code, and the call's own is made once.
[[gnu::noinline]] inline Value CallBuiltinApart(Frame& f, int32_t index, int argc, RValue* cells, uint64_t& owned) {
    return CallBuiltinCells(f, index, argc, cells, owned);
}
// Calls builtin `index` with the given arguments (Call(name, ...) makes
// them, in braces); the result is owned. A call of up to kInlineCallArgs
// arguments is made where it stands, a longer one apart.
constexpr int kInlineCallArgs = 8;
template <typename... T>
[[gnu::always_inline]] inline Value CallBuiltin(Frame& f, int32_t index, BuiltinArgs<T...>&& args) {
    constexpr int n = BuiltinArgs<T...>::kCount;
    if constexpr (n > kInlineCallArgs) return CallBuiltinApart(f, index, n, args.cells, args.owned);
    else return CallBuiltinCells(f, index, n, args.cells, args.owned);
}

// A builtin's name as a call spells it, known where the call is compiled,
// so that a call of one of the builtins done in place (InPlaceBuiltins.h)
// is told apart from any other there and then.
template <size_t N>
struct BuiltinName {
    char text[N];
    constexpr BuiltinName(const char (&name)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = name[i];
    }
    template <size_t M>
    constexpr bool is(const char (&name)[M]) const {
        if (M != N) return false;
        for (size_t i = 0; i < N; ++i)
            if (text[i] != name[i]) return false;
        return true;
    }
};
// The one argument of a call done in place, when it is a plain number (a
// real); anything else makes the ordinary call.
[[gnu::always_inline]] inline bool RealArgument(const RValue& cell) { return RValue_Kind(cell) == VALUE_REAL; }
// A sprite's width or height as its query gives it for the number x: the
// sprite of x's whole part (a number within the 32-bit range), -1 when
// there is none.
[[gnu::always_inline]] inline bool SpriteSizeInPlace(double x, bool height, double* out) {
    if (!(std::fabs(x) < 2147483648.0)) return false;
    const CSprite* s = Sprite_GetByIndex((int32_t)x);
    *out = s ? (double)(height ? s->height : s->width) : -1.0;
    return true;
}
// draw_sprite_part(sprite, frame, left, top, width, height, x, y) of eight
// plain numbers, a sprite that exists and a frame of 0 or more, drawn as
// the builtin draws it (true); anything else (false) is the builtin's own
// call, which reads its arguments the whole way, takes a frame below 0 as
// the instance's image index and raises the error of no sprite.
[[gnu::always_inline]] inline bool DrawPartInPlace(Frame& f, int32_t index, const RValue* a) {
    for (int i = 0; i < 8; ++i)
        if (!RealArgument(a[i])) return false;
    if (!Builtin_IsInPlace(index, g_InPlaceBuiltins.drawSpritePart) || !(std::fabs(a[0].real) < 2147483648.0))
        return false;
    CSprite* s = Sprite_GetByIndex((int32_t)a[0].real);
    const float frame = (float)a[1].real;
    if (!s || !(frame >= 0)) return false;
    f.builtinCalled = true;
    // The builtin's name is the running one while it draws, as the call
    // through the table has it.
    struct Restore {
        const char* saved;
        ~Restore() { g_CurrentBuiltinName = saved; }
    } restore{g_CurrentBuiltinName};
    g_CurrentBuiltinName = g_Functions[(uint32_t)index].name;
    s->DrawPart((int32_t)frame, (float)a[2].real, (float)a[3].real, (float)a[4].real, (float)a[5].real,
                (float)a[6].real, (float)a[7].real, 1, 1, 0xFFFFFF, DrawState_Alpha());
    return true;
}
// Calls builtin `index`, named `Name` (Call(name, ...)): sin and the sprite
// size queries of one plain number, and draw_sprite_part of plain numbers,
// are done where they stand while the table holds the registered routine;
// every other call is CallBuiltin's.
template <BuiltinName Name, typename... T>
[[gnu::always_inline]] inline Value CallNamed(Frame& f, int32_t index, BuiltinArgs<T...>&& args) {
    if constexpr (sizeof...(T) == 1 && Name.is("sin")) {
        if (__builtin_expect(RealArgument(args.cells[0]) && Builtin_IsInPlace(index, g_InPlaceBuiltins.sin), 1))
            return Value(Math_SnapSin(args.cells[0].real));
    } else if constexpr (sizeof...(T) == 1 && (Name.is("sprite_get_width") || Name.is("sprite_get_height"))) {
        constexpr bool height = Name.is("sprite_get_height");
        double size;
        if (__builtin_expect(RealArgument(args.cells[0]) &&
                                 Builtin_IsInPlace(index, height ? g_InPlaceBuiltins.spriteHeight
                                                                 : g_InPlaceBuiltins.spriteWidth) &&
                                 SpriteSizeInPlace(args.cells[0].real, height, &size),
                             1))
            return Value(size);
    } else if constexpr (sizeof...(T) == 8 && Name.is("draw_sprite_part")) {
        if (__builtin_expect(DrawPartInPlace(f, index, args.cells), 1)) return Value();
    }
    return CallBuiltin(f, index, std::move(args));
}

// A compiled script's own entry, which other compiled code calls: the first
// argument's word (the undefined cell's when there is none) and, for a call
// of two or more, the list of all their cells; the result comes back as its
// word (unset's when the script returned nothing). A call of one passes no
// list: the word is all it has, and no read goes past the count.
// The callee runs on the caller's self and other (g_Self, g_Other).
// Each script has three such entries (KIV_SCRIPT):
//   - kiv_ScriptIn_NAME, the gated one: it tests the entry gate (the array
//     owner against its self, the profiler) and goes on to one of the other
//     two; any caller may use it, and the runtime's entry does;
//   - kiv_ScriptOpen_NAME, the same arguments, for a caller that knows the
//     gate open (Frame::gateKnownOpen), which skips the test;
//   - kiv_ScriptOne_NAME(x), the same for a call whose one argument is a
//     plain number: the number alone in one register, no count or list, and
//     the body compiled with its argument's kind and count known.
// The two behind the gate link the script's stack-trace record and run the
// body.
using ScriptEntry = double (*)(int argc, double first, RValue** argv);
using OneEntry = double (*)(double x);
// A body's frame: a Frame or one made from it (not a number body's).
template <typename F>
concept BodyFrame = std::is_base_of_v<Frame, F>;
// The word of a call that passes no argument: the undefined cell's.
[[gnu::always_inline]] inline double NoArgument() { return BoxCell(&g_UndefinedArgument); }

// A script's result as a call gives it: one word. A plain number is its own
// word; anything else is moved into a cell of its own that the word names,
// let go with the result. So a result waiting for the next call of its
// expression is one word in memory, and the sum of two results tests the
// sum alone, never a kind.
class Result {
public:
    explicit Result(double word) : word_(word) {}
    // A value owned by the result from here on.
    [[gnu::always_inline]] static Result Of(RValue r) { return Result(ResultOf(r)); }
    Result(Result&& o) noexcept : word_(o.word_) { o.word_ = 0.0; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    [[gnu::always_inline]] ~Result() {
        if (__builtin_expect(!IsPlainNumber(word_), 0)) DropResult(word_);
    }
    // The result as a value, taken out of this one: unset (the script
    // returned nothing) reads as undefined. A plain number is tested for
    // first, so the number test of the operation the value meets next is
    // already decided.
    [[gnu::always_inline]] Value take() {
        double w = word();
        if (__builtin_expect(IsPlainNumber(w), 1)) return NumberResult(0u, w);
        return Value::Adopt(Value::Settled(w));
    }
    [[gnu::always_inline]] operator Value() && { return take(); }
    // The word, taken out of this one (a cell it names is the taker's).
    [[gnu::always_inline]] double word() {
        double w = word_;
        word_ = 0.0;
        return w;
    }
    // What a value answers, asked of the result (which it takes).
    bool truth() && { return take().truth(); }
    double real() && { return take().real(); }
    int32_t int32() && { return take().int32(); }
    bool isUndefined() && { return take().isUndefined(); }
    bool isString() && { return take().isString(); }
    bool isReal() && { return take().isReal(); }
    Value operator[](int32_t i) && { return take()[i]; }

private:
    double word_;
};
// Two results added, taken apart, multiplied or divided: two plain numbers
// inline, anything else out of line. One test serves for both words and the
// answer: a NaN operand (any word that names a cell) makes a NaN, and so
// does an answer that is itself no plain number (infinity less infinity),
// which the general path makes a value of as it does for any other pair.
template <char op>
[[gnu::cold, gnu::noinline]] inline RValue ResultsHeld(double x, double y) noexcept {
    RValue a = IsPlainNumber(x) ? RValue_Real(x) : Value::Settled(x);
    RValue b = IsPlainNumber(y) ? RValue_Real(y) : Value::Settled(y);
    return TakenHeld<op>(a, b);
}
#define KIV_RESULT_OPERATOR(sym)                                                                              \
    [[gnu::always_inline]] inline Result operator sym(Result&& a, Result&& b) {                              \
        double x = a.word(), y = b.word(), answer = x sym y;                                                   \
        if (__builtin_expect(IsPlainNumber(answer), 1)) return Result(answer);                                \
        RValue out = ResultsHeld<#sym[0]>(x, y);                                                              \
        RaiseHeld();                                                                                          \
        return Result::Of(out);                                                                               \
    }
KIV_RESULT_OPERATOR(+)
KIV_RESULT_OPERATOR(-)
KIV_RESULT_OPERATOR(*)
KIV_RESULT_OPERATOR(/)
#undef KIV_RESULT_OPERATOR

// A body's Return: its value handed to the entry's result. A call's result
// goes as its word, with no value made of it.
[[gnu::always_inline]] inline void Hand(WordSink* out, Result&& r) {
    // A call that returned nothing gives undefined to its caller's body,
    // which returns that.
    double w = r.word();
    if (__builtin_expect(!IsPlainNumber(w), 0) && IsUnsetResult(w)) w = kResultUndefined;
    out->put(w);
}
template <typename R, typename T>
[[gnu::always_inline]] inline void Hand(R* out, T&& value) {
    Value v = std::forward<T>(value);
    v.moveTo(out);
}

// Calls a compiled script directly: past its gate when the caller knows the
// gate open, else through it.
// Script(name, ...) names all three of the callee's entries; the call picks
// one where it is made.
template <BodyFrame F>
[[gnu::always_inline]] inline Result CallWords(F& f, ScriptEntry gated, OneEntry, ScriptEntry open,
                                               std::initializer_list<ArgRef> args) {
    f.beforeCall();
    ScriptEntry entry = f.gateKnownOpen() ? open : gated;
    if (args.size() == 0) return Result(entry(0, NoArgument(), g_NoArguments));
    if (args.size() == 1) return Result(entry(1, WordOf(*args.begin()->cell), nullptr));
    KIV_ARG_CELLS(args);
    return Result(entry((int)args.size(), WordOf(*cells[0]), cells));
}
// Through a script's gated entry alone (a script kept in a table).
inline Result CallWords(Frame&, ScriptEntry script, std::initializer_list<ArgRef> args) {
    if (args.size() == 0) return Result(script(0, NoArgument(), g_NoArguments));
    if (args.size() == 1) return Result(script(1, WordOf(*args.begin()->cell), nullptr));
    KIV_ARG_CELLS(args);
    return Result(script((int)args.size(), WordOf(*cells[0]), cells));
}
// The same with the result made a value.
inline Value CallScript(Frame& f, ScriptEntry script, std::initializer_list<ArgRef> args) {
    return CallWords(f, script, args).take();
}

// A call of one argument (what Script(...) makes of one with one) takes
// the same way.
// A temporary that holds a plain number (a sum, a result) is passed as its
// word, which needs no release after the call: the test of its kind meets
// the number test the arithmetic that made it has just passed, so on that
// path the compiler drops both, and a caller that knows the gate open calls
// the entry of one number. Anything else takes a holder.
// The held one is called out of line, where its release runs on every exit.
[[gnu::cold, gnu::noinline]] inline double CallHeld(ScriptEntry script, RValue held) {
    Value cell = Value::Adopt(held);
    return script(1, WordOf(cell.v), nullptr);
}
template <BodyFrame F, typename T>
[[gnu::always_inline]] inline Result CallOne(F& f, ScriptEntry gated, OneEntry one, ScriptEntry open, T&& x) {
    const bool known = f.gateKnownOpen();
    f.beforeCall();
    if constexpr (std::is_same_v<std::decay_t<T>, Value> && !std::is_lvalue_reference_v<T>) {
        // Read from the two fields, not whole with TagOf: a temporary's
        // fields may live in registers, and reading them as one word makes
        // the compiler store them first.
        // Taken from the temporary on both paths, so nothing is left in it to
        // test for a release when the expression ends.
        RValue r = x.release();
        if (__builtin_expect(r.kind == VALUE_REAL && r.flags == 0 && r.real == r.real, 1))
            return Result(known ? one(r.real) : gated(1, r.real, nullptr));
        return Result(CallHeld(gated, r));
    } else {
        ArgRef a(std::forward<T>(x));
        double word = WordOf(*a.cell);
        if (known && IsPlainNumber(word)) return Result(one(word));
        return Result((known ? open : gated)(1, word, nullptr));
    }
}

// The same through a script's runtime entry (a script in a value, a test).
inline Value CallScript(Frame& f, ScriptFunction script, std::initializer_list<ArgRef> args) {
    KIV_ARG_CELLS(args);
    Value result;  // held from the start, as for a builtin
    script(f.self, f.other, result.ptr(), (int)args.size(), cells);
    return result;
}

// One argument of a call a number body makes: a number. A value of another
// kind gives up (the callee's general path would take it).
class NumberArg {
public:
    NumberArg(Real r) : d(r.value()) {}
    NumberArg(double x) : d(x) {}
    NumberArg(int x) : d(x) {}
    NumberArg(bool) = delete;  // a bool is a kind of its own, no number
    NumberArg(const Value& v) {
        if (!v.isReal() || v.v.flags != 0) BailToGeneral();
        d = v.v.real;
    }
    double d;
};
// A call from a number body: only to another number script (a script of
// the general head has no number entry, so the call does not compile).
inline Real CallScript(NumberFrame&, NumberEntry script, std::initializer_list<NumberArg> args) {
    // A call of one passes its number alone, the rest left as zeros.
    if (args.size() == 1) return script(NumberCount(1), args.begin()->d, 0, 0, 0);
    if (args.size() > (size_t)kNumberArgs) BailToGeneral();
    double a[kNumberArgs] = {};
    int n = 0;
    for (const NumberArg& x : args) a[n++] = x.d;
    return script(NumberCount(n), a[0], a[1], a[2], a[3]);
}
// Script(name, ...) in a number body: the callee's number entry alone (its
// other entries are named too, and left).
inline Real CallWords(NumberFrame& f, NumberEntry script, OneEntry, ScriptEntry,
                      std::initializer_list<NumberArg> args) {
    return CallScript(f, script, args);
}
// A call of one argument from a number body: its number passed alone, with
// no list made.
inline Real CallOne(NumberFrame&, NumberEntry script, OneEntry, ScriptEntry, NumberArg a) {
    return script(NumberCount(1), a.d, 0, 0, 0);
}
// A number script called from general code: its number entry runs when the
// arguments are at most kNumberArgs numbers (plain ones, with no slot
// attributes) and the profiler is idle (it marks every call, which the
// general entry does). True with the result in `out`; false when the call is
// the general path's, the number body having given up before it did
// anything.
inline bool RunNumbers(NumberEntry entry, int argc, double first, RValue** argv, double& out) {
    if (argc < 0 || argc > kNumberArgs || g_ProfilingActive) return false;
    double a[kNumberArgs] = {};
    for (int i = 0; i < argc; ++i) {
        if (i == 0) {
            // A NaN is passed as a cell and stays on the general path, as the
            // cell of any other number with attributes does.
            if (!IsPlainNumber(first)) return false;
            a[0] = first;
            continue;
        }
        const RValue* cell = argv[i];
        if (!cell || cell->kind != VALUE_REAL || cell->flags != 0) return false;
        a[i] = cell->real;
    }
    g_NumberMode = true;
    try {
        out = entry(NumberCount(argc), a[0], a[1], a[2], a[3]);
        g_NumberMode = false;
        return true;
    } catch (const NumberBail&) {
        g_NumberMode = false;
        return false;
    } catch (...) {
        g_NumberMode = false;
        throw;
    }
}

// The runtime's entry of a script, (self, other, result, argc, argv): the
// arguments made a padded list, the script run, and its result handed over
// into `result` (left as it was when the script returned nothing). The
// script runs on the pair given, and the pair found is put back after it.
[[gnu::noinline]] inline RValue* EnterScript(ScriptEntry script, QVObjectBase* self, QVObjectBase* other,
                                             RValue* result, int argc, RValue** argv) {
    DroppedResultsScope dropped;
    PairScope pair(self, other);
    ArgList args(argc, argv);
    RValue r = Value::Held(script(args.argc, WordOf(*args.cells[0]), args.cells));
    if (r.kind != VALUE_UNSET) Value::Adopt(r).moveTo(result);
    return result;
}

// The profiler's marker of a compiled script that compiled code called
// directly (the runtime's entries are marked where the runtime runs them):
// the script's index in the compiled-function table (found by its runtime
// entry, `routine`, and kept in `index`), the marker opened and closed on
// every exit, exceptions included.
[[gnu::cold, gnu::noinline]] inline double ProfiledScript(int32_t& index, const void* routine, ScriptEntry entry,
                                                          int argc, double first, RValue** argv) {
    const CompiledFunctionEntry* known = Code_CompiledEntry(index);
    if (!known || known->function != routine) {
        index = -1;
        for (int32_t i = 0; i < Code_CompiledCount() && index < 0; ++i)
            if (Code_CompiledEntry(i)->function == routine) index = i;
    }
    if (index < 0) return entry(argc, first, argv);  // no row to name: a script outside the table
    ProfileScope marker(PROFILE_KIND_SCRIPT, index);
    return entry(argc, first, argv);
}
// Whether the profiler wants a marker from the entry of `routine`: not when
// its caller opened one for it.
[[gnu::always_inline]] inline bool NeedsProfileMarker(const void* routine) {
    if (g_ProfileMarkedRoutine != routine) return true;
    g_ProfileMarkedRoutine = nullptr;
    return false;
}
// A gated entry whose gate is shut, out of line: a script entered with an
// array owner other than its self has the owner set for the body and put
// back after it; while the profiler collects, the script gets its marker
// (unless its caller opened one for it) and its body runs through the entry
// of any arguments, whose calls ask about the profiler. Then the body runs
// as the gated entry would have run it.
[[gnu::cold, gnu::noinline]] inline double GatedScript(int32_t& index, const void* routine, OneEntry one,
                                                       ScriptEntry open, int argc, double first, RValue** argv) {
    if (!OwnerIsSelf()) {
        OwnerScope owner(g_Self);
        return GatedScript(index, routine, one, open, argc, first, argv);
    }
    if (g_ProfilingActive) {
        if (NeedsProfileMarker(routine)) return ProfiledScript(index, routine, open, argc, first, argv);
        return open(argc, first, argv);
    }
    if (argc == 1 && IsPlainNumber(first)) return one(first);
    return open(argc, first, argv);
}

// A script in a value: the method of a compiled script bound to `self`.
Value MethodOf(ScriptFunction script, QVObjectBase* self);

// A string constant of the code: a literal record in static storage, made
// by constant initialisation when its text is a constant (no first-use check
// on the way), so a use costs nothing. Its count starts so high that copies
// never bring it to zero, and its text is never freed.
class StaticText {
public:
    constexpr explicit StaticText(const char* text)
        : record_{text, 1 << 30, text ? (uint32_t)__builtin_strlen(text) | SHAREDSTRING_LITERAL : 0},
          value_{.str = &record_, .flags = 0, .kind = VALUE_STRING} {}
    const Value& get() const { return *reinterpret_cast<const Value*>(&value_); }

private:
    SharedString record_;
    RValue value_;
};

// A string constant built once, never freed.
inline const Value& Literal(Value& slot, const char* text) {
    if (RValue_Kind(slot.v) != VALUE_STRING) RValue_InitLiteral(&slot.v, text);
    return slot;
}

// with (target) { body }: self iterates, other is the outer self.
// Each step sets the self (and the entry gate with it): the current pair,
// which the body's frame reads.
class WithScope {
public:
    explicit WithScope(const Value& target) {
        count_ = With_Begin(&it_, &g_Self, &g_Other, &target.v);
        KeepEntryGate();
    }
    ~WithScope() {
        With_End(&it_, &g_Self, &g_Other);
        KeepEntryGate();
    }
    bool next() {
        if (first_) {
            first_ = false;
            return count_ > 0;
        }
        bool more = With_Next(&it_, &g_Self);
        KeepEntryGate();
        return more;
    }

private:
    WithIterator it_{};
    int32_t count_ = 0;
    bool first_ = true;
};
// The body's count of running with-blocks, kept apart from the iterator,
// whose address the runtime takes: the frame's own fields stay the
// compiler's to know.
class WithDepth {
public:
    explicit WithDepth(Frame& f) : f_(f) { ++f_.withDepth; }
    ~WithDepth() { --f_.withDepth; }
    WithDepth(const WithDepth&) = delete;
    WithDepth& operator=(const WithDepth&) = delete;
    // True once: the one pass of the loop the block stands in.
    bool once() { return !done_ && (done_ = true); }

private:
    Frame& f_;
    bool done_ = false;
};

// A variable reached through a target: an object index (its first instance
// when read, each of its instances when written) or an instance id. A read
// or write that finds no instance raises the runtime's missing-instance
// error; a quiet write then does nothing.
class TargetVar {
public:
    TargetVar(const Value& target, int32_t id, bool quiet = false) : target_(target), id_(id), quiet_(quiet) {}
    // With no instance the read is the runtime's missing-instance error; a
    // variable the instance never set reads as undefined.
    Value get() const {
        NumberGuard();
        Value out;
        if (target_.isReal()) {
            std::vector<QVObjectBase*> list;
            Target_GatherInstances(target_.int32(), list);
            if (!list.empty()) {
                RValue r = RValue_Unset();
                if (Variable_GetFromObject(list.front(), id_, ARRAY_INDEX_WHOLE, &r, false, false) &&
                    RValue_Kind(r) != VALUE_UNSET) {
                    RValue_Free(&out.v);
                    out.v = r;
                } else {
                    RValue_Free(&r);
                }
                return out;
            }
        }
        Variable_GetFromTargetValue(&target_.v, id_, ARRAY_INDEX_WHOLE, &out.v);
        return out;
    }
    operator Value() const { return get(); }
    // The variable, or `fallback` when no instance holds it (no instance, or
    // one on which it was never set): for values the game reads before the
    // code that sets them exists.
    Value getOr(const Value& fallback) const {
        NumberGuard();
        std::vector<QVObjectBase*> list;
        Target_GatherInstances(target_.int32(), list);
        if (list.empty()) return fallback;
        RValue r = RValue_Unset();
        if (!Variable_GetFromObject(list.front(), id_, ARRAY_INDEX_WHOLE, &r, false, false) ||
            RValue_Kind(r) == VALUE_UNSET) {
            RValue_Free(&r);
            return fallback;
        }
        Value out;
        RValue_Free(&out.v);
        out.v = r;
        return out;
    }
    TargetVar& operator=(const Value& value) {
        NumberGuard();
        if (quiet_) Variable_SetOnTargetValueQuiet(&target_.v, id_, ARRAY_INDEX_WHOLE, &value.v);
        else Variable_SetOnTargetValue(&target_.v, id_, ARRAY_INDEX_WHOLE, &value.v);
        return *this;
    }
    TargetVar& operator+=(const Value& o) { return *this = get() + o; }
    TargetVar& operator-=(const Value& o) { return *this = get() - o; }
    // A write that does nothing and reports nothing when no instance exists.
    void Quiet(const Value& value) {
        NumberGuard();
        Variable_SetOnTargetValueQuiet(&target_.v, id_, ARRAY_INDEX_WHOLE, &value.v);
    }
    Value operator[](int32_t i) const { return get()[i]; }
    double real() const { return get().real(); }
    bool truth() const { return get().truth(); }

private:
    Value target_;
    int32_t id_;
    bool quiet_;
};

inline bool Eq(const TargetVar& a, const Value& b) { return Eq(a.get(), b); }
inline bool Ne(const TargetVar& a, const Value& b) { return Ne(a.get(), b); }
inline bool Lt(const TargetVar& a, const Value& b) { return Lt(a.get(), b); }
inline bool Le(const TargetVar& a, const Value& b) { return Le(a.get(), b); }
inline bool Gt(const TargetVar& a, const Value& b) { return Gt(a.get(), b); }
inline bool Ge(const TargetVar& a, const Value& b) { return Ge(a.get(), b); }

}  // namespace kiv

// Function heads. A script returns its result through `result`.
//
// KIV_SCRIPT(name) makes its entries around one body: the three that
// compiled code calls (kiv_ScriptIn_NAME, kiv_ScriptOpen_NAME and
// kiv_ScriptOne_NAME: the arguments' words in, the result's word back; they
// run on the caller's self and other), and kiv_Script_NAME, the runtime's
// (self, other, result, argc, argv), which sets that pair, pads the arguments
// and calls the gated one. The body's `result` is the entry's result word,
// unset until the body returns something.
// The compiled code's entries of a script of either head (with `...`, the
// body's arguments after frame and result). `first(prefix, name)` comes
// first in the two that run the body: nothing, or a number script's number
// entry tried. The body is compiled twice: inline in the entry of one plain
// number (its kind and the count known, so their tests fold), and inline in
// the entry of any arguments, which the gated entry takes for every other
// call and its slow paths for theirs (the profiler's marker, the array
// owner set for the body).
#define KIV_GENERAL_ENTRY(prefix, name, first, ...)                                                               \
    double prefix##Open##name(int argc, double arg0, RValue** argv) {                                         \
        first(prefix, name)                                                                                   \
        kiv::FrameLink link(#prefix #name);                                                                  \
        kiv::WordSink out;                                                                                    \
        kiv::Frame frame(&link.record, argc, arg0, argv);                                                     \
        prefix##name##_body(frame, &out __VA_OPT__(, ) __VA_ARGS__);                                          \
        return out.give();                                                                                    \
    }                                                                                                         \
    double prefix##One##name(double x) {                                                                      \
        [[maybe_unused]] constexpr int argc = 1;                                                              \
        [[maybe_unused]] const double arg0 = x;                                                               \
        [[maybe_unused]] RValue** const argv = nullptr;                                                       \
        first(prefix, name)                                                                                   \
        kiv::OneLink link(#prefix #name);                                                                    \
        kiv::WordSink out;                                                                                    \
        kiv::OneFrame frame(link, x);                                                                         \
        prefix##name##_body(frame, &out __VA_OPT__(, ) __VA_ARGS__);                                          \
        return out.give();                                                                                    \
    }                                                                                                         \
    [[gnu::cold, gnu::noinline]] static double prefix##Gated##name(int argc, double arg0, RValue** argv) {    \
        static int32_t profile_index = -1;                                                                   \
        return kiv::GatedScript(profile_index, (const void*)&prefix##name, prefix##One##name,                \
                                prefix##Open##name, argc, arg0, argv);                                        \
    }                                                                                                         \
    double prefix##In##name(int argc, double arg0, RValue** argv) {                                           \
        if (__builtin_expect(!kiv::EntryGateOpen(), 0)) return prefix##Gated##name(argc, arg0, argv);       \
        if (argc == 1 && kiv::IsPlainNumber(arg0)) return prefix##One##name(arg0);                           \
        return prefix##Open##name(argc, arg0, argv);                                                          \
    }                                                                                                         \
    [[maybe_unused]] RValue* prefix##name(QVObjectBase* self, QVObjectBase* other, RValue* result, int argc,    \
                                          RValue** argv) {                                                    \
        return kiv::EnterScript(prefix##In##name, self, other, result, argc, argv);                          \
    }
#define KIV_NO_ATTEMPT(prefix, name)
#define KIV_SCRIPT_HEAD(prefix, name)                                                                         \
    template <typename F, typename R>                                                                         \
    [[gnu::always_inline]] static inline R* prefix##name##_body(F& frame, R* result);                         \
    RValue* prefix##name(QVObjectBase* self, QVObjectBase* other, RValue* result, int argc, RValue** argv);   \
    KIV_GENERAL_ENTRY(prefix, name, KIV_NO_ATTEMPT)                                                           \
    template <typename F, typename R>                                                                         \
    static inline R* prefix##name##_body([[maybe_unused]] F& frame, [[maybe_unused]] R* result)
#define KIV_SCRIPT(name) KIV_SCRIPT_HEAD(kiv_Script, _##name)

// A number script: one whose body works on numbers alone (its arguments,
// locals, arithmetic, comparisons, and calls to other number scripts). The
// body is the same text; it is compiled twice. Its number entry,
// kiv_ScriptIn_NAME(NumberCount, a0..a3), takes the arguments as doubles and
// gives its result as a double, with no frame record (nothing a number body
// does can look at one), and number bodies call each other through it. A
// call from general code takes it when every argument is a number; a body
// that meets anything else (a value of another kind on a general path, an
// argument past the count, a NaN comparison, a mod by 0, a result that is
// no number) gives up before it acts, and the general body runs from the
// start with the same arguments, its record linked: the results, errors and
// stack traces are the general path's. What does not compile in a number
// body: self, other, G(), builtins, with, and calls to scripts of the
// general head.
#define KIV_NUMBER_SCRIPT_HEAD(prefix, name)                                                                  \
    template <typename F, typename R, typename GO>                                                            \
    [[gnu::always_inline]] static inline R* prefix##name##_body(F& frame, R* result, GO& g_GlobalObject);     \
    RValue* prefix##name(QVObjectBase* self, QVObjectBase* other, RValue* result, int argc, RValue** argv);   \
    [[maybe_unused]] double prefix##In##name(kiv::NumberCount argc, double a0, double a1, double a2, double a3) { \
        kiv::NumberFrame frame(argc, a0, a1, a2, a3);                                                         \
        kiv::NumberSink out;                                                                                  \
        prefix##name##_body(frame, &out, kiv::g_NoGlobal);                                                    \
        return out.get();                                                                                     \
    }                                                                                                         \
    KIV_GENERAL_ENTRY(prefix, name, KIV_NUMBER_ATTEMPT, g_GlobalObject)                                       \
    template <typename F, typename R, typename GO>                                                            \
    static inline R* prefix##name##_body([[maybe_unused]] F& frame, [[maybe_unused]] R* result,               \
                                         [[maybe_unused]] GO& g_GlobalObject)
#define KIV_NUMBER_ATTEMPT(prefix, name)                                                                      \
    double kiv_number_;                                                                                       \
    if (kiv::RunNumbers(prefix##In##name, argc, arg0, argv, kiv_number_)) return kiv::ResultOf(RValue_Real(kiv_number_));
#define KIV_NUMBER_SCRIPT(name) KIV_NUMBER_SCRIPT_HEAD(kiv_Script, _##name)

// A script that stands in for one not built yet: it is not pending, and the
// build lists it apart. Its body says what it leaves out.
#define KIV_STANDIN(name) KIV_SCRIPT(name)

// Start-up code of the global initialisation list: kiv_GlobalScript_SUFFIX.
#define KIV_GLOBAL_SCRIPT(suffix) KIV_SCRIPT_HEAD(kiv_GlobalScript, _##suffix)

// Creation code of a room (Room_NAME_Create) or of a placed instance
// (RoomCC_NAME_N_Create), and object events: (self, other), no arguments.
#define KIV_CODE_HEAD(fn, label)                                                                              \
    [[gnu::always_inline]] static inline void fn##_body(kiv::Frame& frame);                                   \
    void fn(QVObjectBase* self, QVObjectBase* other) {                                                        \
        kiv::DroppedResultsScope dropped;                                                                     \
        kiv::PairScope pair(self, other);                                                                     \
        kiv::OwnerScope owner(self);                                                                          \
        kiv::FrameLink link(label);                                                                           \
        kiv::Frame frame(&link.record, 0, kiv::NoArgument(), kiv::g_NoArguments);                             \
        fn##_body(frame);                                                                                     \
    }                                                                                                         \
    static inline void fn##_body([[maybe_unused]] kiv::Frame& frame)
#define KIV_ROOM_CODE(name) KIV_CODE_HEAD(kiv_##name, "kiv_" #name)
#define KIV_EVENT(object, event) KIV_CODE_HEAD(kiv_Object_##object##_##event, "kiv_Object_" #object "_" #event)

// Statement helpers inside a body; variables by id (game/kiv.h adds names).
#define Line(n) frame.line(n)
#define Arg(n) frame.arg(n)
#define Argc() frame.argc
#define SelfId(id) kiv::Var(frame.self, (id))
#define OtherId(id) kiv::Var(frame.other, (id))
#define GId(id) kiv::Var(g_GlobalObject, (id))
// Variables and builtins by name: the records kv_self::NAME, kv_global::NAME
// (VariableRef) and kv_builtin::NAME (BuiltinRef) that game/kiv.h brings from
// the generated tables.
#define Self(name) kiv::Var(frame.self, kv_self::name.id)
// Self(name) kept for a loop: its member's cell looked up once (KeptVar).
#define KeepSelf(name) kiv::KeptVar(frame.self, kv_self::name.id)
#define Other(name) kiv::Var(frame.other, kv_self::name.id)
#define G(name) kiv::Var(g_GlobalObject, kv_global::name.id)
#define Call(name, ...) kiv::CallNamed<#name>(frame, kv_builtin::name.index, kiv::BuiltinArgs{__VA_ARGS__})
// A call of one argument takes its own path (a number body's makes no list).
// The call names the script's three entries and picks one where it is made.
#define Script(name, ...)                                                                                     \
    KIV_SCRIPT_CALL(KIV_ARITY(__VA_ARGS__))                                                                   \
    (kiv_ScriptIn_##name, kiv_ScriptOne_##name, kiv_ScriptOpen_##name __VA_OPT__(, ) __VA_ARGS__)
#define KIV_SCRIPT_CALL(arity) KIV_SCRIPT_CALL_(arity)
#define KIV_SCRIPT_CALL_(arity) KIV_CALL_##arity
#define KIV_CALL_NONE(gated, one, open) kiv::CallWords(frame, gated, one, open, {})
#define KIV_CALL_ONE(gated, one, open, arg) kiv::CallOne(frame, gated, one, open, arg)
#define KIV_CALL_MANY(gated, one, open, ...) kiv::CallWords(frame, gated, one, open, {__VA_ARGS__})
// ONE for one argument, NONE for none, MANY for two up to 48.
#define KIV_ARITY(...)                                                                                        \
    KIV_ARITY_PICK(__VA_ARGS__ __VA_OPT__(, ) MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY,    \
                   MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY,  \
                   MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY, MANY,  \
                   MANY, MANY, MANY, MANY, MANY, MANY, MANY, ONE, NONE)
#define KIV_ARITY_PICK(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19,  \
                       a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35, a36,  \
                       a37, a38, a39, a40, a41, a42, a43, a44, a45, a46, a47, a48, arity, ...)               \
    arity
#define NewArray() Call(__NewKIVArray__)
#define Str(text) ([]() -> const kiv::Value& { static kiv::StaticText s(text); return s.get(); }())
#define Return(value)                \
    do {                             \
        kiv::Hand(result, (value));  \
        return result;               \
    } while (0)
#define With(target)                                                  \
    for (kiv::WithDepth kiv_with_depth_(frame); kiv_with_depth_.once();) \
        for (kiv::WithScope kiv_with_((target)); kiv_with_.next();)
