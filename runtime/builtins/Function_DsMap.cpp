// The ds_map_* builtins. Each holds DsMutex from before it reads its
// arguments until it returns: worker threads build maps too.
#include "runtime/values/Array.h"
#include "runtime/builtins/FunctionDsInternal.h"

namespace {

BUILTIN(F_ds_map_create) {
    DsLock lock;
    int32_t buckets = argc == 1 ? Arg_GetInt32(args, 0) : 0;
    Ds_SetReal(result, DsMap_CreateIndex(buckets));
}

BUILTIN(F_ds_map_destroy) {
    DsLock lock;
    DsArgs a(argc, args, 1);
    DsMap_DestroyIndex(Arg_GetInt32(a.v, 0));
}

BUILTIN(F_ds_map_clear) {
    DsLock lock;
    DsArgs a(argc, args, 1);
    if (CDS_Map* m = DsArg_Map(a.v, 0)) m->Clear();
}

BUILTIN(F_ds_map_copy) {
    DsLock lock;
    DsArgs a(argc, args, 2);
    CDS_Map* dst = DsArg_Map(a.v, 0);
    if (!dst) return;
    CDS_Map* src = DsArg_Map(a.v, 1);
    if (!src) return;
    dst->Copy(src);
}

BUILTIN(F_ds_map_size) {
    DsLock lock;
    DsArgs a(argc, args, 1);
    if (CDS_Map* m = DsArg_Map(a.v, 0)) Ds_SetReal(result, m->Size());
}

BUILTIN(F_ds_map_empty) {
    DsLock lock;
    DsArgs a(argc, args, 1);
    if (CDS_Map* m = DsArg_Map(a.v, 0)) Ds_SetReal(result, m->Empty() ? 1.0 : 0.0);
}

BUILTIN(F_ds_map_add) {
    DsLock lock;
    DsArgs a(argc, args, 3);
    Ds_SetReal(result, 0.0);
    if (CDS_Map* m = DsArg_Map(a.v, 0)) result->real = m->Add(&a.v[1], &a.v[2]) ? 1.0 : 0.0;
}

BUILTIN(F_ds_map_set) {
    DsLock lock;
    DsArgs a(argc, args, 3);
    if (CDS_Map* m = DsArg_Map(a.v, 0)) m->Set(&a.v[1], &a.v[2], nullptr);
}

BUILTIN(F_ds_map_set_pre) {
    DsLock lock;
    DsArgs a(argc, args, 3);
    Ds_SetCopy(result, &a.v[2]);
    if (CDS_Map* m = DsArg_Map(a.v, 0)) m->Set(&a.v[1], &a.v[2], nullptr);
}

BUILTIN(F_ds_map_set_post) {
    DsLock lock;
    DsArgs a(argc, args, 3);
    CDS_Map* m = DsArg_Map(a.v, 0);
    if (!m) return;
    m->Set(&a.v[1], &a.v[2], result);
    result->kind &= KIND_MASK;
}

// ds_map_add_list / ds_map_add_map: a plain number naming a live container,
// added with its mark.
void AddNested(RValue* result, int argc, RValue* args, int32_t kind, uint32_t mark, const char* invalid) {
    DsLock lock;
    DsArgs a(argc, args, 3);
    Ds_SetReal(result, 0.0);
    CDS_Map* m = DsArg_Map(a.v, 0);
    if (!m) return;
    const RValue* nested = &a.v[2];
    if (nested->kind != VALUE_REAL || !DsTable_IsLive(kind, RValue_ToInt32(nested))) {
        Error_Raise("%s", invalid);
        return;
    }
    RValue value = *nested;
    value.kind = VALUE_REAL | mark;
    result->real = m->Add(&a.v[1], &value) ? 1.0 : 0.0;
}

BUILTIN(F_ds_map_add_list) {
    AddNested(result, argc, args, DS_KIND_LIST, DS_MARK_LIST, "Invalid list index for value");
}

BUILTIN(F_ds_map_add_map) {
    AddNested(result, argc, args, DS_KIND_MAP, DS_MARK_MAP, "Invalid map index for value");
}

BUILTIN(F_ds_map_replace) {
    DsLock lock;
    DsArgs a(argc, args, 3);
    Ds_SetReal(result, 0.0);
    if (CDS_Map* m = DsArg_Map(a.v, 0)) result->real = m->Replace(&a.v[1], &a.v[2]) ? 1.0 : 0.0;
}

// ds_map_replace_list / ds_map_replace_map: any number kind naming a live
// container; the stored kind word keeps its low 28 bits and gains the mark.
void ReplaceNested(RValue* result, int argc, RValue* args, int32_t kind, uint32_t mark) {
    DsLock lock;
    DsArgs a(argc, args, 3);
    Ds_SetReal(result, 0.0);
    int32_t mapIndex = Arg_GetInt32(a.v, 0);
    CDS_Map* m = DsMap_Lookup(mapIndex);
    if (!m) {
        Error_RaiseText(DS_ERROR_NO_INDEX);
        return;
    }
    int32_t nested = Arg_GetInt32(a.v, 2);
    if (kind == DS_KIND_MAP && nested == mapIndex) {
        Error_Raise("Unable to use same map for replace");
        return;
    }
    if (!DsTable_IsLive(kind, nested)) {
        Error_Raise(kind == DS_KIND_MAP ? "Invalid map index for value" : "Invalid list index for value");
        return;
    }
    RValue value = a.v[2];
    value.kind = (value.kind & 0x0FFFFFFFu) | mark;
    result->real = m->Replace(&a.v[1], &value) ? 1.0 : 0.0;
}

BUILTIN(F_ds_map_replace_list) {
    ReplaceNested(result, argc, args, DS_KIND_LIST, DS_MARK_LIST);
}

BUILTIN(F_ds_map_replace_map) {
    ReplaceNested(result, argc, args, DS_KIND_MAP, DS_MARK_MAP);
}

BUILTIN(F_ds_map_delete) {
    DsLock lock;
    DsArgs a(argc, args, 2);
    if (CDS_Map* m = DsArg_Map(a.v, 0)) m->Delete(&a.v[1]);
}

BUILTIN(F_ds_map_exists) {
    DsLock lock;
    DsArgs a(argc, args, 2);
    if (CDS_Map* m = DsArg_Map(a.v, 0)) Ds_SetReal(result, m->Exists(&a.v[1]) ? 1.0 : 0.0);
}

BUILTIN(F_ds_map_find_value) {
    DsLock lock;
    DsArgs a(argc, args, 2);
    CDS_Map* m = DsArg_Map(a.v, 0);
    if (!m) return;
    if (DsHashNode* n = m->Find(&a.v[1])) Ds_SetCopy(result, &n->value);
}

void IsMarked(RValue* result, int argc, RValue* args, uint32_t mark) {
    DsLock lock;
    DsArgs a(argc, args, 2);
    CDS_Map* m = DsArg_Map(a.v, 0);
    if (!m) return;
    if (DsHashNode* n = m->Find(&a.v[1])) *result = RValue_Bool((n->value.kind & mark) != 0);
}

BUILTIN(F_ds_map_is_list) {
    IsMarked(result, argc, args, DS_MARK_LIST);
}

BUILTIN(F_ds_map_is_map) {
    IsMarked(result, argc, args, DS_MARK_MAP);
}

BUILTIN(F_ds_map_find_first) {
    DsLock lock;
    DsArgs a(argc, args, 1);
    CDS_Map* m = DsArg_Map(a.v, 0);
    if (!m) return;
    if (const RValue* key = m->FindFirst()) Ds_SetCopy(result, key);
}

BUILTIN(F_ds_map_find_last) {
    DsLock lock;
    DsArgs a(argc, args, 1);
    CDS_Map* m = DsArg_Map(a.v, 0);
    if (!m) return;
    if (const RValue* key = m->FindLast()) Ds_SetCopy(result, key);
}

BUILTIN(F_ds_map_find_next) {
    DsLock lock;
    DsArgs a(argc, args, 2);
    CDS_Map* m = DsArg_Map(a.v, 0);
    if (!m) return;
    if (const RValue* key = m->FindNext(&a.v[1])) Ds_SetCopy(result, key);
}

BUILTIN(F_ds_map_find_previous) {
    DsLock lock;
    DsArgs a(argc, args, 2);
    CDS_Map* m = DsArg_Map(a.v, 0);
    if (!m) return;
    if (const RValue* key = m->FindPrevious(&a.v[1])) Ds_SetCopy(result, key);
}

// Keys or values in iteration order, appended to the given array or to a
// new one. Each write goes through the array element write, so an array
// shared with another owner is copied first.
void ToArray(RValue* result, int argc, RValue* args, bool keys) {
    DsLock lock;
    DsArgs a(argc, args, 1);
    CDS_Map* m = DsArg_Map(a.v, 0);
    if (!m) return;
    int32_t start = 0;
    if (argc >= 2) {
        if (RValue_Kind(args[1]) != VALUE_ARRAY) {
            Error_Raise("expected array got %s\n", RValue_KindName(&args[1]));
            return;
        }
        RValue_Copy(result, &args[1]);
        start = Array_Length(result->arr);
    }
    int32_t i = 0;
    for (DsHashNode* n = m->FirstNode(); n; n = m->NextNode(n), ++i) {
        RValue* cell = Array_GetWritableElement(result, start + i);
        if (!cell) continue;
        RValue_Copy(cell, keys ? &n->key : &n->value);
        cell->kind &= KIND_MASK;
    }
}

BUILTIN(F_ds_map_keys_to_array) {
    ToArray(result, argc, args, true);
}

BUILTIN(F_ds_map_values_to_array) {
    ToArray(result, argc, args, false);
}

BUILTIN(F_ds_map_write) {
    DsLock lock;
    DsArgs a(argc, args, 1);
    if (CDS_Map* m = DsArg_Map(a.v, 0)) Ds_SetSaveText(result, m->WriteString());
}

BUILTIN(F_ds_map_read) {
    DsLock lock;
    DsArgs a(argc, args, 2);
    CDS_Map* m = DsArg_Map(a.v, 0);
    if (!m) return;
    const char* text = Arg_GetString(a.v, 1);
    // The legacy flag is accepted; map texts have a single reading.
    (void)Ds_LegacyArg(argc, args);
    m->ReadString(text);
}

}  // namespace

