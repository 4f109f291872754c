#include "runtime/values/Conversion.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Error.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/ScriptSemantics.h"
#include "runtime/values/SharedString.h"
#include "runtime/core/MemoryManager.h"
#include <algorithm>
#include <cctype>
#include <charconv>
#include <strings.h>

#include "runtime/core/NumberText.h"

namespace {

const char* const kKindNames[16] = {
    "number", "string", "array", "ptr", "vec3", "undefined", "struct", "int32",
    "vec4", "vec44", "int64", "accessor", "null", "bool", "iterator", "ref",
};

// Text of a string value, or null for a missing record or text.
const char* StringOrNull(const RValue* v) {
    return v->str ? v->str->text : nullptr;
}

int64_t TruncToInt64(double d) { return Real_TruncToInt64(d); }
int32_t TruncToInt32(double d) { return Real_TruncToInt32(d); }

// Primitive number of a struct or string, through the object protocol.
double PrimitiveNumber(const RValue* v) {
    RValue n = RValue_Real(0.0);
    RValue_ToNumber(&n, v);
    double d = RValue_Kind(n) == VALUE_INT64 ? (double)n.v64 : n.real;
    RValue_Free(&n);
    return d;
}

}  // namespace

// Truncations of numbers outside the target range are clamped, never undefined.
int64_t Real_TruncToInt64(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return (int64_t)d;
}

int32_t Real_TruncToInt32(double d) { return (int32_t)(uint32_t)(uint64_t)Real_TruncToInt64(d); }

const char* RValue_KindNameOf(uint32_t kind) {
    kind &= KIND_MASK;
    if (kind < 16) return kKindNames[kind];
    if (kind == VALUE_UNSET) return "unset";
    return "unknown";
}

const char* RValue_KindName(const RValue* v) {
    uint32_t k = RValue_Kind(*v);
    if (k == VALUE_OBJECT) return ObjectBase_IsMethod(v->obj) ? "method" : "struct";
    if (k == VALUE_UNSET) return "unknown";
    return RValue_KindNameOf(k);
}

bool Text_ToReal(const char* text, double* out) {
    if (!text) return false;
    const char* end = nullptr;
    double d = Text_ParseDouble(text, &end);
    if (end == text) return false;
    *out = d;
    return true;
}

// strtod's grammar (leading white space, sign, decimal or hexadecimal form,
// the infinity and NaN words) read without the process locale: the decimal
// point is always '.'.
double Text_ParseDouble(const char* text, const char** end) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    double value = 0;
    const char* stop = p;
    if (strncasecmp(p, "infinity", 8) == 0) {
        value = INFINITY;
        stop = p + 8;
    } else if (strncasecmp(p, "inf", 3) == 0) {
        value = INFINITY;
        stop = p + 3;
    } else if (strncasecmp(p, "nan", 3) == 0) {
        value = NAN;
        stop = p + 3;
        if (*stop == '(') {
            const char* q = stop + 1;
            while (std::isalnum((unsigned char)*q) || *q == '_') ++q;
            if (*q == ')') stop = q + 1;
        }
    } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
               (std::isxdigit((unsigned char)p[2]) || (p[2] == '.' && std::isxdigit((unsigned char)p[3])))) {
        auto r = std::from_chars(p + 2, p + std::strlen(p), value, std::chars_format::hex);
        stop = r.ec == std::errc() || r.ec == std::errc::result_out_of_range ? r.ptr : p + 1;
        if (r.ec == std::errc::result_out_of_range) value = HUGE_VAL;
        if (stop == p + 1) value = 0;  // "0x" alone reads the 0
    } else {
        auto r = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
        if (r.ec == std::errc::result_out_of_range) {
            // from_chars leaves the value alone on range errors: redo the magnitude by hand.
            const char* q = r.ptr;
            bool tiny = false;
            for (const char* e = p; e < q; ++e)
                if (*e == 'e' || *e == 'E') tiny = e[1] == '-';
            value = tiny ? 0.0 : HUGE_VAL;
            stop = q;
        } else if (r.ec == std::errc()) {
            stop = r.ptr;
        } else {
            stop = text;  // nothing parsed
            if (end) *end = text;
            return 0;
        }
    }
    if (stop == p) {
        if (end) *end = text;
        return 0;
    }
    if (end) *end = stop;
    return negative ? -value : value;
}

bool Text_ToBool(const char* text, bool* out) {
    if (!text) return false;
    double d;
    if (Text_ToReal(text, &d)) {
        *out = d > 0.5;
        return true;
    }
    if (strcasecmp(text, "true") == 0) {
        *out = true;
        return true;
    }
    if (strcasecmp(text, "false") == 0) {
        *out = false;
        return true;
    }
    return false;
}

