// Array builtins: access, shape and editing; ranges and callbacks; sorting
// and set operations.
//
// The editing builtins change the array they are given in place (every
// holder sees the change); the builtins that make a new array give it the
// current array owner. A callback may do anything to the array being walked:
// every step re-reads the array's current store and stops at its current end,
// and the array record itself stays valid because the call's argument holds it.
#include <cstring>
#include <set>
#include <map>
#include <utility>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Compare.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Variable.h"
#include "runtime/builtins/Function_Math.h"
#include "runtime/builtins/MathFamily.h"
#include "runtime/core/MemoryManager.h"

namespace {

QVObjectBase* SelfObject(CInstance* self) { return reinterpret_cast<QVObjectBase*>(self); }

// The cell that holds the array: the argument itself, or the cell a marked
// reference points at.
RValue* ArrayCell(const RValue* arg) {
    if (RValue_Kind(*arg) == VALUE_PTR && (arg->flags & RVALUE_FLAG_CELL_REFERENCE) && arg->ptr)
        return static_cast<RValue*>(arg->ptr);
    return const_cast<RValue*>(arg);
}
bool IsArrayValue(const RValue* cell) { return RValue_Kind(*cell) == VALUE_ARRAY; }
RefDynamicArrayOfRValue* ArrayOf(const RValue* cell) { return IsArrayValue(cell) ? cell->arr : nullptr; }
bool Immutable(const RefDynamicArrayOfRValue* a) { return (a->arrayFlags & ARRAY_FLAG_IMMUTABLE) != 0; }

void NotAnArray(const char* builtin) { Error_Raise("%s :: argument 0 is not an array", builtin); }

// The array argument 0 holds, or null after the error that names `builtin`.
RefDynamicArrayOfRValue* ArrayArg(const MathArgs& a, const char* builtin) {
    RefDynamicArrayOfRValue* arr = ArrayOf(ArrayCell(a.At(0)));
    if (!arr) NotAnArray(builtin);
    return arr;
}

// The array argument 0 holds, to be resized: null after the error for a
// missing or an immutable one.
RefDynamicArrayOfRValue* ResizableArrayArg(const MathArgs& a, const char* builtin) {
    RefDynamicArrayOfRValue* arr = ArrayArg(a, builtin);
    if (arr && Immutable(arr)) {
        Error_Raise("Unable to resize an immutable array");
        return nullptr;
    }
    return arr;
}

// A new empty array in the result, owned by the current array owner.
RefDynamicArrayOfRValue* NewArrayResult(RValue* result, int32_t n = 0) {
    RValue_SetNewArray(result, n);
    result->arr->owner = g_CurrentArrayOwner;
    return result->arr;
}

// Refuses sizes a script could use to exhaust memory.
bool SizeAllowed(const char* builtin, int64_t n) {
    if (n <= MATH_ARRAY_MAX) return true;
    Error_Raise("%s :: array size %lld is too large", builtin, (long long)n);
    return false;
}

// Copies value into cell (the cell's old value released) with the array on
// the owner stack for the write barrier. A string the caller offered (take)
// moves in with its count and is marked taken (argument `arg`).
void StoreInto(RefDynamicArrayOfRValue* a, int32_t index, const RValue* value, bool take = false, int arg = 0) {
    RValue* cell = &a->elements[index];
    uint32_t kind = RValue_Kind(*value);
    if (!RValue_IsReleasable(cell->kind) && kind != VALUE_ARRAY && kind != VALUE_OBJECT) {
        // Nothing to release and nothing the collector's barrier must see
        // (a number, a string, ...): the value's bits and, for a string, one
        // more count of its record. Read as its payload and its two words
        // apart: compiled code writes its argument lists in such pieces, and
        // a read of all 16 bytes at once would wait for those writes to
        // reach the cache instead of taking them as they are.
        uint64_t payload = (uint64_t)value->v64;
        uint32_t flags = value->flags;
        cell->v64 = (int64_t)payload;
        cell->flags = flags;
        cell->kind = kind;
        if (kind == VALUE_STRING && payload) {
            if (take) Builtin_Took(arg);
            else ++((SharedString*)payload)->refcount;
        }
        return;
    }
    OwnerScope owner(a);
    RValue_Assign(&a->elements[index], value);
    a->elements[index].kind &= KIND_MASK;
}

// Grows to at least n elements (new ones read as the number 0).
void GrowTo(RefDynamicArrayOfRValue* a, int32_t n) {
    if (n > a->length) Array_Resize(a, n);
}

// Drops the elements from n on: they leave the array first and are released
// afterwards, so nothing a release does can see a half-changed array.
void ShrinkTo(RefDynamicArrayOfRValue* a, int32_t n) {
    if (n >= a->length) return;
    std::vector<RValue> cut(a->elements + n, a->elements + a->length);
    Array_SetCapacity(a, n);
    a->length = n;
    for (RValue& v : cut) RValue_Free(&v);
}

// Copy of the element (undefined past the current end).
void CopyElement(RValue* out, RefDynamicArrayOfRValue* a, int32_t i) {
    if (i >= 0 && i < a->length) {
        RValue_Copy(out, &a->elements[i]);
        out->kind &= KIND_MASK;
    } else {
        RValue_SetUndefined(out);
    }
}

void OutOfRange(const char* format) {
    Error_Raise(format, g_ArrayIndexError.index, g_ArrayIndexError.length);
}

// ---------------------------------------------------------------------------
// Lengths

BUILTIN(F_array_length) {
    const RValue* cell = ArrayCell(MathArgs{argc, args}.At(0));
    if (cell->kind == VALUE_ARRAY && cell->arr) Result_Real(result, cell->arr->length);
}

BUILTIN(F_array_length_2d) {
    MathArgs a{argc, args};
    Result_Real(result, 0);
    int32_t n = a.Int32(1);
    const RValue* cell = ArrayCell(a.At(0));
    if (n < 0 || cell->kind != VALUE_ARRAY || !cell->arr || n >= cell->arr->length) return;
    const RValue* inner = &cell->arr->elements[n];
    if (inner->kind == VALUE_ARRAY && inner->arr) Result_Real(result, inner->arr->length);
}

BUILTIN(F_array_height_2d) {
    Result_Real(result, 0);
    if (argc != 1) return;
    const RValue* cell = ArrayCell(&args[0]);
    if (cell->kind == VALUE_ARRAY && cell->arr) Result_Real(result, cell->arr->length);
}

// ---------------------------------------------------------------------------
// Element access

// Reads element index of the array in cell into out (a marked reference to
// the element's cell in reference mode). False on an out-of-range index, with
// the index-error record filled and out the number 0.
bool ReadElement(RValue* out, RValue* cell, QVObjectBase* self, int32_t index, bool reference) {
    if (reference && !SizeAllowed("array_get", (int64_t)index + 1)) return false;
    bool ok = Variable_ReadSlot(out, cell, self, index, reference, false);
    if (ok && reference && RValue_Kind(*out) == VALUE_PTR) out->flags |= RVALUE_FLAG_CELL_REFERENCE;
    return ok;
}

void ArrayGet(RValue* result, QVObjectBase* self, RValue* cell, int32_t index, bool reference) {
    if (!ReadElement(result, cell, self, index, reference)) {
        Result_Real(result, 0);
        if (g_ArrayIndexError.failed) OutOfRange("array_get :: Index [%d] out of range [%d]");
    }
}

BUILTIN(F_array_get) {
    (void)other;
    MathArgs a{argc, args};
    RValue* cell = ArrayCell(a.At(0));
    if (!IsArrayValue(cell)) {
        Error_Raise("array_get :: argument 0 is not an array %d(%08x)", (int)cell->kind, cell->kind);
        return;
    }
    if (!cell->arr) {
        Error_Raise("array_get :: takes 2 arguments");
        return;
    }
    int32_t index = a.Int32(1);
    bool reference = argc > 2 && a.Bool(2);
    g_ArrayIndexError.failed = 0;
    ArrayGet(result, SelfObject(self), cell, index, reference);
}

// The messages of one form of the element stores.
struct SetNames {
    const char* notArray;
    const char* argumentCount;
    const char* outOfRange;
    const char* notInner;  // 2D forms only
};

// Stores value at index (growing the array); false after a message.
bool StoreChecked(RefDynamicArrayOfRValue* a, int32_t index, const RValue* value, const char* outOfRange,
                  const char* builtin) {
    if (index < 0) {
        Error_Raise(outOfRange, index, a->length);
        return false;
    }
    if (Immutable(a)) {
        Error_Raise("Unable to write to immutable array");
        return false;
    }
    if (!SizeAllowed(builtin, (int64_t)index + 1)) return false;
    GrowTo(a, index + 1);
    StoreInto(a, index, value);
    return true;
}

// array_set and array_set_pre.
void ArraySet(RValue* result, int argc, RValue* args, const SetNames& names, const char* builtin, bool pre) {
    MathArgs a{argc, args};
    RValue* cell = ArrayCell(a.At(0));
    RefDynamicArrayOfRValue* arr = ArrayOf(cell);
    if (argc != 3 || !arr) {
        Error_Raise("%s", IsArrayValue(cell) ? names.argumentCount : names.notArray);
        return;
    }
    int32_t index = a.Int32(1);
    if (!StoreChecked(arr, index, &args[2], names.outOfRange, builtin)) return;
    if (pre) Result_Copy(result, &args[2]);
}

const SetNames kSet = {"array_set :: argument 0 is not an array", "array_set :: takes 3 arguments",
                       "array_set :: variable Index [%d] out of range [%d]", nullptr};
const SetNames kSetPre = {"array_set_pre :: argument 0 is not an array", "array_set_pre :: takes 3 arguments",
                          "array_set_pre :: variable Index [%d] out of range [%d]", nullptr};

BUILTIN(F_array_set) { ArraySet(result, argc, args, kSet, "array_set", false); }
BUILTIN(F_array_set_pre) { ArraySet(result, argc, args, kSetPre, "array_set_pre", true); }

BUILTIN(F_array_set_post) {
    (void)other;
    MathArgs a{argc, args};
    RValue* cell = ArrayCell(a.At(0));
    int32_t index = a.Int32(1);
    bool isArray = IsArrayValue(cell);
    g_ArrayIndexError.failed = 0;
    // The old value first; a non-array argument raises the read's own message.
    if (!Variable_ReadSlot(result, cell, SelfObject(self), index, false, false)) {
        OutOfRange("array_set_post :: variable Index [%d] out of range [%d]");
        return;
    }
    if (!isArray || !cell->arr) return;
    StoreChecked(cell->arr, index, a.At(2), "array_set_post :: variable Index [%d] out of range [%d]",
                 "array_set_post");
}

// Runs with the current array owner set to the array's own owner, so that
// reads through the element path never copy it.
struct OwnerOverride {
    intptr_t saved;
    explicit OwnerOverride(intptr_t owner) : saved(g_CurrentArrayOwner) { g_CurrentArrayOwner = owner; }
    ~OwnerOverride() { g_CurrentArrayOwner = saved; }
    OwnerOverride(const OwnerOverride&) = delete;
    OwnerOverride& operator=(const OwnerOverride&) = delete;
};

BUILTIN(F_array_get_2D) {
    (void)other;
    MathArgs a{argc, args};
    RValue* cell = ArrayCell(a.At(0));
    if (argc != 3 || !IsArrayValue(cell) || !cell->arr) {
        Error_Raise("%s", IsArrayValue(cell) ? "array_get_2D :: takes 3 arguments"
                                             : "array_get_2D :: argument 0 is not an array");
        return;
    }
    int32_t i = a.Int32(1), j = a.Int32(2);
    ScopedValue row;
    g_ArrayIndexError.failed = 0;
    bool ok;
    {
        OwnerOverride owner(cell->arr->owner);
        ok = Variable_ReadSlot(&row.v, cell, SelfObject(self), i, false, false);
    }
    if (!ok) {
        Result_Real(result, 0);
        OutOfRange("array_get_2d :: variable Index [%d] out of range [%d]");
        return;
    }
    if (!IsArrayValue(&row.v) || !row.v.arr) {
        Error_Raise("array_get_2D :: first referenced entry is not an array");
        return;
    }
    if (!Variable_ReadSlot(result, &row.v, SelfObject(self), j, false, false)) {
        Result_Real(result, 0);
        OutOfRange("array_get_2d :: variable Index [%d] out of range [%d]");
    }
}

enum class Set2D { Plain, Pre, Post };

void ArraySet2D(RValue* result, QVObjectBase* self, int argc, RValue* args, const SetNames& names,
                const char* builtin, Set2D form) {
    MathArgs a{argc, args};
    if (argc != 4) {
        Error_Raise("%s", names.argumentCount);
        return;
    }
    RValue* cell = ArrayCell(a.At(0));
    if (!IsArrayValue(cell)) {
        Error_Raise("%s", names.notArray);
        return;
    }
    if (!cell->arr) {
        if (form == Set2D::Post) Error_Raise("%s", names.argumentCount);
        return;
    }
    int32_t i = a.Int32(1), j = a.Int32(2);
    RefDynamicArrayOfRValue* outer = cell->arr;
    if (i < 0) {
        Error_Raise(names.outOfRange, i, outer->length);
        return;
    }
    if (!SizeAllowed(builtin, (int64_t)i + 1)) return;
    if (i >= outer->length && Immutable(outer)) {
        Error_Raise("Unable to write to immutable array");
        return;
    }
    // Element i as a reference, the outer array grown to i + 1 and element i
    // made an array when it was not one.
    ScopedValue ref;
    bool ok;
    {
        OwnerOverride owner(outer->owner);
        ok = Variable_ReadSlot(&ref.v, cell, self, i, true, true);
    }
    if (!ok) {
        OutOfRange(names.outOfRange);
        return;
    }
    RValue* rowCell = RValue_Kind(ref.v) == VALUE_PTR ? static_cast<RValue*>(ref.v.ptr) : nullptr;
    ref.v = RValue_Undefined();
    if (!rowCell || !IsArrayValue(rowCell) || !rowCell->arr) {
        Error_Raise("%s", names.notInner);
        return;
    }
    RefDynamicArrayOfRValue* row = rowCell->arr;
    if (form == Set2D::Post) {
        g_ArrayIndexError.failed = 0;
        if (!Variable_ReadSlot(result, rowCell, self, j, false, false)) {
            OutOfRange(names.outOfRange);
            return;
        }
    }
    if (!StoreChecked(row, j, &args[3], names.outOfRange, builtin)) return;
    if (form == Set2D::Pre) Result_Copy(result, &args[3]);
}

const SetNames kSet2D = {"array_set_2d :: argument 0 is not an array", "array_set_2d :: takes 4 arguments",
                         "array_set_2d :: variable Index [%d] out of range [%d]",
                         "array_set_2D :: first referenced entry is not an array"};
const SetNames kSet2DPre = {"array_set_2d_pre :: argument 0 is not an array", "array_set_2d_pre :: takes 4 arguments",
                            "array_set_2d_pre :: variable Index [%d] out of range [%d]",
                            "array_set_2D_pre :: first referenced entry is not an array"};
const SetNames kSet2DPost = {"array_set_2d_post :: argument 0 is not an array",
                             "array_set_2d_post :: takes 4 arguments",
                             "array_set_2d_post :: variable Index [%d] out of range [%d]",
                             "array_set_2D_post :: first referenced entry is not an array"};

BUILTIN(F_array_set_2D) {
    (void)other;
    ArraySet2D(result, SelfObject(self), argc, args, kSet2D, "array_set_2D", Set2D::Plain);
}
BUILTIN(F_array_set_2D_pre) {
    (void)other;
    ArraySet2D(result, SelfObject(self), argc, args, kSet2DPre, "array_set_2D_pre", Set2D::Pre);
}
BUILTIN(F_array_set_2D_post) {
    (void)other;
    ArraySet2D(result, SelfObject(self), argc, args, kSet2DPost, "array_set_2D_post", Set2D::Post);
}

BUILTIN(F_array_set_owner) {
    g_CurrentArrayOwner = (intptr_t)MathArgs{argc, args}.Int64(0);
    RValue_SetUndefined(result);
}

// ---------------------------------------------------------------------------
// Building and editing

BUILTIN(F_array_create) {
    MathArgs a{argc, args};
    int32_t n = argc > 0 ? a.Int32(0) : 0;
    if (n <= 0) {
        NewArrayResult(result);
        return;
    }
    if (!SizeAllowed("array_create", n)) return;
    RefDynamicArrayOfRValue* arr = NewArrayResult(result, n);
    if (argc < 2) return;
    for (int32_t i = n - 1; i >= 0; --i) StoreInto(arr, i, &args[1]);
}

BUILTIN(F_array_copy) {
    (void)result;  // no result
    if (argc != 5) {
        Error_Raise("array_copy :: takes 5 arguments");
        return;
    }
    MathArgs a{argc, args};
    RefDynamicArrayOfRValue* dest = ArrayOf(ArrayCell(a.At(0)));
    if (!dest) {
        Error_Raise("array_copy :: argument 0 is not an array");
        return;
    }
    RefDynamicArrayOfRValue* src = ArrayOf(ArrayCell(a.At(2)));
    if (!src) {
        Error_Raise("array_copy :: argument 2 is not an array");
        return;
    }
    int64_t destIndex = a.Int32(1), srcIndex = a.Int32(3), length = a.Int32(4);
    // Only the positions whose source lies inside the source array store
    // anything; the others leave their destination as it was.
    int64_t first = srcIndex < 0 ? -srcIndex : 0;
    int64_t last = length < (int64_t)src->length - srcIndex ? length : (int64_t)src->length - srcIndex;
    if (first < -destIndex) first = -destIndex;  // no negative destination positions
    if (last <= first) return;
    if (Immutable(dest)) {
        Error_Raise("Unable to write to immutable array");
        return;
    }
    if (!SizeAllowed("array_copy", destIndex + last)) return;
    // Last element first, so the destination grows once and overlapping runs
    // within one array copy as they always have.
    for (int64_t k = last - 1; k >= first; --k) {
        int32_t s = (int32_t)(srcIndex + k), d = (int32_t)(destIndex + k);
        if (s >= src->length) continue;  // the source shrank under a release
        GrowTo(dest, d + 1);
        RValue value = RValue_Undefined();
        RValue_Copy(&value, &src->elements[s]);
        StoreInto(dest, d, &value);
        RValue_Free(&value);
    }
}

BUILTIN(F_array_resize) {
    (void)result;  // no result
    MathArgs a{argc, args};
    RefDynamicArrayOfRValue* arr = ResizableArrayArg(a, "array_resize");
    if (!arr) return;
    int32_t n = a.Int32(1);
    if (n < 0) n = 0;  // a negative size empties the array
    if (!SizeAllowed("array_resize", n)) return;
    if (n < arr->length) ShrinkTo(arr, n);
    else GrowTo(arr, n);
}

BUILTIN(F_array_push) {
    (void)result;  // no result
    MathArgs a{argc, args};
    RefDynamicArrayOfRValue* arr = ArrayArg(a, "array_push");
    if (!arr) return;
    int32_t k = argc - 1;
    if (k <= 0) return;
    if (Immutable(arr)) {
        Error_Raise("Unable to write to immutable array");
        return;
    }
    int32_t base = arr->length;
    if (!SizeAllowed("array_push", (int64_t)base + k)) return;
    GrowTo(arr, base + k);
    // One value pushed: an offered string moves in.
    if (k == 1) return StoreInto(arr, base, &args[1], Builtin_MayTake(args, 1), 1);
    for (int32_t i = k - 1; i >= 0; --i) StoreInto(arr, base + i, &args[1 + i]);
}

BUILTIN(F_array_pop) {
    RefDynamicArrayOfRValue* arr = ArrayArg(MathArgs{argc, args}, "array_pop");
    if (!arr) return;
    if (arr->length == 0) return;
    // The last element moves into the result: its reference goes with it.
    RValue last = arr->elements[arr->length - 1];
    arr->elements[arr->length - 1] = RValue_Real(0);
    --arr->length;
    RValue_SetUndefined(result);
    *result = last;
    result->kind &= KIND_MASK;
}

BUILTIN(F_array_insert) {
    (void)result;  // no result
    MathArgs a{argc, args};
    int32_t index = a.Int32(1);
    if (index < 0) {
        Error_Raise("array_insert :: base index cannot be negative");
        return;
    }
    RefDynamicArrayOfRValue* arr = ResizableArrayArg(a, "array_insert");
    if (!arr) return;
    int32_t k = argc - 2;
    if (k <= 0) return;
    int32_t oldLength = arr->length;
    int64_t newLength = (int64_t)(index > oldLength ? index : oldLength) + k;
    if (!SizeAllowed("array_insert", newLength)) return;
    GrowTo(arr, (int32_t)newLength);
    if (index < oldLength) {
        Array_MoveElements(arr, index + k, index, oldLength - index);
        // The opened cells still hold the bits of the moved ones: clear them
        // without releasing anything.
        for (int32_t i = 0; i < k; ++i) arr->elements[index + i] = RValue_Real(0);
    }
    for (int32_t i = 0; i < k; ++i) StoreInto(arr, index + i, &args[2 + i]);
}

BUILTIN(F_array_delete) {
    (void)result;  // no result
    MathArgs a{argc, args};
    int32_t index = a.Int32(1);
    if (index < 0) {
        Error_Raise("array_delete :: base index cannot be negative");
        return;
    }
    int32_t count = a.Int32(2);
    if (count < 0) {
        Error_Raise("array_delete :: count delete cannot be negative");
        return;
    }
    RefDynamicArrayOfRValue* arr = ResizableArrayArg(a, "array_delete");
    if (!arr) return;
    if (index > arr->length) {
        Error_Raise("array_delete :: index is not within the array bounds");
        return;
    }
    if (count > arr->length - index) count = arr->length - index;
    if (count == 0) return;
    std::vector<RValue> cut(arr->elements + index, arr->elements + index + count);
    Array_MoveElements(arr, index, index + count, arr->length - index - count);
    for (int32_t i = arr->length - count; i < arr->length; ++i) arr->elements[i] = RValue_Real(0);
    arr->length -= count;
    for (RValue& v : cut) RValue_Free(&v);
}

// Makes the result a new array and checks that every argument from `first`
// on is an array; false (result left empty) after a message.
bool AllArrays(RValue* result, int argc, RValue* args, const char* builtin) {
    NewArrayResult(result);
    for (int i = 0; i < argc; ++i) {
        if (!ArrayOf(ArrayCell(&args[i]))) {
            Error_Raise("%s :: argument %d is not an array", builtin, i);
            return false;
        }
    }
    return true;
}

BUILTIN(F_array_concat) {
    if (argc < 2) {
        Error_Raise("array_concat :: needs at least 2 arguments to operate on");
        return;
    }
    if (!AllArrays(result, argc, args, "array_concat")) return;
    int64_t total = 0;
    for (int i = 0; i < argc; ++i) total += ArrayOf(ArrayCell(&args[i]))->length;
    if (!SizeAllowed("array_concat", total)) return;
    RefDynamicArrayOfRValue* out = result->arr;
    GrowTo(out, (int32_t)total);
    int32_t at = 0;
    for (int i = 0; i < argc; ++i) {
        RefDynamicArrayOfRValue* arr = ArrayOf(ArrayCell(&args[i]));
        for (int32_t e = 0; e < arr->length && at < out->length; ++e) StoreInto(out, at++, &arr->elements[e]);
    }
}

void FirstOrLast(RValue* result, int argc, RValue* args, const char* builtin, bool last) {
    RefDynamicArrayOfRValue* arr = ArrayArg(MathArgs{argc, args}, builtin);
    if (!arr) return;
    if (arr->length == 0) return;
    CopyElement(result, arr, last ? arr->length - 1 : 0);
}

BUILTIN(F_array_first) { FirstOrLast(result, argc, args, "array_first", false); }
BUILTIN(F_array_last) { FirstOrLast(result, argc, args, "array_last", true); }

// Deep equality without recursion: arrays are compared element by element
// from an explicit stack, and a pair of arrays already being compared counts
// as equal when it comes round again, so arrays that contain themselves (or
// each other) end the walk instead of the process.
bool ArraysEqual(RefDynamicArrayOfRValue* x, RefDynamicArrayOfRValue* y) {
    struct Frame {
        RefDynamicArrayOfRValue* a;
        RefDynamicArrayOfRValue* b;
        int32_t next;
    };
    std::vector<Frame> stack;
    std::set<std::pair<const void*, const void*>> open;
    auto enter = [&](RefDynamicArrayOfRValue* a, RefDynamicArrayOfRValue* b) {
        if (a == b || open.count({a, b})) return true;
        if (Array_Length(a) != Array_Length(b)) return false;
        open.insert({a, b});
        stack.push_back({a, b, 0});
        return true;
    };
    if (!enter(x, y)) return false;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= Array_Length(f.a) || f.next >= Array_Length(f.b)) {
            open.erase({f.a, f.b});
            stack.pop_back();
            continue;
        }
        const RValue* ea = &f.a->elements[f.next];
        const RValue* eb = &f.b->elements[f.next];
        ++f.next;
        if (ea->kind == VALUE_ARRAY && eb->kind == VALUE_ARRAY) {
            if (!enter(ea->arr, eb->arr)) return false;
            continue;
        }
        // undefined and unset are never equal to anything, themselves included.
        uint32_t ka = RValue_Kind(*ea), kb = RValue_Kind(*eb);
        if (ka == VALUE_UNSET || kb == VALUE_UNSET || ka == VALUE_UNDEFINED || kb == VALUE_UNDEFINED) return false;
        if (RValue_Compare(ea, eb, g_CompareEpsilon, false) != 0) return false;
    }
    return true;
}

