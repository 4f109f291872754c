#include "runtime/values/ScriptSemantics.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/SharedString.h"

namespace {

double ParserNaN() {
    uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

bool IsPrimitiveKind(uint32_t k) {
    return k == VALUE_REAL || k == VALUE_STRING || k == VALUE_UNDEFINED || k == VALUE_INT32 || k == VALUE_INT64 ||
           k == VALUE_NULL || k == VALUE_BOOL || k == VALUE_REF;
}

// Decodes one UTF-8 code point; advances p. Malformed bytes read as themselves.
uint32_t DecodeUtf8(const unsigned char*& p) {
    uint32_t c = *p++;
    int extra = 0;
    if (c >= 0xF0 && c < 0xF8) { c &= 0x07; extra = 3; }
    else if (c >= 0xE0) { c &= 0x0F; extra = 2; }
    else if (c >= 0xC0) { c &= 0x1F; extra = 1; }
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i) c = (c << 6) | (*p++ & 0x3F);
    return c;
}

void SetReal(RValue* out, double d) {
    RValue_SetUndefined(out);
    *out = RValue_Real(d);
}

double NumberOf(const RValue* v) {
    switch (RValue_Kind(*v)) {
    case VALUE_INT64: return (double)v->v64;
    case VALUE_INT32:
    case VALUE_REF: return (double)v->v32;
    default: return v->real;
    }
}

int ParseNumberText(RValue* out, const char* text, bool int64Flag) {
    if (!text) {
        SetReal(out, 0.0);
        return JS_OK;
    }
    const unsigned char* p = (const unsigned char*)text;
    // Skip leading white space; an all-white text gives 0.
    for (;;) {
        const unsigned char* q = p;
        if (!*q) {
            SetReal(out, 0.0);
            return JS_OK;
        }
        uint32_t c = DecodeUtf8(q);
        if (!JS_IsWhiteSpace(c)) break;
        p = q;
    }
    double result = ParserNaN();
    const char* s = (const char*)p;
    const char* end = s;
    bool isInt64 = false;
    int64_t i64 = 0;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        if (!std::isxdigit((unsigned char)s[2])) {
            SetReal(out, ParserNaN());
            return JS_OK;
        }
        uint64_t v = 0;
        end = s + 2;
        while (std::isxdigit((unsigned char)*end)) {
            int d = std::isdigit((unsigned char)*end) ? *end - '0' : (std::tolower((unsigned char)*end) - 'a' + 10);
            v = v * 16 + (uint64_t)d;
            ++end;
        }
        i64 = (int64_t)v;
        if (i64 < INT32_MIN || i64 > INT32_MAX || int64Flag) isInt64 = true;
        result = (double)i64;
    } else if (std::strncmp(s, "Infinity", 8) == 0) {
        result = std::numeric_limits<double>::infinity();
        end = s + 8;
    } else if (std::strncmp(s, "-Infinity", 9) == 0) {
        result = -std::numeric_limits<double>::infinity();
        end = s + 9;
    } else if (std::strncmp(s, "+Infinity", 9) == 0) {
        result = std::numeric_limits<double>::infinity();
        end = s + 9;
    } else if (*s == '+' || *s == '-' || *s == '.' || std::isdigit((unsigned char)*s)) {
        const char* e = nullptr;
        result = Text_ParseDouble(s, &e);
        end = e;
        if (end == s) result = ParserNaN();
    }
    // Trailing white space only.
    const unsigned char* t = (const unsigned char*)end;
    while (*t) {
        const unsigned char* q = t;
        if (!JS_IsWhiteSpace(DecodeUtf8(q))) {
            SetReal(out, ParserNaN());
            return JS_OK;
        }
        t = q;
    }
    RValue_SetUndefined(out);
    if (isInt64) *out = RValue_Int64(i64);
    else *out = RValue_Real(result);
    return JS_OK;
}

}  // namespace

