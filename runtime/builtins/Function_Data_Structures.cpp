// Registration of the ds_* family, the two shared builtins and the stack,
// queue and priority-queue builtins.
#include <cmath>

#include "runtime/builtins/FunctionDsInternal.h"
#include "runtime/builtins/Function_Data_Structures.h"

namespace {

BUILTIN(F_ds_set_precision) {
    DsArgs a(argc, args, 1);
    g_DsPrecision = std::fabs(Arg_GetReal(a.v, 0));
}

BUILTIN(F_ds_exists) {
    DsLock lock;
    DsArgs a(argc, args, 2);
    int32_t index = Arg_GetInt32(a.v, 0);
    int32_t kind = Arg_GetInt32(a.v, 1);
    Ds_SetReal(result, DsTable_IsLive(kind, index) ? 1.0 : 0.0);
}

// ---------------------------------------------------------------------------
// Stacks

BUILTIN(F_ds_stack_create) {
    Ds_SetReal(result, DsStack_Create());
}

BUILTIN(F_ds_stack_destroy) {
    DsArgs a(argc, args, 1);
    int32_t index = Arg_GetInt32(a.v, 0);
    if (!DsStack_Lookup(index)) {
        Error_RaiseText(DS_ERROR_NO_INDEX);
        return;
    }
    DsStack_DestroyAt(index);
}

BUILTIN(F_ds_stack_clear) {
    DsArgs a(argc, args, 1);
    if (CDS_Stack* s = DsArg_Stack(a.v, 0)) s->Clear();
}

BUILTIN(F_ds_stack_copy) {
    DsArgs a(argc, args, 2);
    CDS_Stack* dst = DsArg_Stack(a.v, 0);
    if (!dst) return;
    CDS_Stack* src = DsArg_Stack(a.v, 1);
    if (!src) return;
    dst->Copy(src);
}

BUILTIN(F_ds_stack_size) {
    DsArgs a(argc, args, 1);
    if (CDS_Stack* s = DsArg_Stack(a.v, 0)) Ds_SetReal(result, s->Size());
}

BUILTIN(F_ds_stack_empty) {
    DsArgs a(argc, args, 1);
    if (CDS_Stack* s = DsArg_Stack(a.v, 0)) Ds_SetReal(result, s->Empty() ? 1.0 : 0.0);
}

BUILTIN(F_ds_stack_push) {
    if (argc < 2) {
        Error_RaiseText(DS_ERROR_NO_INDEX);
        return;
    }
    CDS_Stack* s = DsArg_Stack(args, 0);
    if (!s) return;
    for (int i = 1; i < argc; ++i) s->Push(&args[i]);
}

BUILTIN(F_ds_stack_pop) {
    DsArgs a(argc, args, 1);
    CDS_Stack* s = DsArg_Stack(a.v, 0);
    if (!s) return;
    if (RValue* cell = s->Pop()) Ds_TakeCell(result, cell);
}

BUILTIN(F_ds_stack_top) {
    DsArgs a(argc, args, 1);
    CDS_Stack* s = DsArg_Stack(a.v, 0);
    if (!s) return;
    if (RValue* cell = s->Top()) Ds_SetCopy(result, cell);
}

BUILTIN(F_ds_stack_write) {
    DsArgs a(argc, args, 1);
    if (CDS_Stack* s = DsArg_Stack(a.v, 0)) Ds_SetSaveText(result, s->WriteString());
}

BUILTIN(F_ds_stack_read) {
    DsArgs a(argc, args, 2);
    CDS_Stack* s = DsArg_Stack(a.v, 0);
    if (!s) return;
    const char* text = Arg_GetString(a.v, 1);
    s->ReadString(text, Ds_LegacyArg(argc, args));
}

// ---------------------------------------------------------------------------
// Queues

BUILTIN(F_ds_queue_create) {
    Ds_SetReal(result, DsQueue_Create());
}

BUILTIN(F_ds_queue_destroy) {
    DsArgs a(argc, args, 1);
    int32_t index = Arg_GetInt32(a.v, 0);
    if (!DsQueue_Lookup(index)) {
        Error_RaiseText(DS_ERROR_NO_INDEX);
        return;
    }
    DsQueue_DestroyAt(index);
}

BUILTIN(F_ds_queue_clear) {
    DsArgs a(argc, args, 1);
    if (CDS_Queue* q = DsArg_Queue(a.v, 0)) q->Clear();
}

BUILTIN(F_ds_queue_copy) {
    DsArgs a(argc, args, 2);
    CDS_Queue* dst = DsArg_Queue(a.v, 0);
    if (!dst) return;
    CDS_Queue* src = DsArg_Queue(a.v, 1);
    if (!src) return;
    dst->Copy(src);
}

BUILTIN(F_ds_queue_size) {
    DsArgs a(argc, args, 1);
    if (CDS_Queue* q = DsArg_Queue(a.v, 0)) Ds_SetReal(result, q->Size());
}

BUILTIN(F_ds_queue_empty) {
    DsArgs a(argc, args, 1);
    if (CDS_Queue* q = DsArg_Queue(a.v, 0)) Ds_SetReal(result, q->Empty() ? 1.0 : 0.0);
}

BUILTIN(F_ds_queue_enqueue) {
    DsArgs a(argc, args, 1);
    CDS_Queue* q = DsArg_Queue(a.v, 0);
    if (!q) return;
    for (int i = 1; i < argc; ++i) q->Enqueue(&args[i]);
}

BUILTIN(F_ds_queue_dequeue) {
    DsArgs a(argc, args, 1);
    CDS_Queue* q = DsArg_Queue(a.v, 0);
    if (!q) return;
    if (RValue* cell = q->Dequeue()) Ds_TakeCell(result, cell);
}

BUILTIN(F_ds_queue_head) {
    DsArgs a(argc, args, 1);
    CDS_Queue* q = DsArg_Queue(a.v, 0);
    if (!q) return;
    if (RValue* cell = q->Head()) Ds_SetCopy(result, cell);
}

BUILTIN(F_ds_queue_tail) {
    DsArgs a(argc, args, 1);
    CDS_Queue* q = DsArg_Queue(a.v, 0);
    if (!q) return;
    if (RValue* cell = q->Tail()) Ds_SetCopy(result, cell);
}

BUILTIN(F_ds_queue_write) {
    DsArgs a(argc, args, 1);
    if (CDS_Queue* q = DsArg_Queue(a.v, 0)) Ds_SetSaveText(result, q->WriteString());
}

BUILTIN(F_ds_queue_read) {
    DsArgs a(argc, args, 2);
    CDS_Queue* q = DsArg_Queue(a.v, 0);
    if (!q) return;
    const char* text = Arg_GetString(a.v, 1);
    q->ReadString(text, Ds_LegacyArg(argc, args));
}

// ---------------------------------------------------------------------------
// Priority queues

BUILTIN(F_ds_priority_create) {
    Ds_SetReal(result, DsPriority_Create());
}

BUILTIN(F_ds_priority_destroy) {
    DsArgs a(argc, args, 1);
    int32_t index = Arg_GetInt32(a.v, 0);
    if (!DsPriority_Lookup(index)) {
        Error_RaiseText(DS_ERROR_NO_INDEX);
        return;
    }
    DsPriority_DestroyAt(index);
}

BUILTIN(F_ds_priority_clear) {
    DsArgs a(argc, args, 1);
    if (CDS_Priority* p = DsArg_Priority(a.v, 0)) p->Clear();
}

BUILTIN(F_ds_priority_copy) {
    DsArgs a(argc, args, 2);
    CDS_Priority* dst = DsArg_Priority(a.v, 0);
    if (!dst) return;
    CDS_Priority* src = DsArg_Priority(a.v, 1);
    if (!src) return;
    dst->Copy(src);
}

BUILTIN(F_ds_priority_size) {
    DsArgs a(argc, args, 1);
    if (CDS_Priority* p = DsArg_Priority(a.v, 0)) Ds_SetReal(result, p->Size());
}

BUILTIN(F_ds_priority_empty) {
    DsArgs a(argc, args, 1);
    if (CDS_Priority* p = DsArg_Priority(a.v, 0)) Ds_SetReal(result, p->Empty() ? 1.0 : 0.0);
}

BUILTIN(F_ds_priority_add) {
    DsArgs a(argc, args, 3);
    if (CDS_Priority* p = DsArg_Priority(a.v, 0)) p->Add(&a.v[1], &a.v[2]);
}

BUILTIN(F_ds_priority_change_priority) {
    DsArgs a(argc, args, 3);
    if (CDS_Priority* p = DsArg_Priority(a.v, 0)) p->ChangePriority(&a.v[1], &a.v[2]);
}

BUILTIN(F_ds_priority_find_priority) {
    DsArgs a(argc, args, 2);
    CDS_Priority* p = DsArg_Priority(a.v, 0);
    if (!p) return;
    if (RValue* cell = p->FindPriority(&a.v[1])) Ds_SetCopy(result, cell);
}

BUILTIN(F_ds_priority_delete_value) {
    DsArgs a(argc, args, 2);
    if (CDS_Priority* p = DsArg_Priority(a.v, 0)) p->DeleteValue(&a.v[1]);
}

BUILTIN(F_ds_priority_delete_min) {
    DsArgs a(argc, args, 1);
    if (CDS_Priority* p = DsArg_Priority(a.v, 0)) p->DeleteMin(result);
}

BUILTIN(F_ds_priority_find_min) {
    DsArgs a(argc, args, 1);
    CDS_Priority* p = DsArg_Priority(a.v, 0);
    if (!p) return;
    if (RValue* cell = p->FindMin()) Ds_SetCopy(result, cell);
}

BUILTIN(F_ds_priority_delete_max) {
    DsArgs a(argc, args, 1);
    if (CDS_Priority* p = DsArg_Priority(a.v, 0)) p->DeleteMax(result);
}

BUILTIN(F_ds_priority_find_max) {
    DsArgs a(argc, args, 1);
    CDS_Priority* p = DsArg_Priority(a.v, 0);
    if (!p) return;
    if (RValue* cell = p->FindMax()) Ds_SetCopy(result, cell);
}

BUILTIN(F_ds_priority_write) {
    DsArgs a(argc, args, 1);
    if (CDS_Priority* p = DsArg_Priority(a.v, 0)) Ds_SetSaveText(result, p->WriteString());
}

BUILTIN(F_ds_priority_read) {
    DsArgs a(argc, args, 2);
    CDS_Priority* p = DsArg_Priority(a.v, 0);
    if (!p) return;
    const char* text = Arg_GetString(a.v, 1);
    bool legacy = argc == 3 && Arg_GetBool(args, 2);
    p->ReadString(text, legacy);
}

}  // namespace

