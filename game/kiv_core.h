// The core of the helper layer of the game's compiled scripts and object events:
// values, variables by id, frames, calls and the function heads. game/kiv.h
// adds names from the generated tables; game code includes that.
//
// Each compiled function reads like the script it came from: one line of C++
// per script statement. The helpers keep the runtime's conventions so the body
// does not have to:
//   - KIV_SCRIPT / KIV_EVENT open a frame that links the stack-trace entry,
//     sets the current array owner to self and, on every exit (exceptions
//     included), restores the stack-trace head, the owner stack and the array
//     owner;
//   - Line(n) keeps the frame's line current;
//   - Value is an RValue that releases itself; Var is a variable of an object
//     by id (reads and writes go through the variable routines, so builtin
//     variables and accessors behave);
//   - Real is a local `var` that only ever holds numbers and is never
//     captured: a plain double that becomes a Value where one is needed;
//   - Builtin calls go by index, scripts are called directly; the arguments
//     are passed in place, not copied;
//   - comparisons use the runtime's compare epsilon.
//
// Names, not numbers: the generated tables give every variable, builtin,
// script and asset a C++ name, so a body writes G(language), Call(room_goto, 2),
// Script(scrScript, 5, G(LOC_ui)) and kv_object::overload. Two numbers take a
// fast path (arithmetic and comparison without the general routines), and
// Str("...") is a literal string made once and shared, never copied.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>


#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Code.h"
#include "runtime/values/Compare.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/Function.h"
#include "runtime/values/Method.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Target.h"
#include "runtime/values/Variable.h"

namespace kiv {

// Values of the kinds that hold nothing to release or count (numbers, bools,
// undefined, int32, int64, structs and methods) are copied and dropped inline;
// strings, arrays and pointers go through the runtime's routines.
inline bool HoldsReference(const RValue& r) { return RValue_IsReleasable(r.kind); }
inline bool NeedsFree(const RValue& r) { return ((0xEu >> (r.kind & 31)) & 1) && r.kind != VALUE_UNSET; }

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
// of these on the C++ stack: numbers in it are plain doubles.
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
        v = o.v;
        o.v = RValue_Undefined();
    }
    ~Value() {
        if (NeedsFree(v)) RValue_Free(&v);
    }
    Value& operator=(const Value& o) {
        if (!HoldsReference(o.v) && !NeedsFree(v)) v = o.v;
        else RValue_Assign(&v, &o.v);
        return *this;
    }
    Value& operator=(const RValue& r) {
        RValue_Assign(&v, &r);
        return *this;
    }
    // Takes ownership of a value produced by the runtime (a builtin result).
    static Value Adopt(RValue r) {
        Value out;
        out.v = r;
        return out;
    }
    bool isReal() const { return v.kind == VALUE_REAL; }
    // Hands the value to the runtime (a script's result): what it held moves,
    // and this value is left undefined.
    void moveTo(RValue* out) {
        if (!HoldsReference(v) && !NeedsFree(*out)) {
            *out = v;
            v = RValue_Undefined();
        } else {
            RValue_Assign(out, &v);
            if (NeedsFree(v)) RValue_Free(&v);
            v = RValue_Undefined();
        }
    }
    Value& operator+=(const Value& o) {
        if (isReal() && o.isReal()) v.real += o.v.real;
        else RValue_AddAssign(&v, &o.v);
        return *this;
    }
    Value& operator-=(const Value& o) {
        if (isReal() && o.isReal()) v.real -= o.v.real;
        else RValue_SubAssign(&v, &o.v);
        return *this;
    }
    Value& operator*=(const Value& o) {
        if (isReal() && o.isReal()) v.real *= o.v.real;
        else RValue_MulAssign(&v, &o.v);
        return *this;
    }
    Value& operator/=(const Value& o) {
        if (isReal() && o.isReal()) v.real /= o.v.real;
        else RValue_DivAssign(&v, &o.v);
        return *this;
    }
    // Element read a[i] (bounds and kind checked, errors reported).
    Value operator[](int32_t i) const {
        const RValue* cell = Array_ElementChecked(const_cast<RValue*>(&v), i);
        return cell ? Value(*cell) : Value();
    }
    double real() const { return isReal() ? v.real : RValue_ToReal(&v); }
    int32_t int32() const { return RValue_ToInt32(&v); }
    bool truth() const { return isReal() ? v.real > 0.5 : RValue_ToBool(&v); }
    bool isString() const { return RValue_Kind(v) == VALUE_STRING; }
    bool isUndefined() const { return RValue_Kind(v) == VALUE_UNDEFINED; }
    RValue* ptr() { return &v; }

