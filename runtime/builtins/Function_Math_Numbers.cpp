// Math and angles, random numbers, geometry and aggregates.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/core/Random.h"
#include "runtime/values/Compare.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/InPlaceBuiltins.h"
#include "runtime/values/Error.h"
#include "runtime/builtins/Function_Math.h"
#include "runtime/builtins/MathFamily.h"
#include "runtime/core/Support_Various.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr float kPiF = 3.1415927f;

// Results below the comparison epsilon in magnitude become exactly 0, so that
// sin(pi) and dcos(90) compare equal to 0.
double Snap(double r) { return std::fabs(r) < g_CompareEpsilon ? 0.0 : r; }

// ---------------------------------------------------------------------------
// Math

using UnaryFn = double (*)(double);

// A number argument, by far the most common, is read at once, and the
// result (when it holds nothing to release) written over.
inline void Unary(RValue* result, int argc, RValue* args, UnaryFn fn) {
    if (argc > 0 && RValue_Kind(args[0]) == VALUE_REAL && !RValue_IsReleasable(result->kind) &&
        RValue_Kind(*result) != VALUE_PTR) {
        *result = RValue_Real(fn(args[0].real));
        return;
    }
    MathArgs a{argc, args};
    Result_Real(result, fn(a.Real(0)));
}

double Round(double x) {
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) return 0.0;
    return std::nearbyint(x);
}
double Sign(double x) { return x > 0 ? 1.0 : (x == 0 ? 0.0 : -1.0); }
double Frac(double x) { return x - std::trunc(x); }
double Sqr(double x) { return x * x; }
double Log2(double x) { return std::log(x) / std::log(2.0); }
double DegSin(double x) { return Snap(std::sin(x * kPi / 180.0)); }
double DegCos(double x) { return Snap(std::cos(x * kPi / 180.0)); }
double DegTan(double x) { return Snap(std::tan(x * kPi / 180.0)); }
double DegArcTan(double x) { return Snap(std::atan(x) * 180.0 / kPi); }
double SnapSin(double x) { return Math_SnapSin(x); }
double SnapCos(double x) { return Snap(std::cos(x)); }
double SnapTan(double x) { return Snap(std::tan(x)); }
double SnapArcTan(double x) { return Snap(std::atan(x)); }

BUILTIN(F_abs) { Unary(result, argc, args, [](double x) { return std::fabs(x); }); }
BUILTIN(F_round) { Unary(result, argc, args, Round); }
BUILTIN(F_floor) { Unary(result, argc, args, [](double x) { return std::floor(x); }); }
BUILTIN(F_ceil) { Unary(result, argc, args, [](double x) { return std::ceil(x); }); }
BUILTIN(F_sign) { Unary(result, argc, args, Sign); }
BUILTIN(F_frac) { Unary(result, argc, args, Frac); }
BUILTIN(F_sqr) { Unary(result, argc, args, Sqr); }
BUILTIN(F_exp) { Unary(result, argc, args, [](double x) { return std::exp(x); }); }
BUILTIN(F_ln) { Unary(result, argc, args, [](double x) { return std::log(x); }); }
BUILTIN(F_log2) { Unary(result, argc, args, Log2); }
BUILTIN(F_log10) { Unary(result, argc, args, [](double x) { return std::log10(x); }); }
BUILTIN(F_sin) { Unary(result, argc, args, SnapSin); }
BUILTIN(F_cos) { Unary(result, argc, args, SnapCos); }
BUILTIN(F_tan) { Unary(result, argc, args, SnapTan); }
BUILTIN(F_arctan) { Unary(result, argc, args, SnapArcTan); }
BUILTIN(F_dsin) { Unary(result, argc, args, DegSin); }
BUILTIN(F_dcos) { Unary(result, argc, args, DegCos); }
BUILTIN(F_dtan) { Unary(result, argc, args, DegTan); }
BUILTIN(F_darctan) { Unary(result, argc, args, DegArcTan); }
BUILTIN(F_degtorad) { Unary(result, argc, args, Math_DegToRad); }
BUILTIN(F_radtodeg) { Unary(result, argc, args, [](double x) { return x * 180.0 / kPi; }); }

