// nenm_083_kabukikiller: enemy 83, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_083_kabukikiller, Create_0) { kv_combat::SetUpRosterEnemy(frame, 83); }

KIV_EVENT(nenm_083_kabukikiller, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 83); }
