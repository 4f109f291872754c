// The ds_list_* builtins. Only create and clear take DsMutex.
#include "runtime/builtins/FunctionDsInternal.h"

namespace {

BUILTIN(F_ds_list_create) {
    DsLock lock;
    Ds_SetReal(result, DsList_Create());
}

BUILTIN(F_ds_list_destroy) {
    DsArgs a(argc, args, 1);
    int32_t index = Arg_GetInt32(a.v, 0);
    DsSlotTable* t = DsTable_Of(DS_KIND_LIST);
    if (index < 0 || index >= t->count) {
        Error_RaiseText(DS_ERROR_NO_INDEX);
        return;
    }
    DsList_DestroyAt(index);  // an empty slot is passed over
}

BUILTIN(F_ds_list_clear) {
    DsLock lock;
    DsArgs a(argc, args, 1);
    if (CDS_List* l = DsArg_List(a.v, 0)) l->Clear();
}

BUILTIN(F_ds_list_copy) {
    DsArgs a(argc, args, 2);
    CDS_List* dst = DsArg_List(a.v, 0);
    if (!dst) return;
    CDS_List* src = DsArg_List(a.v, 1);
    if (!src) return;
    dst->Copy(src);
}

BUILTIN(F_ds_list_size) {
    DsArgs a(argc, args, 1);
    Ds_SetReal(result, 0.0);
    if (CDS_List* l = DsArg_List(a.v, 0)) result->real = l->Size();
}

BUILTIN(F_ds_list_empty) {
    DsArgs a(argc, args, 1);
    if (CDS_List* l = DsArg_List(a.v, 0)) Ds_SetReal(result, l->Empty() ? 1.0 : 0.0);
}

BUILTIN(F_ds_list_add) {
    if (argc < 2) {
        Error_RaiseText(DS_ERROR_NO_INDEX);
        return;
    }
    CDS_List* l = DsArg_List(args, 0);
    if (!l) return;
    for (int i = 1; i < argc; ++i) l->Add(&args[i]);
}

BUILTIN(F_ds_list_insert) {
    DsArgs a(argc, args, 3);
    CDS_List* l = DsArg_List(a.v, 0);
    if (!l) return;
    l->Insert(Arg_GetInt32(a.v, 1), &a.v[2]);
}

BUILTIN(F_ds_list_replace) {
    DsArgs a(argc, args, 3);
    CDS_List* l = DsArg_List(a.v, 0);
    if (!l) return;
    l->Replace(Arg_GetInt32(a.v, 1), &a.v[2]);
}

BUILTIN(F_ds_list_delete) {
    DsArgs a(argc, args, 2);
    CDS_List* l = DsArg_List(a.v, 0);
    if (!l) return;
    l->Delete(Arg_GetInt32(a.v, 1));
}

BUILTIN(F_ds_list_find_index) {
    DsArgs a(argc, args, 2);
    if (CDS_List* l = DsArg_List(a.v, 0)) Ds_SetReal(result, l->Find(&a.v[1]));
}

BUILTIN(F_ds_list_find_value) {
    DsArgs a(argc, args, 2);
    CDS_List* l = DsArg_List(a.v, 0);
    if (!l) return;
    if (RValue* cell = l->GetItem(Arg_GetInt32(a.v, 1))) Ds_SetCopy(result, cell);
}

void IsMarked(RValue* result, int argc, RValue* args, uint32_t mark) {
    DsArgs a(argc, args, 2);
    CDS_List* l = DsArg_List(a.v, 0);
    if (!l) return;
    if (RValue* cell = l->GetItem(Arg_GetInt32(a.v, 1))) *result = RValue_Bool((cell->kind & mark) != 0);
}

BUILTIN(F_ds_list_is_list) {
    IsMarked(result, argc, args, DS_MARK_LIST);
}

BUILTIN(F_ds_list_is_map) {
    IsMarked(result, argc, args, DS_MARK_MAP);
}

void MarkAs(RValue* result, int argc, RValue* args, uint32_t mark) {
    DsArgs a(argc, args, 2);
    Ds_SetReal(result, -1.0);
    CDS_List* l = DsArg_List(a.v, 0);
    if (!l) return;
    RValue* cell = l->GetItem(Arg_GetInt32(a.v, 1));
    if (!cell) return;
    cell->kind |= mark;
    Ds_SetCopy(result, cell);
}

BUILTIN(F_ds_list_mark_as_list) {
    MarkAs(result, argc, args, DS_MARK_LIST);
}

BUILTIN(F_ds_list_mark_as_map) {
    MarkAs(result, argc, args, DS_MARK_MAP);
}

BUILTIN(F_ds_list_sort) {
    DsArgs a(argc, args, 2);
    CDS_List* l = DsArg_List(a.v, 0);
    if (!l) return;
    l->Sort(Arg_GetBool(a.v, 1));
}

BUILTIN(F_ds_list_shuffle) {
    DsArgs a(argc, args, 1);
    if (CDS_List* l = DsArg_List(a.v, 0)) l->Shuffle();
}

BUILTIN(F_ds_list_write) {
    DsArgs a(argc, args, 1);
    if (CDS_List* l = DsArg_List(a.v, 0)) Ds_SetSaveText(result, l->WriteString());
}

BUILTIN(F_ds_list_read) {
    DsArgs a(argc, args, 2);
    CDS_List* l = DsArg_List(a.v, 0);
    if (!l) return;
    const char* text = Arg_GetString(a.v, 1);
    l->ReadString(text, Ds_LegacyArg(argc, args));
}

BUILTIN(F_ds_list_set) {
    DsArgs a(argc, args, 3);
    int32_t index = Arg_GetInt32(a.v, 0);
    CDS_List* l = DsList_Lookup(index);
    if (!l) {
        Error_RaiseText(DS_ERROR_NO_INDEX);
        return;
    }
    int32_t position = Arg_GetInt32(a.v, 1);
    if (position < 0) {
        DsConsole_Printf(DS_CONSOLE_DEBUG, "LIST %d index is negative (%d)\n", index, position);
        return;
    }
    l->Set(position, &a.v[2], nullptr);
}

BUILTIN(F_ds_list_set_post) {
    DsArgs a(argc, args, 3);
    CDS_List* l = DsArg_List(a.v, 0);
    if (!l) return;
    if (l->Set(Arg_GetInt32(a.v, 1), &a.v[2], result)) result->kind &= KIND_MASK;
}

BUILTIN(F_ds_list_set_pre) {
    DsArgs a(argc, args, 3);
    CDS_List* l = DsArg_List(a.v, 0);
    if (!l) return;
    l->Set(Arg_GetInt32(a.v, 1), &a.v[2], nullptr);
    Ds_SetCopy(result, &a.v[2]);
}

}  // namespace

