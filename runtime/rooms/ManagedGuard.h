// The managed-change guard of rollback games.
//
// In a rollback game the instances of managed objects belong to the saved
// state, so they may change only inside the frames the session simulates.
// The rollback layer raises the guard around the stretches where they must
// not change (before the game has started, while drawing) and names the
// reason; instance creation, destruction, object changes and variable writes
// on managed instances then raise an error ending with that reason.
#pragma once

#include <cstdint>

class CInstance;

// Set while a rollback game runs (created or joined until left).
void Run_SetRollbackGame(bool on);
bool Run_IsRollbackGame();

// Raises (delta 1) or lowers (delta -1) the guard; a non-null reason
// replaces the reason text first.
void Run_ManagedGuard(int32_t delta, const char* reason);
const char* Run_ManagedGuardReason();
// True when the instance is managed and the guard is up in a rollback game.
bool Run_ManagedChangeRefused(const CInstance* inst);