bool JS_IsWhiteSpace(uint32_t c) {
    if (c == 32 || (c >= 9 && c <= 13) || c == 160 || c == 0x2028) return true;
    if (c <= 160) return false;
    // Zs, Zl, Zp
    if (c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000)
        return true;
    // Cc (the C1 controls; C0 are below 160 and handled above)
    if (c >= 0x7F && c <= 0x9F) return true;
    // Cf
    if (c == 0xAD || (c >= 0x600 && c <= 0x605) || c == 0x61C || c == 0x6DD || c == 0x70F || c == 0x8E2 ||
        c == 0x180E || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
        (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || c == 0x110BD ||
        (c >= 0x1D173 && c <= 0x1D17A) || c == 0xE0001 || (c >= 0xE0020 && c <= 0xE007F))
        return true;
    // Cs, Co
    if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) ||
        (c >= 0x100000 && c <= 0x10FFFD))
        return true;
    // Mc: spacing combining marks of the common scripts.
    static const uint32_t kMc[][2] = {
        {0x903, 0x903}, {0x93B, 0x93B}, {0x93E, 0x940}, {0x949, 0x94C}, {0x94E, 0x94F}, {0x982, 0x983},
        {0x9BE, 0x9C0}, {0x9C7, 0x9C8}, {0x9CB, 0x9CC}, {0x9D7, 0x9D7}, {0xA03, 0xA03}, {0xA3E, 0xA40},
        {0xA83, 0xA83}, {0xABE, 0xAC0}, {0xAC9, 0xAC9}, {0xACB, 0xACC}, {0xB02, 0xB03}, {0xB3E, 0xB3E},
        {0xB40, 0xB40}, {0xB47, 0xB48}, {0xB4B, 0xB4C}, {0xB57, 0xB57}, {0xBBE, 0xBBF}, {0xBC1, 0xBC2},
        {0xBC6, 0xBC8}, {0xBCA, 0xBCC}, {0xBD7, 0xBD7}, {0xC01, 0xC03}, {0xC41, 0xC44}, {0xC82, 0xC83},
        {0xCBE, 0xCBE}, {0xCC0, 0xCC4}, {0xCC7, 0xCC8}, {0xCCA, 0xCCB}, {0xCD5, 0xCD6}, {0xD02, 0xD03},
        {0xD3E, 0xD40}, {0xD46, 0xD48}, {0xD4A, 0xD4C}, {0xD57, 0xD57}, {0xD82, 0xD83}, {0xDCF, 0xDD1},
        {0xDD8, 0xDDF}, {0xDF2, 0xDF3}, {0xF3E, 0xF3F}, {0xF7F, 0xF7F}, {0x102B, 0x102C}, {0x1031, 0x1031},
        {0x1038, 0x1038}, {0x103B, 0x103C}, {0x1056, 0x1057}, {0x17B6, 0x17B6}, {0x17BE, 0x17C5},
        {0x17C7, 0x17C8}, {0x302E, 0x302F}, {0xA823, 0xA824}, {0xA827, 0xA827}, {0xA880, 0xA881},
        {0xA8B4, 0xA8C3}, {0xAAEB, 0xAAEB}, {0xABE3, 0xABE4}, {0xABE6, 0xABE7}, {0xABE9, 0xABEA},
        {0xABEC, 0xABEC},
    };
    for (const auto& r : kMc)
        if (c >= r[0] && c <= r[1]) return true;
    return false;
}

bool Number_IsNonFinite(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return ((bits >> 52) & 0x7FF) == 0x7FF;
}

bool Number_ToText(char* buffer, double value, int n, size_t size) {
    if (size < (size_t)(std::max(n, 0) + 10)) return false;
    if (std::isnan(value)) {
        std::strcpy(buffer, "NaN");
        return true;
    }
    if (std::isinf(value)) {
        std::strcpy(buffer, value < 0 ? "-Infinity" : "Infinity");
        return true;
    }
    if (value == 0) {
        std::strcpy(buffer, std::signbit(value) ? "-0" : "0");
        return true;
    }
    // Digits and decimal exponent from the correctly rounded scientific form.
    char sci[64];
    auto res = n <= 0 ? std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific)
                      : std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, n - 1);
    *res.ptr = 0;
    char digits[64];
    int k = 0;
    const char* p = sci;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits[k++] = *p;
    int exp10 = std::atoi(p + 1);
    while (k > 1 && digits[k - 1] == '0') --k;  // trailing zeros dropped
    int e = exp10 + 1;                           // value = 0.d1d2...dk x 10^e
    if (size < (size_t)k + 6) return false;

    std::string out;
    if (value < 0) out += '-';
    if (e <= -6 || e > k + 20) {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out.append(digits + 1, (size_t)(k - 1));
        }
        out += 'e';
        out += (e - 1 >= 0) ? '+' : '-';
        out += std::to_string(std::abs(e - 1));
    } else if (e > 0) {
        if (e >= k) {
            out.append(digits, (size_t)k);
            out.append((size_t)(e - k), '0');
        } else {
            out.append(digits, (size_t)e);
            out += '.';
            out.append(digits + e, (size_t)(k - e));
        }
    } else {
        out += "0.";
        out.append((size_t)(-e), '0');
        out.append(digits, (size_t)k);
    }
    if (out.size() + 1 > size) return false;
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return true;
}