BUILTIN(F_array_equals) {
    Result_Bool(result, false);
    if (argc != 2) {
        Error_Raise("array_equals :: takes 2 arguments");
        return;
    }
    RValue* c0 = ArrayCell(&args[0]);
    RValue* c1 = ArrayCell(&args[1]);
    if (!IsArrayValue(c0) || !IsArrayValue(c1)) {
        Error_Raise(IsArrayValue(c0) ? "array_equals :: argument 1 is not an array"
                                     : "array_equals :: argument 0 is not an array");
        return;
    }
    Result_Bool(result, ArraysEqual(c0->arr, c1->arr));
}

// ---------------------------------------------------------------------------
// Ranges and callbacks

MathRange RangeOf(const MathArgs& a, int offsetArg, RefDynamicArrayOfRValue* arr) {
    int32_t n = Array_Length(arr);
    double offset = a.Has(offsetArg) ? a.Real(offsetArg) : 0.0;
    double length = a.Has(offsetArg + 1) ? a.Real(offsetArg + 1) : (double)n;
    return Math_PickRange(n, offset, length);
}

// Checks argument 0 (an array) and argument 1 (a callable); null after a message.
RefDynamicArrayOfRValue* ArrayAndFunction(const MathArgs& a, const char* builtin) {
    RefDynamicArrayOfRValue* arr = ArrayArg(a, builtin);
    if (!arr) return nullptr;
    if (!Math_IsCallable(a.At(1))) {
        Error_Raise("%s :: argument 1 is neither a method or a function", builtin);
        return nullptr;
    }
    return arr;
}

