// The secure map builtins of the map family.
#include "runtime/values/Conversion.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/datastructures/Support_SecureMap.h"

namespace {
KV_BUILTIN(F_DsMapSecureSave, 2) {
    int32_t map = Arg_GetInt32(args, 0);
    SecureMap_SaveFile(map, Arg_GetString(args, 1));
    *result = RValue_Real(0);
}

KV_BUILTIN(F_DsMapSecureLoad, 1) {
    *result = RValue_Real(-1);
    result->real = SecureMap_LoadFile(Arg_GetString(args, 0));
}

KV_BUILTIN(F_DsMapSecureSaveBuffer, 2) {
    int32_t map = Arg_GetInt32(args, 0);
    *result = RValue_Real(SecureMap_SaveBuffer(map, Arg_GetInt32(args, 1)));
}

KV_BUILTIN(F_DsMapSecureLoadBuffer, 1) {
    *result = RValue_Real(-1);
    result->real = SecureMap_LoadBuffer(Arg_GetInt32(args, 0));
}
}  // namespace

void SecureMap_RegisterBuiltins() {
    Function_Add("ds_map_secure_save", F_DsMapSecureSave, 2);
    Function_Add("ds_map_secure_load", F_DsMapSecureLoad, 1);
    Function_Add("ds_map_secure_save_buffer", F_DsMapSecureSaveBuffer, 2);
    Function_Add("ds_map_secure_load_buffer", F_DsMapSecureLoadBuffer, 1);
}
