#include "runtime/builtins/Function_Object.h"

#include <vector>

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/builtins/Function_Resource.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Object_Lists.h"
#include "runtime/core/Console.h"
#include "runtime/builtins/BuiltinsUpcalls.h"

namespace {

// Re-inherits the events of def and of every object below it.
void ReinheritFrom(ObjectDefinition* def) {
    std::vector<ObjectDefinition*> affected{def};
    for (int32_t i = 0; i < Object_Count(); ++i) {
        ObjectDefinition* d = Object_Get(i);
        if (d && d != def && Object_IsChildOf(d, def->index)) affected.push_back(d);
    }
    for (ObjectDefinition* d : affected) Object_RemoveInheritedEvents(d);
    // Nearest ancestors first would not matter: each object takes every
    // event it lacks from its own chain, which is complete at this point.
    for (ObjectDefinition* d : affected) Object_InheritEvents(d);
}

void Unparent(ObjectDefinition* def) {
    if (def->parent && def->parent->children) def->parent->children->Remove(def->index);
    def->parent = nullptr;
}

}  // namespace

bool Object_IsAncestor(int32_t object, int32_t ancestor) {
    ObjectDefinition* def = Object_Get(object);
    if (!def) return false;
    int32_t index = def->parentIndex;
    // A chain of more links than there are objects loops: it holds no answer.
    for (int32_t steps = Object_Count() + 1; steps > 0; --steps) {
        if (index == ancestor) return true;
        ObjectDefinition* d = Object_Get(index);
        if (!d) return false;
        index = d->parentIndex;
    }
    return false;
}

bool Object_SetParent(int32_t object, int32_t parent) {
    ObjectDefinition* def = Object_Get(object);
    if (object == parent || !def) return false;
    bool changed = false;
    if (parent < 0) {
        Unparent(def);
        def->parentIndex = -1;
        changed = true;
    } else {
        ObjectDefinition* p = Object_Get(parent);
        if (p && (Object_IsChildOf(p, object) || Object_IsAncestor(parent, object))) {
            Error_Raise("Creating a cycle in the parent relation.");
        } else if (!p) {
            Error_Raise("Setting a non-existing parent.");
        } else {
            Unparent(def);
            def->parentIndex = parent;
            def->parent = p;
            ChildMap_Insert(p->children, def->index, def);
            changed = true;
        }
    }
    ReinheritFrom(def);
    // The per-event object lists follow the events each object now has.
    if (changed) Object_BuildEventLists();
    return changed;
}

// ---------------------------------------------------------------------------
// Builtins