int F_JS_ToPrimitive(RValue* out, const RValue* value, uint32_t hint) {
    uint32_t k = RValue_Kind(*value);
    if (IsPrimitiveKind(k)) {
        RValue_Copy(out, value);
        return JS_OK;
    }
    if (k == VALUE_OBJECT && value->obj) return Object_DefaultValue(value->obj, out, hint);
    Error_Raise("unhandled type for F_JS_ToPrimitive (%d)", (int)k);
    return JS_FAIL;
}

int RValue_ToNumber(RValue* out, const RValue* v, bool int64Flag) {
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        SetReal(out, v->real);
        return JS_OK;
    case VALUE_INT32:
    case VALUE_REF:
        SetReal(out, (double)v->v32);
        return JS_OK;
    case VALUE_INT64:
        SetReal(out, (double)v->v64);
        return JS_OK;
    case VALUE_NULL:
    case VALUE_UNDEFINED:
        SetReal(out, 0.0);
        return JS_OK;
    case VALUE_OBJECT: {
        if (v->obj && v->obj->objectKind == OBJECT_KIND_INSTANCE) {
            SetReal(out, (double)Object_InstanceId(v->obj));
            return JS_OK;
        }
        RValue prim = RValue_Undefined();
        int r = F_JS_ToPrimitive(&prim, v, VALUE_REAL);
        if (r == JS_OK) r = RValue_ToNumber(out, &prim, int64Flag);
        RValue_Free(&prim);
        return r;
    }
    case VALUE_STRING:
        return ParseNumberText(out, v->str ? v->str->text : nullptr, int64Flag);
    default:
        return JS_OK;
    }
}

int JS_ToString(RValue* out, const RValue* v) {
    RValue_SetUndefined(out);
    *out = RValue_Unset();
    char buf[256];
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_REF: {
        double d = NumberOf(v);
        if (std::isnan(d)) RValue_InitStringCopy(out, "NaN");
        else if (std::isinf(d)) RValue_InitStringCopy(out, d < 0 ? "-Infinity" : "Infinity");
        else if (d == 0) RValue_InitStringCopy(out, "0");
        else if (Number_ToText(buf, d, 0, sizeof buf)) RValue_InitStringCopy(out, buf);
        else RValue_InitStringCopy(out, "");
        return JS_OK;
    }
    case VALUE_STRING:
        RValue_Copy(out, v);
        return JS_OK;
    case VALUE_UNDEFINED:
        RValue_InitStringCopy(out, "undefined");
        return JS_OK;
    case VALUE_NULL:
        RValue_InitStringCopy(out, "null");
        return JS_OK;
    case VALUE_BOOL:
        RValue_InitStringCopy(out, v->real != 0 ? "true" : "false");
        return JS_OK;
    case VALUE_OBJECT: {
        RValue prim = RValue_Undefined();
        int r = F_JS_ToPrimitive(&prim, v, VALUE_STRING);
        if (r == JS_OK) r = JS_ToString(out, &prim);
        RValue_Free(&prim);
        return r;
    }
    default:
        RValue_InitStringCopy(out, "[[unknown]]");
        return JS_OK;
    }
}

namespace {
int ToNumberValue(const RValue* v, double* d) {
    RValue n = RValue_Real(0.0);
    int r = RValue_ToNumber(&n, v);
    *d = NumberOf(&n);
    RValue_Free(&n);
    return r;
}
}  // namespace

