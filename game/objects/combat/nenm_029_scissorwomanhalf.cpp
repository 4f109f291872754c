// nenm_029_scissorwomanhalf: enemy 29, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_029_scissorwomanhalf, Create_0) { kv_combat::SetUpRosterEnemy(frame, 29); }

KIV_EVENT(nenm_029_scissorwomanhalf, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 29); }
