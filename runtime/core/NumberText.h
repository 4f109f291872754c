// Locale-independent number texts.
//
// The value text form and the formatting builtins print numbers through these
// routines instead of the C library's printf family, whose decimal separator
// follows the process locale. The results are exactly those of printf in the
// "C" locale: the decimal point is always '.'.
#pragma once

#include <cstdint>
#include <string>

// The text form of a number value: "NaN", "inf", "-inf"; a value equal to its
// conversion to a 64-bit integer (-2^63 <= d < 2^63) as that integer;
// anything else as fixed notation with two decimals (so 1e20 gives all its
// digits followed by ".00", without overflowing an integer conversion).
void NumberText_Value(std::string& out, double d);
// printf "%.*f" of d: fixed notation with `precision` decimals (0 or more),
// rounded exactly; NaN and infinities as "nan", "-nan", "inf", "-inf".
void NumberText_Fixed(std::string& out, double d, int precision);
// printf "%lld".
void NumberText_Integer(std::string& out, int64_t i);
// True when d is integral and inside the signed 64-bit range.
bool NumberText_IsInt64(double d);