int JS_ToInt32(RValue* out, const RValue* v) {
    double d;
    int r = ToNumberValue(v, &d);
    if (r != JS_OK) return r;
    if (std::isnan(d) || std::isinf(d) || d == 0) {
        SetReal(out, 0.0);
        return JS_OK;
    }
    double m = std::floor(std::fabs(d));
    if (d < 0) m = -m;
    int64_t i = (m >= 9.2e18 || m <= -9.2e18) ? (int64_t)std::fmod(m, 4294967296.0) : (int64_t)m;
    double u = (double)(uint32_t)(uint64_t)i;
    if (u > 2147483648.0) u -= 4294967296.0;
    SetReal(out, u);
    return JS_OK;
}

int JS_ToUint32(RValue* out, const RValue* v) {
    double d;
    int r = ToNumberValue(v, &d);
    if (r != JS_OK) return r;
    if (std::isnan(d) || std::isinf(d) || d == 0) {
        SetReal(out, 0.0);
        return JS_OK;
    }
    double t = std::trunc(d);
    int64_t i = (t >= 9.2e18 || t <= -9.2e18) ? (int64_t)std::fmod(t, 4294967296.0) : (int64_t)t;
    SetReal(out, (double)(uint32_t)(uint64_t)i);
    return JS_OK;
}

bool JS_ToBoolean(const RValue* v) {
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
        return !(v->real == 0 || std::isnan(v->real));
    case VALUE_INT32:
    case VALUE_REF:
        return v->v32 != 0;
    case VALUE_INT64:
        return v->v64 != 0;
    case VALUE_OBJECT:
        return true;
    case VALUE_STRING:
        return SharedString_Length(v->str) != 0;
    case VALUE_BOOL:
        return v->real != 0;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return false;
    default:
        Error_Raise("unhandled type (%d) for JS_ToBoolean", (int)RValue_Kind(*v));
        return false;
    }
}

bool JS_IsCallable(const RValue* v) {
    switch (RValue_Kind(*v)) {
    case VALUE_OBJECT:
        return ObjectBase_IsMethod(v->obj);
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_NULL:
    case VALUE_BOOL:
    case VALUE_REF:
    case VALUE_UNSET:
        return false;
    default:
        Error_Raise("unhandled type for JS_IsCallable %d", (int)RValue_Kind(*v));
        return false;
    }
}

namespace {

// The rest of a loose equality once one side (the right one when `right`)
// has been converted into `converted`, the conversion returning `r`: a
// failure raises `failure`, an unwinding passes on, and otherwise the two
// sides compare again with the converted one in its place.
int EqualsConverted(double* out, const RValue* a, const RValue* b, bool right, RValue* converted, int r,
                    const char* failure) {
    if (r == JS_FAIL) {
        Error_Raise("%s", failure);
        RValue_Free(converted);
        return JS_FAIL;
    }
    if (r == JS_UNWINDING) {
        RValue_Free(converted);
        return r;
    }
    r = right ? JS_Equals(out, a, converted) : JS_Equals(out, converted, b);
    RValue_Free(converted);
    return r;
}

}  // namespace

