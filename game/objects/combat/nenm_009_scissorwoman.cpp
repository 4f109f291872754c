// nenm_009_scissorwoman: enemy 9, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_009_scissorwoman, Create_0) { kv_combat::SetUpRosterEnemy(frame, 9); }

KIV_EVENT(nenm_009_scissorwoman, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 9); }