private:
    void CopyIn(const RValue& r) {
        if (HoldsReference(r)) {
            v = RValue_Undefined();
            RValue_Copy(&v, &r);
        } else {
            v = r;
        }
    }
};
static_assert(sizeof(Value) == sizeof(RValue), "a list of values is a list of RValues");

// Two numbers make the result directly (with the left operand's flags, as
// the compound operator leaves them); other kinds copy the left operand and
// apply the compound operator.
inline Value NumberResult(const Value& a, double x) {
    Value out(x);
    out.v.flags = a.v.flags;
    return out;
}
inline Value operator+(const Value& a, const Value& b) {
    if (a.isReal() && b.isReal()) return NumberResult(a, a.v.real + b.v.real);
    Value out(a);
    return out += b;
}
inline Value operator-(const Value& a, const Value& b) {
    if (a.isReal() && b.isReal()) return NumberResult(a, a.v.real - b.v.real);
    Value out(a);
    return out -= b;
}
inline Value operator*(const Value& a, const Value& b) {
    if (a.isReal() && b.isReal()) return NumberResult(a, a.v.real * b.v.real);
    Value out(a);
    return out *= b;
}
inline Value operator/(const Value& a, const Value& b) {
    if (a.isReal() && b.isReal()) return NumberResult(a, a.v.real / b.v.real);
    Value out(a);
    return out /= b;
}
// A temporary left operand (a call's result, a sum) is the result itself:
// a string or array in it is not copied first.
inline Value operator+(Value&& a, const Value& b) { return std::move(a += b); }
inline Value operator-(Value&& a, const Value& b) { return std::move(a -= b); }
inline Value operator*(Value&& a, const Value& b) { return std::move(a *= b); }
inline Value operator/(Value&& a, const Value& b) { return std::move(a /= b); }

// a mod b: the truncating remainder (its sign follows a); a divisor of 0
// is a runtime error.
inline Value Mod(const Value& a, const Value& b) {
    double d = b.real();
    if (d == 0) {
        Error_Raise("unable to mod by 0");
        return Value(0);
    }
    return Value(std::fmod(a.real(), d));
}

