// nenm_044_scissorwomanburn: enemy 44, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_044_scissorwomanburn, Create_0) { kv_combat::SetUpRosterEnemy(frame, 44); }

KIV_EVENT(nenm_044_scissorwomanburn, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 44); }
