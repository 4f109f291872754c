// Argument checks shared by builtin routines.
#include "runtime/values/BuiltinArgs.h"

#include "runtime/values/Error.h"

bool Builtin_HasArgs(int argc, int needed, const char* name) {
    if (argc >= needed) return true;
    Error_Raise("%s() - wrong number of arguments", name);
    return false;
}
