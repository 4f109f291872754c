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

// A global-initialisation binder: the global of the script's name becomes the
// script's method bound to the global object.
#define KIV_BINDER(name)                                                                                      \
    KIV_GLOBAL_SCRIPT(name) {                                                                                 \
        G(name) = kiv::MethodOf(kiv_Script_##name, frame.self);                                               \
        return result;                                                                                        \
    }

