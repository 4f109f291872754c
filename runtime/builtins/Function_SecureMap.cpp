// The secure map builtins of the map family.
#include "runtime/values/Conversion.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/datastructures/Support_SecureMap.h"

namespace {
static BUILTIN(F_DsMapSecureSave) {
    int32_t map = Arg_GetInt32(args, 0);
    SecureMap_SaveFile(map, Arg_GetString(args, 1));
    *result = RValue_Real(0);
}

static BUILTIN(F_DsMapSecureLoad) {
    *result = RValue_Real(-1);
    result->real = SecureMap_LoadFile(Arg_GetString(args, 0));
}

static BUILTIN(F_DsMapSecureSaveBuffer) {
    int32_t map = Arg_GetInt32(args, 0);
    *result = RValue_Real(SecureMap_SaveBuffer(map, Arg_GetInt32(args, 1)));
}

static BUILTIN(F_DsMapSecureLoadBuffer) {
    *result = RValue_Real(-1);
    result->real = SecureMap_LoadBuffer(Arg_GetInt32(args, 0));
}
}  // namespace

void SecureMap_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"ds_map_secure_save", F_DsMapSecureSave, 2},
        {"ds_map_secure_load", F_DsMapSecureLoad, 1},
        {"ds_map_secure_save_buffer", F_DsMapSecureSaveBuffer, 2},
        {"ds_map_secure_load_buffer", F_DsMapSecureLoadBuffer, 1},
    };
    Function_AddTable(kBuiltins);
}
