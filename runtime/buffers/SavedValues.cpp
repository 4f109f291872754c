#include "runtime/buffers/SavedValues.h"

#include <algorithm>
#include <utility>

#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Variable.h"

namespace {

// Largest save-flag table a save may ask for (the table's own limit).
constexpr int32_t SAVE_FLAG_LIMIT = 1000001;
// The table's size when nothing grew it.
constexpr int32_t SAVE_FLAG_DEFAULT = 10000;

bool Put(IBuffer* b, int32_t type, const RValue& v) { return b->WriteValue(type, &v) == BUFFER_OK; }
bool PutS32(IBuffer* b, int32_t n) { return Put(b, BUFFER_S32, RValue_Real(n)); }

bool GetNumber(IBuffer* b, int32_t type, double* out) {
    RValue v = RValue_Undefined();
    bool ok = b->ReadValue(type, &v) == BUFFER_OK;
    if (ok) {
        switch (RValue_Kind(v)) {
        case VALUE_REAL: case VALUE_BOOL: *out = v.real; break;
        case VALUE_INT32: *out = v.v32; break;
        case VALUE_INT64: *out = (double)v.v64; break;
        default: ok = false; break;
        }
    }
    RValue_Free(&v);
    return ok;
}

bool GetS32(IBuffer* b, int32_t* out) {
    double d;
    if (!GetNumber(b, BUFFER_S32, &d)) return false;
    *out = (int32_t)d;
    return true;
}

bool GetU64(IBuffer* b, int64_t* out) {
    RValue v = RValue_Undefined();
    bool ok = b->ReadValue(BUFFER_U64, &v) == BUFFER_OK;
    if (ok) {
        if (RValue_Kind(v) == VALUE_INT64) *out = v.v64;
        else if (RValue_Kind(v) == VALUE_REAL) *out = (int64_t)v.real;
        else ok = false;
    }
    RValue_Free(&v);
    return ok;
}

// Bytes between the cursor and the end of the buffer.
int64_t Remaining(const IBuffer* b) { return std::max<int64_t>(0, (int64_t)b->size - b->position); }

bool KnownKind(uint32_t kind) { return kind <= VALUE_REF || kind == VALUE_UNSET; }

bool WriteValue(const RValue* v, IBuffer* b, int depth) {
    uint32_t kind = RValue_Kind(*v);
    RValue word = RValue_Real((double)v->kind);
    if (!Put(b, BUFFER_U32, word)) return false;
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return Put(b, BUFFER_F64, RValue_Real(v->real));
    case VALUE_STRING: {
        const char* text = v->str ? RValue_Text(v) : "";
        return b->WriteString(text ? text : "") == BUFFER_OK;
    }
    case VALUE_ARRAY: {
        RefDynamicArrayOfRValue* a = v->arr;
        int32_t n = (a && depth < SAVED_VALUE_MAX_DEPTH) ? Array_Length(a) : 0;
        if (!PutS32(b, n)) return false;
        for (int32_t i = 0; i < n; ++i)
            if (!WriteValue(Array_Element(a, i), b, depth + 1)) return false;
        return true;
    }
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_REF:
        return Put(b, BUFFER_U64, RValue_Int64(v->v64));
    case VALUE_INT32:
        return PutS32(b, v->v32);
    default:
        return true;
    }
}

bool ReadValue(RValue* v, IBuffer* b, int depth) {
    uint32_t flags = v->flags & ~(RVALUE_FLAG_OWNS_PTR | RVALUE_FLAG_CELL_REFERENCE);
    RValue_SetUndefined(v);
    int32_t word;
    if (!GetS32(b, &word)) return false;
    uint32_t kind = (uint32_t)word & KIND_MASK;
    if (!KnownKind(kind)) return false;
    switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL: {
        double d;
        if (!GetNumber(b, BUFFER_F64, &d)) return false;
        *v = kind == VALUE_BOOL ? RValue_Bool(false) : RValue_Real(0);
        v->real = d;
        break;
    }
    case VALUE_STRING: {
        RValue text = RValue_Undefined();
        bool ok = b->ReadValue(BUFFER_STRING, &text) == BUFFER_OK && RValue_Kind(text) == VALUE_STRING &&
                  b->position <= b->size;  // a text without its terminating zero runs past the end
        if (ok) *v = text;
        else RValue_Free(&text);
        if (!ok) return false;
        break;
    }
    case VALUE_ARRAY: {
        int32_t n;
        if (!GetS32(b, &n) || n < 0 || depth >= SAVED_VALUE_MAX_DEPTH) return false;
        if ((int64_t)n * 4 > Remaining(b)) return false;  // every element takes at least its kind word
        RValue_SetNewArray(v, n);
        RefDynamicArrayOfRValue* a = v->arr;
        for (int32_t i = 0; i < n; ++i) {
            RValue* cell = Array_Element(a, i);
            if (!ReadValue(cell, b, depth + 1)) {
                RValue_SetUndefined(v);
                return false;
            }
            if (RValue_Kind(*cell) == VALUE_ARRAY && cell->arr) GC_WriteBarrier(a, cell->arr);
        }
        break;
    }
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_REF: {
        int64_t payload;
        if (!GetU64(b, &payload)) return false;
        v->v64 = payload;
        v->kind = kind;
        break;
    }
    case VALUE_INT32: {
        int32_t n;
        if (!GetS32(b, &n)) return false;
        *v = RValue_Int32(n);
        break;
    }
    case VALUE_NULL:
        *v = RValue_Null();
        break;
    case VALUE_UNSET:
        *v = RValue_Unset();
        break;
    default:  // undefined, and kinds whose payload was a live object
        *v = RValue_Undefined();
        break;
    }
    v->flags = flags;
    return true;
}

