// nenm_013_toiletghost: enemy 13; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_013_toiletghost, Create_0) { kv_combat::SetUpRosterEnemy(frame, 13); }
