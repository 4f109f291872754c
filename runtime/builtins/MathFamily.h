// Shared helpers of the value builtin family (Function_Math*.cpp only).
//
// Builtins may be called with fewer arguments than they read (the registered
// count is not enforced): every argument read goes through MathArgs, which
// reads a missing argument as undefined, so a short call raises the reader's
// type error instead of reading past the caller's cells.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/values/Function.h"
#include "runtime/values/RValue.h"

// Longest text a builder builtin makes (string_repeat, string_replace_all,
// string_format, the placeholder filler); longer results are refused.
constexpr size_t MATH_TEXT_MAX = (size_t)1 << 27;
// Most elements an array builtin grows an array to; larger requests are
// refused so that a script-supplied size cannot exhaust memory.
constexpr int32_t MATH_ARRAY_MAX = 1 << 25;

struct MathArgs {
    int argc;
    RValue* args;

    bool Has(int n) const { return n < argc; }
    // The argument cell, or an undefined value when it was not passed.
    const RValue* At(int n) const;
    uint32_t Kind(int n) const { return At(n)->kind & KIND_MASK; }
    double Real(int n) const;
    float Float(int n) const;
    int32_t Int32(int n) const;
    uint32_t UInt32(int n) const;
    int64_t Int64(int n) const;
    bool Bool(int n) const;
    // Text of the argument: numbers in the locale-free value text form, other
    // kinds through Arg_GetString. Valid until the scratch pool is reset.
    const char* Text(int n) const;
};

// Results. The result cell may hold a value; it is released first.
void Result_Real(RValue* result, double d);
void Result_Bool(RValue* result, bool b);
void Result_Text(RValue* result, const char* text, size_t length);
void Result_Text(RValue* result, const std::string& text);
void Result_Copy(RValue* result, const RValue* value);

// Locale-free text form of a value (numbers at the top level; other kinds as
// the value core renders them).
void Math_AppendValueText(std::string& out, const RValue* v);

// The offset/length range shared by the array and string builtins, over a
// sequence of n elements: start index, element count and step (+1 or -1).
// Offsets at or past the end select the last element, offsets below -n the
// first; fractions truncate toward zero after clamping; NaN reads as 0.
struct MathRange {
    int32_t start = 0;
    int32_t count = 0;
    int32_t step = 1;
};
MathRange Math_PickRange(int32_t n, double offset, double length);

// Callable values: numbers (a builtin or script index) and methods.
bool Math_IsCallable(const RValue* v);
// Calls a callable with the arguments; result receives what it returns.
void Math_Call(CInstance* self, CInstance* other, RValue* result, const RValue* callee, int argc, RValue* args);

// Owns a value for a scope: released on every exit (script exceptions included).
struct ScopedValue {
    RValue v;
    ScopedValue() : v(RValue_Undefined()) {}
    ~ScopedValue() { RValue_Free(&v); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;
};

// Area registrations, called in this order by Math_RegisterBuiltins.
void MathNumbers_Register();
void MathStrings_Register();
void MathTypes_Register();
void MathArrays_Register();
