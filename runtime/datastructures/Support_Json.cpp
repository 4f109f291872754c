#include "runtime/datastructures/Support_Json.h"

#include <json-c/json.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/core/MemoryManager.h"

namespace {

// Containers, arrays and structs being written at the moment; a value met
// again inside itself is written as null.
std::vector<const void*> g_Writing;

struct WritingGuard {
    explicit WritingGuard(const void* p) { g_Writing.push_back(p); }
    ~WritingGuard() { g_Writing.pop_back(); }
    WritingGuard(const WritingGuard&) = delete;
    WritingGuard& operator=(const WritingGuard&) = delete;
};

bool BeingWritten(const void* p) {
    for (const void* w : g_Writing)
        if (w == p) return true;
    return false;
}

// The container index a marked value holds.
int32_t MarkedIndex(const RValue* v) {
    RValue plain = *v;
    plain.kind &= KIND_MASK;
    switch (plain.kind) {
    case VALUE_REAL:
    case VALUE_BOOL: return Real_TruncToInt32(plain.real);
    case VALUE_INT32:
    case VALUE_REF: return plain.v32;
    case VALUE_INT64: return (int32_t)plain.v64;
    default: return -1;
    }
}

json_object* ListToArray(CDS_List* list) {
    WritingGuard guard(list);
    json_object* array = json_object_new_array();
    for (int32_t i = 0; i < list->count; ++i) json_object_array_add(array, Json_ValueToObject(&list->items[i]));
    return array;
}

json_object* ArrayToJson(RefDynamicArrayOfRValue* a) {
    WritingGuard guard(a);
    json_object* array = json_object_new_array();
    for (int32_t i = 0; i < a->length; ++i) json_object_array_add(array, Json_ValueToObject(&a->elements[i]));
    return array;
}

json_object* Int64ToJson(int64_t x) {
    if (x >= -2147483647LL && x <= 2147483646LL) return json_object_new_int((int32_t)x);
    double d = (double)x;
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0 && (int64_t)d == x) return json_object_new_double(d);
    char text[64];
    std::snprintf(text, sizeof text, "@i64@%" PRIx64 "$i64$", (uint64_t)x);
    return json_object_new_string(text);
}

void AppendEscaped(std::string& out, const char* text, size_t length) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = (unsigned char)text[i];
        switch (c) {
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '"': out += "\\\""; break;
        case '/': out += "\\/"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else {
                out += (char)c;
            }
        }
    }
    out += '"';
}