// Calls the function with (element, index) and leaves its result in out.
// False when the position is past the array's current end.
struct Visitor {
    CInstance* self;
    CInstance* other;
    const RValue* function;

    bool Visit(RValue* out, RefDynamicArrayOfRValue* arr, int32_t i) const {
        if (i < 0 || i >= arr->length) return false;
        struct CallArgs {
            RValue v[2] = {RValue_Undefined(), RValue_Undefined()};
            ~CallArgs() {
                RValue_Free(&v[0]);
                RValue_Free(&v[1]);
            }
        } call;
        CopyElement(&call.v[0], arr, i);
        call.v[1] = RValue_Real(i);
        RValue_SetUndefined(out);
        Math_Call(self, other, out, function, 2, call.v);
        return true;
    }
    // The function's verdict on element i; false past the end.
    bool Test(RefDynamicArrayOfRValue* arr, int32_t i, bool* verdict) const {
        ScopedValue r;
        if (!Visit(&r.v, arr, i)) return false;
        *verdict = RValue_ToBool(&r.v);
        return true;
    }
};

BUILTIN(F_array_reverse) {
    MathArgs a{argc, args};
    NewArrayResult(result);
    RefDynamicArrayOfRValue* arr = ArrayArg(a, "array_reverse");
    if (!arr) return;
    MathRange r = RangeOf(a, 1, arr);
    RefDynamicArrayOfRValue* out = result->arr;
    GrowTo(out, r.count);
    for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) StoreInto(out, r.count - 1 - k, &arr->elements[i]);
}

