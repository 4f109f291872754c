#include "runtime/values/RValue.h"

#include <cstring>
#include <string>

#include "runtime/core/MemoryManager.h"

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/SharedString.h"

namespace {
// lhs (a string value) becomes its text followed by b's, with both lengths
// read from the records. A record that lhs alone holds and whose text it owns
// takes the joined text in place when it fits in the text's block (owned
// texts are kept in blocks of SharedString_TextBlock bytes); otherwise lhs
// gets a new record, and lets the old one go. The joined text is complete
// before the old record goes, so b may be lhs's own record.
[[gnu::always_inline]] inline void AppendString(RValue* lhs, const SharedString* b) {
    SharedString* a = lhs->str;
    uint32_t na = SharedString_Length(a), nb = SharedString_Length(b);
    uint32_t length = (na + nb) & 0x7FFFFFFFu;
    bool mine = a && a->refcount == 1 && a->text && !(a->length & SHAREDSTRING_LITERAL);
    if (mine && SharedString_TextBlock(length) == SharedString_TextBlock(na) && b != a) {
        char* text = const_cast<char*>(a->text);
        String_CopyBytes(text + na, SharedString_Text(b), nb);
        text[length] = 0;
        a->length = length;
        lhs->flags = 0;
        lhs->kind = VALUE_STRING;
        return;
    }
    RValue out;
    char* text = RValue_InitStringBuffer(&out, length);
    if (na) String_CopyBytes(text, a->text, na);
    if (nb) String_CopyBytes(text + na, b->text, nb);
    RValue_Free(lhs);
    *lhs = out;
}
}  // namespace

RValue String_Joined(RValue lhs, const SharedString* b) noexcept {
    AppendString(&lhs, b);
    return lhs;
}

void RValue_Free(RValue* v) {
    switch (v->kind & KIND_MASK) {
    case VALUE_STRING:
        if (v->str) SharedString_Release(v->str);
        v->str = nullptr;
        break;
    case VALUE_ARRAY:
        if (v->arr) {
            Array_DecRef(v->arr);
            Array_ClaimOwner(v->arr);
        }
        break;
    case VALUE_PTR:
        if ((v->flags & RVALUE_FLAG_OWNS_PTR) && v->ptr) {
            delete static_cast<OwnedPointee*>(v->ptr);
            v->ptr = nullptr;
        }
        break;
    default:
        break;
    }
}

void RValue_SetUndefined(RValue* v) {
    if (RValue_IsReleasable(v->kind) || (v->kind & KIND_MASK) == VALUE_PTR) RValue_Free(v);
    v->v64 = 0;
    v->flags = 0;
    v->kind = VALUE_UNDEFINED;
}

void RValue_SetObject(RValue* v, QVObjectBase* o) {
    RValue_SetUndefined(v);
    v->obj = o;
    v->kind = VALUE_OBJECT;
}

void RValue_CopyPayload(RValue* dst, const RValue* src) {
    switch (src->kind & KIND_MASK) {
    case VALUE_STRING:
        dst->str = src->str;
        if (dst->str) ++dst->str->refcount;
        break;
    case VALUE_ARRAY:
        dst->arr = src->arr;
        if (dst->arr) {
            Array_IncRef(dst->arr);
            Array_ClaimOwner(dst->arr);
            GC_WriteBarrier(OwnerStack_Top(), dst->arr);
        }
        break;
    case VALUE_OBJECT:
        dst->obj = src->obj;
        if (dst->obj) GC_WriteBarrier(OwnerStack_Top(), dst->obj);
        break;
    default:
        dst->v64 = src->v64;
        break;
    }
}

void RValue_Copy(RValue* dst, const RValue* src) {
    if (RValue_IsReleasable(dst->kind)) RValue_Free(dst);
    dst->kind = src->kind;
    dst->flags = src->flags;
    if (RValue_IsReleasable(src->kind)) RValue_CopyPayload(dst, src);
    else dst->v64 = src->v64;
}

RValue* RValue_Assign(RValue* dst, const RValue* src) {
    if (dst == src) return dst;
    RValue copy;
    std::memcpy(&copy, src, sizeof copy);
    bool isArray = (copy.kind & KIND_MASK) == VALUE_ARRAY && copy.arr;
    if (isArray) Array_IncRef(copy.arr);
    if (RValue_IsReleasable(dst->kind)) RValue_Free(dst);
    if (isArray) Array_DecRef(copy.arr);
    dst->kind = copy.kind;
    dst->flags = copy.flags;
    if (RValue_IsReleasable(copy.kind)) RValue_CopyPayload(dst, &copy);
    else dst->v64 = copy.v64;
    return dst;
}

// ---------------------------------------------------------------------------
// Compound operators