bool Text_ToInt32(const char* text, int32_t* out) {
    if (!text) return false;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text) return false;
    *out = (int32_t)v;
    return true;
}

bool Text_ToInt64(const char* text, int64_t* out) {
    if (!text) return false;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (end == text) return false;
    *out = (int64_t)v;
    return true;
}

double RValue_ToReal(const RValue* v) {
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return v->real;
    case VALUE_STRING: {
        const char* t = StringOrNull(v);
        if (!t) return 0.0;
        double d;
        if (!Text_ToReal(t, &d)) {
            Error_Raise("unable to convert string \"%s\" to number", t);
            return 0.0;
        }
        return d;
    }
    case VALUE_OBJECT:
        return PrimitiveNumber(v);
    case VALUE_INT32:
    case VALUE_REF:
        return (double)v->v32;
    case VALUE_INT64:
        return (double)v->v64;
    case VALUE_UNSET:
        Error_Raise("REAL argument is unset");
        return 0.0;
    default:
        Error_Raise("REAL argument incorrect type %s", RValue_KindName(v));
        return 0.0;
    }
}

namespace {

// The 32- and 64-bit integer conversions; they part only in their width, the
// parse of a string and the words of their messages.
template <class T>
T ToInteger(const RValue* v) {
    constexpr bool wide = sizeof(T) == sizeof(int64_t);
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        if constexpr (wide) return TruncToInt64(v->real);
        else return TruncToInt32(v->real);
    case VALUE_STRING: {
        const char* t = StringOrNull(v);
        if (!t) return 0;
        T i;
        bool parsed;
        if constexpr (wide) parsed = Text_ToInt64(t, &i);
        else parsed = Text_ToInt32(t, &i);
        if (!parsed) {
            Error_Raise("unable to convert string \"%s\" to %s", t, wide ? "int64" : "integer");
            return 0;
        }
        return i;
    }
    case VALUE_ARRAY:
        Error_Raise(wide ? "INT64 argument is array" : "I32 argument is array");
        return 0;
    case VALUE_PTR:
    case VALUE_INT64:
        if constexpr (wide) return v->v64;
        else return v->v32;
    case VALUE_INT32:
    case VALUE_REF:
        return (T)v->v32;
    case VALUE_UNDEFINED:
        Error_Raise(wide ? "I64 argument is undefined" : "I32 argument is undefined");
        return 0;
    case VALUE_OBJECT:
        if constexpr (wide) return TruncToInt64(PrimitiveNumber(v));
        else return TruncToInt32(PrimitiveNumber(v));
    case VALUE_UNSET:
        Error_Raise(wide ? "I64 argument is unset" : "I32 argument is unset");
        return 0;
    default:
        Error_Raise("%s argument incorrect type %d", wide ? "I64" : "I32", (int)RValue_Kind(*v));
        return 0;
    }
}

}  // namespace

int32_t RValue_ToInt32(const RValue* v) { return ToInteger<int32_t>(v); }

int64_t RValue_ToInt64(const RValue* v) { return ToInteger<int64_t>(v); }

bool RValue_ToBool(const RValue* v) {
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return v->real > 0.5;
    case VALUE_STRING: {
        const char* t = StringOrNull(v);
        if (!t) return false;
        bool b;
        if (!Text_ToBool(t, &b)) {
            Error_Raise("unable to convert string \"%s\" to bool", t);
            return false;
        }
        return b;
    }
    case VALUE_UNDEFINED:
        return false;
    case VALUE_ARRAY:
        Error_Raise("bool argument is array");
        return false;
    case VALUE_PTR:
    case VALUE_OBJECT:
        return v->ptr != nullptr;
    case VALUE_INT32:
    case VALUE_REF:
        return v->v32 > 0;
    case VALUE_INT64:
        return v->v64 > 0;
    case VALUE_UNSET:
        Error_Raise("bool argument is unset");
        return false;
    default:
        Error_Raise("bool argument incorrect type %d", (int)RValue_Kind(*v));
        return false;
    }
}

