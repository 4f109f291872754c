// The game's side of start-up: hands the generated tables to the runtime.
#include "game/Game.h"

#include "Functions.h"
#include "runtime/datafile/GameData.h"

void KvGame_Install() { g_GameDataHooks.linkCompiledCode = KvGame_Link; }
