// RValue: the one record every script value lives in.
//
// A value is 16 bytes: an 8-byte payload, a 32-bit flags word and a 32-bit
// kind word. The payload is read according to the kind (a double for numbers
// and bools, a pointer for strings, arrays and structs, an integer for int32,
// int64 and refs). The kind word keeps the kind in its low 24 bits; the whole
// word 0xFFFFFF marks a slot that was never written ("unset").
//
// Ownership follows the kind:
//   - a string value holds one count of its SharedString;
//   - an array value holds one count of its array (arrays are also traced by
//     the collector, which alone frees them);
//   - a struct or method value holds no count: the collector keeps the object
//     alive while it is reachable;
//   - a ptr value whose flags have bit value 8 owns its pointee.
// The kinds that hold a counted or traced reference (string, array, struct)
// form the release mask: anything that overwrites a value tests the old kind
// against it and calls RValue_Free only on a hit.
#pragma once

#include <cstdint>

struct SharedString;
struct RefDynamicArrayOfRValue;
class QVObjectBase;

enum RValueKind : uint32_t {
    VALUE_REAL = 0,       // "number": double
    VALUE_STRING = 1,     // SharedString*, may be null
    VALUE_ARRAY = 2,      // RefDynamicArrayOfRValue*, may be null
    VALUE_PTR = 3,        // raw pointer
    VALUE_VEC3 = 4,       // reserved
    VALUE_UNDEFINED = 5,  // no payload
    VALUE_OBJECT = 6,     // QVObjectBase*: "struct" or "method"
    VALUE_INT32 = 7,      // int32 in the low half
    VALUE_VEC4 = 8,       // reserved
    VALUE_VEC44 = 9,      // reserved
    VALUE_INT64 = 10,     // int64
    VALUE_ACCESSOR = 11,  // reserved for accessor values
    VALUE_NULL = 12,      // no payload
    VALUE_BOOL = 13,      // double, 0.0 or 1.0 when made by the system
    VALUE_ITERATOR = 14,  // reserved
    VALUE_REF = 15,       // resource handle: int32 in the low half, tag above
    VALUE_UNSET = 0x00FFFFFF,
};

constexpr uint32_t KIND_MASK = 0x00FFFFFF;
// Kinds holding a reference: bit (kind mod 32) of this mask.
constexpr uint32_t RELEASE_MASK = 0x46;
// Flag bit on a ptr value: the value owns its pointee.
constexpr uint32_t RVALUE_FLAG_OWNS_PTR = 8;
// Flag bit on a ptr value made by the runtime itself to point at a value cell
// (a reference-mode read). Builtins that take a cell reference accept only
// these, so a script-made pointer can never reach arbitrary memory.
constexpr uint32_t RVALUE_FLAG_CELL_REFERENCE = 0x20000000;

// A pointee that a ptr value may own; destroyed through its virtual destructor.
struct OwnedPointee {
    virtual ~OwnedPointee() = default;
};

struct RValue {
    union {
        double real;            // number, bool
        int32_t v32;            // int32, ref (low half)
        int64_t v64;            // int64, ref (whole payload)
        void* ptr;              // ptr
        SharedString* str;      // string
        RefDynamicArrayOfRValue* arr;  // array
        QVObjectBase* obj;      // struct or method
    };
    uint32_t flags;  // attribute bits of the slot holding the value
    uint32_t kind;   // kind in the low 24 bits; 0xFFFFFF = unset
};
static_assert(sizeof(RValue) == 16, "RValue must be 16 bytes");

inline uint32_t RValue_Kind(const RValue& v) { return v.kind & KIND_MASK; }
inline bool RValue_IsReleasable(uint32_t kind) {
    return ((1u << (kind & 31)) & RELEASE_MASK) != 0 && kind != VALUE_UNSET;
}

// Small constructors used by the runtime and the compiled code.
inline RValue RValue_Real(double d) { RValue v; v.v64 = 0; v.real = d; v.flags = 0; v.kind = VALUE_REAL; return v; }
inline RValue RValue_Bool(bool b) { RValue v; v.v64 = 0; v.real = b ? 1.0 : 0.0; v.flags = 0; v.kind = VALUE_BOOL; return v; }
inline RValue RValue_Int32(int32_t i) { RValue v; v.v64 = 0; v.v32 = i; v.flags = 0; v.kind = VALUE_INT32; return v; }
inline RValue RValue_Int64(int64_t i) { RValue v; v.v64 = i; v.flags = 0; v.kind = VALUE_INT64; return v; }
inline RValue RValue_Undefined() { RValue v; v.v64 = 0; v.flags = 0; v.kind = VALUE_UNDEFINED; return v; }
inline RValue RValue_Unset() { RValue v; v.v64 = 0; v.flags = 0; v.kind = VALUE_UNSET; return v; }
inline RValue RValue_Null() { RValue v; v.v64 = 0; v.flags = 0; v.kind = VALUE_NULL; return v; }
inline RValue RValue_Ptr(void* p) { RValue v; v.v64 = 0; v.ptr = p; v.flags = 0; v.kind = VALUE_PTR; return v; }
inline RValue RValue_Ref(int32_t handle, uint64_t tag) {
    RValue v; v.v64 = (int64_t)(tag | (uint32_t)handle); v.flags = 0; v.kind = VALUE_REF; return v;
}

// Releases what the value holds (by kind); kind and flags are left as they were.
void RValue_Free(RValue* v);
// Reference-taking half of a copy: dst's kind and flags already set from src,
// called only for kinds in the release mask.
void RValue_CopyPayload(RValue* dst, const RValue* src);
// Frees dst when it holds a reference, then copies src into it.
void RValue_Copy(RValue* dst, const RValue* src);
// Assignment that is safe when src lives inside what dst holds.
RValue* RValue_Assign(RValue* dst, const RValue* src);
// Releases the value and makes it undefined.
void RValue_SetUndefined(RValue* v);
// Releases what v held and makes it refer to the struct or method o.
void RValue_SetObject(RValue* v, QVObjectBase* o);

// Compound operators: change lhs in place and return it.
RValue* RValue_AddAssign(RValue* lhs, const RValue* rhs);
RValue* RValue_AddAssignInt(RValue* lhs, int32_t n);
RValue* RValue_AddAssignReal(RValue* lhs, double x);
RValue* RValue_AddAssignInt64(RValue* lhs, int64_t n);
RValue* RValue_SubAssign(RValue* lhs, const RValue* rhs);
RValue* RValue_MulAssign(RValue* lhs, const RValue* rhs);
RValue* RValue_DivAssign(RValue* lhs, const RValue* rhs);

// Binary operators with a constant right operand; each returns a new value.
RValue RValue_SubInt(const RValue* a, int32_t n);
RValue RValue_SubReal(const RValue* a, double x);
RValue RValue_MulInt(const RValue* a, int32_t n);
RValue RValue_MulReal(const RValue* a, double x);
RValue RValue_DivReal(const RValue* a, double x);

// Reports an operator applied to kinds it does not accept.
void RValue_TypeError(const char* op, const RValue* lhs, const RValue* rhs);
