// nenm_058_horribleoldman: enemy 58, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_058_horribleoldman, Create_0) { kv_combat::SetUpRosterEnemy(frame, 58); }

KIV_EVENT(nenm_058_horribleoldman, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 58); }