intptr_t RValue_ToPtr(const RValue* v) {
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return (intptr_t)TruncToInt64(v->real);
    case VALUE_STRING: {
        const char* t = StringOrNull(v);
        if (!t) return 0;
        return (intptr_t)std::strtoll(t, nullptr, 16);
    }
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_OBJECT:
    case VALUE_INT64:
        return (intptr_t)v->v64;
    case VALUE_INT32:
    case VALUE_REF:
        return (intptr_t)v->v32;
    case VALUE_UNDEFINED:
        Error_Raise("PTR argument is undefined");
        return 0;
    case VALUE_UNSET:
        Error_Raise("PTR argument is unset");
        return 0;
    default:
        Error_Raise("PTR argument incorrect type %d", (int)RValue_Kind(*v));
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Builtin argument readers

namespace {

bool DigitLeading(const RValue* v) {
    const char* t = StringOrNull(v);
    return t && t[0] >= '0' && t[0] <= '9';
}

void ArgTypeError(const RValue* v, int n, const char* expecting) {
    Error_Raise("%s argument %d incorrect type (%s) expecting a %s", g_CurrentBuiltinName, n + 1,
                RValue_KindName(v), expecting);
}

// Converts a digit-leading string or a struct to its primitive number.
RValue PrimitiveArg(const RValue* v) {
    RValue n = RValue_Real(0.0);
    RValue_ToNumber(&n, v);
    return n;
}

}  // namespace

bool Arg_GetBool(const RValue* args, int n) {
    const RValue* v = &args[n];
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
        return v->real > 0.5;
    case VALUE_PTR:
    case VALUE_OBJECT:
        return v->ptr != nullptr;
    case VALUE_INT32:
    case VALUE_REF:
        return v->v32 > 0;
    case VALUE_INT64:
        return v->v64 > 0;
    case VALUE_BOOL:
        return v->real != 0.0;
    case VALUE_UNDEFINED:
        return false;
    default:
        ArgTypeError(v, n, "Boolean (QVGB)");
        return false;
    }
}

float Arg_GetFloat(const RValue* args, int n) {
    const RValue* v = &args[n];
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return (float)v->real;
    case VALUE_INT32:
    case VALUE_REF:
        return (float)v->v32;
    case VALUE_INT64:
        return (float)v->v64;
    case VALUE_STRING: {
        const char* t = StringOrNull(v);
        bool numeric = t && ((t[0] >= '0' && t[0] <= '9') ||
                             (t[0] == '-' && t[1] >= '0' && t[1] <= '9' && std::strlen(t) > 1));
        if (!numeric) break;
        RValue p = PrimitiveArg(v);
        float f = Arg_GetFloat(&p, 0);
        RValue_Free(&p);
        return f;
    }
    case VALUE_OBJECT: {
        RValue p = PrimitiveArg(v);
        float f = RValue_Kind(p) == VALUE_OBJECT ? 0.0f : Arg_GetFloat(&p, 0);
        RValue_Free(&p);
        return f;
    }
    default:
        break;
    }
    ArgTypeError(v, n, "Number (QVGF)");
    return 0.0f;
}

namespace {
// Shared body of the integer and real readers: kinds, digit-leading strings
// and structs; returns false when the kind is refused.
template <typename T, typename FromReal, typename FromInt>
bool ReadNumeric(const RValue* v, T* out, FromReal fromReal, FromInt fromInt, T (*again)(const RValue*, int)) {
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        *out = fromReal(v->real);
        return true;
    case VALUE_INT32:
    case VALUE_REF:
        *out = fromInt((int64_t)v->v32, v);
        return true;
    case VALUE_INT64:
        *out = fromInt(v->v64, v);
        return true;
    case VALUE_STRING:
        if (!DigitLeading(v)) return false;
        [[fallthrough]];
    case VALUE_OBJECT: {
        RValue p = PrimitiveArg(v);
        *out = RValue_Kind(p) == VALUE_OBJECT ? T{} : again(&p, 0);
        RValue_Free(&p);
        return true;
    }
    default:
        return false;
    }
}
}  // namespace

int32_t Arg_GetInt32(const RValue* args, int n) {
    // A real, by far the most common argument, converts at once.
    if (RValue_Kind(args[n]) == VALUE_REAL) return TruncToInt32(args[n].real);
    int32_t r = 0;
    if (ReadNumeric<int32_t>(
            &args[n], &r, [](double d) { return TruncToInt32(d); },
            [](int64_t i, const RValue* v) { return RValue_Kind(*v) == VALUE_INT64 ? (int32_t)(uint32_t)v->v64 : (int32_t)i; },
            Arg_GetInt32))
        return r;
    ArgTypeError(&args[n], n, "Number (QVGI32)");
    return 0;
}

uint32_t Arg_GetUInt32(const RValue* args, int n) {
    uint32_t r = 0;
    if (ReadNumeric<uint32_t>(
            &args[n], &r, [](double d) { return (uint32_t)TruncToInt32(d); },
            [](int64_t i, const RValue* v) { return RValue_Kind(*v) == VALUE_INT64 ? (uint32_t)v->v64 : (uint32_t)i; },
            Arg_GetUInt32))
        return r;
    ArgTypeError(&args[n], n, "Number (QVGU32)");
    return 0;
}

