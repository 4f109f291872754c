#include "runtime/datafile/TagManager.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/core/Console.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/datafile/DataFileUpcalls.h"

namespace {

// Interned tags: one string per tag, so two tags are equal exactly when
// their pointers are. Elements of an unordered_set keep their address.
std::unordered_set<std::string> g_Strings;
// Asset lists in the order the assets were first tagged.
std::vector<int32_t> g_Order;
std::unordered_map<int32_t, std::vector<const char*>> g_Lists;

int32_t Key(int32_t type, int32_t index) { return (int32_t)(((uint32_t)type << 24) | ((uint32_t)index & 0xFFFFFF)); }

const char* Intern(const std::string& tag, bool create) {
    auto it = g_Strings.find(tag);
    if (it != g_Strings.end()) return it->c_str();
    if (!create || tag.empty()) return nullptr;
    return g_Strings.insert(tag).first->c_str();
}

std::vector<const char*> InternAll(const std::vector<std::string>& tags, bool create) {
    std::vector<const char*> out;
    for (const std::string& t : tags)
        if (const char* p = Intern(t, create)) out.push_back(p);
    return out;
}

std::vector<const char*>* ListOf(int32_t index, int32_t type, bool create) {
    int32_t key = Key(type, index);
    auto it = g_Lists.find(key);
    if (it != g_Lists.end()) return &it->second;
    if (!create) return nullptr;
    g_Order.push_back(key);
    return &g_Lists[key];
}

bool Contains(const std::vector<const char*>& list, const char* tag) {
    return std::find(list.begin(), list.end(), tag) != list.end();
}

}  // namespace

void Tags_Reset() {
    g_Strings.clear();
    g_Order.clear();
    g_Lists.clear();
}

bool Tags_LoadChunk(GameImage& image, uint32_t payload, uint32_t size) {
    Tags_Reset();
    uint32_t version, tagCount;
    if (size < 8 || !image.U32(payload, &version) || !image.U32(payload + 4, &tagCount))
        return GameData_Fail("The tag chunk is too short");
    if (version != 1) {
        RunnerConsole.Output("unknown TAGS_VERSION:%d expected:%d\n", (int)version, 1);
        return false;
    }
    uint64_t at = payload + 8;
    if ((uint64_t)tagCount * 4 + 12 > size) return GameData_Fail("The tag chunk's lists leave the chunk");
    for (uint32_t i = 0; i < tagCount; ++i, at += 4) {
        const char* text;
        if (!image.TextField(at, &text)) return GameData_Fail("A tag leaves the file");
        if (text) Intern(text, true);
    }
    uint32_t assetCount;
    if (!image.U32(at, &assetCount) || (uint64_t)assetCount * 4 > payload + (uint64_t)size - at - 4)
        return GameData_Fail("The tag chunk's asset list leaves the chunk");
    at += 4;
    for (uint32_t a = 0; a < assetCount; ++a, at += 4) {
        uint32_t record;
        int32_t key, count;
        if (!image.U32(at, &record) || !image.I32(record, &key) || !image.I32(record + 4, &count) || count < 0 ||
            !image.Contains(record + 8, (uint64_t)count * 4))
            return GameData_Fail("A tagged asset record leaves the file");
        std::vector<const char*>* list = ListOf(key & 0xFFFFFF, (int32_t)((uint32_t)key >> 24), true);
        for (int32_t t = 0; t < count; ++t) {
            const char* text;
            if (!image.TextField(record + 8 + (uint64_t)t * 4, &text)) return GameData_Fail("A tag leaves the file");
            if (!text) continue;  // a tag with no text (offset 0) names nothing
            if (const char* p = Intern(text, true)) list->push_back(p);
        }
    }
    return true;
}

bool Tags_AddToAsset(int32_t index, int32_t type, const std::vector<std::string>& tags) {
    if (index < 0) return false;
    std::vector<const char*>* list = ListOf(index, type, true);
    bool added = false;
    for (const char* t : InternAll(tags, true))
        if (!Contains(*list, t)) {
            list->push_back(t);
            added = true;
        }
    return added;
}

