// The general value builtins: math and angles, random numbers, geometry and
// aggregates, strings (UTF-8, 1-based character positions), kinds and
// conversions, methods and weak references, and script arrays.
//
// Math_RegisterBuiltins registers the whole family with the builtin registry.
// The typed entries below are what compiled code calls directly, without
// argument cells; they follow the same rules as the builtins of the same name.
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"

class QVObjectBase;

void Math_RegisterBuiltins();

// A ptr value that refers to a value cell carries RVALUE_FLAG_CELL_REFERENCE
// (runtime/values/RValue.h); the array builtins accept only such references.

// Math.
double Direct_abs(double x);
double Math_DegToRad(double x);

// Methods: the shared method prototype.
QVObjectBase* Method_GetPrototype();

// Random numbers on the runner's generator.
double Direct_random(double x);
double Direct_irandom(int64_t n);
RValue* Direct_choose(RValue* result, int count, RValue** args);
// Two raw draws (low word, then high word), bit 63 cleared, reduced modulo
// |a| and given a's sign: 0..a-1 for a positive a, a+1..0 for a negative a.
// a == 0 has no range and gives 0 (after the two draws).
int64_t Random_Int64Below(int64_t a);

// Geometry and aggregates.
RValue* Direct_max(RValue* result, int count, RValue** args);
RValue* Direct_min(RValue* result, int count, RValue** args);
float Direct_lengthdir_x(float length, float direction);
float Direct_lengthdir_y(float length, float direction);
float Direct_point_direction(float x1, float y1, float x2, float y2);

// Strings.
double Direct_string_byte_at(const char* text, int32_t index);
// Replaces *result (a memory-manager block or null) with the template whose
// placeholders "{0}" .. "{count-1}" are replaced by texts[i] (a null text adds
// nothing). Inserted texts are not scanned again.
void String_FillPlaceholders(char** result, const char* templ, const char* const* texts, int32_t count);
// Replaces *result with text where the first (or every) byte-wise,
// non-overlapping occurrence of sub is replaced by replacement.
void String_Replace(char** result, const char* text, const char* sub, const char* replacement, bool all);

// Arrays.
void Direct_array_get(RValue* result, const RValue* array, int32_t index, bool reference);
void Direct_array_set(const RValue* array, int32_t index, const RValue* value);
// Element comparators of array_sort: the value comparison with the current
// epsilon (arrays allowed), its negation, and the script comparison of the
// sort context.
int Array_SortCompareAscending(const RValue* a, const RValue* b);
int Array_SortCompareDescending(const RValue* a, const RValue* b);
int Array_SortCompareScript(const RValue* a, const RValue* b);