// The largest save-flag table a load asked for in this process.
int32_t g_LoadedFlagCount = 0;

// The table's size is not published. It starts at its first size, covers
// every global, and grows past that only through a load (nothing else sets
// flags beyond the globals), so the flags are looked for up to the largest of
// the three; the count written reaches just past the highest flag set.
int32_t SaveFlagCount() {
    int32_t probe = std::max({SAVE_FLAG_DEFAULT, Variable_GlobalCount(), g_LoadedFlagCount});
    int32_t highest = -1;
    for (int32_t p = 0; p < probe; ++p)
        if (Variable_GlobalIsSaved(VARIABLE_ID_BASE + p)) highest = p;
    return std::max(SAVE_FLAG_DEFAULT, highest + 1);
}

}  // namespace

bool RValue_WriteToBuffer(const RValue* value, IBuffer* buffer) {
    if (!value || !buffer) return false;
    return WriteValue(value, buffer, 0);
}

bool RValue_ReadFromBuffer(RValue* value, IBuffer* buffer) {
    if (!value) return false;
    if (!buffer) {
        RValue_SetUndefined(value);
        return false;
    }
    return ReadValue(value, buffer, 0);
}

// ---------------------------------------------------------------------------
// SavedValueList

SavedValueList::~SavedValueList() { Clear(); }

SavedValueList::SavedValueList(SavedValueList&& other) noexcept : values(std::move(other.values)) {
    other.values.clear();
}

SavedValueList& SavedValueList::operator=(SavedValueList&& other) noexcept {
    if (this != &other) {
        Clear();
        values = std::move(other.values);
        other.values.clear();
    }
    return *this;
}

void SavedValueList::Clear() {
    for (RValue& v : values) RValue_Free(&v);
    values.clear();
}

// ---------------------------------------------------------------------------
// Globals

bool Variable_SaveGlobals(IBuffer* buffer) {
    if (!buffer) return false;
    int32_t count = Variable_GlobalCount();
    if (!PutS32(buffer, count)) return false;
    QVObjectBase* g = g_GlobalObject;
    for (int32_t i = 0; i < count; ++i) {
        RValue unset = RValue_Unset();
        const RValue* cell = (g && g->slots && (uint32_t)i < g->slotCount) ? &g->slots[i] : &unset;
        if (!RValue_WriteToBuffer(cell, buffer)) return false;
    }
    int32_t flags = SaveFlagCount();
    if (!PutS32(buffer, flags)) return false;
    for (int32_t p = 0; p < flags; ++p)
        if (!PutS32(buffer, Variable_GlobalIsSaved(VARIABLE_ID_BASE + p) ? 1 : 0)) return false;
    return true;
}

SavedGlobalsStatus SavedGlobals_Parse(IBuffer* buffer, SavedGlobals* out) {
    out->globals.Clear();
    out->saveFlags.clear();
    if (!buffer) return SAVED_GLOBALS_DAMAGED;
    int32_t count;
    if (!GetS32(buffer, &count) || count < 0) return SAVED_GLOBALS_DAMAGED;
    if (count != Variable_GlobalCount()) return SAVED_GLOBALS_FORMAT_CHANGED;
    if ((int64_t)count * 4 > Remaining(buffer)) return SAVED_GLOBALS_DAMAGED;
    out->globals.values.reserve((size_t)count);
    for (int32_t i = 0; i < count; ++i) {
        out->globals.values.push_back(RValue_Undefined());
        if (!RValue_ReadFromBuffer(&out->globals.values.back(), buffer)) return SAVED_GLOBALS_DAMAGED;
    }
    int32_t flags;
    if (!GetS32(buffer, &flags) || flags < 0 || flags > SAVE_FLAG_LIMIT) return SAVED_GLOBALS_DAMAGED;
    if ((int64_t)flags * 4 > Remaining(buffer)) return SAVED_GLOBALS_DAMAGED;
    out->saveFlags.resize((size_t)flags);
    for (int32_t p = 0; p < flags; ++p) {
        double d;
        if (!GetNumber(buffer, BUFFER_S32, &d)) return SAVED_GLOBALS_DAMAGED;
        RValue n = RValue_Real(d);
        out->saveFlags[(size_t)p] = Arg_GetBool(&n, 0) ? 1 : 0;
    }
    return SAVED_GLOBALS_OK;
}