// Comparisons with the compare epsilon (ordering reports conversion errors).
// Two numbers are compared inline; a difference that is not a number (a NaN
// operand, two infinities) and every other pair of kinds take the general path.
// That path is kept out of line and marked cold, so the inline part stays
// short.
[[gnu::cold, gnu::noinline]] inline int CmpGeneral(RValue a, RValue b, bool report) {
    return RValue_Compare(&a, &b, g_CompareEpsilon, report);
}
// The order of two numbers into `out`; false when their difference is not a
// number (the general path decides those).
inline bool CmpNumbers(double a, double b, int& out) {
    double d = a - b;
    if (d != d) return false;
    out = std::fabs(d) <= g_CompareEpsilon ? COMPARE_EQUAL : d < 0 ? COMPARE_LESS : COMPARE_GREATER;
    return true;
}
inline int Cmp(const Value& a, const Value& b, bool report) {
    int out;
    if (a.isReal() && b.isReal() && CmpNumbers(a.v.real, b.v.real, out)) return out;
    return CmpGeneral(a.v, b.v, report);
}
// A typed local against a value, on either side: its number is compared as
// it stands, no value is made for it.
inline int CmpReal(Real a, const Value& b, bool report) {
    int out;
    if (b.isReal() && CmpNumbers(a.value(), b.v.real, out)) return out;
    return CmpGeneral(RValue_Real(a.value()), b.v, report);
}
inline int CmpReal(const Value& a, Real b, bool report) {
    int out;
    if (a.isReal() && CmpNumbers(a.v.real, b.value(), out)) return out;
    return CmpGeneral(a.v, RValue_Real(b.value()), report);
}
inline bool Eq(const Value& a, const Value& b) { return Compare_IsEqual(Cmp(a, b, false)); }
inline bool Ne(const Value& a, const Value& b) { return Compare_IsNotEqual(Cmp(a, b, false)); }
inline bool Lt(const Value& a, const Value& b) { return Compare_IsLess(Cmp(a, b, true)); }
inline bool Le(const Value& a, const Value& b) { return Compare_IsLessEqual(Cmp(a, b, true)); }
inline bool Gt(const Value& a, const Value& b) { return Compare_IsGreater(Cmp(a, b, true)); }
inline bool Ge(const Value& a, const Value& b) { return Compare_IsGreaterEqual(Cmp(a, b, true)); }
// The same with a typed local on one side or both (the other side is any
// operand a Value is made from: a value, a number, a variable).
#define KIV_REAL_COMPARE(name, test, report)                                                                  \
    template <typename A, typename B,                                                                         \
              typename = std::enable_if_t<std::is_same_v<A, Real> || std::is_same_v<B, Real>>>                \
    inline bool name(const A& a, const B& b) {                                                                \
        if constexpr (std::is_same_v<A, Real>) {                                                              \
            const Value& y = b;                                                                               \
            return test(CmpReal(a, y, report));                                                               \
        } else {                                                                                              \
            const Value& x = a;                                                                               \
            return test(CmpReal(x, b, report));                                                               \
        }                                                                                                     \
    }
KIV_REAL_COMPARE(Eq, Compare_IsEqual, false)
KIV_REAL_COMPARE(Ne, Compare_IsNotEqual, false)
KIV_REAL_COMPARE(Lt, Compare_IsLess, true)
KIV_REAL_COMPARE(Le, Compare_IsLessEqual, true)
KIV_REAL_COMPARE(Gt, Compare_IsGreater, true)
KIV_REAL_COMPARE(Ge, Compare_IsGreaterEqual, true)
#undef KIV_REAL_COMPARE

// A variable of an object (self, other, the global object, a struct) by id.
class Var {
public:
    Var(QVObjectBase* holder, int32_t id) : holder_(holder), id_(id) {}
    Value get() const {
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
            RValue_Free(&out.v);
            out.v = r;
        } else {
            RValue_Free(&r);
        }
        return out;
    }
    operator Value() const { return get(); }
    Var& operator=(const Value& value) {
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
        if (!holder_) return;
        RValue row = RValue_Unset();
        if (Variable_GetFromObject(holder_, id_, i, &row, true, true) && RValue_Kind(row) == VALUE_PTR &&
            (row.flags & RVALUE_FLAG_CELL_REFERENCE) && row.ptr)
            Variable_WriteSlot(static_cast<RValue*>(row.ptr), &value.v, holder_, j);
    }
    double real() const { return get().real(); }
    bool truth() const { return get().truth(); }

private:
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