BUILTIN(F_sqrt) {
    double x = MathArgs{argc, args}.Real(0);
    if (std::isnan(x)) {
        Error_Raise("Cannot apply sqrt to NaN");
        Result_Real(result, 0);
        return;
    }
    if (x < 0) {
        Error_Raise("Cannot apply sqrt to negative number.");
        Result_Real(result, 0);
        return;
    }
    Result_Real(result, std::sqrt(x));
}

BUILTIN(F_logn) {
    MathArgs a{argc, args};
    double n = a.Real(0), x = a.Real(1);
    Result_Real(result, std::log(x) / std::log(n));
}

BUILTIN(F_power) {
    MathArgs a{argc, args};
    double x = a.Real(0), n = a.Real(1);
    Result_Real(result, std::pow(x, n));
}

BUILTIN(F_arctan2) {
    MathArgs a{argc, args};
    double y = a.Real(0), x = a.Real(1);
    Result_Real(result, Snap(std::atan2(y, x)));
}

BUILTIN(F_darctan2) {
    MathArgs a{argc, args};
    double y = a.Real(0), x = a.Real(1);
    Result_Real(result, Snap(std::atan2(y, x) * 180.0 / kPi));
}

// Inverse sine and cosine: arguments a hair outside -1..1 (within the
// epsilon) are clamped; anything further out is an error with result 0.
bool InverseArgument(double* x, const char* message) {
    double eps = g_CompareEpsilon;
    if (*x < -1.0 - eps || *x > 1.0 + eps) {
        Error_Raise("%s", message);
        return false;
    }
    if (*x < -1.0) *x = -1.0;
    if (*x > 1.0) *x = 1.0;
    return true;
}

void Inverse(RValue* result, double x, bool sine, bool degrees) {
    if (!InverseArgument(&x, sine ? "Error in function arcsin()." : "Error in function arccos().")) {
        Result_Real(result, 0);
        return;
    }
    double r = sine ? std::asin(x) : std::acos(x);
    if (degrees) r = r * 180.0 / kPi;
    Result_Real(result, Snap(r));
}

// arcsin reads its argument at single precision.
BUILTIN(F_arcsin) { Inverse(result, (double)MathArgs{argc, args}.Float(0), true, false); }
BUILTIN(F_arccos) { Inverse(result, MathArgs{argc, args}.Real(0), false, false); }
BUILTIN(F_darcsin) { Inverse(result, MathArgs{argc, args}.Real(0), true, true); }
BUILTIN(F_darccos) { Inverse(result, MathArgs{argc, args}.Real(0), false, true); }

BUILTIN(F_math_set_epsilon) {
    double e = MathArgs{argc, args}.Real(0);
    if (e >= 0 && e < 1) g_CompareEpsilon = e == 0 ? 1e-11 : e;
    RValue_SetUndefined(result);
}

BUILTIN(F_math_get_epsilon) {
    (void)argc;
    (void)args;
    Result_Real(result, g_CompareEpsilon);
}

// ---------------------------------------------------------------------------
// Random numbers

// r mod m for a raw 63-bit draw, m a magnitude of 1 .. 2^63 + 1.
uint64_t Draw63(uint64_t magnitude) {
    uint64_t lo = Random_Next();
    uint64_t hi = Random_Next();
    uint64_t v = (lo | (hi << 32)) & 0x7FFFFFFFFFFFFFFFull;
    return magnitude ? v % magnitude : v;
}

// irandom's draw: 0..n for n >= 0, n..0 for n < 0, without overflowing at the
// ends of the 64-bit range.
int64_t IRandom(int64_t n) {
    if (n >= 0) return (int64_t)Draw63((uint64_t)n + 1);
    uint64_t magnitude = (0 - (uint64_t)n) + 1;
    return -(int64_t)Draw63(magnitude);
}

BUILTIN(F_random) {
    double x = MathArgs{argc, args}.Real(0);
    Result_Real(result, Direct_random(x));
}

BUILTIN(F_random_range) {
    MathArgs a{argc, args};
    double x = a.Real(0), y = a.Real(1);
    double lo = x < y ? x : y, hi = x < y ? y : x;
    Result_Real(result, lo + Random_Real(1.0) * (hi - lo));
}

BUILTIN(F_irandom) {
    int64_t n = MathArgs{argc, args}.Int64(0);
    Result_Real(result, (double)IRandom(n));
}

