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

// A variable of another instance: Of(kv_object::o_cursor, x) reads the first
// cursor's x; Of(inst, strin) = ... writes one instance's. OfQuiet writes
// every instance of an object and does nothing when there is none.
#define Of(target, name) kiv::TargetVar((target), kv_self::name.id, false)
#define OfQuiet(target, name) kiv::TargetVar((target), kv_self::name.id, true)

// A global-initialisation binder: the global of the script's name becomes the
// script's method bound to the global object.
#define KIV_BINDER(name)                                                                                      \
    KIV_GLOBAL_SCRIPT(name) {                                                                                 \
        G(name) = kiv::MethodOf(kiv_Script_##name, frame.self);                                               \
        return result;                                                                                        \
    }

namespace kiv {

// The calling screen's button `name` was pressed this frame (its
// `thing_pressed` holds the name; the press test of `clickable` set it). Found
// by argument lookup from every screen's namespace.
inline bool Pressed(Frame& frame, const Value& name) { return Eq(Self(thing_pressed), name); }
inline bool Pressed(Frame& frame, const char* name) { return Pressed(frame, Value(name)); }

}  // namespace kiv
