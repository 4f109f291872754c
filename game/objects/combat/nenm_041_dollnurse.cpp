// nenm_041_dollnurse: enemy 41; its fight is set up from its roster record.
#include "game/objects/combat/EnemyRoster.h"

KIV_EVENT(nenm_041_dollnurse, Create_0) { kv_combat::SetUpRosterEnemy(frame, 41); }