bool Tags_RemoveFromAsset(int32_t index, int32_t type, const std::vector<std::string>& tags) {
    if (index < 0) return false;
    std::vector<const char*>* list = ListOf(index, type, false);
    if (!list) return false;
    bool removed = false;
    for (const char* t : InternAll(tags, false)) {
        auto it = std::find(list->begin(), list->end(), t);
        if (it == list->end()) continue;
        *it = list->back();  // the last tag moves into its place
        list->pop_back();
        removed = true;
    }
    return removed;
}

bool Tags_ClearAsset(int32_t index, int32_t type) {
    if (index < 0) return false;
    std::vector<const char*>* list = ListOf(index, type, false);
    if (!list) return false;
    list->clear();
    return true;
}

std::vector<const char*> Tags_GetAsset(int32_t index, int32_t type) {
    std::vector<const char*>* list = index >= 0 ? ListOf(index, type, false) : nullptr;
    return list ? *list : std::vector<const char*>();
}

bool Tags_AssetHas(int32_t index, int32_t type, const std::vector<std::string>& tags, bool all) {
    std::vector<const char*>* list = index >= 0 ? ListOf(index, type, false) : nullptr;
    if (!list) return false;
    std::vector<const char*> known = InternAll(tags, false);
    if (all && known.size() != tags.size()) return false;
    if (known.empty()) return all;
    for (const char* t : known) {
        bool in = Contains(*list, t);
        if (all && !in) return false;
        if (!all && in) return true;
    }
    return all;
}

std::vector<int32_t> Tags_FindAssetIds(const std::vector<std::string>& tags, int32_t type) {
    std::vector<int32_t> out;
    std::vector<const char*> known = InternAll(tags, false);
    if (known.empty()) return out;
    for (int32_t key : g_Order) {
        if (type != -1 && ((uint32_t)key >> 24) != ((uint32_t)type & 0xFF)) continue;
        const std::vector<const char*>& list = g_Lists[key];
        for (const char* t : known)
            if (Contains(list, t)) {
                out.push_back(key & 0xFFFFFF);
                break;
            }
    }
    return out;
}

std::vector<std::string> Tags_FindAssetNames(const std::vector<std::string>& tags) {
    std::vector<std::string> out;
    std::vector<const char*> known = InternAll(tags, false);
    for (int32_t key : g_Order) {
        const std::vector<const char*>& list = g_Lists[key];
        bool match = false;
        for (const char* t : known) match = match || Contains(list, t);
        if (!match || !g_DataFileUpcalls.assetName) continue;
        if (const char* name = g_DataFileUpcalls.assetName((int32_t)((uint32_t)key >> 24), key & 0xFFFFFF))
            out.push_back(name);
    }
    return out;
}

void Tags_Install() { GameData_RegisterChunkReader(ChunkTag("TAGS"), Tags_LoadChunk); }

// ---- Builtins ----