void DsBuiltins_RegisterStack() {
    static const BuiltinEntry kBuiltins[] = {
        {"ds_stack_create", F_ds_stack_create, 0},
        {"ds_stack_destroy", F_ds_stack_destroy, 1},
        {"ds_stack_clear", F_ds_stack_clear, 1},
        {"ds_stack_copy", F_ds_stack_copy, 2},
        {"ds_stack_size", F_ds_stack_size, 1},
        {"ds_stack_empty", F_ds_stack_empty, 1},
        {"ds_stack_push", F_ds_stack_push, -1},
        {"ds_stack_pop", F_ds_stack_pop, 1},
        {"ds_stack_top", F_ds_stack_top, 1},
        {"ds_stack_write", F_ds_stack_write, 1},
        {"ds_stack_read", F_ds_stack_read, 2},
    };
    Function_AddTable(kBuiltins);
}

void DsBuiltins_RegisterQueue() {
    static const BuiltinEntry kBuiltins[] = {
        {"ds_queue_create", F_ds_queue_create, 0},
        {"ds_queue_destroy", F_ds_queue_destroy, 1},
        {"ds_queue_clear", F_ds_queue_clear, 1},
        {"ds_queue_copy", F_ds_queue_copy, 2},
        {"ds_queue_size", F_ds_queue_size, 1},
        {"ds_queue_empty", F_ds_queue_empty, 1},
        {"ds_queue_enqueue", F_ds_queue_enqueue, -1},
        {"ds_queue_dequeue", F_ds_queue_dequeue, 1},
        {"ds_queue_head", F_ds_queue_head, 1},
        {"ds_queue_tail", F_ds_queue_tail, 1},
        {"ds_queue_write", F_ds_queue_write, 1},
        {"ds_queue_read", F_ds_queue_read, 2},
    };
    Function_AddTable(kBuiltins);
}