BUILTIN(F_array_reverse_ext) {
    MathArgs a{argc, args};
    Result_Real(result, 0);
    RefDynamicArrayOfRValue* arr = ArrayArg(a, "array_reverse_ext");
    if (!arr) return;
    MathRange r = RangeOf(a, 1, arr);
    for (int32_t k = 0; k < r.count / 2; ++k) {
        int32_t x = r.start + k * r.step, y = r.start + (r.count - 1 - k) * r.step;
        Array_SwapElements(arr, x, y);
    }
    Result_Real(result, r.count);
}

BUILTIN(F_array_foreach) {
    MathArgs a{argc, args};
    RefDynamicArrayOfRValue* arr = ArrayAndFunction(a, "array_foreach");
    if (!arr) return;
    Visitor visit{self, other, a.At(1)};
    MathRange r = RangeOf(a, 2, arr);
    for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) {
        ScopedValue ignored;
        if (!visit.Visit(&ignored.v, arr, i)) break;
    }
    RValue_SetUndefined(result);
}

// array_all (stop on false) and array_any (stop on true).
void AllOrAny(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args, const char* builtin,
              bool stopOn) {
    MathArgs a{argc, args};
    Result_Bool(result, !stopOn);
    RefDynamicArrayOfRValue* arr = ArrayAndFunction(a, builtin);
    if (!arr) return;
    Visitor visit{self, other, a.At(1)};
    MathRange r = RangeOf(a, 2, arr);
    for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) {
        bool verdict;
        if (!visit.Test(arr, i, &verdict)) break;
        if (verdict == stopOn) {
            Result_Bool(result, stopOn);
            return;
        }
    }
}