BUILTIN(F_irandom_range) {
    MathArgs a{argc, args};
    int64_t x = a.Int64(0), y = a.Int64(1);
    int64_t lo = x < y ? x : y, hi = x < y ? y : x;
    // |hi - lo| + 1 in unsigned arithmetic: the whole 64-bit span wraps to 0,
    // which Draw63 reads as "any 63-bit value".
    uint64_t span = (uint64_t)hi - (uint64_t)lo + 1;
    Result_Real(result, (double)(int64_t)((uint64_t)lo + Draw63(span)));
}

BUILTIN(F_choose) {
    if (argc <= 0) {
        Result_Real(result, 0);
        return;
    }
    uint32_t r = Random_IntBelow(argc);
    int32_t i = (int32_t)std::floor((float)r);
    if (i > argc - 1) i = argc - 1;
    Result_Copy(result, &args[i]);
}

BUILTIN(F_random_set_seed) {
    uint32_t seed = MathArgs{argc, args}.UInt32(0);
    if (Random_IsSeedLocked()) Error_Raise("The random number seed is set to be read-only");
    Random_SetSeed(seed);
    Result_Real(result, 0);
}

BUILTIN(F_random_get_seed) {
    (void)argc;
    (void)args;
    Result_Real(result, (double)Random_GetSeed());
}

BUILTIN(F_randomize) {
    (void)argc;
    (void)args;
    if (Random_IsSeedLocked()) Error_Raise("The random number seed is set to be read-only");
    uint64_t v = (uint64_t)(Timing_Time() + Timing_StartValue());
    uint32_t low = (uint32_t)v;
    uint32_t seed = Random_ClockSeed(((uint32_t)(v >> 32) + low) ^ (uint32_t)((v >> 16) & 0xFFFFu) ^ (low << 16));
    Random_SetSeed(seed);
    Result_Real(result, (double)seed);
}

// ---------------------------------------------------------------------------
// Geometry and aggregates

// Index of the argument with the smallest (or largest) numeric value; ties
// keep the first.
// Each argument is read as a number (its reader reports the argument's own
// position) but the chosen one is returned as it was passed.
template <typename Read>
int Extreme(int count, bool largest, Read read) {
    int best = 0;
    double bestValue = read(0);
    for (int i = 1; i < count; ++i) {
        double v = read(i);
        if (largest ? v > bestValue : v < bestValue) {
            best = i;
            bestValue = v;
        }
    }
    return best;
}

void MinMax(RValue* result, int argc, RValue* args, bool largest) {
    if (argc <= 0) {
        Result_Real(result, 0);
        return;
    }
    int i = Extreme(argc, largest, [args](int k) { return Arg_GetReal(args, k); });
    Result_Copy(result, &args[i]);
}

RValue* MinMaxDirect(RValue* result, int count, RValue** args, bool largest) {
    if (count <= 0) {
        Result_Real(result, 0);
        return result;
    }
    int i = Extreme(count, largest, [args](int k) { return Arg_GetReal(args[k], 0); });
    Result_Copy(result, args[i]);
    return result;
}

BUILTIN(F_min) { MinMax(result, argc, args, false); }
BUILTIN(F_max) { MinMax(result, argc, args, true); }

BUILTIN(F_mean) {
    if (argc <= 0) {
        Result_Real(result, 0);
        return;
    }
    double sum = 0;
    for (int i = 0; i < argc; ++i) sum += Arg_GetReal(args, i);
    Result_Real(result, sum / argc);
}

BUILTIN(F_median) {
    if (argc <= 0) {
        Result_Real(result, 0);
        return;
    }
    std::vector<double> values((size_t)argc);
    for (int i = 0; i < argc; ++i) values[(size_t)i] = Arg_GetReal(args, i);
    // NaN sorts after every number, so the order is total and the sort safe.
    std::sort(values.begin(), values.end(),
              [](double x, double y) { return !std::isnan(x) && (std::isnan(y) || x < y); });
    Result_Real(result, values[(size_t)argc / 2]);
}

BUILTIN(F_clamp) {
    MathArgs a{argc, args};
    double v = a.Real(0), lo = a.Real(1), hi = a.Real(2);
    double t = lo > v ? lo : v;
    Result_Real(result, hi < t ? hi : t);
}

BUILTIN(F_lerp) {
    MathArgs a{argc, args};
    double x = a.Real(0), y = a.Real(1), t = a.Real(2);
    Result_Real(result, x + (y - x) * t);
}

