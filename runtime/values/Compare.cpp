#include "runtime/values/Compare.h"

#include <cmath>
#include <cstring>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Crc32.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"

double g_CompareEpsilon = 0.00001;

namespace {

int Sign(double d) { return d == 0 ? 0 : (d < 0 ? -1 : 1); }

int WithinEpsilon(double d, double eps) {
    if (std::fabs(d) <= eps) return 0;
    return d < 0 ? -1 : 1;  // a NaN difference gives 1
}

template <typename T>
int Against(T a, T b) { return a < b ? -1 : (a > b ? 1 : 0); }

const char* TextOf(const RValue* v) { return SharedString_Text(v->str); }

int32_t TruncI32(double d) { return Real_TruncToInt32(d); }
int64_t TruncI64(double d) { return Real_TruncToInt64(d); }

bool IsNumberish(uint32_t k) { return k == VALUE_REAL || k == VALUE_BOOL; }
bool IsIntOrRef(uint32_t k) { return k == VALUE_INT32 || k == VALUE_REF; }
// The kinds that meet arrays, undefined and unset in the table.
bool IsPlainKind(uint32_t k) {
    return k == VALUE_REAL || k == VALUE_OBJECT || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL ||
           k == VALUE_REF;
}

// Number against parsed string text (no epsilon).
int NumberVsString(double a, const RValue* s, bool report, bool numberFirst) {
    double parsed;
    const char* t = TextOf(s);
    if (!Text_ToReal(t, &parsed)) {
        if (report) Error_Raise("unable to convert string \"%s\" to float", t);
        return 1;
    }
    double d = numberFirst ? a - parsed : parsed - a;
    if (std::isnan(d)) {
        if (std::isinf(a) && std::isinf(parsed)) d = 0;
        else return 1;
    }
    return Sign(d);
}

bool ParseI64(const RValue* s, bool report, int64_t* out) {
    const char* t = TextOf(s);
    if (!Text_ToInt64(t, out)) {
        if (report) Error_Raise("unable to convert string \"%s\" to int64", t);
        return false;
    }
    return true;
}

bool ParseBool(const RValue* s, bool report, int32_t* out) {
    const char* t = TextOf(s);
    bool b;
    if (!Text_ToBool(t, &b)) {
        if (report) Error_Raise("unable to convert string \"%s\" to bool", t);
        return false;
    }
    *out = b ? 1 : 0;
    return true;
}

}  // namespace