void AppendDouble(std::string& out, double d) {
    if (std::isnan(d)) {
        out += "\"nan\"";
        return;
    }
    if (std::isinf(d)) {
        out += d > 0 ? "\"infinity\"" : "\"-infinity\"";
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.32g", d);
    out += text;
    if (!std::strchr(text, '.')) out += ".0";
}

void Write(std::string& out, json_object* o) {
    if (!o) {
        out += "null";
        return;
    }
    switch (json_object_get_type(o)) {
    case json_type_null: out += "null"; break;
    case json_type_boolean: out += json_object_get_boolean(o) ? "true" : "false"; break;
    case json_type_double: AppendDouble(out, json_object_get_double(o)); break;
    case json_type_int: {
        char text[32];
        std::snprintf(text, sizeof text, "%" PRId64, json_object_get_int64(o));
        out += text;
        break;
    }
    case json_type_string: AppendEscaped(out, json_object_get_string(o), (size_t)json_object_get_string_len(o)); break;
    case json_type_object: {
        out += '{';
        bool first = true;
        json_object_object_foreach(o, key, value) {
            if (!first) out += ',';
            first = false;
            out += ' ';
            AppendEscaped(out, key, std::strlen(key));
            out += ": ";
            Write(out, value);
        }
        out += " }";
        break;
    }
    case json_type_array: {
        out += '[';
        size_t n = json_object_array_length(o);
        for (size_t i = 0; i < n; ++i) {
            out += i ? ", " : " ";
            Write(out, json_object_array_get_idx(o, i));
        }
        out += " ]";
        break;
    }
    }
}

// "@i64@<hex>$i64$" as written for 64-bit integers.
bool ParseInt64Text(const char* text, size_t length, int64_t* out) {
    if (length <= 10 || std::strncmp(text, "@i64@", 5) != 0 || std::strcmp(text + length - 5, "$i64$") != 0)
        return false;
    *out = (int64_t)std::strtoull(text + 5, nullptr, 16);
    return true;
}

RValue NullPointer() { return RValue_Ptr(nullptr); }

RValue Marked(int32_t index, uint32_t mark) {
    RValue v = RValue_Real(index);
    v.kind |= mark;
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing

json_object* Json_ValueToObject(const RValue* v) {
    if (v->kind != VALUE_UNSET && (v->kind & DS_MARK_MAP)) {
        DsLock lock;
        CDS_Map* map = DsMap_Lookup(MarkedIndex(v));
        return map && !BeingWritten(map) ? Json_MapToObject(map) : nullptr;
    }
    if (v->kind != VALUE_UNSET && (v->kind & DS_MARK_LIST)) {
        DsLock lock;
        CDS_List* list = DsList_Lookup(MarkedIndex(v));
        return list && !BeingWritten(list) ? ListToArray(list) : nullptr;
    }
    switch (RValue_Kind(*v)) {
    case VALUE_INT32:
    case VALUE_REF: return json_object_new_int(v->v32);
    case VALUE_REAL: return json_object_new_double(v->real);
    case VALUE_STRING: return json_object_new_string(RValue_Text(v));
    case VALUE_ARRAY: return v->arr && !BeingWritten(v->arr) ? ArrayToJson(v->arr) : nullptr;
    case VALUE_PTR: {
        if (!v->ptr) return nullptr;
        char text[32];
        std::snprintf(text, sizeof text, "%p", v->ptr);
        return json_object_new_string(text);
    }
    case VALUE_OBJECT: {
        if (!v->obj || BeingWritten(v->obj)) return nullptr;
        WritingGuard guard(v->obj);
        return Struct_ToJson(v->obj);
    }
    case VALUE_INT64: return Int64ToJson(v->v64);
    case VALUE_BOOL: return json_object_new_boolean(v->real != 0.0);
    default: return nullptr;
    }
}

json_object* Json_MapToObject(CDS_Map* map) {
    DsLock lock;
    WritingGuard guard(map);
    json_object* object = json_object_new_object();
    for (DsHashNode* n = map->FirstNode(); n; n = map->NextNode(n)) {
        std::string key = RValue_Kind(n->key) == VALUE_STRING ? RValue_Text(&n->key) : RValue_ToText(&n->key);
        json_object_object_add(object, key.c_str(), Json_ValueToObject(&n->value));
    }
    return object;
}

std::string Json_WriteText(json_object* value) {
    std::string out;
    Write(out, value);
    return out;
}

std::string Json_ValueToText(const RValue* value) {
    json_object* o = Json_ValueToObject(value);
    std::string text = Json_WriteText(o);
    json_object_put(o);
    return text;
}

bool Json_EncodeMapText(int32_t mapIndex, char** text) {
    DsLock lock;
    CDS_Map* map = DsMap_Lookup(mapIndex);
    if (!map) return false;
    json_object* o = Json_MapToObject(map);
    std::string written = Json_WriteText(o);
    json_object_put(o);
    MemoryManager_Free(*text);
    *text = String_Duplicate(written.c_str());
    return true;
}

// ---------------------------------------------------------------------------
// Reading

json_object* Json_Parse(const char* text) {
    if (!text) return nullptr;
    json_tokener* tokener = json_tokener_new();
    if (!tokener) return nullptr;
    // Length -1: the terminator is part of the input, so a number at the very
    // end is complete rather than waiting for more digits.
    json_object* o = json_tokener_parse_ex(tokener, text, -1);
    if (json_tokener_get_error(tokener) != json_tokener_success) {
        json_object_put(o);
        o = nullptr;
    }
    json_tokener_free(tokener);
    return o;
}

void Json_ScalarToValue(json_object* o, RValue* out) {
    switch (o ? json_object_get_type(o) : json_type_null) {
    case json_type_null: *out = NullPointer(); break;
    case json_type_boolean: *out = RValue_Real(json_object_get_boolean(o) ? 1.0 : 0.0); break;
    case json_type_double:
    // Whole numbers keep all 64 bits until they become a real.
    case json_type_int: *out = RValue_Real(json_object_get_double(o)); break;
    case json_type_string: {
        const char* text = json_object_get_string(o);
        size_t length = (size_t)json_object_get_string_len(o);
        int64_t x = 0;
        if (ParseInt64Text(text, length, &x))
            *out = RValue_Int64(x);
        else
            RValue_InitStringCopy(out, text);
        break;
    }
    default: *out = RValue_Undefined(); break;
    }
}

void Json_ObjectToValue(json_object* o, RValue* out) {
    json_type type = o ? json_object_get_type(o) : json_type_null;
    if (type == json_type_object) {
        Struct_Create(out);
        QVObjectBase* object = out->obj;
        object->className = "___struct___";
        json_object_object_foreach(o, key, member) {
            RValue v;
            Json_ObjectToValue(member, &v);
            ObjectBase_SetMemberValue(object, key, &v);
            RValue_Free(&v);
        }
        return;
    }
    if (type == json_type_array) {
        int32_t n = (int32_t)json_object_array_length(o);
        RValue_SetNewArray(out, n);
        RefDynamicArrayOfRValue* array = out->arr;
        for (int32_t i = n - 1; i >= 0; --i) {
            RValue v;
            Json_ObjectToValue(json_object_array_get_idx(o, (size_t)i), &v);
            OwnerScope scope(array);
            RValue_Copy(&array->elements[i], &v);
            RValue_Free(&v);
        }
        return;
    }
    Json_ScalarToValue(o, out);
}

namespace {

// The key texts of one decode: a text's maps mostly repeat their keys, so
// each key's text is made once and shared by every map that has it (texts
// are shared by reference anyway). The first few thousand keys are kept;
// past them a key gets a text of its own.
class KeyTexts {
public:
    KeyTexts() = default;
    KeyTexts(const KeyTexts&) = delete;
    KeyTexts& operator=(const KeyTexts&) = delete;
    ~KeyTexts() {
        for (auto& entry : texts_) RValue_Free(&entry.second);
    }

    // The key as a text value; the caller frees it.
    RValue Get(const char* key) {
        RValue k = RValue_Undefined();
        auto found = texts_.find(std::string_view(key));
        if (found != texts_.end()) {
            RValue_Copy(&k, &found->second);
            return k;
        }
        RValue_InitStringCopy(&k, key);
        if (texts_.size() < kKept) {
            RValue kept = RValue_Undefined();
            RValue_Copy(&kept, &k);
            texts_.emplace(std::string_view(SharedString_Text(kept.str)), kept);
        }
        return k;
    }

private:
    static constexpr size_t kKept = 4096;
    std::unordered_map<std::string_view, RValue> texts_;  // viewing the kept texts
};

int32_t NewMap(json_object* o, KeyTexts& keys);
int32_t NewList(json_object* a, KeyTexts& keys);

void FillMap(json_object* o, CDS_Map* map, KeyTexts& keys) {
    if (!o || !map || json_object_get_type(o) != json_type_object) return;
    DsLock lock;
    json_object_object_foreach(o, key, member) {
        RValue k = keys.Get(key), v;
        switch (member ? json_object_get_type(member) : json_type_null) {
        case json_type_object: v = Marked(NewMap(member, keys), DS_MARK_MAP); break;
        case json_type_array: v = Marked(NewList(member, keys), DS_MARK_LIST); break;
        case json_type_null: v = NullPointer(); break;
        default: Json_ScalarToValue(member, &v); break;
        }
        // A repeated key keeps its first value; a nested container made for
        // a refused value is destroyed again.
        if (!map->Add(&k, &v)) DsValue_DestroyNested(&v);
        RValue_Free(&k);
        RValue_Free(&v);
    }
}

int32_t NewMap(json_object* o, KeyTexts& keys) {
    DsLock lock;
    int32_t index = DsMap_CreateIndex(0);
    CDS_Map* map = DsMap_Lookup(index);
    if (o && json_object_get_type(o) == json_type_object) map->FitChains(json_object_object_length(o));
    FillMap(o, map, keys);
    return index;
}

int32_t NewList(json_object* a, KeyTexts& keys) {
    DsLock lock;
    int32_t index = DsList_Create();
    CDS_List* list = DsList_Lookup(index);
    size_t n = a && json_object_get_type(a) == json_type_array ? json_object_array_length(a) : 0;
    // The list holds exactly its elements: adding grows a list by 16 cells at
    // least, which is most of the memory of a decoded text of short arrays.
    if (n > 0 && n <= (size_t)INT32_MAX) list->Reserve((int32_t)n);
    for (size_t i = 0; i < n; ++i) {
        json_object* element = json_object_array_get_idx(a, i);
        RValue v;
        switch (element ? json_object_get_type(element) : json_type_null) {
        case json_type_object: v = Marked(NewMap(element, keys), DS_MARK_MAP); break;
        case json_type_array: v = Marked(NewList(element, keys), DS_MARK_LIST); break;
        case json_type_null: v = RValue_Undefined(); break;
        default: Json_ScalarToValue(element, &v); break;
        }
        list->Add(&v);
        RValue_Free(&v);
    }
    return index;
}

}  // namespace

void Json_FillMapFromObject(json_object* o, CDS_Map* map) {
    KeyTexts keys;
    FillMap(o, map, keys);
}

int32_t Json_ObjectToNewMap(json_object* o) {
    KeyTexts keys;
    return NewMap(o, keys);
}

int32_t Json_ArrayToNewList(json_object* a) {
    KeyTexts keys;
    return NewList(a, keys);
}

int32_t Json_DecodeToMap(const char* text, int32_t mapIndex) {
    json_object* o = Json_Parse(text);
    if (!o || json_object_get_type(o) != json_type_object) {
        json_object_put(o);
        return -1;
    }
    int32_t result = -1;
    if (mapIndex < 0) {
        result = Json_ObjectToNewMap(o);
    } else {
        DsLock lock;
        Json_FillMapFromObject(o, DsMap_Lookup(mapIndex));
    }
    json_object_put(o);
    return result;
}

void Json_InstallHooks() { g_ValueToJson = Json_ValueToObject; }