namespace {

double AsNumber(const RValue* v) {
    return RValue_Kind(*v) == VALUE_REAL ? v->real : RValue_ToReal(v);
}

void MakeReal(RValue* v, double d) {
    if (RValue_IsReleasable(v->kind)) RValue_Free(v);
    v->v64 = 0;
    v->real = d;
    v->kind = VALUE_REAL;
}

void MakeInt64(RValue* v, int64_t i) {
    v->v64 = i;
    v->kind = VALUE_INT64;
}

int32_t Wrap32(int64_t x) { return (int32_t)(uint32_t)(uint64_t)x; }

}  // namespace

void RValue_TypeError(const char* op, const RValue* lhs, const RValue* rhs) {
    std::string l = RValue_ToText(lhs);
    std::string r = RValue_ToText(rhs);
    Error_Raise("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, l.c_str(), (int)RValue_Kind(*lhs),
                r.c_str(), (int)RValue_Kind(*rhs));
}

RValue* RValue_AddAssign(RValue* lhs, const RValue* rhs) {
    switch (RValue_Kind(*lhs)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        lhs->real += AsNumber(rhs);
        break;
    case VALUE_STRING:
        if (RValue_Kind(*rhs) != VALUE_STRING) {
            Error_Raise("unable to add a number to string");
            break;
        } else {
            AppendString(lhs, rhs->str);
        }
        break;
    case VALUE_INT32:
        if (RValue_Kind(*rhs) == VALUE_REAL) MakeReal(lhs, (double)lhs->v32 + rhs->real);
        else lhs->v32 = Wrap32((int64_t)lhs->v32 + RValue_ToInt32(rhs));
        break;
    case VALUE_INT64:
        if (RValue_Kind(*rhs) == VALUE_REAL) MakeReal(lhs, (double)lhs->v64 + rhs->real);
        else lhs->v64 = (int64_t)((uint64_t)lhs->v64 + (uint64_t)RValue_ToInt64(rhs));
        break;
    default:
        RValue_TypeError("+=", lhs, rhs);
        break;
    }
    return lhs;
}

RValue* RValue_AddAssignInt(RValue* lhs, int32_t n) {
    switch (RValue_Kind(*lhs)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        lhs->real += n;
        break;
    case VALUE_STRING:
        Error_Raise("unable to add a number to string");
        break;
    case VALUE_INT32:
        lhs->v32 = Wrap32((int64_t)lhs->v32 + n);
        break;
    case VALUE_INT64:
        lhs->v64 = (int64_t)((uint64_t)lhs->v64 + (uint64_t)(int64_t)n);
        break;
    default: {
        RValue r = RValue_Real(n);
        RValue_TypeError("+=", lhs, &r);
        break;
    }
    }
    return lhs;
}

RValue* RValue_AddAssignReal(RValue* lhs, double x) {
    switch (RValue_Kind(*lhs)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        lhs->real += x;
        break;
    case VALUE_STRING:
        Error_Raise("unable to add a number to string");
        break;
    case VALUE_INT32:
        MakeReal(lhs, (double)lhs->v32 + x);
        break;
    case VALUE_INT64:
        MakeReal(lhs, (double)lhs->v64 + x);
        break;
    default: {
        RValue r = RValue_Real(x);
        RValue_TypeError("+=", lhs, &r);
        break;
    }
    }
    return lhs;
}

RValue* RValue_AddAssignInt64(RValue* lhs, int64_t n) {
    switch (RValue_Kind(*lhs)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        lhs->real += (double)n;
        break;
    case VALUE_STRING:
        Error_Raise("unable to add a number to string");
        break;
    case VALUE_INT32:
        lhs->v32 = Wrap32((int64_t)lhs->v32 + (int32_t)(uint32_t)(uint64_t)n);
        break;
    case VALUE_INT64:
        lhs->v64 = (int64_t)((uint64_t)lhs->v64 + (uint64_t)n);
        break;
    default: {
        RValue r = RValue_Int64(n);
        RValue_TypeError("+=", lhs, &r);
        break;
    }
    }
    return lhs;
}

RValue* RValue_SubAssign(RValue* lhs, const RValue* rhs) {
    switch (RValue_Kind(*lhs)) {
    case VALUE_REAL:
    case VALUE_BOOL:
        lhs->real -= AsNumber(rhs);
        break;
    case VALUE_STRING: {
        double a = RValue_ToReal(lhs);
        MakeReal(lhs, a - AsNumber(rhs));
        break;
    }
    case VALUE_INT32:
        if (RValue_Kind(*rhs) == VALUE_REAL) MakeReal(lhs, (double)lhs->v32 - rhs->real);
        else lhs->v32 = Wrap32((int64_t)lhs->v32 - RValue_ToInt32(rhs));
        break;
    case VALUE_INT64:
        if (RValue_Kind(*rhs) == VALUE_REAL) MakeReal(lhs, (double)lhs->v64 - rhs->real);
        else lhs->v64 = (int64_t)((uint64_t)lhs->v64 - (uint64_t)RValue_ToInt64(rhs));
        break;
    default:
        RValue_TypeError("-=", lhs, rhs);
        break;
    }
    return lhs;
}