BUILTIN(F_array_all) { AllOrAny(result, self, other, argc, args, "array_all", false); }
BUILTIN(F_array_any) { AllOrAny(result, self, other, argc, args, "array_any", true); }

BUILTIN(F_array_find_index) {
    MathArgs a{argc, args};
    Result_Real(result, -1);
    RefDynamicArrayOfRValue* arr = ArrayAndFunction(a, "array_find_index");
    if (!arr) return;
    Visitor visit{self, other, a.At(1)};
    MathRange r = RangeOf(a, 2, arr);
    for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) {
        bool verdict;
        if (!visit.Test(arr, i, &verdict)) break;
        if (verdict) {
            Result_Real(result, i);
            return;
        }
    }
}

// Appends a copy of element i of arr to out (when i is still inside arr).
void AppendElement(RefDynamicArrayOfRValue* out, RefDynamicArrayOfRValue* arr, int32_t i) {
    if (i < 0 || i >= arr->length) return;
    int32_t at = out->length;
    GrowTo(out, at + 1);
    StoreInto(out, at, &arr->elements[i]);
}

BUILTIN(F_array_filter) {
    MathArgs a{argc, args};
    NewArrayResult(result);
    RefDynamicArrayOfRValue* arr = ArrayAndFunction(a, "array_filter");
    if (!arr) return;
    // The result array is reachable from nothing but this builtin until it
    // returns: hold it apart from the result cell, which a call may reuse.
    ScopedValue kept;
    RValue_Copy(&kept.v, result);
    Visitor visit{self, other, a.At(1)};
    MathRange r = RangeOf(a, 2, arr);
    for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) {
        bool verdict;
        if (!visit.Test(arr, i, &verdict)) break;
        if (verdict) AppendElement(kept.v.arr, arr, i);
    }
}

