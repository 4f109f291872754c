// nenm_063_together: enemy 63, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_063_together, Create_0) { kv_combat::SetUpRosterEnemy(frame, 63); }

KIV_EVENT(nenm_063_together, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 63); }
