// game_save, game_save_buffer, game_load, game_load_buffer: argument checks
// around the snapshot operations of SaveGame.cpp.
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/RValue.h"
#include "runtime/loop/SaveGame.h"

namespace {

// The name argument as text; a missing or non-text name raises the builtin's error.
const char* NameArgument(const char* builtin, int argc, RValue* args) {
    if (argc < 1 || RValue_Kind(args[0]) != VALUE_STRING) {
        Error_Raise("%s argument 1 incorrect type (%s) expecting a String", builtin,
                    argc < 1 ? "undefined" : RValue_KindName(&args[0]));
        return nullptr;
    }
    return Arg_GetString(args, 0);
}

bool BufferArgument(const char* builtin, int argc, RValue* args, int32_t* index) {
    if (argc < 1) {
        Error_Raise("%s argument 1 incorrect type (undefined) expecting a Number", builtin);
        return false;
    }
    *index = Arg_GetInt32(args, 0);
    return true;
}

BUILTIN(F_GameSave) {
    *result = RValue_Undefined();
    if (const char* name = NameArgument("game_save", argc, args)) Game_SaveToFile(name);
}

BUILTIN(F_GameSaveBuffer) {
    *result = RValue_Undefined();
    int32_t index;
    if (BufferArgument("game_save_buffer", argc, args, &index)) Game_SaveToBuffer(index);
}

BUILTIN(F_GameLoad) {
    *result = RValue_Undefined();
    if (const char* name = NameArgument("game_load", argc, args)) Game_LoadFromFile(name);
}

BUILTIN(F_GameLoadBuffer) {
    *result = RValue_Undefined();
    int32_t index;
    if (BufferArgument("game_load_buffer", argc, args, &index)) Game_LoadFromBuffer(index);
}

}  // namespace

void SaveGame_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"game_save", F_GameSave, 1},
        {"game_save_buffer", F_GameSaveBuffer, 1},
        {"game_load", F_GameLoad, 1},
        {"game_load_buffer", F_GameLoadBuffer, 1},
    };
    Function_AddTable(kBuiltins);
}