void DsBuiltins_RegisterMap() {
    static const BuiltinEntry kBuiltins[] = {
        {"ds_map_create", F_ds_map_create, 0},
        {"ds_map_destroy", F_ds_map_destroy, 1},
        {"ds_map_clear", F_ds_map_clear, 1},
        {"ds_map_copy", F_ds_map_copy, 2},
        {"ds_map_size", F_ds_map_size, 1},
        {"ds_map_empty", F_ds_map_empty, 1},
        {"ds_map_add", F_ds_map_add, 3},
        {"ds_map_set", F_ds_map_set, 3},
        {"ds_map_set_pre", F_ds_map_set_pre, 3},
        {"ds_map_set_post", F_ds_map_set_post, 3},
        {"ds_map_add_list", F_ds_map_add_list, 3},
        {"ds_map_add_map", F_ds_map_add_map, 3},
        {"ds_map_replace", F_ds_map_replace, 3},
        {"ds_map_replace_list", F_ds_map_replace_list, 3},
        {"ds_map_replace_map", F_ds_map_replace_map, 3},
        {"ds_map_delete", F_ds_map_delete, 2},
        {"ds_map_exists", F_ds_map_exists, 2},
        {"ds_map_find_value", F_ds_map_find_value, 2},
        {"ds_map_is_list", F_ds_map_is_list, 2},
        {"ds_map_is_map", F_ds_map_is_map, 2},
        {"ds_map_find_first", F_ds_map_find_first, 1},
        {"ds_map_find_last", F_ds_map_find_last, 1},
        {"ds_map_find_next", F_ds_map_find_next, 2},
        {"ds_map_find_previous", F_ds_map_find_previous, 2},
        {"ds_map_keys_to_array", F_ds_map_keys_to_array, -1},
        {"ds_map_values_to_array", F_ds_map_values_to_array, -1},
        {"ds_map_write", F_ds_map_write, 1},
        {"ds_map_read", F_ds_map_read, 2},
    };
    Function_AddTable(kBuiltins);
}
