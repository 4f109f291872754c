#include "runtime/builtins/BuiltinsUpcalls.h"

BuiltinsUpcalls g_BuiltinsUpcalls;
