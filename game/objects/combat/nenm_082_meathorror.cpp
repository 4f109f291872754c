// nenm_082_meathorror: enemy 82, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_082_meathorror, Create_0) { kv_combat::SetUpRosterEnemy(frame, 82); }

KIV_EVENT(nenm_082_meathorror, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 82); }