void DsBuiltins_RegisterList() {
    static const BuiltinEntry kBuiltins[] = {
        {"ds_list_create", F_ds_list_create, 0},
        {"ds_list_destroy", F_ds_list_destroy, 1},
        {"ds_list_clear", F_ds_list_clear, 1},
        {"ds_list_copy", F_ds_list_copy, 2},
        {"ds_list_size", F_ds_list_size, 1},
        {"ds_list_empty", F_ds_list_empty, 1},
        {"ds_list_add", F_ds_list_add, -1},
        {"ds_list_insert", F_ds_list_insert, 3},
        {"ds_list_replace", F_ds_list_replace, 3},
        {"ds_list_delete", F_ds_list_delete, 2},
        {"ds_list_find_index", F_ds_list_find_index, 2},
        {"ds_list_find_value", F_ds_list_find_value, 2},
        {"ds_list_is_list", F_ds_list_is_list, 2},
        {"ds_list_is_map", F_ds_list_is_map, 2},
        {"ds_list_mark_as_list", F_ds_list_mark_as_list, 2},
        {"ds_list_mark_as_map", F_ds_list_mark_as_map, 2},
        {"ds_list_sort", F_ds_list_sort, 2},
        {"ds_list_shuffle", F_ds_list_shuffle, 1},
        {"ds_list_write", F_ds_list_write, 1},
        {"ds_list_read", F_ds_list_read, 2},
        {"ds_list_set", F_ds_list_set, 3},
        {"ds_list_set_post", F_ds_list_set_post, 3},
        {"ds_list_set_pre", F_ds_list_set_pre, 3},
    };
    Function_AddTable(kBuiltins);
}