int64_t Arg_GetInt64(const RValue* args, int n) {
    int64_t r = 0;
    if (ReadNumeric<int64_t>(
            &args[n], &r, [](double d) { return TruncToInt64(d); }, [](int64_t i, const RValue*) { return i; },
            Arg_GetInt64))
        return r;
    ArgTypeError(&args[n], n, "Number");
    return 0;
}

double Arg_GetReal(const RValue* args, int n) {
    double r = 0;
    if (ReadNumeric<double>(
            &args[n], &r, [](double d) { return d; }, [](int64_t i, const RValue*) { return (double)i; },
            Arg_GetReal))
        return r;
    ArgTypeError(&args[n], n, "Number (QVGR)");
    return 0.0;
}

void* Arg_GetPtr(const RValue* args, int n) {
    const RValue* v = &args[n];
    if (RValue_Kind(*v) == VALUE_PTR) return v->ptr;
    ArgTypeError(v, n, "Pointer");
    return nullptr;
}

intptr_t Arg_GetPtrOrNumber(const RValue* args, int n) {
    const RValue* v = &args[n];
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
        return (intptr_t)TruncToInt64(v->real);
    case VALUE_PTR:
    case VALUE_INT64:
        return (intptr_t)v->v64;
    case VALUE_INT32:
    case VALUE_REF:
        return (intptr_t)v->v32;
    default:
        ArgTypeError(v, n, "Number or Pointer");
        return -1;
    }
}

const char* Arg_GetString(const RValue* args, int n) {
    const RValue* v = &args[n];
    switch (RValue_Kind(*v)) {
    case VALUE_STRING:
        return SharedString_Text(v->str);
    case VALUE_REAL:
    case VALUE_ARRAY:
    case VALUE_OBJECT:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_REF: {
        std::string text;
        RValue_AppendText(text, v);
        char* out = ScratchText_Alloc(text.size() + 1);
        std::memcpy(out, text.c_str(), text.size() + 1);
        return out;
    }
    default:
        ArgTypeError(v, n, "String (QVGS)");
        return String_Empty();
    }
}

// ---------------------------------------------------------------------------
// Text form

namespace {

struct TextFormState {
    int nesting = 0;
    int callDepth = 0;
    std::vector<const void*> visited;  // sorted by address
} g_Text;

bool Visited(const void* p) {
    auto it = std::lower_bound(g_Text.visited.begin(), g_Text.visited.end(), p);
    return it != g_Text.visited.end() && *it == p;
}

size_t Enter(const void* p) {
    auto it = std::lower_bound(g_Text.visited.begin(), g_Text.visited.end(), p);
    size_t pos = (size_t)(it - g_Text.visited.begin());
    g_Text.visited.insert(it, p);
    return pos;
}

void Leave(const void* p, size_t pos) {
    if (pos < g_Text.visited.size() && g_Text.visited[pos] == p) {
        g_Text.visited.erase(g_Text.visited.begin() + (long)pos);
    } else {
        Debug_Printf("This should not happen\n");
    }
}

void AppendNumber(std::string& out, double d) { NumberText_Value(out, d); }

void AppendTextInner(std::string& out, const RValue* v) {
    char buf[64];
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
        AppendNumber(out, v->real);
        break;
    case VALUE_STRING: {
        const char* t = StringOrNull(v);
        if (!t) break;
        if (g_Text.nesting > 0) {
            out += '"';
            out += t;
            out += '"';
        } else {
            out += t;
        }
        break;
    }
    case VALUE_ARRAY: {
        ++g_Text.nesting;
        RefDynamicArrayOfRValue* a = v->arr;
        if (!a || Visited(a)) {
            out += "\"Warning: recursive array found\"";
        } else {
            size_t pos = Enter(a);
            out += "[ ";
            for (int32_t i = 0; i < a->length; ++i) {
                if (i) out += ',';
                AppendTextInner(out, &a->elements[i]);
            }
            out += " ]";
            Leave(a, pos);
        }
        --g_Text.nesting;
        break;
    }
    case VALUE_PTR:
        if (!v->ptr) {
            out += "null";
        } else {
            std::snprintf(buf, sizeof buf, "%p", v->ptr);
            out += buf;
        }
        break;
    case VALUE_UNDEFINED:
        out += "undefined";
        break;
    case VALUE_OBJECT: {
        QVObjectBase* o = v->obj;
        if (!o) {
            out += "null";
            break;
        }
        ++g_Text.nesting;
        if (Visited(o)) {
            out += "\"Warning: recursive struct found\"";
        } else {
            size_t pos = Enter(o);
            RValue result = RValue_Undefined();
            if (Object_CallToString(o, &result) && RValue_Kind(result) == VALUE_STRING && result.str &&
                result.str->text)
                out += result.str->text;
            RValue_Free(&result);
            Leave(o, pos);
        }
        --g_Text.nesting;
        break;
    }
    case VALUE_INT32:
        std::snprintf(buf, sizeof buf, "%d", v->v32);
        out += buf;
        break;
    case VALUE_INT64:
        std::snprintf(buf, sizeof buf, "%lld", (long long)v->v64);
        out += buf;
        break;
    case VALUE_BOOL:
        out += v->real != 0.0 ? "1" : "0";
        break;
    case VALUE_REF:
        std::snprintf(buf, sizeof buf, "ref %d", v->v32);
        out += buf;
        break;
    case VALUE_UNSET:
        Error_Raise("STRING argument is unset");
        break;
    default:
        break;
    }
}

}  // namespace

