// nenm_081_painting: enemy 81, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_081_painting, Create_0) { kv_combat::SetUpRosterEnemy(frame, 81); }

KIV_EVENT(nenm_081_painting, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 81); }
