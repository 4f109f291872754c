// The script face of room layers: short wrappers that check the arguments,
// find the room, layer or element, call the layer module and set the result.
// Every builtin works on the target room (Layer_GetTargetRoom).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/graphics/Camera.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/core/Console.h"

namespace {

bool CountIs(int argc, int want, const char* name) {
    if (argc == want) return true;
    Error_Raise("%s() - wrong number of arguments", name);
    return false;
}

CLayer* LayerArg(CRoom* room, RValue* args, int n) { return room ? Layer_FromValue(room, &args[n]) : nullptr; }

void SetIdArray(RValue* result, const std::vector<int32_t>& ids) {
    RValue_Free(result);
    *result = RValue_Undefined();
    RValue_SetNewArray(result, (int32_t)ids.size());
    for (size_t i = 0; i < ids.size(); ++i) *Array_GetWritableElement(result, (int32_t)i) = RValue_Real(ids[i]);
}

bool InstanceGone(const CLayerElement* e) {
    if (e->kind != LAYER_ELEMENT_INSTANCE) return false;
    const CInstance* inst = static_cast<const CLayerInstanceElement*>(e)->instance;
    return inst && (inst->instanceFlags & INSTANCE_DEAD_MASK);
}

// ---- Layers ----------------------------------------------------------------

BUILTIN(F_layer_get_id) {
    Builtin_SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_get_id")) return;
    CLayer* l = Layer_FindByName(Layer_GetTargetRoom(), Arg_GetString(args, 0));
    if (l) Builtin_SetReal(result, l->id);
}

BUILTIN(F_layer_get_id_at_depth) {
    std::vector<int32_t> ids;
    if (argc != 1) {
        Error_Raise("layer_get_id_at_depth() - takes a single argument");
    } else if (CRoom* room = Layer_GetTargetRoom()) {
        int32_t depth = Arg_GetInt32(args, 0);
        for (CLayer* l = room->firstLayer; l; l = l->next)
            if (!l->dynamic && l->depth == depth) ids.push_back(l->id);
    }
    if (ids.empty()) ids.push_back(-1);
    SetIdArray(result, ids);
}

BUILTIN(F_layer_get_depth) {
    Builtin_SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_get_depth")) return;
    CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (!l) {
        DebugConsole.Output("layer_get_depth() - layer not found in current room\n");
        return;
    }
    Builtin_SetReal(result, l->depth);
}

BUILTIN(F_layer_create) {
    Builtin_SetReal(result, -1);
    if (argc < 1) {
        Error_Raise("layer_create() - must have at least 1 argument");
        return;
    }
    int32_t depth = Arg_GetInt32(args, 0);
    CRoom* room = Layer_GetTargetRoom();
    CLayer* l;
    if (argc > 1) {
        l = Layer_Create(room, depth, Arg_GetString(args, 1));
    } else {
        // Unnamed: "_layer_" and the id in hexadecimal.
        l = Layer_Create(room, depth, nullptr);
        char name[32];
        int n = std::snprintf(name, sizeof name, "%s_%x", "_layer", (unsigned)l->id);
        l->name = (char*)std::malloc((size_t)n + 1);
        std::memcpy(l->name, name, (size_t)n + 1);
    }
    int32_t id = l->id;
    // With no room the layer belongs to nothing: its record goes back.
    if (!room) LayerPool_Release(l);
    Builtin_SetReal(result, id);
}

BUILTIN(F_layer_destroy) {
    Builtin_SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_destroy")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* l = LayerArg(room, args, 0);
    if (!l) {
        DebugConsole.Output("layer_destroy() - layer not found in current room\n");
        return;
    }
    Layer_DestroyById(room, l->id);
}

BUILTIN(F_layer_exists) {
    Builtin_SetReal(result, 0);
    if (!CountIs(argc, 1, "layer_exists")) return;
    if (LayerArg(Layer_GetTargetRoom(), args, 0)) Builtin_SetReal(result, 1);
}

BUILTIN(F_layer_depth) {
    Builtin_SetReal(result, -1);
    if (argc != 2) {
        Error_Raise("layer_depth() - wrong number of parameters");
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    CLayer* l = LayerArg(room, args, 0);
    if (!l) {
        DebugConsole.Output("layer_depth() - can't find specified layer\n");
        return;
    }
    int32_t depth = Arg_GetInt32(args, 1);
    if (depth == l->depth) return;
    Layer_SetDepth(room, l, depth, false);
    for (CLayerElement* e = l->elements.first; e; e = e->next) {
        if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
        CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
        if (!inst) continue;
        inst->depth = (float)depth;
        PendingList_AddOnce(g_DepthChangedList, inst);
    }
}

BUILTIN(F_layer_get_all) {
    Builtin_SetReal(result, -1);
    if (argc != 0) {
        Error_Raise("layer_get_all() - doesn't take any arguments");
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    std::vector<int32_t> ids;
    for (CLayer* l = room->firstLayer; l; l = l->next)
        if (!l->dynamic) ids.push_back(l->id);
    SetIdArray(result, ids);
}

BUILTIN(F_layer_get_all_elements) {
    Builtin_SetReal(result, -1);
    if (argc != 1) {
        Error_Raise("layer_get_all_elements() - takes one argument");
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    CLayer* l = LayerArg(room, args, 0);
    if (!l) {
        DebugConsole.Output("layer_get_all_elements() - can't find specified layer\n");
        return;
    }
    std::vector<int32_t> ids;
    for (CLayerElement* e = l->elements.first; e; e = e->next)
        if (!InstanceGone(e)) ids.push_back(e->id);
    SetIdArray(result, ids);
}

BUILTIN(F_layer_get_name) {
    Builtin_SetReal(result, -1);
    if (argc != 1) {
        Error_Raise("layer_get_name() - takes a layer name or ID");
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    CLayer* l = LayerArg(room, args, 0);
    if (!l) {
        DebugConsole.Output("layer_get_name() - can't find specified layer\n");
        return;
    }
    RValue_Free(result);
    RValue_InitStringCopy(result, l->name ? l->name : "");
}

BUILTIN(F_layer_set_visible) {
    Builtin_SetReal(result, -1);
    if (!CountIs(argc, 2, "layer_set_visible")) return;
    CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (!l) {
        DebugConsole.Output("layer_set_visible() - could not find specified layer in current room\n");
        return;
    }
    l->visible = Arg_GetBool(args, 1) ? 1 : 0;
}

BUILTIN(F_layer_get_visible) {
    Builtin_SetReal(result, 0);
    if (!CountIs(argc, 1, "layer_get_visible")) return;
    CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (!l) {
        DebugConsole.Output("layer_get_visible() - could not find specified layer in current room\n");
        return;
    }
    Builtin_SetReal(result, l->visible ? 1 : 0);
}

// Setters and getters of one float field.
template <float CLayer::*Field>
void SetField(RValue* result, int argc, RValue* args, const char* name) {
    Builtin_SetReal(result, -1);
    if (!CountIs(argc, 2, name)) return;
    if (CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0)) l->*Field = Arg_GetFloat(args, 1);
}
template <float CLayer::*Field>
void GetField(RValue* result, int argc, RValue* args, const char* name) {
    Builtin_SetReal(result, 0);
    if (!CountIs(argc, 1, name)) return;
    if (CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0)) Builtin_SetReal(result, l->*Field);
}

BUILTIN(F_layer_x) { SetField<&CLayer::x>(result, argc, args, "layer_x"); }
BUILTIN(F_layer_y) { SetField<&CLayer::y>(result, argc, args, "layer_y"); }
BUILTIN(F_layer_hspeed) { SetField<&CLayer::hspeed>(result, argc, args, "layer_hspeed"); }
BUILTIN(F_layer_vspeed) { SetField<&CLayer::vspeed>(result, argc, args, "layer_vspeed"); }
BUILTIN(F_layer_get_x) { GetField<&CLayer::x>(result, argc, args, "layer_get_x"); }
BUILTIN(F_layer_get_y) { GetField<&CLayer::y>(result, argc, args, "layer_get_y"); }
BUILTIN(F_layer_get_hspeed) { GetField<&CLayer::hspeed>(result, argc, args, "layer_get_hspeed"); }
BUILTIN(F_layer_get_vspeed) { GetField<&CLayer::vspeed>(result, argc, args, "layer_get_vspeed"); }

void SetScriptBuiltin(RValue* result, int argc, RValue* args, bool begin) {
    Builtin_SetReal(result, -1);
    if (!CountIs(argc, 2, begin ? "layer_script_begin" : "layer_script_end")) return;
    CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (!l) return;
    if (begin) Layer_SetBeginScript(l, &args[1]);
    else Layer_SetEndScript(l, &args[1]);
    if ((Layer_HasBeginScript(l) || Layer_HasEndScript(l)) && !Layer_GetSharedScriptInstance())
        Layer_EnsureSharedScriptInstance();
}
void GetScriptBuiltin(RValue* result, int argc, RValue* args, bool begin) {
    Builtin_SetReal(result, -1);
    if (!CountIs(argc, 1, begin ? "layer_get_script_begin" : "layer_get_script_end")) return;
    CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (!l) return;
    RValue_Copy(result, begin ? &l->beginScript : &l->endScript);
}

BUILTIN(F_layer_script_begin) { SetScriptBuiltin(result, argc, args, true); }
BUILTIN(F_layer_script_end) { SetScriptBuiltin(result, argc, args, false); }
BUILTIN(F_layer_get_script_begin) { GetScriptBuiltin(result, argc, args, true); }
BUILTIN(F_layer_get_script_end) { GetScriptBuiltin(result, argc, args, false); }

BUILTIN(F_layer_shader) {
    Builtin_SetReal(result, -1);
    if (!CountIs(argc, 2, "layer_shader")) return;
    if (CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0)) l->shader = Arg_GetInt32(args, 1);
}

BUILTIN(F_layer_get_shader) {
    Builtin_SetReal(result, -1);
    if (!CountIs(argc, 1, "layer_get_shader")) return;
    if (CLayer* l = LayerArg(Layer_GetTargetRoom(), args, 0)) Builtin_SetReal(result, l->shader);
}

// ---- Target room and forced depth --------------------------------------------

BUILTIN(F_layer_set_target_room) {
    if (argc >= 1) g_LayerTargetRoom = Arg_GetInt32(args, 0);
}
BUILTIN(F_layer_get_target_room) {
    (void)argc;
    Builtin_SetReal(result, g_LayerTargetRoom);
}
BUILTIN(F_layer_reset_target_room) {
    (void)argc;
    (void)result;
    g_LayerTargetRoom = -1;
}

BUILTIN(F_layer_force_draw_depth) {
    if (argc != 2) {
        Error_Raise("layer_force_draw_depth() - takes two parameters");
        return;
    }
    g_ForceDrawDepth = Arg_GetBool(args, 0);
    g_ForcedDrawDepth = Graphics_ClampDepth((float)Arg_GetInt32(args, 1));
}
BUILTIN(F_layer_is_draw_depth_forced) {
    (void)argc;
    Builtin_SetReal(result, g_ForceDrawDepth ? 1 : 0);
}
BUILTIN(F_layer_get_forced_depth) {
    (void)argc;
    Builtin_SetReal(result, g_ForcedDrawDepth);
}

// ---- Elements -------------------------------------------------------------------

BUILTIN(F_layer_get_element_layer) {
    Builtin_SetReal(result, -1);
    if (argc != 1) {
        Error_Raise("layer_get_element_layer() - takes a single parameter");
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    if (!room) {
        DebugConsole.Output("layer_get_element_layer() - room is invalid\n");
        return;
    }
    CLayer* layer = nullptr;
    CLayerElement* e = Layer_FindElement(room, Arg_GetInt32(args, 0), &layer);
    if (!e) {
        DebugConsole.Output("layer_get_element_layer() - can't find specified element\n");
        return;
    }
    if (!layer) {
        DebugConsole.Output("layer_get_element_layer() - element is not on a valid layer\n");
        return;
    }
    Builtin_SetReal(result, layer->id);
}

BUILTIN(F_layer_get_element_type) {
    Builtin_SetReal(result, -1);
    if (argc != 1) {
        Error_Raise("layer_get_element_type() - takes a single parameter");
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    if (!room) {
        DebugConsole.Output("layer_get_element_type() - room is invalid\n");
        return;
    }
    CLayerElement* e = Layer_FindElement(room, Arg_GetInt32(args, 0));
    if (!e) {
        DebugConsole.Output("layer_get_element_type() - can't find specified element\n");
        return;
    }
    Builtin_SetReal(result, e->kind);
}

BUILTIN(F_layer_element_move) {
    Builtin_SetReal(result, -1);
    if (argc != 2) {
        Error_Raise("layer_element_move() - takes two parameters");
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    if (!room) {
        DebugConsole.Output("layer_element_move() - room is invalid\n");
        return;
    }
    CLayerElement* e = Layer_FindElement(room, Arg_GetInt32(args, 0));
    if (!e) {
        DebugConsole.Output("layer_element_move() - can't find specified element\n");
        return;
    }
    CLayer* target = Layer_FindById(room, Arg_GetInt32(args, 1));
    if (!target) {
        DebugConsole.Output("layer_element_move() - can't find target layer\n");
        return;
    }
    Layer_MoveElement(room, e, target);
}

// ---- Instances on layers -----------------------------------------------------------

BUILTIN(F_layer_add_instance) {
    Builtin_SetReal(result, -1);
    if (!CountIs(argc, 2, "layer_add_instance")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, args, 0);
    if (!layer) {
        Error_Raise("layer_add_instance() - could not find specified layer in current room");
        return;
    }
    int32_t id = Arg_GetInt32(args, 1);
    if (room == g_RunRoom) {
        CInstance* inst = InstanceMap_Find(id);
        if (!inst) {
            Error_Raise("layer_add_instance() - could not find specified instance");
            return;
        }
        Room_RemoveInstanceFromLayer(room, inst);
        Layer_AddInstance(room, layer, inst);
        return;
    }
    // Another room: its instances are not live, so the element is placed by id
    // and bound when that room starts.
    if (CLayerInstanceElement* old = Room_FindInstanceElement(room, id)) {
        CLayer* oldLayer = old->layer ? Layer_FindById(room, old->layer->id) : nullptr;
        if (oldLayer && oldLayer == old->layer) {
            Room_RemoveElement(room, oldLayer, old, false);
            if (oldLayer->dynamic && oldLayer->elements.count == 0) Layer_DestroyById(room, oldLayer->id);
        } else {
            DebugConsole.Output("Layer system integrity compromised, instance %d not on layer %d\n", id,
                                oldLayer ? oldLayer->id : -1);
            return;
        }
    }
    CLayerInstanceElement* e = LayerElement_AllocInstance();
    e->instanceId = id;
    Layer_AddElement(room, layer, e, false);
}

BUILTIN(F_layer_has_instance) {
    Builtin_SetReal(result, 0);
    RValue_Free(result);
    *result = RValue_Bool(false);
    if (!CountIs(argc, 2, "layer_has_instance")) return;
    CLayer* layer = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (!layer) {
        DebugConsole.Output("layer_has_instance() - could not find specified layer in current room\n");
        return;
    }
    int32_t v = Arg_GetInt32(args, 1);
    bool has = false;
    if (v > 99999) {
        CInstance* inst = InstanceMap_Find(v);
        if (!inst) {
            DebugConsole.Output("layer_has_instance() - could not find specified instance\n");
            return;
        }
        has = (inst->instanceFlags & INSTANCE_ON_LAYER) && inst->layer == layer->id;
    } else {
        for (CLayerElement* e = layer->elements.first; e && !has; e = e->next) {
            if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
            CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
            if (inst && (inst->objectIndex == v || (inst->object && Object_IsChildOf(inst->object, v)))) has = true;
        }
    }
    *result = RValue_Bool(has);
}

BUILTIN(F_layer_instance_get_instance) {
    Builtin_SetReal(result, -4);
    if (!CountIs(argc, 1, "layer_instance_get_instance")) return;
    CLayerElement* e = Layer_FindElement(Layer_GetTargetRoom(), Arg_GetInt32(args, 0));
    if (!e || e->kind != LAYER_ELEMENT_INSTANCE) return;
    RValue_Free(result);
    *result = RValue_Ref(static_cast<CLayerInstanceElement*>(e)->instanceId, 0x7FF8000000000000ull);
}

BUILTIN(F_layer_destroy_instances) {
    Builtin_SetReal(result, -1);
    if (argc != 1) {
        Error_Raise("layer_destroy_instances() - takes one argument");
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    CLayer* layer = LayerArg(room, args, 0);
    if (!layer) {
        DebugConsole.Output("layer_destroy_instances() - can't find specified layer\n");
        return;
    }
    int32_t layerId = layer->id;
    CLayerElement* e = layer->elements.first;
    while (e) {
        if (e->kind != LAYER_ELEMENT_INSTANCE) {
            e = e->next;
            continue;
        }
        CLayerElement* prev = e->prev;
        Layer_DestroyElement(room, e->id, false, true);
        // The Destroy event may have taken the layer away.
        if (Layer_FindById(room, layerId) != layer) return;
        e = prev ? prev->next : layer->elements.first;
    }
}

void ChangeLayerActivation(RValue* result, int argc, RValue* args, bool activate) {
    Builtin_SetReal(result, 0);
    if (!CountIs(argc, 1, activate ? "instance_activate_layer" : "instance_deactivate_layer")) return;
    CLayer* layer = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (!layer) return;
    if (!activate) {
        for (CLayerElement* e = layer->elements.first; e; e = e->next) {
            if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
            CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
            if (!inst) continue;
            if (inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST) break;
            Instance_SetDeactivated(inst, true);
            g_ActivationChangedList.push_back(inst);
        }
    } else {
        for (CLayerElement* e = layer->elements.last; e; e = e->prev) {
            if (e->kind != LAYER_ELEMENT_INSTANCE) continue;
            CInstance* inst = static_cast<CLayerInstanceElement*>(e)->instance;
            if (!inst) continue;
            if (!(inst->instanceFlags & INSTANCE_DEACTIVATE_REQUEST)) break;
            Instance_SetDeactivated(inst, false);
            g_ActivationChangedList.push_back(inst);
        }
    }
}

BUILTIN(F_instance_activate_layer) { ChangeLayerActivation(result, argc, args, true); }
BUILTIN(F_instance_deactivate_layer) { ChangeLayerActivation(result, argc, args, false); }

}  // namespace

void Layer_RegisterBuiltins() {
    static const BuiltinEntry kLayers[] = {
        {"layer_get_id", F_layer_get_id, 1},
        {"layer_get_id_at_depth", F_layer_get_id_at_depth, 1},
        {"layer_get_depth", F_layer_get_depth, 1},
        {"layer_create", F_layer_create, 2},
        {"layer_destroy", F_layer_destroy, 1},
        {"layer_destroy_instances", F_layer_destroy_instances, 1},
        {"layer_add_instance", F_layer_add_instance, 2},
        {"layer_has_instance", F_layer_has_instance, 2},
        {"layer_set_visible", F_layer_set_visible, 2},
        {"layer_get_visible", F_layer_get_visible, 1},
        {"layer_exists", F_layer_exists, 1},
        {"layer_x", F_layer_x, 2},
        {"layer_y", F_layer_y, 2},
        {"layer_get_x", F_layer_get_x, 1},
        {"layer_get_y", F_layer_get_y, 1},
        {"layer_hspeed", F_layer_hspeed, 2},
        {"layer_vspeed", F_layer_vspeed, 2},
        {"layer_get_hspeed", F_layer_get_hspeed, 1},
        {"layer_get_vspeed", F_layer_get_vspeed, 1},
        {"layer_script_begin", F_layer_script_begin, 2},
        {"layer_script_end", F_layer_script_end, 2},
        {"layer_shader", F_layer_shader, 2},
        {"layer_get_script_begin", F_layer_get_script_begin, 1},
        {"layer_get_script_end", F_layer_get_script_end, 1},
        {"layer_get_shader", F_layer_get_shader, 1},
        {"layer_set_target_room", F_layer_set_target_room, 1},
        {"layer_get_target_room", F_layer_get_target_room, 0},
        {"layer_reset_target_room", F_layer_reset_target_room, 0},
        {"layer_get_all", F_layer_get_all, 0},
        {"layer_get_all_elements", F_layer_get_all_elements, 1},
        {"layer_get_name", F_layer_get_name, 1},
        {"layer_depth", F_layer_depth, 2},
        {"layer_get_element_layer", F_layer_get_element_layer, 1},
        {"layer_get_element_type", F_layer_get_element_type, 1},
        {"layer_element_move", F_layer_element_move, 2},
        {"layer_force_draw_depth", F_layer_force_draw_depth, 2},
        {"layer_is_draw_depth_forced", F_layer_is_draw_depth_forced, 0},
        {"layer_get_forced_depth", F_layer_get_forced_depth, 0},
        {"instance_activate_layer", F_instance_activate_layer, 1},
        {"instance_deactivate_layer", F_instance_deactivate_layer, 1},
        {"layer_instance_get_instance", F_layer_instance_get_instance, 1},
    };
    Function_AddTable(kLayers);
}