void RValue_AppendText(std::string& out, const RValue* v) {
    if (g_Text.callDepth == 0) {
        g_Text.visited.clear();
        g_Text.nesting = 0;
    }
    ++g_Text.callDepth;
    struct DepthGuard {
        ~DepthGuard() { --g_Text.callDepth; }
    } guard;
    AppendTextInner(out, v);
}

std::string RValue_ToText(const RValue* v) {
    std::string out;
    RValue_AppendText(out, v);
    return out;
}

void TextBuffer_AppendValue(TextBuffer* buffer, const RValue* v) {
    std::string text;
    RValue_AppendText(text, v);
    TextBuffer_Append(buffer, text.data(), (int32_t)text.size());
}

// ---------------------------------------------------------------------------
// Scratch text pool: texts stay valid until the next reset, once per frame.

namespace {
struct ScratchPool {
    char* base = nullptr;
    size_t baseSize = 0;
    std::vector<char*> chained;
    char* pos = nullptr;
    size_t left = 0;
    size_t total = 0;
} g_Scratch;
}  // namespace

char* ScratchText_Alloc(size_t n) {
    ScratchPool& p = g_Scratch;
    if (!p.base) {
        p.baseSize = p.total = 4096;
        p.base = (char*)MemoryManager_Alloc(p.baseSize);
        p.pos = p.base;
        p.left = p.baseSize;
    }
    if (p.left < n) {
        size_t size = p.total + p.total / 2;
        if (size < n) size = n + n / 2;
        p.total = size;
        char* block = (char*)MemoryManager_Alloc(size);
        p.chained.push_back(block);
        p.pos = block;
        p.left = size;
    }
    char* out = p.pos;
    p.pos += n;
    p.left -= n;
    return out;
}

void ScratchText_Reset() {
    ScratchPool& p = g_Scratch;
    for (char* b : p.chained) MemoryManager_Free(b);
    p.chained.clear();
    if (!p.base) return;
    if (p.total != p.baseSize) {
        MemoryManager_Free(p.base);
        p.base = (char*)MemoryManager_Alloc(p.total);
        p.baseSize = p.total;
    }
    p.pos = p.base;
    p.left = p.baseSize;
}

// ---------------------------------------------------------------------------

const uint8_t* Value_ReadTyped(RValue* dst, int typeCode, const uint8_t* data) {
    switch (typeCode) {
    case 0: {
        double d;
        std::memcpy(&d, data, 8);
        *dst = RValue_Real(d);
        return data + 8;
    }
    case 1: {
        float f;
        std::memcpy(&f, data, 4);
        *dst = RValue_Real(f);
        return data + 4;
    }
    case 2: {
        int32_t i;
        std::memcpy(&i, data, 4);
        *dst = RValue_Real(i);
        return data + 4;
    }
    case 3: {
        int64_t i;
        std::memcpy(&i, data, 8);
        *dst = RValue_Real((double)i);
        return data + 8;
    }
    case 4: {
        int32_t i;
        std::memcpy(&i, data, 4);
        *dst = RValue_Bool(false);
        dst->real = (double)i;
        return data + 4;
    }
    case 5:
        std::memcpy(dst, data, sizeof(RValue));
        return data + sizeof(RValue);
    case 6: {
        SharedString* s;
        std::memcpy(&s, data, 8);
        dst->v64 = 0;
        dst->str = s;
        dst->flags = 0;
        dst->kind = VALUE_STRING;
        return data + 8;
    }
    case 9:
        *dst = RValue_Undefined();
        return data;
    default:
        return data;
    }
}
