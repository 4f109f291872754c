// The runner state behind the global builtin variables (room, score, lives,
// views, clocks, the current event …), answered through g_RoomsUpcalls.
// Values owned by modules that have not landed keep the value last written.
#pragma once

#include <cstdint>

// Installs the getters and setters into g_RoomsUpcalls.
void GlobalVariables_Install();
// Start values of a pass (score 0, lives -1, health 100, captions, …).
void GlobalVariables_Reset();
// The game's preparation: transition kind 0, score 0, lives -1, cursor sprite -1.
void GlobalVariables_PrepareGame();
// Frees the caption and error texts (shut-down).
void GlobalVariables_Free();

int32_t Global_GetScore();
int32_t Global_GetLives();
double Global_GetHealth();
int32_t Global_GetTransitionKind();
int32_t Global_GetCursorSprite();
// The data map of the asynchronous event being delivered (async_load); -1 for none.
void Global_SetAsyncLoad(int32_t map);
void Global_SetEventData(int32_t map);
int32_t Global_GetAsyncLoad();
int32_t Global_GetEventData();