RValue* RValue_MulAssign(RValue* lhs, const RValue* rhs) {
    uint32_t lk = RValue_Kind(*lhs), rk = RValue_Kind(*rhs);
    if (rk == VALUE_STRING && (lk == VALUE_REAL || lk == VALUE_INT32 || lk == VALUE_INT64 || lk == VALUE_BOOL)) {
        String_Repeat(lhs, rhs);
        return lhs;
    }
    switch (lk) {
    case VALUE_REAL:
    case VALUE_BOOL:
        lhs->real *= AsNumber(rhs);
        break;
    case VALUE_INT32:
        if (rk == VALUE_INT32) lhs->v32 = (int32_t)((uint32_t)lhs->v32 * (uint32_t)rhs->v32);
        else if (rk == VALUE_INT64) MakeInt64(lhs, (int64_t)((uint64_t)(int64_t)lhs->v32 * (uint64_t)rhs->v64));
        else MakeReal(lhs, (double)lhs->v32 * AsNumber(rhs));
        break;
    case VALUE_INT64:
        if (rk == VALUE_INT64) lhs->v64 = (int64_t)((uint64_t)lhs->v64 * (uint64_t)rhs->v64);
        else if (rk == VALUE_INT32) lhs->v64 = (int64_t)((uint64_t)lhs->v64 * (uint64_t)(int64_t)rhs->v32);
        else MakeReal(lhs, (double)lhs->v64 * AsNumber(rhs));
        break;
    default:
        RValue_TypeError("*=", lhs, rhs);
        break;
    }
    return lhs;
}

RValue* RValue_DivAssign(RValue* lhs, const RValue* rhs) {
    uint32_t lk = RValue_Kind(*lhs), rk = RValue_Kind(*rhs);
    switch (lk) {
    case VALUE_REAL:
    case VALUE_BOOL:
        if (rk == VALUE_PTR) RValue_TypeError("/=", lhs, rhs);
        else lhs->real /= AsNumber(rhs);
        break;
    case VALUE_STRING: {
        double a = RValue_ToReal(lhs);
        MakeReal(lhs, a / AsNumber(rhs));
        break;
    }
    case VALUE_INT32:
        if (rk == VALUE_INT32) {
            if (rhs->v32 == 0) {
                Error_Raise("divide by zero");
                break;
            }
            if (rhs->v32 == -1) lhs->v32 = Wrap32(-(int64_t)lhs->v32);
            else lhs->v32 /= rhs->v32;
        } else if (rk == VALUE_INT64) {
            if (rhs->v64 == 0) {
                Error_Raise("divide by zero");
                break;
            }
            int64_t a = lhs->v32;
            MakeInt64(lhs, rhs->v64 == -1 ? (int64_t)(0 - (uint64_t)a) : a / rhs->v64);
        } else {
            MakeReal(lhs, (double)lhs->v32 / AsNumber(rhs));
        }
        break;
    case VALUE_INT64:
        if (rk == VALUE_PTR) {
            RValue_TypeError("/=", lhs, rhs);
        } else if (rk == VALUE_INT64 || rk == VALUE_INT32) {
            int64_t d = rk == VALUE_INT64 ? rhs->v64 : (int64_t)rhs->v32;
            if (d == 0) {
                Error_Raise("divide by zero");
                break;
            }
            lhs->v64 = d == -1 ? (int64_t)(0 - (uint64_t)lhs->v64) : lhs->v64 / d;
        } else {
            MakeReal(lhs, (double)lhs->v64 / AsNumber(rhs));
        }
        break;
    default:
        RValue_TypeError("/=", lhs, rhs);
        break;
    }
    return lhs;
}

namespace {
RValue CopyOf(const RValue* a) {
    RValue r;
    r.v64 = 0;
    r.kind = a->kind;
    r.flags = a->flags;
    if (RValue_IsReleasable(a->kind)) RValue_CopyPayload(&r, a);
    else r.v64 = a->v64;
    return r;
}
}  // namespace

RValue RValue_SubInt(const RValue* a, int32_t n) { return RValue_SubReal(a, (double)n); }
RValue RValue_SubReal(const RValue* a, double x) {
    RValue r = CopyOf(a);
    RValue c = RValue_Real(x);
    RValue_SubAssign(&r, &c);
    return r;
}
RValue RValue_MulInt(const RValue* a, int32_t n) { return RValue_MulReal(a, (double)n); }
RValue RValue_MulReal(const RValue* a, double x) {
    RValue r = CopyOf(a);
    RValue c = RValue_Real(x);
    RValue_MulAssign(&r, &c);
    return r;
}
RValue RValue_DivReal(const RValue* a, double x) {
    RValue r = CopyOf(a);
    RValue c = RValue_Real(x);
    RValue_DivAssign(&r, &c);
    return r;
}