BUILTIN(F_point_distance) {
    MathArgs a{argc, args};
    float x1 = a.Float(0), y1 = a.Float(1), x2 = a.Float(2), y2 = a.Float(3);
    float dx = x2 - x1, dy = y2 - y1;
    Result_Real(result, (double)std::sqrt(dx * dx + dy * dy));
}

BUILTIN(F_point_distance_3d) {
    MathArgs a{argc, args};
    float x1 = a.Float(0), y1 = a.Float(1), z1 = a.Float(2);
    float x2 = a.Float(3), y2 = a.Float(4), z2 = a.Float(5);
    float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    Result_Real(result, (double)std::sqrt(dx * dx + dy * dy + dz * dz));
}

BUILTIN(F_point_direction) {
    MathArgs a{argc, args};
    float x1 = a.Float(0), y1 = a.Float(1), x2 = a.Float(2), y2 = a.Float(3);
    Result_Real(result, (double)Direct_point_direction(x1, y1, x2, y2));
}

BUILTIN(F_lengthdir_x) {
    MathArgs a{argc, args};
    float len = a.Float(0), dir = a.Float(1);
    Result_Real(result, (double)Direct_lengthdir_x(len, dir));
}

BUILTIN(F_lengthdir_y) {
    MathArgs a{argc, args};
    float len = a.Float(0), dir = a.Float(1);
    Result_Real(result, (double)Direct_lengthdir_y(len, dir));
}

BUILTIN(F_dot_product) {
    MathArgs a{argc, args};
    double x1 = a.Real(0), y1 = a.Real(1), x2 = a.Real(2), y2 = a.Real(3);
    Result_Real(result, x1 * x2 + y1 * y2);
}

BUILTIN(F_dot_product_3d) {
    MathArgs a{argc, args};
    double x1 = a.Real(0), y1 = a.Real(1), z1 = a.Real(2);
    double x2 = a.Real(3), y2 = a.Real(4), z2 = a.Real(5);
    Result_Real(result, x1 * x2 + y1 * y2 + z1 * z2);
}

BUILTIN(F_dot_product_normalised) {
    MathArgs a{argc, args};
    float x1 = a.Float(0), y1 = a.Float(1), x2 = a.Float(2), y2 = a.Float(3);
    float lengths = std::sqrt(x1 * x1 + y1 * y1) * std::sqrt(x2 * x2 + y2 * y2);
    Result_Real(result, (double)((x1 * x2 + y1 * y2) / lengths));
}

BUILTIN(F_dot_product_3d_normalised) {
    MathArgs a{argc, args};
    float x1 = a.Float(0), y1 = a.Float(1), z1 = a.Float(2);
    float x2 = a.Float(3), y2 = a.Float(4), z2 = a.Float(5);
    float lengths = std::sqrt(x1 * x1 + y1 * y1 + z1 * z1) * std::sqrt(x2 * x2 + y2 * y2 + z2 * z2);
    Result_Real(result, (double)((x1 * x2 + y1 * y2 + z1 * z2) / lengths));
}

BUILTIN(F_angle_difference) {
    MathArgs a{argc, args};
    float x = a.Float(0), y = a.Float(1);
    float d = std::fmod(std::fmod(x - y, 360.0f) + 540.0f, 360.0f) - 180.0f;
    Result_Real(result, (double)d);
}

// Values a hair beyond an integer (away from zero) become that integer.
float SnapToInteger(float v) {
    float whole = std::trunc(v);
    return std::fabs(v - whole) < 0.0001f ? whole : v;
}

}  // namespace

double Direct_abs(double x) { return std::fabs(x); }
double Math_DegToRad(double x) { return x * kPi / 180.0; }

double Direct_random(double x) { return Random_Real(1.0) * x; }

double Direct_irandom(int64_t n) {
    // n + s is formed in double precision, as compiled code has always done.
    double bound = (double)n + (n < 0 ? -1.0 : 1.0);
    int64_t m;
    if (bound >= 9223372036854775808.0) m = INT64_MAX;
    else if (bound < -9223372036854775808.0) m = INT64_MIN;
    else m = (int64_t)bound;
    return (double)Random_Int64Below(m);
}