namespace {

ObjectDefinition* ObjectArg(const char* name, int argc, RValue* args, int needed) {
    if (!Builtin_HasArgs(argc, needed, name)) return nullptr;
    return Object_Get(Arg_GetInt32(args, 0));
}

BUILTIN(F_object_exists) {
    Builtin_SetReal(result, 0);
    if (!Builtin_HasArgs(argc, 1, "object_exists")) return;
    Builtin_SetReal(result, Object_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

BUILTIN(F_object_get_name) {
    if (!Builtin_HasArgs(argc, 1, "object_get_name")) return;
    const char* name = Object_GetName(Arg_GetInt32(args, 0));
    RValue_Free(result);
    RValue_InitStringCopy(result, name);
}

#define KV_OBJECT_GET(fn, fallback, expr)                                            \
    void F_##fn(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {     \
        Builtin_SetReal(result, fallback);                                                    \
        ObjectDefinition* def = ObjectArg(#fn, argc, args, 1);                        \
        if (def) Builtin_SetReal(result, (expr));                                             \
    }
KV_OBJECT_GET(object_get_sprite, -1, def->spriteIndex)
KV_OBJECT_GET(object_get_mask, -1, def->maskIndex)
KV_OBJECT_GET(object_get_parent, -1, def->parentIndex)
KV_OBJECT_GET(object_get_solid, 0, (def->flags & OBJECT_SOLID) ? 1 : 0)
KV_OBJECT_GET(object_get_visible, 0, (def->flags & OBJECT_VISIBLE) ? 1 : 0)
KV_OBJECT_GET(object_get_persistent, 0, (def->flags & OBJECT_PERSISTENT) ? 1 : 0)
KV_OBJECT_GET(object_get_physics, 0, def->usesPhysics ? 1 : 0)
#undef KV_OBJECT_GET

BUILTIN(F_object_is_ancestor) {
    Builtin_SetReal(result, 0);
    if (!Builtin_HasArgs(argc, 2, "object_is_ancestor")) return;
    int32_t object = Arg_GetInt32(args, 0), ancestor = Arg_GetInt32(args, 1);
    Builtin_SetReal(result, Object_IsAncestor(object, ancestor) ? 1 : 0);
}

BUILTIN(F_object_set_sprite) {
    if (ObjectDefinition* def = ObjectArg("object_set_sprite", argc, args, 2)) def->spriteIndex = Arg_GetInt32(args, 1);
}

BUILTIN(F_object_set_mask) {
    if (ObjectDefinition* def = ObjectArg("object_set_mask", argc, args, 2)) def->maskIndex = Arg_GetInt32(args, 1);
}

void SetFlag(const char* name, uint32_t flag, int argc, RValue* args) {
    ObjectDefinition* def = ObjectArg(name, argc, args, 2);
    if (!def) return;
    if (Arg_GetBool(args, 1)) def->flags |= flag;
    else def->flags &= ~flag;
}

BUILTIN(F_object_set_solid) {
    SetFlag("object_set_solid", OBJECT_SOLID, argc, args);
}
BUILTIN(F_object_set_visible) {
    SetFlag("object_set_visible", OBJECT_VISIBLE, argc, args);
}
BUILTIN(F_object_set_persistent) {
    SetFlag("object_set_persistent", OBJECT_PERSISTENT, argc, args);
}

BUILTIN(F_object_set_parent) {
    if (!Builtin_HasArgs(argc, 2, "object_set_parent")) return;
    int32_t object = Arg_GetInt32(args, 0), parent = Arg_GetInt32(args, 1);
    Object_SetParent(object, parent);
}

BUILTIN(F_object_add) {
    Builtin_SetReal(result, g_BuiltinsUpcalls.addObject ? g_BuiltinsUpcalls.addObject() : -1);
}

BUILTIN(F_object_delete) {
    Builtin_SetReal(result, 0);
    if (!Builtin_HasArgs(argc, 1, "object_delete")) return;
    int32_t object = Arg_GetInt32(args, 0);
    if (!Object_Exists(object)) {
        Error_Raise("Trying to delete non-existing object.");
        return;
    }
    // Descendants hold the object's events among their inherited ones: they
    // let go of them before the events are freed, and inherit anew after.
    std::vector<ObjectDefinition*> below;
    for (int32_t i = 0; i < Object_Count(); ++i) {
        ObjectDefinition* d = Object_Get(i);
        if (d && i != object && Object_IsChildOf(d, object)) below.push_back(d);
    }
    for (ObjectDefinition* d : below) Object_RemoveInheritedEvents(d);
    Object_Delete(object);
    for (ObjectDefinition* d : below) Object_InheritEvents(d);
    Object_BuildEventLists();
    Builtin_SetReal(result, 1);
}

BUILTIN(F_object_event_clear) {
    ObjectDefinition* def = ObjectArg("object_event_clear", argc, args, 3);
    int32_t type = argc >= 3 ? Arg_GetInt32(args, 1) : 0, subtype = argc >= 3 ? Arg_GetInt32(args, 2) : 0;
    // Compiled code cannot be taken from an event: the event keeps running.
    if (def && Object_GetOwnEvent(def, type, subtype)) Object_BuildEventLists();
}

BUILTIN(F_object_event_add) {
    RunnerConsole.Output("object_event_add :: deprecated function\n");
}

}  // namespace

void FunctionObject_RegisterBuiltins() {
    static const BuiltinEntry entries[] = {
        {"object_exists", F_object_exists, 1},
        {"object_get_name", F_object_get_name, 1},
        {"object_get_sprite", F_object_get_sprite, 1},
        {"object_get_mask", F_object_get_mask, 1},
        {"object_get_parent", F_object_get_parent, 1},
        {"object_get_solid", F_object_get_solid, 1},
        {"object_get_visible", F_object_get_visible, 1},
        {"object_get_persistent", F_object_get_persistent, 1},
        {"object_get_physics", F_object_get_physics, 1},
        {"object_is_ancestor", F_object_is_ancestor, 2},
        {"object_set_sprite", F_object_set_sprite, 2},
        {"object_set_mask", F_object_set_mask, 2},
        {"object_set_solid", F_object_set_solid, 2},
        {"object_set_visible", F_object_set_visible, 2},
        {"object_set_persistent", F_object_set_persistent, 2},
        {"object_set_parent", F_object_set_parent, 2},
        {"object_add", F_object_add, 0},
        {"object_delete", F_object_delete, 1},
        {"object_event_clear", F_object_event_clear, 3},
        {"object_event_add", F_object_event_add, 4},
    };
    Function_AddTable(entries);
}