// The frame every compiled function opens first.
class Frame {
public:
    Frame(const char* name, QVObjectBase* self, QVObjectBase* other, int argc, RValue** argv)
        : self(self), other(other), argc(argc), argv(argv), savedOwner_(g_CurrentArrayOwner),
          savedOwnerCount_(OwnerStack_Count()) {
        trace_.previous = g_StackTraceHead;
        trace_.name = name;
        trace_.line = 0;
        g_StackTraceHead = &trace_;
        g_CurrentArrayOwner = (intptr_t)self;
    }
    ~Frame() {
        g_StackTraceHead = trace_.previous;
        g_CurrentArrayOwner = savedOwner_;
        int32_t extra = OwnerStack_Count() - savedOwnerCount_;
        if (extra > 0) OwnerStack_Pop(extra);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    void line(int32_t n) { trace_.line = n; }
    // Argument n, read in place (a copy is made only where the body keeps
    // it); past the count it reads undefined.
    const Value& arg(int n) const {
        if (n >= 0 && n < argc && argv && argv[n]) return *reinterpret_cast<const Value*>(argv[n]);
        return Undefined();
    }
    static const Value& Undefined() {
        static const Value undefined;
        return undefined;
    }

    QVObjectBase* self;
    QVObjectBase* other;
    int argc;
    RValue** argv;

private:
    StackTraceFrame trace_;
    intptr_t savedOwner_;
    int32_t savedOwnerCount_;
};

// One argument of a call. A value (a local, an argument, a literal, a
// result) is passed in place; anything else (a number, a variable, a typed
// local) is made a value held here for the call.
class ArgRef {
public:
    ArgRef(const Value& v) : cell(const_cast<RValue*>(&v.v)) {}
    template <typename T, typename = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Value> &&
                                                      !std::is_same_v<std::decay_t<T>, ArgRef>>>
    ArgRef(T&& x) : cell(&held_) {
        new (&held_) Value(std::forward<T>(x));
    }
    ~ArgRef() {
        if (cell == &held_) reinterpret_cast<Value*>(&held_)->~Value();
    }
    ArgRef(const ArgRef&) = delete;
    ArgRef& operator=(const ArgRef&) = delete;