int JS_Equals(double* out, const RValue* a, const RValue* b) {
    uint32_t ka = RValue_Kind(*a), kb = RValue_Kind(*b);
    *out = 0;
    if (ka == kb) {
        switch (ka) {
        case VALUE_REAL:
            *out = (!std::isnan(a->real) && !std::isnan(b->real) && a->real == b->real) ? 1 : 0;
            break;
        case VALUE_STRING:
            *out = std::strcmp(SharedString_Text(a->str), SharedString_Text(b->str)) == 0 ? 1 : 0;
            break;
        case VALUE_UNDEFINED:
        case VALUE_NULL:
            *out = 1;
            break;
        case VALUE_OBJECT:
            *out = a->obj == b->obj ? 1 : 0;
            break;
        case VALUE_BOOL:
            *out = a->real == b->real ? 1 : 0;
            break;
        default:
            break;
        }
        return JS_OK;
    }
    if ((ka == VALUE_UNDEFINED && kb == VALUE_NULL) || (ka == VALUE_NULL && kb == VALUE_UNDEFINED)) {
        *out = 1;
        return JS_OK;
    }
    // A string or bool side becomes a number.
    bool convB = (ka == VALUE_REAL && kb == VALUE_STRING) || kb == VALUE_BOOL;
    bool convA = (ka == VALUE_STRING && kb == VALUE_REAL) || ka == VALUE_BOOL;
    if (convA || convB) {
        RValue n = RValue_Real(0.0);
        int r = RValue_ToNumber(&n, convB ? b : a);
        return EqualsConverted(out, a, b, convB, &n, r,
                               convB ? "Failed to convert right-hand-side of == to a number."
                                     : "Failed to convert left-hand-side of == to a number.");
    }
    bool primB = (ka == VALUE_STRING || ka == VALUE_REAL) && kb == VALUE_OBJECT;
    bool primA = ka == VALUE_OBJECT && (kb == VALUE_STRING || kb == VALUE_REAL);
    if (primA || primB) {
        RValue p = RValue_Undefined();
        int r = F_JS_ToPrimitive(&p, primB ? b : a, VALUE_UNDEFINED);
        return EqualsConverted(out, a, b, primB, &p, r,
                               primB ? "Failed to convert right-hand-side of == to a primitive."
                                     : "Failed to convert left-hand-side of == to a primitive.");
    }
    return JS_OK;
}

bool JS_StrictEquals(const RValue* a, const RValue* b) {
    uint32_t ka = RValue_Kind(*a), kb = RValue_Kind(*b);
    auto numeric = [](uint32_t k) {
        return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL || k == VALUE_REF;
    };
    if (ka != kb && !(numeric(ka) && numeric(kb))) return false;
    switch (ka) {
    case VALUE_REAL: {
        double x = a->real, y = NumberOf(b);
        if (std::isnan(x) || std::isnan(y)) return false;
        return x == y;
    }
    case VALUE_STRING:
        return std::strcmp(SharedString_Text(a->str), SharedString_Text(b->str)) == 0;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return true;
    case VALUE_OBJECT:
        return a->obj == b->obj;
    case VALUE_BOOL:
        return NumberOf(b) == a->real;
    default:
        return false;
    }
}

int JS_LessThan(RValue* out, const RValue* a, const RValue* b, bool leftFirst) {
    SetReal(out, 0.0);
    RValue pa = RValue_Undefined(), pb = RValue_Undefined();
    int r;
    if (leftFirst) {
        r = F_JS_ToPrimitive(&pa, a, VALUE_REAL);
        if (r == JS_OK) r = F_JS_ToPrimitive(&pb, b, VALUE_REAL);
    } else {
        r = F_JS_ToPrimitive(&pb, b, VALUE_REAL);
        if (r == JS_OK) r = F_JS_ToPrimitive(&pa, a, VALUE_REAL);
    }
    if (r != JS_OK) {
        if (r == JS_FAIL) Error_Raise("Comparison failed to convert left argument to primitive value.");
        RValue_Free(&pa);
        RValue_Free(&pb);
        return r;
    }
    if (RValue_Kind(pa) == VALUE_STRING && RValue_Kind(pb) == VALUE_STRING) {
        const unsigned char* x = (const unsigned char*)SharedString_Text(pa.str);
        const unsigned char* y = (const unsigned char*)SharedString_Text(pb.str);
        bool result;
        for (;;) {
            if (!*y) { result = false; break; }  // b is a prefix of a
            if (!*x) { result = true; break; }   // a is a prefix of b
            uint32_t cx = DecodeUtf8(x), cy = DecodeUtf8(y);
            if (cx != cy) { result = cx < cy; break; }
        }
        SetReal(out, result ? 1.0 : 0.0);
    } else {
        double x, y;
        ToNumberValue(&pa, &x);
        ToNumberValue(&pb, &y);
        if (std::isnan(x) || std::isnan(y)) {
            RValue_SetUndefined(out);
        } else {
            bool result;
            if (x == y) result = false;
            else if (x == INFINITY) result = false;
            else if (y == INFINITY) result = true;
            else if (y == -INFINITY) result = false;
            else if (x == -INFINITY) result = true;
            else result = x < y;
            SetReal(out, result ? 1.0 : 0.0);
        }
    }
    RValue_Free(&pa);
    RValue_Free(&pb);
    return JS_OK;
}