RValue* Direct_choose(RValue* result, int count, RValue** args) {
    if (count <= 0) {
        Result_Real(result, 0);
        return result;
    }
    uint32_t r = Random_IntBelow(count);
    int32_t i = (int32_t)std::floor((float)r);
    if (i > count - 1) i = count - 1;
    Result_Copy(result, args[i]);
    return result;
}

int64_t Random_Int64Below(int64_t a) {
    uint64_t magnitude = a < 0 ? 0 - (uint64_t)a : (uint64_t)a;
    uint64_t v = Draw63(magnitude);
    return a < 0 ? -(int64_t)v : (int64_t)v;
}

RValue* Direct_max(RValue* result, int count, RValue** args) { return MinMaxDirect(result, count, args, true); }
RValue* Direct_min(RValue* result, int count, RValue** args) { return MinMaxDirect(result, count, args, false); }

float Direct_lengthdir_x(float length, float direction) {
    return SnapToInteger(length * std::cos(direction * kPiF / 180.0f));
}

float Direct_lengthdir_y(float length, float direction) {
    return SnapToInteger(-(length * std::sin(direction * kPiF / 180.0f)));
}

float Direct_point_direction(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1, dy = y2 - y1;
    if (dx == 0) {
        if (dy > 0) return 270.0f;
        if (dy < 0) return 90.0f;
        return 0.0f;
    }
    float r = std::atan2(dy, dx) * 180.0f / kPiF;
    return r <= 0 ? -r : 360.0f - r;
}

void MathNumbers_Register() {
    static const BuiltinEntry kBuiltins[] = {
        {"abs", F_abs, 1},
        {"round", F_round, 1},
        {"floor", F_floor, 1},
        {"ceil", F_ceil, 1},
        {"sign", F_sign, 1},
        {"frac", F_frac, 1},
        {"sqrt", F_sqrt, 1},
        {"sqr", F_sqr, 1},
        {"exp", F_exp, 1},
        {"ln", F_ln, 1},
        {"log2", F_log2, 1},
        {"log10", F_log10, 1},
        {"logn", F_logn, 2},
        {"power", F_power, 2},
        {"sin", F_sin, 1},
        {"cos", F_cos, 1},
        {"tan", F_tan, 1},
        {"arcsin", F_arcsin, 1},
        {"arccos", F_arccos, 1},
        {"arctan", F_arctan, 1},
        {"arctan2", F_arctan2, 2},
        {"dsin", F_dsin, 1},
        {"dcos", F_dcos, 1},
        {"dtan", F_dtan, 1},
        {"darcsin", F_darcsin, 1},
        {"darccos", F_darccos, 1},
        {"darctan", F_darctan, 1},
        {"darctan2", F_darctan2, 2},
        {"degtorad", F_degtorad, 1},
        {"radtodeg", F_radtodeg, 1},
        {"math_set_epsilon", F_math_set_epsilon, 1},
        {"math_get_epsilon", F_math_get_epsilon, 0},

        {"random", F_random, 1},
        {"random_range", F_random_range, 2},
        {"irandom", F_irandom, 1},
        {"irandom_range", F_irandom_range, 2},
        {"choose", F_choose, -1},
        {"random_set_seed", F_random_set_seed, 1},
        {"random_get_seed", F_random_get_seed, 0},
        {"randomize", F_randomize, 0},
        {"randomise", F_randomize, 0},

        {"min", F_min, -1},
        {"max", F_max, -1},
        {"mean", F_mean, -1},
        {"median", F_median, -1},
        {"clamp", F_clamp, 3},
        {"lerp", F_lerp, 3},
        {"point_distance", F_point_distance, 4},
        {"point_distance_3d", F_point_distance_3d, 6},
        {"point_direction", F_point_direction, 4},
        {"lengthdir_x", F_lengthdir_x, 2},
        {"lengthdir_y", F_lengthdir_y, 2},
        {"dot_product", F_dot_product, 4},
        {"dot_product_3d", F_dot_product_3d, 6},
        {"dot_product_normalised", F_dot_product_normalised, 4},
        {"dot_product_normalized", F_dot_product_normalised, 4},
        {"dot_product_3d_normalised", F_dot_product_3d_normalised, 6},
        {"dot_product_3d_normalized", F_dot_product_3d_normalised, 6},
        {"angle_difference", F_angle_difference, 2},
    };
    Function_AddTable(kBuiltins);
    // Compiled code works sin out in place while the table holds this one.
    g_InPlaceBuiltins.sin = F_sin;
}
