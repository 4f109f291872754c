// Registration of the value builtin family and the helpers its areas share.
#include "runtime/builtins/Function_Math.h"
#include "runtime/builtins/Geometry.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "runtime/core/NumberText.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/SharedString.h"
#include "runtime/builtins/MathFamily.h"

namespace {
// Stands in for arguments the caller did not pass; the readers then report
// the missing argument's own position.
constexpr int kMaxReadArgs = 8;
RValue g_Missing[kMaxReadArgs] = {
    RValue_Undefined(), RValue_Undefined(), RValue_Undefined(), RValue_Undefined(),
    RValue_Undefined(), RValue_Undefined(), RValue_Undefined(), RValue_Undefined(),
};
int Pos(int n) { return n < kMaxReadArgs ? n : kMaxReadArgs - 1; }
}  // namespace

const RValue* MathArgs::At(int n) const {
    return n < argc ? &args[n] : &g_Missing[0];
}
double MathArgs::Real(int n) const { return n < argc ? Arg_GetReal(args, n) : Arg_GetReal(g_Missing, Pos(n)); }
float MathArgs::Float(int n) const { return n < argc ? Arg_GetFloat(args, n) : Arg_GetFloat(g_Missing, Pos(n)); }
int32_t MathArgs::Int32(int n) const { return n < argc ? Arg_GetInt32(args, n) : Arg_GetInt32(g_Missing, Pos(n)); }
uint32_t MathArgs::UInt32(int n) const {
    return n < argc ? Arg_GetUInt32(args, n) : Arg_GetUInt32(g_Missing, Pos(n));
}
int64_t MathArgs::Int64(int n) const { return n < argc ? Arg_GetInt64(args, n) : Arg_GetInt64(g_Missing, Pos(n)); }
bool MathArgs::Bool(int n) const { return n < argc ? Arg_GetBool(args, n) : Arg_GetBool(g_Missing, Pos(n)); }

const char* MathArgs::Text(int n) const {
    if (n >= argc) return Arg_GetString(g_Missing, Pos(n));
    const RValue* v = &args[n];
    if (RValue_Kind(*v) != VALUE_REAL) return Arg_GetString(args, n);
    std::string text;
    NumberText_Value(text, v->real);
    char* out = ScratchText_Alloc(text.size() + 1);
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

void Result_Real(RValue* result, double d) {
    RValue_SetUndefined(result);
    *result = RValue_Real(d);
}

void Result_Bool(RValue* result, bool b) {
    RValue_SetUndefined(result);
    *result = RValue_Bool(b);
}

void Result_Text(RValue* result, const char* text, size_t length) {
    RValue_SetUndefined(result);
    RValue_InitStringCopyN(result, text ? text : "", (uint32_t)length);
}

void Result_Text(RValue* result, const std::string& text) { Result_Text(result, text.data(), text.size()); }

void Result_Copy(RValue* result, const RValue* value) {
    if (result == value) return;
    RValue_Assign(result, value);
    // Container marks in the top byte of the kind word never leave a builtin.
    result->kind &= KIND_MASK;
}

void Math_AppendValueText(std::string& out, const RValue* v) {
    if (RValue_Kind(*v) == VALUE_REAL) NumberText_Value(out, v->real);
    else RValue_AppendText(out, v);
}

MathRange Math_PickRange(int32_t n, double offset, double length) {
    MathRange r;
    if (n <= 0) return r;
    if (std::isnan(offset)) offset = 0;
    if (std::isnan(length)) return r;
    double m = offset < -(double)n ? -(double)n : offset;
    if (m > (double)(n - 1)) m = (double)(n - 1);
    int32_t start = (int32_t)std::trunc(m);
    if (start < 0) start += n;
    r.start = start;
    if (length < 0) {
        double c = -length < (double)start + 1 ? -length : (double)start + 1;
        r.count = (int32_t)std::trunc(c);
        r.step = -1;
    } else {
        double end = (double)start + length < (double)n ? (double)start + length : (double)n;
        r.count = (int32_t)std::trunc(end) - start;
        r.step = 1;
    }
    if (r.count < 0) r.count = 0;
    return r;
}

bool Math_IsCallable(const RValue* v) {
    switch (RValue_Kind(*v)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
        return true;
    case VALUE_OBJECT:
        return ObjectBase_IsMethod(v->obj);
    default:
        return false;
    }
}

void Math_Call(CInstance* self, CInstance* other, RValue* result, const RValue* callee, int argc, RValue* args) {
    // A builtin index is called directly, with the arguments where they are.
    if (RValue_Kind(*callee) != VALUE_OBJECT) {
        int64_t index = RValue_ToInt64(callee);
        if (index >= 0 && index < Function_Count()) {
            Function_CallBuiltinValues(self, other, result, argc, (int32_t)index, args);
            return;
        }
    }
    RValue* pointers[8];
    RValue** list = pointers;
    std::unique_ptr<RValue*[]> heap;
    if (argc > 8) {
        heap.reset(new RValue*[(size_t)argc]);
        list = heap.get();
    }
    for (int i = 0; i < argc; ++i) list[i] = &args[i];
    // Scripts and methods go through the method call path (which also binds
    // a method's self).
    Method_Call(reinterpret_cast<QVObjectBase*>(self), reinterpret_cast<QVObjectBase*>(other), result, argc, callee,
                list);
}

void Math_RegisterBuiltins() {
    MathNumbers_Register();
    MathStrings_Register();
    MathTypes_Register();
    MathArrays_Register();
    Geometry_RegisterBuiltins();
}