BUILTIN(F_array_filter_ext) {
    MathArgs a{argc, args};
    Result_Real(result, 0);
    RefDynamicArrayOfRValue* arr = ArrayAndFunction(a, "array_filter_ext");
    if (!arr) return;
    Visitor visit{self, other, a.At(1)};
    MathRange r = RangeOf(a, 2, arr);
    int32_t kept = 0;
    for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) {
        bool verdict;
        if (!visit.Test(arr, i, &verdict)) break;
        if (!verdict) continue;
        int32_t to = r.start + kept * r.step;
        if (to != i && to >= 0 && to < arr->length && i < arr->length) {
            RValue value = RValue_Undefined();
            RValue_Copy(&value, &arr->elements[i]);
            StoreInto(arr, to, &value);
            RValue_Free(&value);
        }
        ++kept;
    }
    Result_Real(result, kept);
}

BUILTIN(F_array_map) {
    MathArgs a{argc, args};
    NewArrayResult(result);
    RefDynamicArrayOfRValue* arr = ArrayAndFunction(a, "array_map");
    if (!arr) return;
    MathRange r = RangeOf(a, 2, arr);
    ScopedValue mapped;
    RValue_Copy(&mapped.v, result);
    RefDynamicArrayOfRValue* out = mapped.v.arr;
    GrowTo(out, r.count);
    Visitor visit{self, other, a.At(1)};
    for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) {
        ScopedValue value;
        if (!visit.Visit(&value.v, arr, i)) break;
        StoreInto(out, k, &value.v);
    }
}

BUILTIN(F_array_map_ext) {
    MathArgs a{argc, args};
    Result_Real(result, 0);
    RefDynamicArrayOfRValue* arr = ArrayAndFunction(a, "array_map_ext");
    if (!arr) return;
    Visitor visit{self, other, a.At(1)};
    MathRange r = RangeOf(a, 2, arr);
    int32_t visited = 0;
    for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) {
        ScopedValue value;
        if (!visit.Visit(&value.v, arr, i)) break;
        if (i < arr->length) StoreInto(arr, i, &value.v);
        ++visited;
    }
    Result_Real(result, visited);
}

BUILTIN(F_array_copy_while) {
    MathArgs a{argc, args};
    NewArrayResult(result);
    RefDynamicArrayOfRValue* arr = ArrayAndFunction(a, "array_copy_while");
    if (!arr) return;
    ScopedValue kept;
    RValue_Copy(&kept.v, result);
    Visitor visit{self, other, a.At(1)};
    MathRange r = RangeOf(a, 2, arr);
    for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) {
        bool verdict;
        if (!visit.Test(arr, i, &verdict) || !verdict) break;
        AppendElement(kept.v.arr, arr, i);
    }
}

BUILTIN(F_array_reduce) {
    MathArgs a{argc, args};
    RefDynamicArrayOfRValue* arr = ArrayAndFunction(a, "array_reduce");
    if (!arr) return;
    MathRange r = RangeOf(a, 3, arr);
    if (r.count <= 0) return;
    ScopedValue acc;
    int32_t k = 0, i = r.start;
    if (argc > 2) {
        RValue_Copy(&acc.v, &args[2]);
    } else {
        CopyElement(&acc.v, arr, i);
        ++k;
        i += r.step;
    }
    for (; k < r.count; ++k, i += r.step) {
        if (i < 0 || i >= arr->length) break;
        struct CallArgs {
            RValue v[3] = {RValue_Undefined(), RValue_Undefined(), RValue_Undefined()};
            ~CallArgs() {
                for (RValue& x : v) RValue_Free(&x);
            }
        } call;
        RValue_Copy(&call.v[0], &acc.v);
        CopyElement(&call.v[1], arr, i);
        call.v[2] = RValue_Real(i);
        ScopedValue next;
        Math_Call(self, other, &next.v, a.At(1), 3, call.v);
        RValue_Assign(&acc.v, &next.v);
    }
    Result_Copy(result, &acc.v);
}