namespace {

// A string or an array of strings; false (after the console line) otherwise.
bool StringList(const RValue* v, std::vector<std::string>* out) {
    uint32_t kind = v->kind & KIND_MASK;
    if (kind == VALUE_STRING) {
        out->push_back(RValue_Text(v));
        return true;
    }
    if (kind == VALUE_ARRAY && v->arr) {
        for (int32_t i = 0; i < Array_Length(v->arr); ++i) {
            const RValue* e = Array_Element(v->arr, i);
            if ((e->kind & KIND_MASK) == VALUE_STRING) out->push_back(RValue_Text(e));
        }
        return true;
    }
    RunnerConsole.Output("Tags must be a string or an array of strings\n");
    return false;
}

// The asset named by argument 0: a name, or an index whose type is argument
// typeArg. False after the builtin's message when the type is missing.
bool Asset(const char* builtin, int argc, RValue* args, int typeArg, int32_t* index, int32_t* type) {
    if ((args[0].kind & KIND_MASK) == VALUE_STRING) {
        *index = -1;
        *type = 0;
        if (g_DataFileUpcalls.assetFindByName &&
            !g_DataFileUpcalls.assetFindByName(RValue_Text(&args[0]), index, type))
            *index = -1;
        return true;
    }
    if (argc <= typeArg) {
        Error_Raise("%s() - asset type argument is required", builtin);
        return false;
    }
    *index = Arg_GetInt32(args, 0);
    *type = Arg_GetInt32(args, typeArg) & 0xFF;
    return true;
}

template <bool (*Op)(int32_t, int32_t, const std::vector<std::string>&)>
void TagEdit(const char* builtin, RValue* result, int argc, RValue* args) {
    *result = RValue_Real(0);
    if (argc < 2 || argc > 3) {
        Error_Raise("%s() - wrong number of arguments", builtin);
        return;
    }
    int32_t index, type;
    if (!Asset(builtin, argc, args, 2, &index, &type)) return;
    std::vector<std::string> tags;
    if (!StringList(&args[1], &tags)) return;
    *result = RValue_Real(Op(index, type, tags) ? 1 : 0);
}

bool HasAll(int32_t i, int32_t t, const std::vector<std::string>& tags) { return Tags_AssetHas(i, t, tags, true); }
bool HasAny(int32_t i, int32_t t, const std::vector<std::string>& tags) { return Tags_AssetHas(i, t, tags, false); }

BUILTIN(AssetAddTags) {
    TagEdit<Tags_AddToAsset>("asset_add_tags", result, argc, args);
}
BUILTIN(AssetRemoveTags) {
    TagEdit<Tags_RemoveFromAsset>("asset_remove_tags", result, argc, args);
}
BUILTIN(AssetHasTags) { TagEdit<HasAll>("asset_has_tag", result, argc, args); }
BUILTIN(AssetHasAnyTag) {
    TagEdit<HasAny>("asset_has_any_tag", result, argc, args);
}

BUILTIN(AssetClearTags) {
    *result = RValue_Real(0);
    if (argc < 1 || argc > 2) {
        Error_Raise("asset_clear_tags() - wrong number of arguments");
        return;
    }
    int32_t index, type;
    if (!Asset("asset_clear_tags", argc, args, 1, &index, &type)) return;
    *result = RValue_Real(Tags_ClearAsset(index, type) ? 1 : 0);
}

BUILTIN(AssetGetTags) {
    RValue_SetNewArray(result, 0);
    if (argc < 1 || argc > 2) {
        Error_Raise("asset_get_tags() - wrong number of arguments");
        return;
    }
    int32_t index, type;
    if (!Asset("asset_get_tags", argc, args, 1, &index, &type)) return;
    int32_t i = 0;
    for (const char* t : Tags_GetAsset(index, type)) RValue_InitStringCopy(Array_GetWritableElement(result, i++), t);
}

BUILTIN(TagGetAssetIds) {
    RValue_SetNewArray(result, 0);
    if (argc != 2) {
        Error_Raise("tag_get_asset_ids() - wrong number of arguments");
        return;
    }
    std::vector<std::string> tags;
    if (!StringList(&args[0], &tags)) return;
    int32_t i = 0;
    for (int32_t id : Tags_FindAssetIds(tags, Arg_GetInt32(args, 1)))
        *Array_GetWritableElement(result, i++) = RValue_Real(id);
}

BUILTIN(TagGetAssets) {
    RValue_SetNewArray(result, 0);
    if (argc != 1) {
        Error_Raise("tag_get_assets() - wrong number of arguments");
        return;
    }
    std::vector<std::string> tags;
    if (!StringList(&args[0], &tags)) return;
    int32_t i = 0;
    for (const std::string& name : Tags_FindAssetNames(tags))
        RValue_InitStringCopy(Array_GetWritableElement(result, i++), name.c_str());
}

}  // namespace

void Tags_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"asset_add_tags", AssetAddTags, 2},
        {"asset_remove_tags", AssetRemoveTags, 2},
        {"asset_has_tags", AssetHasTags, 2},
        {"asset_has_any_tag", AssetHasAnyTag, 2},
        {"asset_clear_tags", AssetClearTags, 1},
        {"asset_get_tags", AssetGetTags, 1},
        {"tag_get_asset_ids", TagGetAssetIds, 2},
        {"tag_get_assets", TagGetAssets, 1},
    };
    Function_AddTable(kBuiltins);
}
