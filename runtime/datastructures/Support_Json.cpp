#include "runtime/datastructures/Support_Json.h"

#include <json-c/json.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

// A string member's value: "@i64@...$i64$" as the int64, else the text.
void TextToValue(const char* text, size_t length, RValue* out) {
    int64_t x = 0;
    if (ParseInt64Text(text, length, &x))
        *out = RValue_Int64(x);
    else
        RValue_InitStringCopy(out, text);
}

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
    for (const DsHashNode& entry : DsMapEntries(map)) {
        const DsHashNode* n = &entry;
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

json_object* Json_Parse(const char* text, int depth) {
    if (!text) return nullptr;
    json_tokener* tokener = json_tokener_new_ex(depth);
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
        TextToValue(json_object_get_string(o), (size_t)json_object_get_string_len(o), out);
        break;
    }
    default: *out = RValue_Undefined(); break;
    }
}

void Json_ObjectToValue(json_object* o, RValue* out) {
    // out holds no reference, but may hold any bits: the array's set-up
    // would free what they seem to refer to.
    *out = RValue_Undefined();
    json_type type = o ? json_object_get_type(o) : json_type_null;
    if (type == json_type_object) {
        Struct_Create(out);
        QVObjectBase* object = out->obj;
        object->className = "___struct___";
        json_object_object_foreach(o, key, member) {
            RValue v = RValue_Undefined();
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
            RValue v = RValue_Undefined();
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

// The refusal of the last read on this thread.
thread_local JsonRefusal t_Refusal = JSON_REFUSED_NONE;
thread_local std::string t_RefusalWhy;

void ClearRefusal() {
    t_Refusal = JSON_REFUSED_NONE;
    t_RefusalWhy.clear();
}

void Refuse(JsonRefusal kind, std::string why) {
    t_Refusal = kind;
    t_RefusalWhy = std::move(why);
}

// Whether the text holds more objects and arrays than its length allows
// (refused then, with the reason kept). One pass over the bytes, counting
// the openings outside double-quoted strings.
bool TooManyContainers(const char* text, size_t length) {
    const size_t allowed = std::max(JSON_CONTAINERS_FREE, length / JSON_TEXT_PER_CONTAINER);
    size_t count = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '"') {
            for (++p; *p && *p != '"'; ++p)
                if (*p == '\\' && p[1]) ++p;
            if (!*p) break;
        } else if ((*p == '{' || *p == '[') && ++count > allowed) {
            char why[160];
            std::snprintf(why, sizeof why,
                          "holds more than %zu objects and arrays in %zu bytes (at most %zu, or one for every %zu "
                          "bytes of text)",
                          allowed, length, JSON_CONTAINERS_FREE, JSON_TEXT_PER_CONTAINER);
            Refuse(JSON_REFUSED_CONTAINERS, why);
            return true;
        }
    }
    return false;
}

// Whether a text the direct readers gave up may go to the tree's parser
// (refused when it is too long, with the reason kept).
bool TreeMayRead(size_t length) {
    if (length <= JSON_TREE_TEXT_MAX) return true;
    char why[160];
    std::snprintf(why, sizeof why, "is %zu bytes of text that is not plain JSON (at most %zu)", length,
                  JSON_TREE_TEXT_MAX);
    Refuse(JSON_REFUSED_TREE_TEXT, why);
    return false;
}

void RefuseDepth() {
    char why[96];
    std::snprintf(why, sizeof why, "is nested deeper than %d objects and arrays", JSON_DEPTH_MAX);
    Refuse(JSON_REFUSED_DEPTH, why);
}

// Plain JSON, read from the text itself: objects, arrays, double-quoted
// strings whose escapes are those of the standard (no \u0000 and no
// surrogates), numbers of the standard's form, lower-case literals, nested
// as deep as the tree's parser takes. The readers below build values
// straight from such texts, with no parsed tree in between, and give every
// other text (the tree's parser also takes comments, single quotes, other
// literals and more) to the tree untouched, unless it is nested deeper than
// the tree would take.
class PlainText {
protected:
    PlainText(const char* text, int deepest) : p_(text), deepest_(deepest) {}

    // The tree's parser refuses deeper texts too (it is given the same
    // limit), so a text found deeper is no JSON: TooDeep tells it from one
    // the tree may read. A value's depth counts the containers around it
    // and itself, a number or a text as a container does (the tree's parser
    // counts so): a container at the deepest level holds nothing.

public:
    bool TooDeep() const { return tooDeep_; }

protected:
    // At an opening past the deepest level: noted, and the read gives up.
    bool Deeper(int depth) {
        if (depth < deepest_) return true;
        tooDeep_ = true;
        return false;
    }

    void Space() {
        while (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r') ++p_;
    }

    // After a number or literal: the value ends here.
    bool Ends() const {
        char c = *p_;
        return c == ',' || c == ']' || c == '}' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
    }

    // At a container's opening: past it; true when it closes at once.
    bool Open(char close) {
        ++p_;
        Space();
        if (*p_ != close) return false;
        ++p_;
        return true;
    }

    // After a member or element: 1 when a comma leads to another, 0 when the
    // container closes here, -1 for anything else.
    int Next(char close) {
        Space();
        if (*p_ == close) {
            ++p_;
            return 0;
        }
        if (*p_ != ',') return -1;
        ++p_;
        Space();
        return 1;
    }

    // A member's name (into text_) and its colon.
    bool Name() {
        if (*p_ != '"' || !String()) return false;
        Space();
        if (*p_ != ':') return false;
        ++p_;
        Space();
        return true;
    }

    bool Word(const char* word) {
        size_t n = std::strlen(word);
        if (std::strncmp(p_, word, n) != 0) return false;
        p_ += n;
        return Ends();
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // A string at the opening quote, into text_.
    bool String() {
        ++p_;
        text_.clear();
        for (;;) {
            const char* run = p_;
            while ((unsigned char)*p_ >= 0x20 && *p_ != '"' && *p_ != '\\') ++p_;
            text_.append(run, (size_t)(p_ - run));
            const char c = *p_;
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c != '\\') return false;  // the end of the text or a control character
            const char e = p_[1];
            p_ += 2;
            switch (e) {
            case '"': text_ += '"'; break;
            case '\\': text_ += '\\'; break;
            case '/': text_ += '/'; break;
            case 'b': text_ += '\b'; break;
            case 'f': text_ += '\f'; break;
            case 'n': text_ += '\n'; break;
            case 'r': text_ += '\r'; break;
            case 't': text_ += '\t'; break;
            case 'u': {
                uint32_t code = 0;
                for (int i = 0; i < 4; ++i) {
                    int h = Hex(p_[i]);
                    if (h < 0) return false;
                    code = code << 4 | (uint32_t)h;
                }
                p_ += 4;
                if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) return false;
                if (code < 0x80) {
                    text_ += (char)code;
                } else if (code < 0x800) {
                    text_ += (char)(0xC0 | code >> 6);
                    text_ += (char)(0x80 | (code & 0x3F));
                } else {
                    text_ += (char)(0xE0 | code >> 12);
                    text_ += (char)(0x80 | (code >> 6 & 0x3F));
                    text_ += (char)(0x80 | (code & 0x3F));
                }
                break;
            }
            default: return false;
            }
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // Whole numbers of up to 18 digits are exact as 64-bit integers and become
    // the real they convert to, as the tree's integers do; other numbers are
    // read as doubles, and one out of a double's range is left to the tree.
    bool Number(double* out) {
        const char* start = p_;
        if (*p_ == '-') ++p_;
        const char* digits = p_;
        if (*p_ == '0') ++p_;
        else if (Digit(*p_)) while (Digit(*p_)) ++p_;
        else return false;
        const size_t wholeDigits = (size_t)(p_ - digits);
        bool whole = true;
        if (*p_ == '.') {
            whole = false;
            ++p_;
            if (!Digit(*p_)) return false;
            while (Digit(*p_)) ++p_;
        }
        if (*p_ == 'e' || *p_ == 'E') {
            whole = false;
            ++p_;
            if (*p_ == '+' || *p_ == '-') ++p_;
            if (!Digit(*p_)) return false;
            while (Digit(*p_)) ++p_;
        }
        if (!Ends()) return false;
        if (whole && wholeDigits <= 18) {
            int64_t x = 0;
            for (const char* d = digits; d < p_; ++d) x = x * 10 + (*d - '0');
            *out = (double)(*start == '-' ? -x : x);
            return true;
        }
        if (whole) return false;
        number_.assign(start, (size_t)(p_ - start));
        errno = 0;
        char* end = nullptr;
        double d = std::strtod(number_.c_str(), &end);
        if (errno != 0 || end != number_.c_str() + number_.size() || std::isinf(d)) return false;
        *out = d;
        return true;
    }

    const char* p_;
    std::string text_;    // the last string read
    std::string number_;
    const int deepest_;
    bool tooDeep_ = false;
};

// Maps and lists from a plain text with no repeated key and nothing after
// the outer object but spaces. What it builds is what the tree would give,
// container for container in the same slots. It gives any other text back:
// every container it made is destroyed again and the slot tables are as
// they were, so the caller can hand the text to the tree's parser.
class DirectDecoder : PlainText {
public:
    using PlainText::TooDeep;
    DirectDecoder(const char* text, int deepest, KeyTexts& keys) : PlainText(text, deepest), keys_(keys) {}
    DirectDecoder(const DirectDecoder&) = delete;
    DirectDecoder& operator=(const DirectDecoder&) = delete;

    // The new map's index, or -1 when the text is for the tree's parser.
    int32_t Document() {
        DsLock lock;
        const int32_t maps = DsTable_Of(DS_KIND_MAP)->count, lists = DsTable_Of(DS_KIND_LIST)->count;
        Space();
        int32_t index = -1;
        if (*p_ == '{' && Object(&index, 1)) {
            Space();
            if (*p_ == '\0') return index;
            DsMap_DestroyAt(index);
        }
        DsTable_TrimTo(DS_KIND_MAP, maps);
        DsTable_TrimTo(DS_KIND_LIST, lists);
        return -1;
    }

private:
    // One value into out (a container as its marked index); null is a null
    // pointer in a map and undefined in a list.
    bool Value(RValue* out, bool inList, int depth) {
        if (!Deeper(depth)) return false;
        int32_t index = -1;
        switch (*p_) {
        case '{':
            if (!Object(&index, depth + 1)) return false;
            *out = Marked(index, DS_MARK_MAP);
            return true;
        case '[':
            if (!Array(&index, depth + 1)) return false;
            *out = Marked(index, DS_MARK_LIST);
            return true;
        case '"':
            if (!String()) return false;
            TextToValue(text_.c_str(), text_.size(), out);
            return true;
        case 't':
            if (!Word("true")) return false;
            *out = RValue_Real(1.0);
            return true;
        case 'f':
            if (!Word("false")) return false;
            *out = RValue_Real(0.0);
            return true;
        case 'n':
            if (!Word("null")) return false;
            *out = inList ? RValue_Undefined() : NullPointer();
            return true;
        default: {
            double d = 0;
            if (!(*p_ == '-' || Digit(*p_)) || !Number(&d)) return false;
            *out = RValue_Real(d);
            return true;
        }
        }
    }

    // Frees the values waiting above base, destroying their containers.
    void Drop(size_t base) {
        for (size_t i = base; i < pending_.size(); ++i) {
            DsValue_DestroyNested(&pending_[i]);
            RValue_Free(&pending_[i]);
        }
        pending_.resize(base);
    }

    // An object at its brace: the map is made first (so it takes its slot
    // before its members' containers do), filled once its last member is read.
    bool Object(int32_t* index, int depth) {
        *index = DsMap_CreateIndex(0);
        const size_t base = pending_.size();
        bool read = Open('}');
        while (!read) {
            if (!Name()) break;
            pending_.push_back(keys_.Get(text_.c_str()));
            RValue v = RValue_Undefined();
            if (!Value(&v, false, depth)) break;
            pending_.push_back(v);
            const int next = Next('}');
            if (next < 0) break;
            read = next == 0;
        }
        size_t kept = base;  // the values below kept are the map's now
        if (read) {
            CDS_Map* map = DsMap_Lookup(*index);
            map->FitChains((int32_t)((pending_.size() - base) / 2));
            for (; kept < pending_.size(); kept += 2) {
                if (!map->Add(&pending_[kept], &pending_[kept + 1])) break;  // a repeated key
                RValue_Free(&pending_[kept]);
                RValue_Free(&pending_[kept + 1]);
            }
            read = kept == pending_.size();
        }
        Drop(kept);
        pending_.resize(base);
        if (!read) DsMap_DestroyAt(*index);
        return read;
    }

    bool Array(int32_t* index, int depth) {
        *index = DsList_Create();
        const size_t base = pending_.size();
        bool read = Open(']');
        while (!read) {
            RValue v = RValue_Undefined();
            if (!Value(&v, true, depth)) break;
            pending_.push_back(v);
            const int next = Next(']');
            if (next < 0) break;
            read = next == 0;
        }
        if (!read) {
            Drop(base);
            DsList_DestroyAt(*index);
            return false;
        }
        CDS_List* list = DsList_Lookup(*index);
        const size_t n = pending_.size() - base;
        if (n > 0 && n <= (size_t)INT32_MAX) list->Reserve((int32_t)n);
        for (size_t i = base; i < pending_.size(); ++i) {
            list->Add(&pending_[i]);
            RValue_Free(&pending_[i]);
        }
        pending_.resize(base);
        return true;
    }

    KeyTexts& keys_;
    std::vector<RValue> pending_;  // members (key, value) and elements read, innermost container last
};

// Values from a plain text (structs and arrays, or a text, number or truth
// value standing alone), built as the tree's conversion builds them: members in order,
// an array's elements from its last to its first, so new member names are
// met in the same order. The whole text is checked first (repeated keys
// included), so a text left to the tree leaves no trace: no names, no values.
class DirectParser : PlainText {
public:
    using PlainText::TooDeep;
    explicit DirectParser(const char* text) : PlainText(text, JSON_DEPTH_MAX) {}
    DirectParser(const DirectParser&) = delete;
    DirectParser& operator=(const DirectParser&) = delete;

    // False (out untouched) when the text is for the tree's parser. Any
    // value may stand alone, a long text as well as an array, but the
    // literal null, which parses to nothing, is the tree's to refuse.
    bool Read(RValue* out) {
        Space();
        const char* top = p_;
        if (*p_ == 'n' || !Check(0)) return false;
        Space();
        if (*p_ != '\0') return false;
        p_ = top;
        Build(out);
        return true;
    }

private:
    // An object's keys are compared one by one up to this many, then looked up.
    static constexpr size_t kListedKeys = 16;

    bool Check(int depth) {
        if (!Deeper(depth)) return false;
        switch (*p_) {
        case '{': {
            if (Open('}')) return true;
            std::vector<std::string> listed;
            std::unordered_set<std::string> many;
            for (;;) {
                if (!Name()) return false;
                if (listed.size() < kListedKeys) {
                    if (std::find(listed.begin(), listed.end(), text_) != listed.end()) return false;  // repeated
                    listed.push_back(text_);
                    if (listed.size() == kListedKeys) many.insert(listed.begin(), listed.end());
                } else if (!many.insert(text_).second) {
                    return false;
                }
                if (!Check(depth + 1)) return false;
                const int next = Next('}');
                if (next <= 0) return next == 0;
            }
        }
        case '[':
            if (Open(']')) return true;
            for (;;) {
                if (!Check(depth + 1)) return false;
                const int next = Next(']');
                if (next <= 0) return next == 0;
            }
        case '"': return String();
        case 't': return Word("true");
        case 'f': return Word("false");
        case 'n': return Word("null");
        default: {
            double d = 0;
            return (*p_ == '-' || Digit(*p_)) && Number(&d);
        }
        }
    }

    // Past one checked value.
    void Skip() {
        if (*p_ != '{' && *p_ != '[' && *p_ != '"') {
            while (!Ends()) ++p_;
            return;
        }
        int open = 0;
        do {
            const char c = *p_++;
            if (c == '"') {
                while (*p_ != '"') p_ += *p_ == '\\' ? 2 : 1;
                ++p_;
            } else if (c == '{' || c == '[') {
                ++open;
            } else if (c == '}' || c == ']') {
                --open;
            }
        } while (open > 0);
    }

    // One checked value into out (which holds no reference).
    void Build(RValue* out) {
        *out = RValue_Undefined();
        switch (*p_) {
        case '{': {
            Struct_Create(out);
            QVObjectBase* object = out->obj;
            object->className = "___struct___";
            if (Open('}')) return;
            for (;;) {
                Name();
                const std::string key = text_;
                RValue v = RValue_Undefined();
                Build(&v);
                ObjectBase_SetMemberValue(object, key.c_str(), &v);
                RValue_Free(&v);
                if (Next('}') == 0) return;
            }
        }
        case '[': {
            const size_t base = starts_.size();
            if (!Open(']')) {
                do {
                    starts_.push_back(p_);
                    Skip();
                } while (Next(']') != 0);
            }
            const char* after = p_;
            const int32_t n = (int32_t)(starts_.size() - base);
            RValue_SetNewArray(out, n);
            RefDynamicArrayOfRValue* array = out->arr;
            for (int32_t i = n - 1; i >= 0; --i) {
                p_ = starts_[base + (size_t)i];
                RValue v = RValue_Undefined();
                Build(&v);
                OwnerScope scope(array);
                RValue_Copy(&array->elements[i], &v);
                RValue_Free(&v);
            }
            starts_.resize(base);
            p_ = after;
            return;
        }
        case '"':
            String();
            TextToValue(text_.c_str(), text_.size(), out);
            return;
        case 't':
            p_ += 4;
            *out = RValue_Real(1.0);
            return;
        case 'f':
            p_ += 5;
            *out = RValue_Real(0.0);
            return;
        case 'n':
            p_ += 4;
            *out = NullPointer();
            return;
        default: {
            double d = 0;
            Number(&d);
            *out = RValue_Real(d);
        }
        }
    }

    std::vector<const char*> starts_;  // elements of the arrays being built, innermost last
};

}  // namespace

JsonRefusal Json_LastRefusal(std::string* why) {
    if (why) *why = t_RefusalWhy;
    return t_Refusal;
}

int32_t Json_DecodeNewMap(const char* text, bool* parsed, int wrapLevels) {
    *parsed = false;
    ClearRefusal();
    if (!text) return -1;
    const size_t length = std::strlen(text);
    if (TooManyContainers(text, length)) return -1;
    {
        KeyTexts keys;
        DirectDecoder direct(text, JSON_DEPTH_MAX + wrapLevels, keys);
        int32_t index = direct.Document();
        if (index >= 0) {
            *parsed = true;
            return index;
        }
        if (direct.TooDeep()) {
            RefuseDepth();
            return -1;
        }
    }
    if (!TreeMayRead(length)) return -1;
    json_object* o = Json_Parse(text, JSON_DEPTH_MAX + wrapLevels);
    *parsed = o != nullptr;
    int32_t index = o && json_object_get_type(o) == json_type_object ? Json_ObjectToNewMap(o) : -1;
    json_object_put(o);
    return index;
}

bool Json_ParseToValue(const char* text, RValue* out) {
    ClearRefusal();
    if (!text) return false;
    const size_t length = std::strlen(text);
    if (TooManyContainers(text, length)) return false;
    {
        DirectParser direct(text);
        if (direct.Read(out)) return true;
        if (direct.TooDeep()) {
            RefuseDepth();
            return false;
        }
    }
    if (!TreeMayRead(length)) return false;
    json_object* o = Json_Parse(text);
    if (!o) return false;
    Json_ObjectToValue(o, out);
    json_object_put(o);
    return true;
}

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
    if (mapIndex < 0) {
        bool parsed = false;
        return Json_DecodeNewMap(text, &parsed);
    }
    ClearRefusal();
    if (!text || !TreeMayRead(std::strlen(text))) return -1;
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
