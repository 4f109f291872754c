// The effect builtins (fx_*) and the layer-effect builtins (layer_*_fx):
// argument checks, messages and results over the effects manager.
#include "runtime/builtins/Function_Effect.h"

#include <algorithm>

#include "runtime/rooms/EffectsManager.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"

namespace {

// The effect of the first argument; null (with the message raised) for a
// wrong count or a value that is no effect.
EffectInstance* EffectArg(int argc, int want, const RValue* args, const char* countMessage,
                          const char* kindMessage) {
    if (argc != want) {
        Error_Raise("%s", countMessage);
        return nullptr;
    }
    EffectInstance* e = EffectInstance_FromValue(&args[0]);
    if (!e) Error_Raise("%s", kindMessage);
    return e;
}

CLayer* LayerArg(const RValue* args) { return Layer_FromValue(Layer_GetTargetRoom(), &args[0]); }

void CopyOut(RValue* result, const RValue* value) {
    RValue_SetUndefined(result);
    RValue_Copy(result, value);
}

BUILTIN(F_fx_create) {
    *result = RValue_Real(-1);
    if (argc != 1) {
        Error_Raise("fx_create() - wrong number of arguments");
        return;
    }
    const char* name = Arg_GetString(args, 0);
    if (EffectInstance* e = name ? g_EffectsManager.CreateEffect(name) : nullptr) EffectInstance_ToValue(e, result);
}

BUILTIN(F_fx_get_name) {
    *result = RValue_Real(-1);
    EffectInstance* e = EffectArg(argc, 1, args, "fx_get_name() - wrong number of arguments",
                                  "fx_get_name() - parameter should be an FX object");
    if (e && e->definition) RValue_InitStringCopy(result, e->definition->name.c_str());
}

BUILTIN(F_fx_get_parameter_names) {
    *result = RValue_Real(-1);
    EffectInstance* e = EffectArg(argc, 1, args, "fx_get_parameter_names() - wrong number of arguments",
                                  "fx_get_parameter_names() - parameter should be an FX object");
    if (e) e->GetParameterNames(result);
}

BUILTIN(F_fx_get_parameter) {
    *result = RValue_Real(-1);
    EffectInstance* e = EffectArg(argc, 2, args, "fx_get_parameter() - wrong number of arguments",
                                  "fx_get_parameter() - first parameter should be an FX object");
    if (!e) return;
    const char* name = Arg_GetString(args, 1);
    RValue* cell = name ? e->GetParameter(name) : nullptr;
    if (cell && cell->kind != VALUE_UNSET) CopyOut(result, cell);
}

BUILTIN(F_fx_get_parameters) {
    *result = RValue_Real(-1);
    EffectInstance* e = EffectArg(argc, 1, args, "fx_get_parameters() - wrong number of arguments",
                                  "fx_get_parameters() - parameter should be an FX object");
    if (e) e->GetParameters(result);
}

BUILTIN(F_fx_get_single_layer) {
    *result = RValue_Real(0);
    EffectInstance* e = EffectArg(argc, 1, args, "fx_get_single_layer() - wrong number of arguments",
                                  "fx_get_single_layer() - parameter should be an FX object");
    RValue* flag = e ? e->GetHostMember(EFFECT_SINGLE_LAYER_MEMBER) : nullptr;
    if (flag && Arg_GetBool(flag, 0)) *result = RValue_Real(1);
}

BUILTIN(F_fx_set_parameter) {
    *result = RValue_Real(-1);
    if (argc < 3) {
        Error_Raise("fx_set_parameter() - wrong number of arguments");
        return;
    }
    EffectInstance* e = EffectInstance_FromValue(&args[0]);
    if (!e) {
        Error_Raise("fx_set_parameter() - first parameter should be an FX object");
        return;
    }
    const char* name = Arg_GetString(args, 1);
    if (!name) return;
    if (argc == 3) {
        e->SetParameter(name, &args[2]);
        return;
    }
    RValue array = RValue_Undefined();
    RValue_SetNewArray(&array, argc - 2);
    for (int i = 2; i < argc; ++i) RValue_Copy(Array_Element(array.arr, i - 2), &args[i]);
    e->SetParameter(name, &array);
    RValue_Free(&array);
}

BUILTIN(F_fx_set_parameters) {
    *result = RValue_Real(-1);
    EffectInstance* e = EffectArg(argc, 2, args, "fx_set_parameters() - wrong number of arguments",
                                  "fx_set_parameters() - first parameter should be an FX object");
    if (!e) return;
    if (RValue_Kind(args[1]) != VALUE_OBJECT || !args[1].obj) {
        Error_Raise("fx_set_parameters() - second parameter should be a parameter struct");
        return;
    }
    e->SetParameters(&args[1]);
}

BUILTIN(F_fx_set_single_layer) {
    *result = RValue_Real(-1);
    EffectInstance* e = EffectArg(argc, 2, args, "fx_set_single_layer() - wrong number of arguments",
                                  "fx_set_single_layer() - first parameter should be an FX object");
    if (!e || !e->host) return;
    ObjectBase_SetMemberInt(e->host, EFFECT_SINGLE_LAYER_MEMBER, Arg_GetBool(args, 1) ? 1 : 0);
}

BUILTIN(F_layer_set_fx) {
    *result = RValue_Real(-1);
    if (argc != 2) {
        Error_Raise("layer_set_fx() - wrong number of arguments");
        return;
    }
    if (!EffectInstance_IsValue(&args[1])) {
        Error_Raise("layer_set_fx() - second parameter should be an FX object");
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = Layer_FromValue(room, &args[0]);
    if (!layer) return;
    Layer_SetEffect(layer, &args[1]);
    if (room && std::find(room->effectLayers.begin(), room->effectLayers.end(), layer->id) == room->effectLayers.end())
        Room_AddFxLayer(room, layer->id);
}

BUILTIN(F_layer_get_fx) {
    *result = RValue_Real(-1);
    if (argc != 1) {
        Error_Raise("layer_get_fx() - wrong number of arguments");
        return;
    }
    CLayer* layer = LayerArg(args);
    if (layer && EffectInstance_IsValue(&layer->effect)) CopyOut(result, &layer->effect);
}

BUILTIN(F_layer_clear_fx) {
    *result = RValue_Real(-1);
    if (argc != 1) {
        Error_Raise("layer_clear_fx() - wrong number of arguments");
        return;
    }
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = Layer_FromValue(room, &args[0]);
    if (!layer) return;
    RValue none = RValue_Undefined();
    Layer_SetEffect(layer, &none);
    Room_RemoveFxLayer(room, layer->id);
}

BUILTIN(F_layer_enable_fx) {
    *result = RValue_Real(-1);
    if (argc != 2) {
        Error_Raise("layer_enable_fx() - wrong number of arguments");
        return;
    }
    // Takes effect at the next effects step, which copies it into the flag drawing reads.
    if (CLayer* layer = LayerArg(args)) layer->effectEnabledPending = Arg_GetBool(args, 1) ? 1 : 0;
}

BUILTIN(F_layer_fx_is_enabled) {
    *result = RValue_Real(1);
    if (argc != 1) {
        Error_Raise("layer_fx_is_enabled() - wrong number of arguments");
        return;
    }
    if (CLayer* layer = LayerArg(args)) *result = RValue_Real(layer->effectEnabledPending ? 1 : 0);
}

}  // namespace

void FunctionEffect_RegisterBuiltins() {
    static const BuiltinEntry entries[] = {
        {"fx_create", F_fx_create, 1},
        {"fx_get_name", F_fx_get_name, 1},
        {"fx_get_parameter_names", F_fx_get_parameter_names, 1},
        {"fx_get_parameter", F_fx_get_parameter, 2},
        {"fx_get_parameters", F_fx_get_parameters, 1},
        {"fx_get_single_layer", F_fx_get_single_layer, 1},
        {"fx_set_parameter", F_fx_set_parameter, -1},
        {"fx_set_parameters", F_fx_set_parameters, 2},
        {"fx_set_single_layer", F_fx_set_single_layer, 2},
        {"layer_set_fx", F_layer_set_fx, 2},
        {"layer_get_fx", F_layer_get_fx, 1},
        {"layer_clear_fx", F_layer_clear_fx, 1},
        {"layer_enable_fx", F_layer_enable_fx, 2},
        {"layer_fx_is_enabled", F_layer_fx_is_enabled, 1},
    };
    Function_AddTable(entries);
}
