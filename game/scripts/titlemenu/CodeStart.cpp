// The game's code start and end, which its link record hands the runtime:
// the constant tables of the screens are built once the code is linked,
// before the first script runs, and released when the game's data is freed,
// after the last.
#include "game/scripts/titlemenu/ExtrasLiterals.h"

void KvGame_StartCode() { kv_extras::Build(); }

void KvGame_EndCode() { kv_extras::Release(); }
