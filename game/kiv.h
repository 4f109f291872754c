// The helper layer of the game's compiled scripts and object events, by name.
//
// kiv_core.h holds the helpers (values, variables, frames, calls, function
// heads). This header adds the generated tables' names, so a body writes
// G(language), Self(sep), Call(room_goto, 2), Script(scrScript, 5, G(LOC_ui))
// and kv_object::overload, each one lookup of a number filled in at load.
#pragma once

#include "Assets.h"
#include "Builtins.h"
#include "Scripts.h"
#include "Variables.h"
#include "game/kiv_core.h"

#define Self(name) kiv::Var(frame.self, kv_self::name.id)
#define Other(name) kiv::Var(frame.other, kv_self::name.id)
// A variable of the first instance of an object (object.name); with no
// instance it reads undefined and a write goes nowhere.
#define Of(object, name) kiv::Var(kiv::FirstOf(frame, (object)), kv_self::name.id)
#define G(name) kiv::Var(g_GlobalObject, kv_global::name.id)
#define Call(name, ...) kiv::CallBuiltin(frame, kv_builtin::name.index, {__VA_ARGS__})
#define Script(name, ...) kiv::CallScript(frame, kiv_Script_##name, {__VA_ARGS__})
#define NewArray() kiv::CallBuiltin(frame, kv_builtin::__NewKIVArray__.index, {})

// A global-initialisation binder: the global of the script's name becomes the
// script's method bound to the global object.
#define KIV_BINDER(name)                                                                                      \
    KIV_GLOBAL_SCRIPT(name) {                                                                                 \
        G(name) = kiv::MethodOf(kiv_Script_##name, frame.self);                                               \
        return result;                                                                                        \
    }