BUILTIN(F_array_create_ext) {
    MathArgs a{argc, args};
    NewArrayResult(result);
    if (!Math_IsCallable(a.At(1))) {
        Error_Raise("array_create_ext :: argument 1 is neither a method or a function");
        return;
    }
    int32_t n = a.Int32(0);
    if (n <= 0) return;
    if (!SizeAllowed("array_create_ext", n)) return;
    ScopedValue made;
    RValue_Copy(&made.v, result);
    RefDynamicArrayOfRValue* out = made.v.arr;
    GrowTo(out, n);
    for (int32_t i = n - 1; i >= 0; --i) {
        RValue index = RValue_Real(i);
        ScopedValue value;
        Math_Call(self, other, &value.v, a.At(1), 1, &index);
        if (i < out->length) StoreInto(out, i, &value.v);
    }
}

// ---------------------------------------------------------------------------
// Sorting

// The function, self and other of the sort being run with a script
// comparison. A nested sort saves and restores the outer one's.
struct SortContext {
    const RValue* function = nullptr;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
} g_SortContext;

using Comparator = int (*)(const RValue*, const RValue*);

// Stable bottom-up merge sort of an index permutation. Every step is bounded
// by the run ends, never by what the comparison answers, so a comparison
// that is not a consistent order (a script function, numbers within the
// epsilon of each other) can only give an odd order, never a fault.
void MergeSort(std::vector<int32_t>& order, const std::vector<RValue>& values, Comparator compare) {
    size_t n = order.size();
    std::vector<int32_t> buffer(n);
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, o = lo;
            while (i < mid && j < hi) {
                // Take from the right run only when it orders strictly first.
                if (compare(&values[(size_t)order[j]], &values[(size_t)order[i]]) < 0) buffer[o++] = order[j++];
                else buffer[o++] = order[i++];
            }
            while (i < mid) buffer[o++] = order[i++];
            while (j < hi) buffer[o++] = order[j++];
        }
        order.swap(buffer);
    }
}

BUILTIN(F_array_sort) {
    (void)result;  // no result
    MathArgs a{argc, args};
    RefDynamicArrayOfRValue* arr = ArrayArg(a, "array_sort");
    if (!arr) return;
    const RValue* order = a.At(1);
    Comparator compare;
    SortContext saved = g_SortContext;
    struct Restore {
        SortContext saved;
        ~Restore() { g_SortContext = saved; }
    } restore{saved};
    ScopedValue function;
    if (Math_IsCallable(order)) {
        RValue_Copy(&function.v, order);
        g_SortContext = {&function.v, self, other};
        compare = Array_SortCompareScript;
    } else {
        compare = RValue_ToBool(order) ? Array_SortCompareAscending : Array_SortCompareDescending;
    }
    if (Immutable(arr)) {
        Error_Raise("Unable to resize an immutable array");
        return;
    }
    // The values are sorted as copies: a comparison function may read or
    // change the array meanwhile without moving anything under the sort.
    int32_t n = arr->length;
    struct Values {
        std::vector<RValue> v;
        ~Values() {
            for (RValue& x : v) RValue_Free(&x);
        }
    } values;
    values.v.resize((size_t)n, RValue_Undefined());
    for (int32_t i = 0; i < n; ++i) CopyElement(&values.v[(size_t)i], arr, i);
    std::vector<int32_t> perm((size_t)n);
    for (int32_t i = 0; i < n; ++i) perm[(size_t)i] = i;
    MergeSort(perm, values.v, compare);
    for (int32_t i = 0; i < n && i < arr->length; ++i) StoreInto(arr, i, &values.v[(size_t)perm[(size_t)i]]);
}

// ---------------------------------------------------------------------------
// Set operations

// Orders values by the value comparison with the current epsilon; arrays are
// refused ("Illegal array use"), and values that do not compare (undefined
// against a number) are "less" both ways, so each stays on its own.
struct ValueLess {
    bool operator()(const RValue* x, const RValue* y) const {
        int r = RValue_Compare(x, y, g_CompareEpsilon, true);
        return r == COMPARE_LESS || r == COMPARE_INCOMPARABLE;
    }
};
using ValueSet = std::set<const RValue*, ValueLess>;

// Fills the result array with copies of the set's values, in order.
void ResultFromSet(RefDynamicArrayOfRValue* out, const ValueSet& set) {
    GrowTo(out, (int32_t)set.size());
    int32_t i = 0;
    for (const RValue* v : set) StoreInto(out, i++, v);
}

BUILTIN(F_array_unique) {
    MathArgs a{argc, args};
    NewArrayResult(result);
    RefDynamicArrayOfRValue* arr = ArrayArg(a, "array_unique");
    if (!arr) return;
    MathRange r = RangeOf(a, 1, arr);
    ValueSet set;
    for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) set.insert(&arr->elements[i]);
    ResultFromSet(result->arr, set);
}

BUILTIN(F_array_unique_ext) {
    MathArgs a{argc, args};
    Result_Real(result, 0);
    RefDynamicArrayOfRValue* arr = ArrayArg(a, "array_unique_ext");
    if (!arr) return;
    MathRange r = RangeOf(a, 1, arr);
    ValueSet set;
    for (int32_t k = 0, i = r.start; k < r.count; ++k, i += r.step) set.insert(&arr->elements[i]);
    // Copies first: writing back overwrites the cells the set points at.
    struct Values {
        std::vector<RValue> v;
        ~Values() {
            for (RValue& x : v) RValue_Free(&x);
        }
    } distinct;
    for (const RValue* v : set) {
        distinct.v.push_back(RValue_Undefined());
        RValue_Copy(&distinct.v.back(), v);
    }
    int32_t written = 0;
    for (const RValue& v : distinct.v) {
        int32_t to = r.start + written * r.step;
        if (to >= 0 && to < arr->length) StoreInto(arr, to, &v);
        ++written;
    }
    Result_Real(result, written);
}