int RValue_Compare(const RValue* a, const RValue* b, double eps, bool report) {
    uint32_t ka = RValue_Kind(*a), kb = RValue_Kind(*b);

    // Unset against the plain kinds, arrays or unset: always an error.
    if ((ka == VALUE_UNSET && (IsPlainKind(kb) || kb == VALUE_ARRAY || kb == VALUE_UNSET)) ||
        (kb == VALUE_UNSET && (IsPlainKind(ka) || ka == VALUE_ARRAY))) {
        Error_Raise("Cannot compare unset variables");
        return 0;
    }

    if (IsNumberish(ka) && IsNumberish(kb)) {
        double d = a->real - b->real;
        if (std::isnan(d)) d = (std::isinf(a->real) && std::isinf(b->real)) ? 0 : 2 * eps;
        return WithinEpsilon(d, eps);
    }
    if (ka == VALUE_REAL && IsIntOrRef(kb)) {
        float d = (float)a->real - (float)b->v32;
        return WithinEpsilon((double)d, eps);
    }
    if (IsIntOrRef(ka) && kb == VALUE_REAL) {
        float d = (float)a->v32 - (float)b->real;
        return WithinEpsilon((double)d, eps);
    }
    if (ka == VALUE_REAL && kb == VALUE_INT64) return WithinEpsilon(a->real - (double)b->v64, eps);
    if (ka == VALUE_INT64 && kb == VALUE_REAL) return WithinEpsilon((double)a->v64 - b->real, eps);
    if (ka == VALUE_REAL && kb == VALUE_STRING) return NumberVsString(a->real, b, report, true);
    if (ka == VALUE_STRING && kb == VALUE_REAL) return NumberVsString(b->real, a, report, false);

    if (ka == VALUE_INT32 && kb == VALUE_INT32) return Against(a->v32, b->v32);
    if (IsIntOrRef(ka) && kb == VALUE_BOOL) return Against(a->v32, TruncI32(b->real));
    if (ka == VALUE_BOOL && IsIntOrRef(kb)) return Against(TruncI32(a->real), b->v32);
    if (IsIntOrRef(ka) && kb == VALUE_INT64) return Against((int64_t)a->v32, b->v64);
    if (ka == VALUE_INT64 && IsIntOrRef(kb)) return Against(a->v64, (int64_t)b->v32);
    if (ka == VALUE_INT64 && kb == VALUE_BOOL) return Against(a->v64, TruncI64(b->real));
    if (ka == VALUE_BOOL && kb == VALUE_INT64) return Against(TruncI64(a->real), b->v64);
    if (ka == VALUE_INT64 && kb == VALUE_INT64) return Against(a->v64, b->v64);
    if (ka == VALUE_REF && kb == VALUE_REF) return Against(a->v64, b->v64);

    if (ka == VALUE_STRING && IsIntOrRef(kb)) {
        int64_t p;
        if (!ParseI64(a, report, &p)) return 1;
        return Against((int32_t)(uint32_t)(uint64_t)p, b->v32);
    }
    if (IsIntOrRef(ka) && kb == VALUE_STRING) {
        int64_t p;
        if (!ParseI64(b, report, &p)) return 1;
        return Against(a->v32, (int32_t)(uint32_t)(uint64_t)p);
    }
    if (ka == VALUE_STRING && kb == VALUE_INT64) {
        int64_t p;
        if (!ParseI64(a, report, &p)) return 1;
        return Against(p, b->v64);
    }
    if (ka == VALUE_INT64 && kb == VALUE_STRING) {
        int64_t p;
        if (!ParseI64(b, report, &p)) return 1;
        return Against(a->v64, p);
    }
    if (ka == VALUE_STRING && kb == VALUE_BOOL) {
        int32_t p;
        if (!ParseBool(a, report, &p)) return 1;
        return Against(p, TruncI32(b->real));
    }
    if (ka == VALUE_BOOL && kb == VALUE_STRING) {
        int32_t p;
        if (!ParseBool(b, report, &p)) return 1;
        return Against(TruncI32(a->real), p);
    }
    if (ka == VALUE_STRING && kb == VALUE_STRING) {
        const unsigned char* x = (const unsigned char*)TextOf(a);
        const unsigned char* y = (const unsigned char*)TextOf(b);
        while (*x && *x == *y) {
            ++x;
            ++y;
        }
        return Against((int)*x, (int)*y);
    }

    if (ka == VALUE_ARRAY && kb == VALUE_ARRAY) return (a->arr && a->arr == b->arr) ? 0 : 1;
    if (ka == VALUE_ARRAY && kb == VALUE_UNDEFINED) return a->arr ? 1 : 0;
    if (ka == VALUE_UNDEFINED && kb == VALUE_ARRAY) return b->arr ? 1 : 0;
    if ((ka == VALUE_ARRAY && IsPlainKind(kb)) || (IsPlainKind(ka) && kb == VALUE_ARRAY)) {
        if (report) Error_Raise("Illegal array use");
        return 1;
    }
    if (ka == VALUE_UNDEFINED && kb == VALUE_UNDEFINED) return 0;
    if ((ka == VALUE_UNDEFINED && IsPlainKind(kb)) || (IsPlainKind(ka) && kb == VALUE_UNDEFINED))
        return COMPARE_INCOMPARABLE;
    if ((ka == VALUE_PTR && kb == VALUE_PTR) || (ka == VALUE_OBJECT && kb == VALUE_OBJECT)) {
        uintptr_t x = (uintptr_t)a->ptr, y = (uintptr_t)b->ptr;
        return x == y ? 0 : (x < y ? 1 : -1);
    }
    return ka == VALUE_REAL ? -1 : 1;
}

namespace {
int CompareConst(const RValue* v, double x) {
    RValue c = RValue_Real(x);
    return RValue_Compare(v, &c, g_CompareEpsilon, true);
}
}  // namespace

bool RValue_LessThanInt(const RValue* v, int32_t n) { return Compare_IsLess(CompareConst(v, (double)n)); }
bool RValue_LessEqualInt(const RValue* v, int32_t n) { return Compare_IsLessEqual(CompareConst(v, (double)n)); }
bool RValue_LessThanReal(const RValue* v, double x) { return Compare_IsLess(CompareConst(v, x)); }

uint32_t RValue_Hash(const RValue* v) {
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
        return (uint32_t)TruncI32(v->real);
    case VALUE_STRING:
        if (!v->str) return 0;
        return Crc32_String(SharedString_Text(v->str));
    case VALUE_ARRAY:
        return v->arr ? (uint32_t)(uintptr_t)v->arr->elements : 0;
    case VALUE_UNDEFINED:
        return 1;
    case VALUE_UNSET:
        Error_Raise("HASH argument is unset");
        return (uint32_t)v->v64;
    default:
        return (uint32_t)v->v64;
    }
}
