// The whole number nearest a double, and whether one whole number is a
// multiple of another, as the draw checks tell their pixel edges and texel
// counts.
#pragma once

#include <cmath>

// The whole number nearest v, a half going to the even one: what
// std::nearbyint gives in the default rounding mode (the runtime never
// changes it), signed zeros, infinities and NaN included, but done inline.
// The checks at a batch's flush round some twenty numbers a quad, and the
// library call is most of their cost. Adding 2^52 to a magnitude below it
// leaves no bits under the units, so the sum is rounded to a whole number by
// the addition itself, ties to even; taking 2^52 away again is exact.
inline double NearestWhole(double v) {
    constexpr double kNoFraction = 4503599627370496.0;  // 2^52: every double this large is whole
    const double a = std::fabs(v);
    if (!(a < kNoFraction)) return v;  // whole already, infinite or not a number
    return std::copysign((a + kNoFraction) - kNoFraction, v);
}

// Whether whole number d is a multiple of whole number n (n at least 1): by
// an integer remainder where both fit in 62 bits, else by std::fmod, which is
// exact for whole numbers; the same answer either way, NaN included (never a
// multiple).
inline bool WholeMultipleOf(double d, double n) {
    constexpr double kFits = 4611686018427387904.0;  // 2^62
    if (std::fabs(d) < kFits && n < kFits) return (long long)d % (long long)n == 0;
    return std::fmod(d, n) == 0;
}
