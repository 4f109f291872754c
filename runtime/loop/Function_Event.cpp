// Alarms of the calling instance and the game's frame rate.
#include "runtime/loop/Function_Event.h"

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/rooms/Instance.h"
#include "runtime/loop/RunLoop.h"

namespace {

// Without a self an alarm reads -1 and cannot be set; a self that is not an
// instance is an error.
BUILTIN(AlarmGet) {
    int32_t n = argc > 0 ? Arg_GetInt32(args, 0) : -1;
    CInstance* inst = self ? Instance_SelfOrError(self) : nullptr;
    *result = RValue_Real((inst && n >= 0 && n < 12) ? Instance_GetAlarm(inst, n) : -1);
}

BUILTIN(AlarmSet) {
    if (argc < 2 || !self) return;
    CInstance* inst = Instance_SelfOrError(self);
    if (!inst) return;
    int32_t n = Arg_GetInt32(args, 0);
    if (n >= 0 && n < 12) Instance_SetAlarm(inst, n, Arg_GetInt32(args, 1));
}

BUILTIN(GameGetSpeed) {
    double fps = g_GameClock.fixedRate;
    if (!(fps > 0)) {
        *result = RValue_Real(0);
        return;
    }
    int32_t kind = argc > 0 ? Arg_GetInt32(args, 0) : 0;
    *result = RValue_Real(kind == 0 ? fps : 1000000.0 / fps);
}

BUILTIN(GameSetSpeed) {
    if (argc < 2) return;
    double value = Arg_GetReal(args, 0);
    int32_t kind = Arg_GetInt32(args, 1);
    if (value < 0) {
        Error_Raise("game_set_speed() - game time can't run backwards");
        return;
    }
    if (value == 0)
        FrameClock_SetFPS(&g_GameClock, 0);
    else if (kind == 0)
        FrameClock_SetFPS(&g_GameClock, value);
    else if (kind == 1)
        FrameClock_SetFPS(&g_GameClock, 1000000.0 / value);
}

}  // namespace

void EventSpeed_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"alarm_get", AlarmGet, 1},
        {"alarm_set", AlarmSet, 2},
        {"game_get_speed", GameGetSpeed, 2},
        {"game_set_speed", GameSetSpeed, 2},
    };
    Function_AddTable(kBuiltins);
}
