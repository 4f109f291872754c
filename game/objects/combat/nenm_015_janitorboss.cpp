// nenm_015_janitorboss: enemy 15, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_015_janitorboss, Create_0) { kv_combat::SetUpRosterEnemy(frame, 15); }

KIV_EVENT(nenm_015_janitorboss, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 15); }