    RValue* cell;

private:
    RValue held_;  // a Value, constructed only for an argument converted here
};

// The arguments as the runtime takes them, a list of cell pointers: in
// `local` for up to kLocalArgs of them, in `more` past that.
constexpr int kLocalArgs = 16;
inline RValue** ArgCells(std::initializer_list<ArgRef> args, RValue** local, std::unique_ptr<RValue*[]>& more) {
    RValue** cells = local;
    if (args.size() > (size_t)kLocalArgs) {
        more = std::make_unique<RValue*[]>(args.size());
        cells = more.get();
    }
    int n = 0;
    for (const ArgRef& a : args) cells[n++] = a.cell;
    return cells;
}

// Calls builtin `index` with the given arguments; the result is owned.
inline Value CallBuiltin(Frame& f, int32_t index, std::initializer_list<ArgRef> args) {
    RValue* local[kLocalArgs];
    std::unique_ptr<RValue*[]> more;
    RValue** cells = ArgCells(args, local, more);
    // The result is held from the start: a builtin that fills it in and then
    // raises an error leaves it to be released as the error unwinds.
    Value result;
    Function_CallBuiltin(reinterpret_cast<CInstance*>(f.self), reinterpret_cast<CInstance*>(f.other), result.ptr(),
                         (int)args.size(), index, cells);
    return result;
}

// Calls a compiled script directly.
inline Value CallScript(Frame& f, ScriptFunction script, std::initializer_list<ArgRef> args) {
    RValue* local[kLocalArgs];
    std::unique_ptr<RValue*[]> more;
    RValue** cells = ArgCells(args, local, more);
    Value result;  // held from the start, as for a builtin
    script(f.self, f.other, result.ptr(), (int)args.size(), cells);
    return result;
}

// A script in a value: the method of a compiled script bound to `self`.
Value MethodOf(ScriptFunction script, QVObjectBase* self);

// A string constant built once, never freed.
inline const Value& Literal(Value& slot, const char* text) {
    if (RValue_Kind(slot.v) != VALUE_STRING) RValue_InitLiteral(&slot.v, text);
    return slot;
}

// with (target) { body }: self iterates, other is the outer self.
class WithScope {
public:
    WithScope(Frame& f, const Value& target) : f_(f) { count_ = With_Begin(&it_, &f.self, &f.other, &target.v); }
    ~WithScope() { With_End(&it_, &f_.self, &f_.other); }
    bool next() {
        if (first_) {
            first_ = false;
            return count_ > 0;
        }
        return With_Next(&it_, &f_.self);
    }

private:
    Frame& f_;
    WithIterator it_{};
    int32_t count_ = 0;
    bool first_ = true;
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
        if (quiet_) Variable_SetOnTargetValueQuiet(&target_.v, id_, ARRAY_INDEX_WHOLE, &value.v);
        else Variable_SetOnTargetValue(&target_.v, id_, ARRAY_INDEX_WHOLE, &value.v);
        return *this;
    }
    TargetVar& operator+=(const Value& o) { return *this = get() + o; }
    TargetVar& operator-=(const Value& o) { return *this = get() - o; }
    // A write that does nothing and reports nothing when no instance exists.
    void Quiet(const Value& value) { Variable_SetOnTargetValueQuiet(&target_.v, id_, ARRAY_INDEX_WHOLE, &value.v); }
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
#define KIV_SCRIPT(name)                                                                                      \
    RValue* kiv_Script_##name##_body(kiv::Frame& frame, RValue* result);                                      \
    RValue* kiv_Script_##name(QVObjectBase* self, QVObjectBase* other, RValue* result, int argc, RValue** argv) { \
        kiv::Frame frame("kiv_Script_" #name, self, other, argc, argv);                                       \
        return kiv_Script_##name##_body(frame, result);                                                       \
    }                                                                                                         \
    RValue* kiv_Script_##name##_body([[maybe_unused]] kiv::Frame& frame, RValue* result)

// A script that stands in for one not built yet: it is not pending, and the
// build lists it apart. Its body says what it leaves out.
#define KIV_STANDIN(name) KIV_SCRIPT(name)

// Start-up code of the global initialisation list: kiv_GlobalScript_SUFFIX.
#define KIV_GLOBAL_SCRIPT(suffix)                                                                             \
    RValue* kiv_GlobalScript_##suffix##_body(kiv::Frame& frame, RValue* result);                              \
    RValue* kiv_GlobalScript_##suffix(QVObjectBase* self, QVObjectBase* other, RValue* result, int argc,      \
                                      RValue** argv) {                                                        \
        kiv::Frame frame("kiv_GlobalScript_" #suffix, self, other, argc, argv);                              \
        return kiv_GlobalScript_##suffix##_body(frame, result);                                               \
    }                                                                                                         \
    RValue* kiv_GlobalScript_##suffix##_body([[maybe_unused]] kiv::Frame& frame, RValue* result)

// Creation code of a room (Room_NAME_Create) or of a placed instance
// (RoomCC_NAME_N_Create).
#define KIV_ROOM_CODE(name)                                                                                   \
    void kiv_##name##_body(kiv::Frame& frame);                                                                \
    void kiv_##name(QVObjectBase* self, QVObjectBase* other) {                                                \
        kiv::Frame frame("kiv_" #name, self, other, 0, nullptr);                                              \
        kiv_##name##_body(frame);                                                                             \
    }                                                                                                         \
    void kiv_##name##_body([[maybe_unused]] kiv::Frame& frame)

#define KIV_EVENT(object, event)                                                                              \
    void kiv_Object_##object##_##event##_body(kiv::Frame& frame);                                             \
    void kiv_Object_##object##_##event(QVObjectBase* self, QVObjectBase* other) {                             \
        kiv::Frame frame("kiv_Object_" #object "_" #event, self, other, 0, nullptr);                          \
        kiv_Object_##object##_##event##_body(frame);                                                          \
    }                                                                                                         \
    void kiv_Object_##object##_##event##_body([[maybe_unused]] kiv::Frame& frame)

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
#define Other(name) kiv::Var(frame.other, kv_self::name.id)
#define G(name) kiv::Var(g_GlobalObject, kv_global::name.id)
#define Call(name, ...) kiv::CallBuiltin(frame, kv_builtin::name.index, {__VA_ARGS__})
#define Script(name, ...) kiv::CallScript(frame, kiv_Script_##name, {__VA_ARGS__})
#define NewArray() kiv::CallBuiltin(frame, kv_builtin::__NewKIVArray__.index, {})
#define Str(text) ([]() -> const kiv::Value& { static kiv::Value s; return kiv::Literal(s, text); }())
#define Return(value)                  \
    do {                               \
        kiv::Value kiv_ret_ = (value); \
        kiv_ret_.moveTo(result);       \
        return result;                 \
    } while (0)
#define With(target) for (kiv::WithScope kiv_with_(frame, (target)); kiv_with_.next();)
