// nenm_024_akamanto: enemy 24, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_024_akamanto, Create_0) { kv_combat::SetUpRosterEnemy(frame, 24); }

KIV_EVENT(nenm_024_akamanto, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 24); }
