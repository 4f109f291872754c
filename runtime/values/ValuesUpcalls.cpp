#include "runtime/values/ValuesUpcalls.h"

ValuesUpcalls g_ValuesUpcalls;
