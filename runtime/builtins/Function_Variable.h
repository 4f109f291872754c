// The variable builtins: global variables, instance variables and struct
// members read, written, tested, listed and removed by name at run time.
#pragma once

void Variable_RegisterBuiltins();