BUILTIN(F_array_union) {
    if (argc < 2) {
        Error_Raise("array_union :: needs at least 2 arguments to operate on");
        return;
    }
    if (!AllArrays(result, argc, args, "array_union")) return;
    ValueSet set;
    for (int i = 0; i < argc; ++i) {
        RefDynamicArrayOfRValue* arr = ArrayOf(ArrayCell(&args[i]));
        for (int32_t e = 0; e < arr->length; ++e) set.insert(&arr->elements[e]);
    }
    ResultFromSet(result->arr, set);
}

BUILTIN(F_array_intersection) {
    if (argc < 2) {
        Error_Raise("array_intersection :: needs at least 2 arguments to operate on");
        return;
    }
    if (!AllArrays(result, argc, args, "array_intersection")) return;
    std::map<const RValue*, int, ValueLess> counts;
    for (int i = 0; i < argc; ++i) {
        RefDynamicArrayOfRValue* arr = ArrayOf(ArrayCell(&args[i]));
        ValueSet seen;
        for (int32_t e = 0; e < arr->length; ++e) {
            const RValue* v = &arr->elements[e];
            if (!seen.insert(v).second) continue;
            ++counts[v];
        }
    }
    ValueSet common;
    for (const auto& [value, count] : counts)
        if (count == argc) common.insert(value);
    ResultFromSet(result->arr, common);
}

}  // namespace

void Direct_array_get(RValue* result, const RValue* array, int32_t index, bool reference) {
    RValue* cell = ArrayCell(array);
    if (!IsArrayValue(cell)) {
        RValue_SetUndefined(result);
        return;
    }
    if (!cell->arr) {
        Error_Raise("array_get :: takes 2 arguments");
        return;
    }
    g_ArrayIndexError.failed = 0;
    ArrayGet(result, nullptr, cell, index, reference);
}

void Direct_array_set(const RValue* array, int32_t index, const RValue* value) {
    RValue* cell = ArrayCell(array);
    if (!IsArrayValue(cell)) {
        Error_Raise("array_set :: argument 0 is not an array");
        return;
    }
    if (!cell->arr) {
        Error_Raise("array_set :: takes 3 arguments");
        return;
    }
    StoreChecked(cell->arr, index, value, "array_set :: variable Index [%d] out of range [%d]", "array_set");
}

int Array_SortCompareAscending(const RValue* a, const RValue* b) {
    return RValue_Compare(a, b, g_CompareEpsilon, false);
}

int Array_SortCompareDescending(const RValue* a, const RValue* b) { return -Array_SortCompareAscending(a, b); }

int Array_SortCompareScript(const RValue* a, const RValue* b) {
    if (!g_SortContext.function) return 0;
    struct CallArgs {
        RValue v[2] = {RValue_Undefined(), RValue_Undefined()};
        ~CallArgs() {
            RValue_Free(&v[0]);
            RValue_Free(&v[1]);
        }
    } call;
    RValue_Copy(&call.v[0], a);
    RValue_Copy(&call.v[1], b);
    ScopedValue r;
    Math_Call(g_SortContext.self, g_SortContext.other, &r.v, g_SortContext.function, 2, call.v);
    return RValue_ToInt32(&r.v);
}

void MathArrays_Register() {
    static const BuiltinEntry kBuiltins[] = {
        {"array_length", F_array_length, 1},
        {"array_length_1d", F_array_length, 1},
        {"array_length_2d", F_array_length_2d, 2},
        {"array_height_2d", F_array_height_2d, 1},
        {"array_get", F_array_get, 2},
        {"array_set", F_array_set, 3},
        {"array_set_pre", F_array_set_pre, 3},
        {"array_set_post", F_array_set_post, 3},
        // The 2D forms are registered with one argument fewer than they take.
        {"array_get_2D", F_array_get_2D, 2},
        {"array_set_2D", F_array_set_2D, 3},
        {"array_set_2D_pre", F_array_set_2D_pre, 3},
        {"array_set_2D_post", F_array_set_2D_post, 3},
        {"@@array_set_owner@@", F_array_set_owner, 1},
        {"array_create", F_array_create, -1},
        {"array_copy", F_array_copy, 5},
        {"array_resize", F_array_resize, 2},
        {"array_push", F_array_push, -1},
        {"array_pop", F_array_pop, 1},
        {"array_insert", F_array_insert, -1},
        {"array_delete", F_array_delete, 3},
        {"array_concat", F_array_concat, -1},
        {"array_first", F_array_first, 1},
        {"array_last", F_array_last, 1},
        {"array_equals", F_array_equals, 2},

        {"array_reverse", F_array_reverse, -1},
        {"array_reverse_ext", F_array_reverse_ext, -1},
        {"array_foreach", F_array_foreach, -1},
        {"array_all", F_array_all, -1},
        {"array_any", F_array_any, -1},
        {"array_find_index", F_array_find_index, -1},
        {"array_filter", F_array_filter, -1},
        {"array_filter_ext", F_array_filter_ext, -1},
        {"array_map", F_array_map, -1},
        {"array_map_ext", F_array_map_ext, -1},
        {"array_copy_while", F_array_copy_while, -1},
        {"array_reduce", F_array_reduce, -1},
        {"array_create_ext", F_array_create_ext, 2},

        {"array_sort", F_array_sort, 2},
        {"array_unique", F_array_unique, -1},
        {"array_unique_ext", F_array_unique_ext, -1},
        {"array_union", F_array_union, -1},
        {"array_intersection", F_array_intersection, -1},
    };
    Function_AddTable(kBuiltins);
}