void DsBuiltins_RegisterPriority() {
    static const BuiltinEntry kBuiltins[] = {
        {"ds_priority_create", F_ds_priority_create, 0},
        {"ds_priority_destroy", F_ds_priority_destroy, 1},
        {"ds_priority_clear", F_ds_priority_clear, 1},
        {"ds_priority_copy", F_ds_priority_copy, 2},
        {"ds_priority_size", F_ds_priority_size, 1},
        {"ds_priority_empty", F_ds_priority_empty, 1},
        {"ds_priority_add", F_ds_priority_add, 3},
        {"ds_priority_change_priority", F_ds_priority_change_priority, 3},
        {"ds_priority_find_priority", F_ds_priority_find_priority, 2},
        {"ds_priority_delete_value", F_ds_priority_delete_value, 2},
        {"ds_priority_delete_min", F_ds_priority_delete_min, 1},
        {"ds_priority_find_min", F_ds_priority_find_min, 1},
        {"ds_priority_delete_max", F_ds_priority_delete_max, 1},
        {"ds_priority_find_max", F_ds_priority_find_max, 1},
        {"ds_priority_write", F_ds_priority_write, 1},
        {"ds_priority_read", F_ds_priority_read, 2},
    };
    Function_AddTable(kBuiltins);
}

void DS_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"ds_set_precision", F_ds_set_precision, 1},
        {"ds_exists", F_ds_exists, 2},
    };
    Function_AddTable(kBuiltins);
    DsBuiltins_RegisterStack();
    DsBuiltins_RegisterQueue();
    DsBuiltins_RegisterList();
    DsBuiltins_RegisterMap();
    DsBuiltins_RegisterPriority();
    DsBuiltins_RegisterGrid();
}