void SavedGlobals_Apply(SavedGlobals* saved) {
    QVObjectBase* g = g_GlobalObject;
    std::vector<RValue>& values = saved->globals.values;
    if (g && !values.empty()) Variable_EnsureGlobalSlot((int32_t)values.size() - 1);
    for (size_t i = 0; i < values.size(); ++i) {
        RValue& v = values[i];
        if (!g || !g->slots || i >= g->slotCount) continue;
        RValue* cell = &g->slots[i];
        uint32_t keep = cell->flags;
        bool wasUnset = RValue_Kind(*cell) == VALUE_UNSET;
        if (RValue_IsReleasable(RValue_Kind(*cell))) RValue_Free(cell);
        *cell = v;  // the slot takes over what the read value holds
        cell->flags = wasUnset ? 7u : keep;
        if (RValue_Kind(*cell) == VALUE_ARRAY && cell->arr) GC_WriteBarrier(g, cell->arr);
        v = RValue_Undefined();
    }
    saved->globals.Clear();
    int32_t known = std::max(SaveFlagCount(), (int32_t)saved->saveFlags.size());
    g_LoadedFlagCount = std::max(g_LoadedFlagCount, (int32_t)saved->saveFlags.size());
    for (int32_t p = 0; p < known; ++p) {
        bool on = (size_t)p < saved->saveFlags.size() && saved->saveFlags[(size_t)p];
        if (on || Variable_GlobalIsSaved(VARIABLE_ID_BASE + p)) Variable_SetGlobalSaved(VARIABLE_ID_BASE + p, on);
    }
}

bool Variable_LoadGlobals(IBuffer* buffer) {
    SavedGlobals saved;
    SavedGlobalsStatus status = SavedGlobals_Parse(buffer, &saved);
    if (status == SAVED_GLOBALS_FORMAT_CHANGED) Error_Raise("Save game format has changed");
    if (status != SAVED_GLOBALS_OK) return false;
    SavedGlobals_Apply(&saved);
    return true;
}

// ---------------------------------------------------------------------------
// Typed reads and writes

bool SaveWrite_S32(IBuffer* b, int32_t value) { return PutS32(b, value); }
bool SaveWrite_U32(IBuffer* b, uint32_t value) { return Put(b, BUFFER_U32, RValue_Real((double)value)); }
bool SaveWrite_F32(IBuffer* b, float value) { return Put(b, BUFFER_F32, RValue_Real((double)value)); }
bool SaveWrite_F64(IBuffer* b, double value) { return Put(b, BUFFER_F64, RValue_Real(value)); }
bool SaveWrite_Text(IBuffer* b, const char* text) { return b->WriteString(text ? text : "") == BUFFER_OK; }

bool SaveRead_S32(IBuffer* b, int32_t* out) { return GetS32(b, out); }

bool SaveRead_U32(IBuffer* b, uint32_t* out) {
    double d;
    if (!GetNumber(b, BUFFER_U32, &d)) return false;
    *out = (uint32_t)(int64_t)d;
    return true;
}

bool SaveRead_F32(IBuffer* b, float* out) {
    double d;
    if (!GetNumber(b, BUFFER_F32, &d)) return false;
    *out = (float)d;
    return true;
}

bool SaveRead_F64(IBuffer* b, double* out) { return GetNumber(b, BUFFER_F64, out); }

bool SaveRead_Text(IBuffer* b, std::string* out) {
    RValue text = RValue_Undefined();
    bool ok = b->ReadValue(BUFFER_STRING, &text) == BUFFER_OK && RValue_Kind(text) == VALUE_STRING &&
              b->position <= b->size;
    if (ok) {
        const char* t = RValue_Text(&text);
        out->assign(t ? t : "");
    }
    RValue_Free(&text);
    return ok;
}

int64_t SaveRead_Remaining(const IBuffer* b) { return Remaining(b); }
