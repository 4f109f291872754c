// Conversions and comparisons with the semantics of the object protocol:
// primitive values through "valueOf"/"toString", number parsing with
// "Infinity" and hexadecimal, the shortest round-trip text of a number,
// loose and strict equality, relational comparison, truth value and 32-bit
// integer conversion.
//
// The routines answer 0 (done), 1 (cannot convert) or 2 (a method they
// called left an exception unwinding: the caller stops at once).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/values/RValue.h"

class QVObjectBase;

constexpr int JS_OK = 0;
constexpr int JS_FAIL = 1;
constexpr int JS_UNWINDING = 2;

int F_JS_ToPrimitive(RValue* out, const RValue* value, uint32_t hint);
int Object_DefaultValue(QVObjectBase* object, RValue* out, uint32_t hint);
int RValue_ToNumber(RValue* out, const RValue* value, bool int64Flag = false);
int JS_ToString(RValue* out, const RValue* value);
int JS_ToInt32(RValue* out, const RValue* value);
int JS_ToUint32(RValue* out, const RValue* value);
bool JS_ToBoolean(const RValue* value);
bool JS_IsCallable(const RValue* value);
int JS_Equals(double* out, const RValue* a, const RValue* b);
bool JS_StrictEquals(const RValue* a, const RValue* b);
int JS_LessThan(RValue* out, const RValue* a, const RValue* b, bool leftFirst);
// Shortest round-trip text (digits <= 0) or n significant digits. False when
// the buffer is too small.
bool Number_ToText(char* buffer, double value, int digits, size_t bufferSize);
bool Number_IsNonFinite(double value);
bool JS_IsWhiteSpace(uint32_t codePoint);
