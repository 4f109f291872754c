// nenm_072_namelesshorror: enemy 72, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_072_namelesshorror, Create_0) { kv_combat::SetUpRosterEnemy(frame, 72); }

KIV_EVENT(nenm_072_namelesshorror, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 72); }
