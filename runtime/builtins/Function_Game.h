// Game and room control builtins: the room order queries, the system timer
// period, sleeping, and queueing an asynchronous event from a script. Ending
// and restarting the game and moving between rooms are the run commands'
// (runtime/loop/RunCommands.h).
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"

// ---- Module logic ------------------------------------------------------------
// The room after / before the given one in the room order; -1 when the room
// does not exist or is the last / first.
int32_t Game_RoomNext(int32_t room);
int32_t Game_RoomPrevious(int32_t room);

// The timer period set by Scheduler_SetResolution, -1 when none is in force.
int32_t Scheduler_GetResolution();
// Releases a period set before (the sleep margin gets its saved value back);
// a positive value is clamped to the system's range and set, and the sleep
// margin is lowered to at most the new period.
void Scheduler_SetResolution(int32_t milliseconds);
// Forgets the period without restoring anything (a new pass, tests).
void Scheduler_Reset();

// event_perform_async: queues an asynchronous event of the given number that
// carries the map's entries; the map is destroyed once the event has been
// delivered (or not, for a number below the asynchronous range). Answers the
// request id, -1 when the map does not exist.
int32_t Game_PerformAsync(int32_t eventNumber, int32_t mapIndex);

// ---- Registration -------------------------------------------------------------------
// room_next, room_previous, scheduler_resolution_get, scheduler_resolution_set,
// sleep, transition_define, transition_exists, event_perform_async.
void FunctionGame_RegisterBuiltins();
