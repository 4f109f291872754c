// nenm_071_thessepingapostle: enemy 71, a story fight set up from its roster record; its
// Destroy hands the finished fight on as the record says.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_071_thessepingapostle, Create_0) { kv_combat::SetUpRosterEnemy(frame, 71); }

KIV_EVENT(nenm_071_thessepingapostle, Destroy_0) { kv_combat::DestroyRosterEnemy(frame, 71); }
