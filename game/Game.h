// The game program's start-up hook.
#pragma once

// Makes the runtime bind the game's compiled code (its generated variable,
// builtin and function tables) when the data file loads. Call before
// Runner_Main.
void KvGame_Install();
