// nenm_080_ichirosan: enemy 80, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_080_ichirosan, Create_0) { kv_combat::SetUpRosterEnemy(frame, 80); }

KIV_EVENT(nenm_080_ichirosan, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 80); }
